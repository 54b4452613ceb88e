// The holidays and notes the host hands the control, and their marks on the day cells.
#include "control/MiscFunctions.h"
#include "control/ScrollingCalendar.h"

namespace dayloom {

// Loading the picker asks this for each of thousands of holidays and notes: a date outside the keyed
// dates needs no look, and the others compare keys instead of parsing every cell's tag.
int ScrollingCalendar::firstCellOf(vb::Date d) const {
  if (keyedLast_ < keyedFirst_ || d < keyedFirst_ || d > keyedLast_) return -1;
  const std::string key = dateKey(d);
  if (dateFromKey(key) != d) {
    // A date no key spells exactly (a fraction of a second) still gets the cell that parses to it.
    for (int i = 0; i < Label1.count(); ++i) {
      const auto shown = cellDate(i);
      if (shown && *shown == d) return i;
    }
    return -1;
  }
  for (int i = 0; i < Label1.count(); ++i)
    if (Label1(i).tag() == key) return i;
  return -1;
}

bool ScrollingCalendar::isHoliday(vb::Date aDate, std::string* returnDesc) const {
  if (!holidays_) return false;
  const auto it = holidays_->find(dateKey(aDate));
  if (it == holidays_->end()) return false;
  if (returnDesc) *returnDesc = it->second;
  return true;
}

bool ScrollingCalendar::hasNote(vb::Date aDate, std::string* returnDesc) const {
  if (!notes_) return false;
  const auto it = notes_->find(dateKey(aDate));
  if (it == notes_->end()) return false;
  if (returnDesc) *returnDesc = it->second;
  return true;
}

void ScrollingCalendar::addHoliday(vb::Date aDate, std::string tag) {
  if (tag.empty()) tag = "Holiday";
  storeMark(holidays_, aDate, tag, holidayForeColor_, "should never happen ");
}

void ScrollingCalendar::addNote(vb::Date aDate, std::string tag) {
  if (aDate == 0 && tag.empty()) {
    if (editNoteOfValue) editNoteOfValue();
    return;
  }
  if (tag.empty()) tag = "Holiday";
  storeMark(notes_, aDate, tag, noteForeColor_, "addNote Error: ");
}

void ScrollingCalendar::storeMark(Store& store, vb::Date aDate, const std::string& tag, forms::OleColor foreColor,
                                  const char* errorPrefix) {
  if (!store) store.emplace();
  (*store)[dateKey(aDate)] = tag;
  try {
    if (const int cell = firstCellOf(aDate); cell >= 0) {
      Label1(cell).setToolTipText(tag);
      Label1(cell).setForeColor(foreColor);
    }
  } catch (const std::exception& e) {
    ReportError(errorPrefix + std::string(e.what()));
  }
}

void ScrollingCalendar::removeHoliday(vb::Date aDate) {
  if (holidays_) holidays_->erase(dateKey(aDate));
  if (const int cell = firstCellOf(aDate); cell >= 0) {
    Label1(cell).setToolTipText("");
    Label1(cell).setForeColor(dayForeColor_);
  }
}

void ScrollingCalendar::removeNote(vb::Date aDate) {
  std::optional<std::string> removed;
  if (notes_) {
    if (auto it = notes_->find(dateKey(aDate)); it != notes_->end()) {
      removed = it->second;
      notes_->erase(it);
    }
  }
  if (removed) noteRemoved(aDate, *removed);
  if (const int cell = firstCellOf(aDate); cell >= 0) {
    Label1(cell).setToolTipText("");
    Label1(cell).setForeColor(dayForeColor_);
  }
  reapplyHolidayMarks();
}

void ScrollingCalendar::reapplyHolidayMarks() {
  if (!holidays_) return;
  for (int i = 0; i < Label1.count(); ++i) {
    const auto d = cellDate(i);
    if (!d) continue;
    const auto it = holidays_->find(dateKey(*d));
    if (it == holidays_->end() || it->second.empty()) continue;
    Label1(i).setForeColor(holidayForeColor_);
    Label1(i).setToolTipText(holidayTip(*d, it->second));
  }
}

// Unmarks the cells of one kind; the other kind's marks are not put back on them.
void ScrollingCalendar::clearStore(Store& store) {
  if (!store) return;
  for (int i = 0; i < Label1.count(); ++i) {
    const auto d = cellDate(i);
    if (!d || Label1(i).toolTipText().empty()) continue;
    const auto it = store->find(dateKey(*d));
    if (it == store->end() || it->second.empty()) continue;
    Label1(i).setToolTipText("");
    Label1(i).setForeColor(dayForeColor_);
  }
  store.reset();
}

void ScrollingCalendar::clearHolidays() { clearStore(holidays_); }

void ScrollingCalendar::clearNotes() { clearStore(notes_); }

}  // namespace dayloom
