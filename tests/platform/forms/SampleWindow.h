#pragma once
// A form with one of nearly every control, laid out as the product's option dialogs are: the
// picture the golden test keeps, the window the screen tests open and the form the benchmark draws.
#include <memory>

#include "platform/forms/Buttons.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UpDown.h"

namespace forms::testing {

class SampleWindow : public Form {
 public:
  SampleWindow() {
    setCaption("Calendar Options");
    setBorderStyle(vbFixedDialog);
    setWindowClass("DayloomSample");
    auto& file = addMenu("mnuFile", "&File");
    file.add("mnuNew", "&New\tCtrl+N");
    file.add("mnuSep", "-");
    file.add("mnuExit", "E&xit");
    auto& help = addMenu("mnuHelp", "&Help");
    help.add("mnuAbout", "&About");
    auto& disabled = addMenu("mnuTools", "&Tools");
    disabled.setEnabled(false);
    move(0, 0, 6300, 4800);

    title.move(180, 180, 2700, 240);
    title.setCaption("&Title of the calendar:");
    name.setText("Holidays 2027");
    name.move(180, 420, 2700, 315);

    week.setCaption("Week starts on");
    week.move(180, 900, 2700, 1200);
    sunday.setCaption("&Sunday");
    sunday.move(150, 300, 2000, 300);
    monday.setCaption("&Monday");
    monday.move(150, 660, 2000, 300);
    monday.setValue(true);

    numbers.setCaption("Show week &numbers");
    numbers.setValue(vbChecked);
    numbers.move(180, 2220, 2700, 300);
    greyed.setCaption("Greyed choice");
    greyed.setEnabled(false);
    greyed.move(180, 2520, 2700, 300);

    style.setStyle(vbComboDropdownList);
    for (const char* s : {"Monthly", "Weekly", "Yearly"}) style.addItem(s);
    style.setListIndex(0);
    style.move(3150, 180, 2850, 315);
    days.addItem("Monday");
    days.addItem("Tuesday");
    days.addItem("Wednesday");
    days.setListIndex(1);
    days.move(3150, 600, 1800, 900);
    weeks.move(5100, 600, 255, 450);

    preview.setBackColor(vbWhite);
    preview.move(3150, 1650, 2850, 1275);
    preview.line(60, 60, 1200, 60, RGB(200, 0, 0));
    preview.line(60, 150, 900, 700, RGB(0, 0, 200), LineKind::FilledBox);
    preview.circle(1800, 500, 350, RGB(0, 128, 0));
    preview.setCurrentX(1100);
    preview.setCurrentY(800);
    preview.print("Canvas text");
    divider.setPoints(180, 3000, 6000, 3000);
    divider.setBorderColor(vbButtonShadow);
    marker.setShape(vbShapeRoundedRectangle);
    marker.setFillStyle(vbFSSolid);
    marker.setFillColor(RGB(255, 220, 120));
    marker.move(180, 3150, 1200, 450);
    hatched.setShape(vbShapeOval);
    hatched.setFillStyle(6);
    hatched.setFillColor(RGB(0, 0, 160));
    hatched.move(1500, 3150, 1200, 450);

    ok.setCaption("OK");
    ok.setDefault(true);
    ok.move(3150, 3150, 1275, 345);
    cancel.setCaption("Cancel");
    cancel.setCancel(true);
    cancel.move(4575, 3150, 1275, 345);
  }

  Label& title = add<Label>("Label1");
  TextBox& name = add<TextBox>("Text1");
  Frame& week = add<Frame>("Frame1");
  OptionButton& sunday = add<OptionButton>("Option1", &week);
  OptionButton& monday = add<OptionButton>("Option2", &week);
  CheckBox& numbers = add<CheckBox>("Check1");
  CheckBox& greyed = add<CheckBox>("Check2");
  ComboBox& style = add<ComboBox>("Combo1");
  ListBox& days = add<ListBox>("List1");
  UpDown& weeks = add<UpDown>("UpDown1");
  PictureBox& preview = add<PictureBox>("Picture1");
  Line& divider = add<Line>("Line1");
  Shape& marker = add<Shape>("Shape1");
  Shape& hatched = add<Shape>("Shape2");
  CommandButton& ok = add<CommandButton>("Command1");
  CommandButton& cancel = add<CommandButton>("Command2");
};

}  // namespace forms::testing
