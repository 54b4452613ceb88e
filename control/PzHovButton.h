#pragma once
// The hover button that serves as the calendar's four buttons (scroll up, scroll down, previous and
// next year): a flat button that draws its own arrow, shows the rollover colours while the pointer
// is over it, and tells its host of presses, keys and the pointer entering and leaving.
//
// Design size 255 x 255 twips; the calendar sizes each button itself.
#include "platform/forms/Event.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/UserControl.h"

namespace dayloom {

class PzHovButton : public forms::UserControl {
 public:
  enum class Arrow { Up, Down, Left, Right };

  PzHovButton();
  const char* typeName() const override { return "PzHovButton"; }

  // Which arrow the button draws (its activeimage setting).
  Arrow arrow() const { return arrow_; }
  void setArrow(Arrow a);
  // The line colour the calendar hands its buttons: the arrow and the border take it.
  forms::OleColor lineColor() const { return lineColor_; }
  void setLineColor(forms::OleColor c);

  forms::OleColor rolloverBackColor() const { return rolloverBackColor_; }
  forms::OleColor borderColor() const { return borderColor_; }
  forms::OleColor rolloverBorderColor() const { return rolloverBorderColor_; }
  bool pointerInside() const { return inside_; }
  const forms::PictureBox& face() const { return face_; }

  // What the layer reports of the pointer. Enter and leave always come in pairs.
  void pointerEntered();
  void pointerLeft();

  forms::Event<> Press;
  forms::Event<int, int> ButtonKeyDown;  // KeyCode, Shift
  forms::Event<> PointerEnter;
  forms::Event<> PointerLeave;

  // The arrow's corners in the button's twips.
  std::vector<std::pair<double, double>> arrowPoints() const;

 protected:
  void resized() override;

 private:
  void restyle();

  forms::PictureBox& face_ = add<forms::PictureBox>("Face");
  Arrow arrow_ = Arrow::Down;
  forms::OleColor lineColor_ = forms::vbActiveTitleBar;
  forms::OleColor rolloverBackColor_ = forms::vb3DHighlight;
  forms::OleColor borderColor_ = 0;
  forms::OleColor rolloverBorderColor_ = forms::vbActiveBorder;
  forms::OleColor backColor_ = forms::vbButtonFace;
  bool inside_ = false;
};

}  // namespace dayloom
