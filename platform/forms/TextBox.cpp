#include "platform/forms/TextBox.h"

#include <algorithm>

#include "platform/forms/Constants.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"

namespace forms {

TextBox::TextBox() {
  setBackColor(vbWindowBackground);
  setForeColor(vbWindowText);
}

long TextBox::length() const { return static_cast<long>(vb::toUtf16(text_).size()); }

void TextBox::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  selStart_ = 0;
  selLength_ = 0;
  changed();
  Change.raise(index());
}

void TextBox::setMaxLength(int n) {
  if (n < 0) vb::raise(380, "Invalid property value");
  maxLength_ = n;
}

void TextBox::setSelStart(long pos) {
  if (pos < 0) vb::raise(380, "Invalid property value");
  selStart_ = std::min(pos, length());
  selLength_ = 0;
  changed();
}

void TextBox::setSelLength(long n) {
  if (n < 0) vb::raise(380, "Invalid property value");
  selLength_ = std::min(n, length() - selStart_);
  changed();
}

std::string TextBox::selText() const {
  const std::u16string u = vb::toUtf16(text_);
  return vb::toUtf8(u.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_)));
}

void TextBox::setSelText(std::string_view replacement) {
  std::u16string u = vb::toUtf16(text_);
  const std::u16string r = vb::toUtf16(replacement);
  u.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_), r);
  const long caret = selStart_ + static_cast<long>(r.size());
  std::string next = vb::toUtf8(u);
  const bool differs = next != text_;
  text_ = std::move(next);
  selStart_ = caret;
  selLength_ = 0;
  changed();
  if (differs) Change.raise(index());
}

void TextBox::setMultiLine(bool on) {
  multiLine_ = on;
  changed();
}

void TextBox::setPasswordChar(std::string c) {
  passwordChar_ = std::move(c);
  changed();
}

void TextBox::setAlignment(int a) {
  if (a < 0 || a > 2) vb::raise(380, "Invalid property value");
  alignment_ = a;
  changed();
}

void TextBox::userChar(char32_t ch) {
  if (locked_) return;
  if (ch == vbKeyBack) {
    if (selLength_ == 0 && selStart_ > 0) {
      selStart_ -= 1;
      selLength_ = 1;
    }
    if (selLength_ > 0) setSelText("");
    return;
  }
  std::string typed;
  if (ch == vbKeyReturn) {
    if (!multiLine_) return;
    typed = "\r\n";
  } else if (ch < 32) {
    return;
  } else {
    vb::appendUtf8(typed, ch);
  }
  const long added = static_cast<long>(vb::toUtf16(typed).size());
  if (maxLength_ > 0 && length() - selLength_ + added > maxLength_) return;
  setSelText(typed);
}

void TextBox::userKey(int keyCode, int) {
  const long len = length();
  switch (keyCode) {
    case vbKeyDelete:
      if (locked_) return;
      if (selLength_ == 0 && selStart_ < len) selLength_ = 1;
      if (selLength_ > 0) setSelText("");
      break;
    case vbKeyLeft:
      setSelStart(selLength_ > 0 ? selStart_ : std::max(0L, selStart_ - 1));
      break;
    case vbKeyRight:
      setSelStart(selLength_ > 0 ? selStart_ + selLength_ : std::min(len, selStart_ + 1));
      break;
    case vbKeyHome:
      setSelStart(0);
      break;
    case vbKeyEnd:
      setSelStart(len);
      break;
    default:
      break;
  }
}

void TextBox::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const TextBox&>(other);
  text_ = o.text_;
  maxLength_ = o.maxLength_;
  locked_ = o.locked_;
  multiLine_ = o.multiLine_;
  passwordChar_ = o.passwordChar_;
  alignment_ = o.alignment_;
  Change = o.Change;
}

}  // namespace forms
