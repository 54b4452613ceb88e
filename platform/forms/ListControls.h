#pragma once
// ComboBox and ListBox. Both keep a list of items (text and ItemData); ListIndex is the chosen item
// (-1: none), and a change of it, by code or by the user, raises Click. A drop-down list combo
// (Style 2) shows only items: its Text can be set only to an item's text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Control.h"

namespace forms {

struct ListItem {
  std::string text;
  long itemData = 0;
  bool selected = false;  // ListBox: Selected, or checked in a check-box list
};

class ItemList {
 public:
  // Inserts at index (-1: at the end, or in order when sorted); returns where it went. Raises
  // Invalid procedure call (5) for an index past the end.
  int add(std::string text, int index, bool sorted);
  void remove(int index);  // raises 5 outside the list
  void clear() { items_.clear(); }
  int count() const { return static_cast<int>(items_.size()); }
  ListItem& at(int index);  // raises 381 (Invalid property array index)
  const ListItem& at(int index) const;
  int find(std::string_view text) const;  // without regard to case; -1 when absent
  const std::vector<ListItem>& items() const { return items_; }

 private:
  std::vector<ListItem> items_;
};

class ComboBox : public Control {
 public:
  ComboBox();

  ControlKind kind() const override { return ControlKind::ComboBox; }
  const char* typeName() const override { return "ComboBox"; }
  bool canFocus() const override { return true; }
  void userKey(int keyCode, int shift) override;
  void userChar(char32_t ch) override;

  int style() const { return style_; }
  void setStyle(int style);  // vbComboDropdown, vbComboSimple, vbComboDropdownList
  bool sorted() const { return sorted_; }
  void setSorted(bool on) { sorted_ = on; }
  bool locked() const { return locked_; }
  void setLocked(bool on) { locked_ = on; }

  void addItem(std::string text, int index = -1);
  void removeItem(int index);
  void clear();
  int listCount() const { return items_.count(); }
  std::string list(int index) const;  // "" outside the list, as VB reads it
  void setList(int index, std::string text);
  long itemData(int index) const { return items_.at(index).itemData; }
  void setItemData(int index, long data) { items_.at(index).itemData = data; }
  int newIndex() const { return newIndex_; }
  const std::vector<ListItem>& items() const { return items_.items(); }

  int listIndex() const { return listIndex_; }
  void setListIndex(int index);  // -1 .. ListCount - 1, else 380
  const std::string& text() const { return text_; }
  // Drop-down list: selects the item with that text (raises 383 when there is none). Other styles:
  // the edit text; ListIndex follows an item with that text, or becomes -1, without a Click.
  void setText(std::string text);

  // The user picks an item from the open list.
  void userSelect(int index);

  Event<> Change;    // the edit text changed (styles 0 and 1)
  Event<> DropDown;

 protected:
  void copyFrom(const Control& other) override;

 private:
  void editText(std::string text);

  ItemList items_;
  int style_ = 0;
  bool sorted_ = false;
  bool locked_ = false;
  int listIndex_ = -1;
  int newIndex_ = -1;
  std::string text_;
};

class ListBox : public Control {
 public:
  ListBox();

  ControlKind kind() const override { return ControlKind::ListBox; }
  const char* typeName() const override { return "ListBox"; }
  bool canFocus() const override { return true; }
  void userKey(int keyCode, int shift) override;

  int style() const { return style_; }
  void setStyle(int style);  // vbListBoxStandard, vbListBoxCheckbox
  int multiSelect() const { return multiSelect_; }
  void setMultiSelect(int mode);  // vbMultiSelectNone, Simple, Extended
  bool sorted() const { return sorted_; }
  void setSorted(bool on) { sorted_ = on; }

  void addItem(std::string text, int index = -1);
  void removeItem(int index);
  void clear();
  int listCount() const { return items_.count(); }
  std::string list(int index) const;
  void setList(int index, std::string text);
  long itemData(int index) const { return items_.at(index).itemData; }
  void setItemData(int index, long data) { items_.at(index).itemData = data; }
  int newIndex() const { return newIndex_; }
  const std::vector<ListItem>& items() const { return items_.items(); }

  int listIndex() const { return listIndex_; }
  void setListIndex(int index);
  std::string text() const { return listIndex_ < 0 ? std::string() : items_.at(listIndex_).text; }
  // Selected (checked, in a check-box list). In a single-selection list, selecting an item makes it
  // the ListIndex. A check-box list raises ItemCheck when an item's check changes.
  bool selected(int index) const { return items_.at(index).selected; }
  void setSelected(int index, bool on);
  int selCount() const;

  // The user clicks an item: it becomes the ListIndex; in a check-box list its check flips.
  void userSelect(int index);

  Event<int> ItemCheck;  // Item

 protected:
  void copyFrom(const Control& other) override;

 private:
  ItemList items_;
  int style_ = 0;
  int multiSelect_ = 0;
  bool sorted_ = false;
  int listIndex_ = -1;
  int newIndex_ = -1;
};

}  // namespace forms
