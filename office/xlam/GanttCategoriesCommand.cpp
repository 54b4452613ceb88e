// "gantt categories": the Gantt's colour-category window over a sheet of a workbook. With --add the
// window runs without a screen and the options work its controls as a person would (a click on the
// add button, the name typed, the box left, the colours picked in the colour dialog), then OK;
// without them it opens on the screen. OK saves the workbook.
#include "office/xlam/GanttCategoriesCommand.h"

#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandLimits.h"
#include "office/xlam/CommandOptions.h"
#include "office/xlam/GanttWorkbook.h"
#include "office/xlam/RunLog.h"
#include "platform/com/Creation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TextBox.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Paths.h"

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "categories FILE [--add NAME [--fill RRGGBB] [--text RRGGBB]]... [--sheet NAME] [--screenshot PNG]\n"
    "  The colour-category window of the Gantt sheet (the active one by default). Each --add adds a\n"
    "  row named NAME (or recolours the row already named so) with the fill and text colours given,\n"
    "  as hexadecimal red, green and blue; then OK makes the categories' styles, redraws the sheet and\n"
    "  saves the file. Without --add the window opens on the screen and its OK saves. --screenshot\n"
    "  writes the window as the options left it (needs no screen); without --add it then cancels.";

// One --add with the colours that followed it. An unset colour means its control is never clicked,
// so the row keeps the colour it has.
struct Addition {
  std::string name;
  std::optional<std::int32_t> fill, text;
};

struct CategoriesOptions {
  std::string file;
  std::optional<std::string> sheet;
  // Kept in command-line order. A name given twice makes two entries, and the second finds the
  // first one's row and recolours it.
  std::vector<Addition> additions;
  std::optional<fs::path> screenshot;
};

// RRGGBB (a leading # allowed) as an RGB value, red in the low byte.
std::int32_t hexColour(const std::string& option, const std::string& text) {
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  bool ok = digits.size() == 6;
  // The cast matters: isxdigit is undefined for a negative char, which a non-ASCII byte can be.
  for (char c : digits) ok = ok && std::isxdigit(static_cast<unsigned char>(c));
  if (!ok) throw BadArguments(option + " wants a colour as RRGGBB: " + text);
  // Six checked hexadecimal digits reach at most FFFFFF, so the conversion can neither throw nor
  // overflow.
  const long rgb = std::stol(digits, nullptr, 16);
  // Swaps the outer bytes and leaves green in place: FF8000 is read as 0xFF8000 and becomes
  // 0x0080FF.
  return static_cast<std::int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

CategoriesOptions parse(const std::vector<std::string>& args) {
  CategoriesOptions o;
  // A help word in the file's place asks for the usage text; no word at all is an error.
  if (args.size() < 2 || isHelpWord(args[1])) {
    if (args.size() >= 2) throw HelpAsked{};
    throw BadArguments("categories wants the workbook: categories FILE [--add NAME --fill RRGGBB --text RRGGBB]...");
  }
  o.file = pathOption("FILE", args[1]);
  readOptions({args.begin() + 2, args.end()}, [&](const std::string& a, const auto& value) {
    if (a == "--add") {
      const std::string name = value();
      // Only the test trims; the name is kept as typed, blanks included.
      if (vb::Trim(name).empty()) throw BadArguments("--add wants a name");
      o.additions.push_back({name, std::nullopt, std::nullopt});
    } else if (a == "--fill" || a == "--text") {
      if (o.additions.empty()) throw BadArguments(a + " follows the --add it colours");
      // A reference into the newest addition, so the assignment below colours that one, and a
      // colour already there shows a repeated option.
      std::optional<std::int32_t>& colour = a == "--fill" ? o.additions.back().fill : o.additions.back().text;
      if (colour) throw BadArguments(a + " given twice for '" + o.additions.back().name + "'");
      colour = hexColour(a, value());
    } else if (a == "--sheet") {
      o.sheet = value();
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// Inside the window's modal loop on the screen-less backend: the additions as a person makes them,
// the picture, then OK (Cancel when a row could not be added, or without additions).
class Driver {
 public:
  // Holds the options by reference, so they must outlive the driver. The screen is null when a
  // person works the window.
  Driver(forms::Headless* screen, const CategoriesOptions& o) : screen_(screen), o_(o) {}
  bool refused() const { return refused_; }

  // Works the active form from the first addition to the closing click. That click comes last on
  // every path that found a form, even after an error, because the modal loop goes on until the
  // window closes.
  void operator()() {
    forms::Form* form = forms::Screen::activeForm();
    if (!form || !screen_) return;
    try {
      for (const Addition& a : o_.additions)
        if (!add(*form, a)) {
          // The first refusal ends the additions. The window is then cancelled, so rows added
          // before it are not kept either.
          refused_ = true;
          break;
        }
      // Drawn before the closing click, while the form is still there, and also after a refusal,
      // when it shows the rows made so far.
      if (o_.screenshot) forms::savePng(forms::renderForm(*form), *o_.screenshot);
    } catch (const vb::Error& e) {
      std::cerr << "gantt: " << vb::errorText(e) << "\n";
      refused_ = true;
    }
    // With a screenshot alone there are no additions, so this cancels; with additions it is OK
    // unless one was refused.
    screen_->click(control(*form, refused_ || o_.additions.empty() ? "CommandCancel" : "CommandOK"));
  }

 private:
  // Raises an error for a missing control instead of returning null, so callers can use the result
  // directly. The index picks one member of a control array such as ColorFill.
  static forms::Control& control(forms::Form& form, const char* name, int index = -1) {
    forms::Control* c = form.findControl(name, index);
    if (!c) vb::raise(vb::err::ObjectVariableNotSet);
    return *c;
  }
  // The shown row of that name (letter case and outer blanks aside), or -1.
  static int rowNamed(forms::Form& form, const std::string& name) {
    // Shown rows are taken to run without gaps from index 0: the first missing or hidden frame
    // ends the search.
    for (int i = 0;; ++i) {
      const forms::Control* frame = form.findControl("FrameStyle", i);
      if (!frame || !frame->visible()) return -1;
      const auto* box = dynamic_cast<const forms::TextBox*>(form.findControl("Text1", i));
      if (box && vb::LCase(vb::Trim(box->text())) == vb::LCase(vb::Trim(name))) return i;
    }
  }
  // Finds or makes the row, then colours it. False means that no new row could be had; an existing
  // row never gives false.
  bool add(forms::Form& form, const Addition& a) {
    int slot = rowNamed(form, a.name);
    if (slot < 0) {
      screen_->click(control(form, "CommandAddCategory"));
      // A new row takes the focus in its name box; at the maximum the window says so instead.
      const forms::Control* focused = form.focusedControl();
      // Focus anywhere but a Text1 box means no row was added. Otherwise the focused box's index
      // is the new row's, and the colour clicks below use it.
      if (!focused || vb::LCase(focused->name()) != "text1") return false;
      slot = focused->index();
      screen_->type(a.name);
      screen_->press(forms::vbKeyTab);
    }
    if (a.fill) {
      // The answer is set before the click, because the click is what brings up the colour dialog
      // that takes it.
      screen_->answerColor(static_cast<forms::OleColor>(*a.fill));
      screen_->click(control(form, "ColorFill", slot));
    }
    if (a.text) {
      screen_->answerColor(static_cast<forms::OleColor>(*a.text));
      screen_->click(control(form, "ColorText", slot));
    }
    return true;
  }

  forms::Headless* screen_;
  const CategoriesOptions& o_;
  bool refused_ = false;
};

// Opens the workbook, shows the window and saves after OK. Every earlier return gives 1 without
// saving, except a picture-only run, which gives 0 once its picture exists.
int run(excel::CodeHost& host, const CategoriesOptions& o, std::ostream& out) {
  const bool scripted = !o.additions.empty() || o.screenshot;
  forms::Headless* screen = nullptr;
  if (scripted) {
    // The cast gives null when the backend is not the screen-less one, and the options cannot work
    // the window then.
    screen = dynamic_cast<forms::Headless*>(&forms::Runtime::instance().backend());
    if (!screen) {
      std::cerr << "gantt: --add and --screenshot work the window without a screen; this host shows it on one\n";
      return 1;
    }
  } else if (std::string why; !host.openScreen(&why)) {
    std::cerr << "gantt: " << why << "\n";
    return 1;
  }
  excel::Application& app = host.application();
  const auto opened = GanttWorkbook::open(app, o.file);
  if (!opened) return 1;
  const std::optional<excel::Worksheet> sheet = opened->sheet(o.sheet);
  if (!sheet) return 1;
  const RunReport report("gantt");
  const auto gantt = opened->automate(*sheet);
  if (!gantt) return 1;
  const forms::ScriptScope scope(screen);
  Driver driver(screen, o);
  // Queued before the call below, which does not return until the window has closed. Without a
  // screen object nothing is queued and the person closes the window.
  if (screen) screen->then([&driver] { driver(); });
  const bool ok = vb::CBool(gantt->call("ShowColorCategories", {}));
  // Tested before the result, since a refused run also cancels and would otherwise be reported as
  // a plain cancellation.
  if (driver.refused()) {
    std::cerr << "gantt: not every category could be added; nothing was changed\n";
    return 1;
  }
  if (!ok) {
    // A picture-only run cancels by design, so a false result is expected here and the picture's
    // existence decides the exit code.
    if (o.screenshot && o.additions.empty()) return fs::exists(*o.screenshot) ? 0 : 1;
    std::cerr << "gantt: cancelled; nothing was changed\n";
    return 1;
  }
  return opened->save(out) ? 0 : 1;
}

}  // namespace

int ganttCategories(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  const auto parsed = parseArguments("gantt", kUsage, arguments, parse, out);
  // No options means that parsing already settled the run, and its exit code is passed on.
  if (!parsed.options) return parsed.exitCode;
  return reportingErrors("gantt", [&] { return run(host, *parsed.options, out); });
}

}  // namespace addin_workbook
