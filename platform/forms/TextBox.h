#pragma once
// The TextBox control. Positions and lengths (SelStart, SelLength, MaxLength) count UTF-16 code
// units, as VB does. Text set in code is taken whole; MaxLength limits only what the user types.
#include <string>

#include "platform/forms/Control.h"

namespace forms {

class TextBox : public Control {
 public:
  TextBox();

  ControlKind kind() const override { return ControlKind::TextBox; }
  const char* typeName() const override { return "TextBox"; }
  bool canFocus() const override { return true; }
  void userChar(char32_t ch) override;
  void userKey(int keyCode, int shift) override;

  const std::string& text() const { return text_; }
  void setText(std::string text);  // raises Change when the text differs; the caret goes to 0
  int maxLength() const { return maxLength_; }
  void setMaxLength(int n);  // 0: no limit
  long selStart() const { return selStart_; }
  void setSelStart(long pos);  // clamped to the text; clears the selection
  long selLength() const { return selLength_; }
  void setSelLength(long n);   // clamped to the text
  std::string selText() const;
  void setSelText(std::string_view replacement);  // replaces the selection (Change)
  bool locked() const { return locked_; }
  void setLocked(bool on) { locked_ = on; }
  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool on);
  const std::string& passwordChar() const { return passwordChar_; }
  void setPasswordChar(std::string c);
  int alignment() const { return alignment_; }
  void setAlignment(int a);

  Event<> Change;

 protected:
  void copyFrom(const Control& other) override;

 private:
  long length() const;

  std::string text_;
  int maxLength_ = 0;
  long selStart_ = 0;
  long selLength_ = 0;
  bool locked_ = false;
  bool multiLine_ = false;
  std::string passwordChar_;
  int alignment_ = 0;
};

}  // namespace forms
