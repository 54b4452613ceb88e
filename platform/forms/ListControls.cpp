#include "platform/forms/ListControls.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/Constants.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"

namespace forms {
namespace {

int compareNoCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A list's chosen index after an item went in at `at` or came out of it.
int afterInsert(int chosen, int at) { return chosen >= at && chosen >= 0 ? chosen + 1 : chosen; }

}  // namespace

// ---- ItemList ----

int ItemList::add(std::string text, int index, bool sorted) {
  if (index < -1 || index > count()) vb::raise(vb::err::InvalidProcedureCall);
  int at = index < 0 ? count() : index;
  if (sorted && index < 0) {
    at = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), text,
                                           [](const std::string& t, const ListItem& item) {
                                             return compareNoCase(t, item.text) < 0;
                                           }) -
                          items_.begin());
  }
  items_.insert(items_.begin() + at, ListItem{std::move(text), 0, false});
  return at;
}

void ItemList::remove(int index) {
  if (index < 0 || index >= count()) vb::raise(vb::err::InvalidProcedureCall);
  items_.erase(items_.begin() + index);
}

ListItem& ItemList::at(int index) {
  if (index < 0 || index >= count()) vb::raise(381, "Invalid property array index");
  return items_[static_cast<std::size_t>(index)];
}

const ListItem& ItemList::at(int index) const { return const_cast<ItemList*>(this)->at(index); }

int ItemList::find(std::string_view text) const {
  for (int i = 0; i < count(); ++i)
    if (compareNoCase(items_[static_cast<std::size_t>(i)].text, text) == 0) return i;
  return -1;
}

// ---- ComboBox ----

ComboBox::ComboBox() {
  setBackColor(vbWindowBackground);
  setForeColor(vbWindowText);
}

void ComboBox::setStyle(int style) {
  if (style < vbComboDropdown || style > vbComboDropdownList) vb::raise(380, "Invalid property value");
  style_ = style;
  changed();
}

void ComboBox::addItem(std::string text, int index) {
  newIndex_ = items_.add(std::move(text), index, sorted_);
  listIndex_ = afterInsert(listIndex_, newIndex_);
  changed();
}

void ComboBox::removeItem(int index) {
  items_.remove(index);
  if (index == listIndex_) {
    listIndex_ = -1;
    if (style_ == vbComboDropdownList) text_.clear();
  } else if (index < listIndex_) {
    --listIndex_;
  }
  changed();
}

void ComboBox::clear() {
  items_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  editText("");
  changed();
}

std::string ComboBox::list(int index) const {
  return index >= 0 && index < items_.count() ? items_.at(index).text : std::string();
}

void ComboBox::setList(int index, std::string text) {
  items_.at(index).text = std::move(text);
  if (index == listIndex_) text_ = items_.at(index).text;
  changed();
}

void ComboBox::setListIndex(int index) {
  if (index < -1 || index >= items_.count()) vb::raise(380, "Invalid property value");
  if (index == listIndex_) return;
  listIndex_ = index;
  text_ = index < 0 ? std::string() : items_.at(index).text;
  changed();
  Click.raise(this->index());
}

void ComboBox::setText(std::string text) {
  if (style_ == vbComboDropdownList) {
    const int found = items_.find(text);
    if (found < 0) vb::raise(383, "'Text' property is read-only");
    setListIndex(found);
    return;
  }
  listIndex_ = items_.find(text);
  editText(std::move(text));
}

void ComboBox::editText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  changed();
  if (style_ != vbComboDropdownList) Change.raise(index());
}

void ComboBox::userSelect(int index) {
  if (locked_) return;
  if (style_ != vbComboSimple) DropDown.raise(this->index());
  setListIndex(index);
}

void ComboBox::userKey(int keyCode, int) {
  if (locked_) return;
  if (keyCode == vbKeyDown && listIndex_ + 1 < items_.count()) setListIndex(listIndex_ + 1);
  if (keyCode == vbKeyUp && listIndex_ > 0) setListIndex(listIndex_ - 1);
}

void ComboBox::userChar(char32_t ch) {
  if (locked_) return;
  if (style_ == vbComboDropdownList) {
    // A letter picks the next item that starts with it.
    if (ch < 32 || ch > 126 || items_.count() == 0) return;
    const int n = items_.count();
    for (int k = 1; k <= n; ++k) {
      const int i = (std::max(listIndex_, -1) + k) % n;
      const std::string& t = items_.at(i).text;
      if (!t.empty() && std::tolower(static_cast<unsigned char>(t[0])) == std::tolower(static_cast<int>(ch))) {
        setListIndex(i);
        return;
      }
    }
    return;
  }
  std::u16string edited = vb::toUtf16(text_);
  if (ch == vbKeyBack) {
    if (edited.empty()) return;
    edited.pop_back();
  } else if (ch >= 32) {
    std::string typed;
    vb::appendUtf8(typed, ch);
    edited += vb::toUtf16(typed);
  } else {
    return;
  }
  listIndex_ = -1;
  editText(vb::toUtf8(edited));
}

void ComboBox::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const ComboBox&>(other);
  style_ = o.style_;
  sorted_ = o.sorted_;
  locked_ = o.locked_;
  Change = o.Change;
  DropDown = o.DropDown;
}

// ---- ListBox ----

ListBox::ListBox() {
  setBackColor(vbWindowBackground);
  setForeColor(vbWindowText);
}

void ListBox::setStyle(int style) {
  if (style != vbListBoxStandard && style != vbListBoxCheckbox) vb::raise(380, "Invalid property value");
  style_ = style;
  changed();
}

void ListBox::setMultiSelect(int mode) {
  if (mode < vbMultiSelectNone || mode > vbMultiSelectExtended) vb::raise(380, "Invalid property value");
  multiSelect_ = mode;
}

void ListBox::addItem(std::string text, int index) {
  newIndex_ = items_.add(std::move(text), index, sorted_);
  listIndex_ = afterInsert(listIndex_, newIndex_);
  changed();
}

void ListBox::removeItem(int index) {
  items_.remove(index);
  if (index == listIndex_)
    listIndex_ = -1;
  else if (index < listIndex_)
    --listIndex_;
  changed();
}

void ListBox::clear() {
  items_.clear();
  listIndex_ = -1;
  newIndex_ = -1;
  changed();
}

std::string ListBox::list(int index) const {
  return index >= 0 && index < items_.count() ? items_.at(index).text : std::string();
}

void ListBox::setList(int index, std::string text) {
  items_.at(index).text = std::move(text);
  changed();
}

void ListBox::setListIndex(int index) {
  if (index < -1 || index >= items_.count()) vb::raise(380, "Invalid property value");
  if (index == listIndex_) return;
  listIndex_ = index;
  if (multiSelect_ == vbMultiSelectNone && style_ == vbListBoxStandard) {
    for (int i = 0; i < items_.count(); ++i) items_.at(i).selected = i == index;
  }
  changed();
  Click.raise(this->index());
}

void ListBox::setSelected(int index, bool on) {
  ListItem& item = items_.at(index);
  if (item.selected == on) return;
  if (style_ == vbListBoxCheckbox) {
    item.selected = on;
    changed();
    ItemCheck.raise(this->index(), index);
    return;
  }
  if (multiSelect_ == vbMultiSelectNone) {
    if (on) setListIndex(index);
    else item.selected = false;
    changed();
    return;
  }
  item.selected = on;
  changed();
}

int ListBox::selCount() const {
  return static_cast<int>(std::count_if(items_.items().begin(), items_.items().end(),
                                        [](const ListItem& i) { return i.selected; }));
}

void ListBox::userSelect(int index) {
  items_.at(index);  // refuses an index outside the list
  if (style_ == vbListBoxCheckbox) setSelected(index, !items_.at(index).selected);
  else if (multiSelect_ != vbMultiSelectNone) setSelected(index, !items_.at(index).selected);
  if (listIndex_ != index)
    setListIndex(index);
  else
    Click.raise(this->index());
}

void ListBox::userKey(int keyCode, int) {
  if (keyCode == vbKeyDown && listIndex_ + 1 < items_.count()) setListIndex(listIndex_ + 1);
  if (keyCode == vbKeyUp && listIndex_ > 0) setListIndex(listIndex_ - 1);
  if (keyCode == vbKeySpace && style_ == vbListBoxCheckbox && listIndex_ >= 0)
    setSelected(listIndex_, !items_.at(listIndex_).selected);
}

void ListBox::copyFrom(const Control& other) {
  Control::copyFrom(other);
  const auto& o = static_cast<const ListBox&>(other);
  style_ = o.style_;
  multiSelect_ = o.multiSelect_;
  sorted_ = o.sorted_;
  ItemCheck = o.ItemCheck;
}

}  // namespace forms
