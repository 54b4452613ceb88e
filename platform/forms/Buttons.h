#pragma once
// CommandButton, CheckBox and OptionButton. Setting a value in code raises Click as a user's click
// does (CheckBox.Value, OptionButton.Value = True, CommandButton.Value = True).
#include <memory>
#include <string>

#include "platform/forms/Canvas.h"
#include "platform/forms/Control.h"

namespace forms {

class CommandButton : public Control {
 public:
  CommandButton();

  ControlKind kind() const override { return ControlKind::CommandButton; }
  const char* typeName() const override { return "CommandButton"; }
  bool canFocus() const override { return true; }
  bool hasDblClick() const override { return false; }
  bool wantsEnter() const override { return true; }
  void userKey(int keyCode, int shift) override;

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  // The form's default button answers Enter, its cancel button Escape; setting either takes it from
  // the other buttons of the form.
  bool isDefault() const { return default_; }
  void setDefault(bool on);
  bool isCancel() const { return cancel_; }
  void setCancel(bool on);
  int style() const { return style_; }
  void setStyle(int style);  // 0 standard, 1 graphical
  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  void setPicture(std::shared_ptr<const Picture> p);
  // VB's Value: setting True clicks the button.
  void setValue(bool on);

 protected:
  void copyFrom(const Control& other) override;

 private:
  std::string caption_;
  bool default_ = false;
  bool cancel_ = false;
  int style_ = 0;
  std::shared_ptr<const Picture> picture_;
};

class CheckBox : public Control {
 public:
  CheckBox();

  ControlKind kind() const override { return ControlKind::CheckBox; }
  const char* typeName() const override { return "CheckBox"; }
  bool canFocus() const override { return true; }
  bool hasDblClick() const override { return false; }
  void userClick() override;  // checked <-> unchecked; a grey box becomes checked, as on Windows
  void userKey(int keyCode, int shift) override;

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  int value() const { return value_; }
  void setValue(int v);  // vbUnchecked, vbChecked, vbGrayed; Click when it changes; 380 outside
  int alignment() const { return alignment_; }
  void setAlignment(int a);

 protected:
  void copyFrom(const Control& other) override;

 private:
  std::string caption_;
  int value_ = 0;
  int alignment_ = 0;
};

// Option buttons form one group per container: choosing one clears the others of its container.
class OptionButton : public Control {
 public:
  OptionButton();

  ControlKind kind() const override { return ControlKind::OptionButton; }
  const char* typeName() const override { return "OptionButton"; }
  bool canFocus() const override { return true; }
  void userClick() override;

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  bool value() const { return value_; }
  // True clears the group's other buttons and raises Click when the button was not chosen yet.
  void setValue(bool on);
  int alignment() const { return alignment_; }
  void setAlignment(int a);

 protected:
  void copyFrom(const Control& other) override;

 private:
  std::string caption_;
  bool value_ = false;
  int alignment_ = 0;
};

}  // namespace forms
