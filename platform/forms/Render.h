#pragma once
// Pictures of forms as a person sees them: the one renderer that the screen backend shows and that
// tests compare, so that what a test checks is what a window holds.
//
// Twips become pixels through the backend's twips per pixel, halves to even. Lines and shapes are
// drawn without antialiasing, so their colours are exact; text is drawn from the font files that
// TextMetrics measures. Graphical controls lie behind the windowed controls of their container and
// everything is clipped to its container. A missing font or picture file draws with a fallback.
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win/Input.h"

namespace forms {

class ComboBox;
class Container;
class Control;
class Form;
class Menu;

// The client area with the menu bar above it (when the form has one).
win::Picture renderForm(const Form& form);
// A menu's items as they drop down (a pop-up menu, or a menu of the bar); `highlighted` is the index
// among the visible items of the one under the pointer, -1 for none.
win::Picture renderMenu(const Menu& menu, int highlighted = -1);
// Where the items of a menu lie in its picture (visible items only, separators included), and
// where the menus of a form's bar lie in the bar: what a screen backend hit-tests against.
struct MenuPlace {
  const Menu* item = nullptr;
  int start = 0;   // pixels: the top of an item, the left edge of a menu of the bar
  int extent = 0;  // its height, or its width
};
std::vector<MenuPlace> menuLayout(const Menu& menu);
std::vector<MenuPlace> menuBarLayout(const Form& form);

// The list a combo box drops below itself: up to `rows` items from `first`, in the combo's font and
// width, `highlighted` (an item index) marked. Each row is dropListRowHeight pixels high.
win::Picture renderDropList(const ComboBox& combo, int first, int rows, int highlighted);
int dropListRowHeight(const ComboBox& combo);

// The yellow box a control's ToolTipText shows in.
win::Picture renderToolTip(std::string_view text);

// PNG files. savePng raises vb::Error when the file cannot be written; loadPng gives nullopt for a
// missing or damaged file.
void savePng(const win::Picture& picture, const std::filesystem::path& file);
std::optional<win::Picture> loadPng(const std::filesystem::path& file);

// The pixels a form's window shows, kept between paints: a container whose redraw switch is off
// keeps the pixels it had, and a form paints only when something changed since its last paint.
// When the only change is a container moving inside its own container (a canvas scrolling in its
// viewport), its pixels shift and only what comes into view is drawn.
class FormPainter {
 public:
  // Paints the form when it changed (or always, with force); true when it painted. Without render
  // the paint is only counted (a backend nobody looks at).
  bool paint(const Form& form, bool force = false, bool render = true);
  void damage(const Form& form);
  void moved(const Form& form, const Control& control, double dx, double dy);
  // Pixels drawn by the last paint (the whole picture, or the strips a shift uncovered).
  long lastPaintArea(const Form& form) const;
  bool isDamaged(const Form& form) const;
  // The last painted pixels (painting first when the form never was).
  const win::Picture& picture(const Form& form);
  int paintCount(const Form& form) const;
  void forget(const Form& form);

 private:
  struct State {
    win::Picture pixels;
    int paints = 0;
    long area = 0;
  };
  struct Pending {
    bool whole = false;  // something other than one move changed
    const Control* mover = nullptr;
    double dx = 0, dy = 0;  // twips
  };
  std::map<const Form*, State> states_;
  std::map<const Form*, Pending> damaged_;  // absent: never painted
};

// Whether anything painted inside the control may reach the screen now (every container's redraw
// switch is on).
bool redrawAllowed(const Container& container);

}  // namespace forms
