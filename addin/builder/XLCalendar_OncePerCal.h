#pragma once
// The day-cell writer: places one appointment or user note into the day blocks of a calendar laid
// out on its work sheet. One writer serves one build; it keeps the time and wrap settings it read
// first and the measuring column.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/excel/Range.h"
#include "platform/vb/Variant.h"

namespace dayloom {

// Day serial as IntText -> the day's range (its first cell is the left cell of the day's first line).
using DayCellMap = std::map<std::string, excel::Range>;

struct AptEntry {
  vb::Date start = 0;
  std::string subject;
  vb::Date duration = 0;  // in days
  bool boldTime = false;
  std::string location;
  std::string sourceKey;
  bool showEndTime = false;
  std::string fillColour;
  std::string textColour;
};

// What a time format of the writer shows: "HC" is the twelve-hour clock without a marker.
struct TimeStyle {
  bool twelveHourClock = false;
  bool ampm = false;  // "am"/"pm"
  bool ap = false;    // "a"/"p"
  bool withMinutes = false;
};
TimeStyle timeStyleOf(const std::string& format);

class XLCalendar_OncePerCal {
 public:
  bool printFriendly = false;

  // The address of the written cells ("" when nothing was written).
  std::string AddApointmentOrUserHoliday(const excel::Range& block, const AptEntry& entry, const DayCellMap& dayCells,
                                         vb::Date rangeFirst, vb::Date rangeLast, bool startMonday);

  // The first line free on every day the entry covers, or nullopt. Meant for one calendar being
  // filled: lines found taken are not looked at again.
  std::optional<excel::Range> getBlankAptSlot(const excel::Range& block, const excel::Range& dayCell, vb::Date firstDay,
                                              std::int32_t& span, bool startMonday, std::int32_t linesPerDay);

  // The entry's time text in the writer's time style ("" for an all-day entry).
  std::string timeText(vb::Date start, vb::Date duration, bool showEndTime);

 private:
  // What every area of the slot receives.
  struct EntryText {
    std::string text;         // with the leading "'" that keeps it text
    long italicStart = 0;     // in the cell's characters; 0: no italic run
    long italicLength = 0;
    std::string link;         // the page the cell links to; "" for none
  };

  void loadSettings();
  // Whether the area now reads as taken: merged on its own, its first cell holding a text not blank.
  bool writeArea(excel::Range area, const EntryText& entry, bool merge, const std::string& styleName);

  std::string excelTimeFormat_;
  TimeStyle wholeHourStyle_, withMinutesStyle_;  // the two formats, read once
  bool wrapEntries_ = true;
  bool htmlSamples_ = false;
  bool settingsLoaded_ = false;
  // Where the last search for the same first-line cells stopped: every line above it was taken.
  struct SearchMark {
    std::int32_t line = 1;
    std::optional<excel::Range> cells;
    bool written = false;  // this writer has since filled the line with a text that is not blank
  };
  // Tests line after line from the mark's; the mark moves to the line found, or to the last.
  std::optional<excel::Range> searchFrom(SearchMark& mark, std::int32_t linesPerDay);
  // Keyed by the lines per day and the corners of each area of the first line.
  std::map<std::vector<int>, SearchMark> searched_;
  SearchMark* lastMark_ = nullptr;  // the mark of the slot the last search returned
  // The style name last made, and what it was made of: the entry's source and the style suffix.
  std::string styleKey_, styleSuffix_, styleName_;
  long measuringColumn_ = 0;
  double measuringWidth_ = -1;  // the area width the measuring column was last matched to
};

// A time of day in one of the writer's format texts ("Ha/p", "H:mma/p", "H:MM", ...).
std::string formatEntryTime(vb::Date time, const std::string& format);
std::string formatEntryTime(vb::Date time, const TimeStyle& style);

}  // namespace dayloom
