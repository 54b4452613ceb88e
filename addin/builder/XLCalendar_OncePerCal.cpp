#include "addin/builder/XLCalendar_OncePerCal.h"

#include <algorithm>
#include <cmath>

#include "addin/builder/BuilderSteps.h"
#include "addin/builder/ColumnWidthPoints.h"
#include "addin/shared/DateFunctions.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_Colors.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Globals_OptionLists.h"
#include "addin/shared/GoodAnyProj_Excel_Cells.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "platform/excel/Address.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/CellFormat.h"
#include "platform/excel/Errors.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace dayloom {
namespace {

constexpr std::size_t kMaxSubject = 256;
constexpr std::size_t kMeasureAbove = 17;  // shorter texts fit without the costly row fitting

// HTML samples: "ZZZi" marks a sample's subject and "#" sets off the address of its page, whose
// last character is a closing mark. Print-friendly samples carry no links.
std::string takeSampleLink(std::string& subject, bool printFriendly) {
  if (vb::Left(subject, 4) == "ZZZi") subject = vb::Mid(subject, 5);
  const long hash = vb::InStr(subject, "#");
  if (hash == 0) return "";
  const long linkLength = vb::Len(subject) - hash - 1;
  std::string link = printFriendly || linkLength <= 0 ? std::string() : vb::Mid(subject, hash + 1, linkLength);
  subject = vb::Left(subject, hash - 1);
  return link;
}

// Print-friendly markup: the first "<i ...>" up to its "</" becomes an italic run of the cell, whose
// text lacks the leading "'". An unclosed run loses its tags and stays upright.
void takeItalicMarkup(std::string& text, long& start, long& length) {
  const long open = vb::InStr(text, "<i");
  if (open == 0) return;
  const long openEnd = vb::InStr(open, text, ">");
  if (openEnd == 0) return;
  const long close = vb::InStr(openEnd, text, "</");
  text = vb::Replace(vb::Left(text, open - 1) + vb::Mid(text, openEnd + 1), "</i>", "");
  if (close == 0 || close - openEnd - 1 <= 0) return;
  start = open - 1;
  length = close - openEnd - 1;
}

// The screen tip's subject: the text before any italic note in brackets, after any "label: ".
std::string linkSubject(const std::string& shown) {
  const long note = vb::InStr(shown, "(<i");
  std::string subject = note > 0 ? vb::Trim(vb::Left(shown, note - 1)) : shown;
  const long label = vb::InStr(subject, ": ");
  if (label > 0) subject = vb::Mid(subject, label + 2);
  return subject;
}

// The same cells one line down. Areas lie on rows of their own, so none of them meet.
excel::Range nextBlankAptRow(const excel::Range& slot) {
  std::vector<excel::RangeRef> down = slot.areas();
  for (excel::RangeRef& a : down) {
    if (a.last.row >= excel::kMaxRows) excel::raiseApplicationError();
    ++a.first.row;
    ++a.last.row;
  }
  return excel::Range(slot.sheetData(), std::move(down));
}

// Sunday 1 .. Saturday 7 of a whole day's serial (day 0 was a Saturday).
int weekdayOf(vb::Date day) {
  const long serial = static_cast<long>(std::floor(day));
  return static_cast<int>(((serial % 7) + 13) % 7) + 1;
}

// Hours and minutes of the time of day, to the nearest minute.
void clock(vb::Date t, int& hour, int& minute) {
  const double fraction = t - std::floor(t);
  const long minutes = std::lround(fraction * 1440) % 1440;
  hour = static_cast<int>(minutes / 60);
  minute = static_cast<int>(minutes % 60);
}

}  // namespace

TimeStyle timeStyleOf(const std::string& format) {
  TimeStyle style;
  if (format == "HC") {
    style.twelveHourClock = true;
    return style;
  }
  const std::string lower = vb::LCase(format);
  style.ampm = lower.find("am/pm") != std::string::npos;
  style.ap = !style.ampm && lower.find("a/p") != std::string::npos;
  style.withMinutes = lower.find(":mm") != std::string::npos;
  return style;
}

std::string formatEntryTime(vb::Date time, const TimeStyle& style) {
  int hour = 0, minute = 0;
  clock(time, hour, minute);
  if (style.twelveHourClock) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(h12) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute);
  }
  const int shownHour = (style.ampm || style.ap) ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
  std::string text = std::to_string(shownHour);
  if (style.withMinutes) text += std::string(":") + (minute < 10 ? "0" : "") + std::to_string(minute);
  if (style.ampm) text += hour < 12 ? "am" : "pm";
  if (style.ap) text += hour < 12 ? "a" : "p";
  return text;
}

std::string formatEntryTime(vb::Date time, const std::string& format) { return formatEntryTime(time, timeStyleOf(format)); }

void XLCalendar_OncePerCal::loadSettings() {
  if (excelTimeFormat_.empty()) {
    excelTimeFormat_ = GetExcelTimeFormat(ReadSetting(kSettingsApp, "FormCommon", "ComboTimeFormatE", "1p"));
    // "whole hours;with minutes", or one format for both ("HC" has no ';').
    const auto semi = excelTimeFormat_.find(';');
    wholeHourStyle_ = timeStyleOf(semi == std::string::npos ? excelTimeFormat_ : excelTimeFormat_.substr(0, semi));
    withMinutesStyle_ = timeStyleOf(semi == std::string::npos ? excelTimeFormat_ : excelTimeFormat_.substr(semi + 1));
  }
  if (!settingsLoaded_) {
    wrapEntries_ = SettingBool(ReadSetting(kSettingsApp, "FormCommon", "CheckWrapTextE", true)).value_or(true);
    htmlSamples_ = IsHtmlSamplesMode();
    settingsLoaded_ = true;
  }
}

std::string XLCalendar_OncePerCal::timeText(vb::Date start, vb::Date duration, bool showEndTime) {
  loadSettings();
  const bool timed = start != std::floor(start) || (duration > 0 && duration < 1) || duration < 0;
  if (!timed) return "";
  auto part = [&](vb::Date t) {
    int hour = 0, minute = 0;
    clock(t, hour, minute);
    return formatEntryTime(t, minute > 0 ? withMinutesStyle_ : wholeHourStyle_);
  };
  const bool withEnd = duration > 0 && showEndTime;
  if (wholeHourStyle_.twelveHourClock) {
    std::string text = formatEntryTime(start, wholeHourStyle_) + " ";
    if (withEnd) text += "-" + formatEntryTime(start + duration, wholeHourStyle_);
    return text;
  }
  std::string text = part(start);
  if (withEnd) text += "-" + part(start + duration);
  return text;
}

std::optional<excel::Range> XLCalendar_OncePerCal::getBlankAptSlot(const excel::Range& block, const excel::Range& dayCell,
                                                                   vb::Date firstDay, std::int32_t& span, bool startMonday,
                                                                   std::int32_t linesPerDay) {
  if (span == 0) span = 1;
  lastMark_ = nullptr;
  // The first line's areas, one a week band, as corners after the lines per day. They name the
  // search below, so the cells are only made when the same areas were not searched before.
  const excel::CellAddress dayAt = dayCell.area().first;
  const int w = weekdayOf(firstDay);
  std::int32_t days = startMonday ? (w == 1 ? 1 : std::min(span, 9 - w)) : std::min(span, 8 - w);
  std::vector<int> key{linesPerDay, dayAt.row, dayAt.column, dayAt.row, dayAt.column + days * 2 - 1};
  for (long band = 1; days < span; ++band) {
    const std::int32_t n = std::min(span - days, 7);
    const int row = static_cast<int>(dayAt.row + band * (linesPerDay + 1)), column = block.area().first.column;
    key.insert(key.end(), {row, column, row, column + n * 2 - 1});
    days += n;
  }
  // Lines only fill up while a calendar is filled, so a search for the same cells starts where the
  // last one stopped: a busy day costs its entries once each, not once per earlier entry.
  const auto known = searched_.find(key);
  if (known != searched_.end() && known->second.cells && known->second.cells->isAlive()) {
    SearchMark& mark = known->second;
    if (mark.written) {
      // The line was filled by this writer since: the next one is the first that may be free.
      if (mark.line >= linesPerDay) return std::nullopt;
      mark = {mark.line + 1, nextBlankAptRow(*mark.cells)};
    }
    return searchFrom(mark, linesPerDay);
  }
  std::optional<excel::Range> candidate;
  try {
    const excel::Worksheet sheet = block.Parent();
    for (std::size_t i = 1; i < key.size(); i += 4) {
      const excel::Range area = sheet.Cells(key[i], key[i + 1]).Resize(1, key[i + 3] - key[i + 1] + 1);
      candidate = candidate ? excel::Union(*candidate, area) : area;
    }
  } catch (const vb::Error& e) {
    ReportError(builder::describe(e), "GBAS1");
    if (!candidate) return std::nullopt;
    // Part of the cells only: searched afresh each time, under no name.
    SearchMark partial{1, candidate};
    std::optional<excel::Range> found = searchFrom(partial, linesPerDay);
    lastMark_ = nullptr;  // the partial mark dies here
    return found;
  }
  SearchMark& mark = searched_[std::move(key)];
  mark = {1, candidate};
  return searchFrom(mark, linesPerDay);
}

std::optional<excel::Range> XLCalendar_OncePerCal::searchFrom(SearchMark& mark, std::int32_t linesPerDay) {
  for (;;) {
    if (IsBlankRange(*mark.cells)) {
      lastMark_ = &mark;
      return mark.cells;
    }
    if (mark.line >= linesPerDay) return std::nullopt;
    mark = {mark.line + 1, nextBlankAptRow(*mark.cells)};
  }
}

bool XLCalendar_OncePerCal::writeArea(excel::Range area, const EntryText& entry, bool merge, const std::string& styleName) {
  const std::string& text = entry.text;
  excel::Range first = area.Cells(1, 1);
  bool merged = false, written = false;
  builder::ignored([&] {
    if (merge) {
      area.UnMerge();
      area.Merge();
      merged = true;
    }
  });
  builder::ignored([&] {
    first.setValue(vb::Variant(text));
    written = true;
  });
  builder::ignored([&] {
    if (entry.italicStart > 0) first.Characters(entry.italicStart, entry.italicLength).Font().setFontStyle("Italic");
  });
  builder::ignored([&] {
    // A text's UTF-16 length never exceeds its byte count, so most texts need no counting.
    if (text.size() > kMaxSubject && vb::Len(text) > static_cast<long>(kMaxSubject)) area.setNumberFormat("General");
  });
  // What the cell now holds: a text shows as itself in the text and general formats.
  vb::Variant held;
  builder::ignored([&] { held = first.Value2(); });
  auto shownText = [&] {
    if (held.isString()) {
      const vb::Variant format = first.NumberFormat();
      if (format.isString() && (format.stringValue() == "@" || format.stringValue() == "General")) return held.stringValue();
    }
    return first.Text();
  };
  builder::ignored([&] {
    if (!wrapEntries_) return;
    area.setWrapText(true);
    const std::string shown = shownText();
    if (shown.size() <= kMeasureAbove || vb::Len(shown) <= static_cast<long>(kMeasureAbove)) return;
    const excel::Worksheet sheet = area.Parent();
    if (measuringColumn_ == 0) measuringColumn_ = sheet.Range("TrickAutoFit").Column();
    // The measuring cell is exactly as wide as the area and wears the style the entry will wear, so
    // its wrapped lines are the area's: a column's padding counts once, as in the merged cell.
    const double width = area.Width();
    if (width != measuringWidth_) {
      measuringWidth_ = -1;  // unknown until the match has been made
      builder::matchColumnWidth(sheet.Columns(measuringColumn_), width);
      measuringWidth_ = width;
    }
    excel::Range row = area.EntireRow();
    const double h0 = vb::CDbl(row.RowHeight());
    excel::Range measure = sheet.Cells(area.Row(), measuringColumn_);
    if (!styleName.empty()) builder::ignored([&] { measure.setStyle(styleName); });
    measure.setWrapText(true);
    // Italic letters run wider than the measuring cell's upright ones: measure generously.
    const bool widen = printFriendly && entry.italicStart > 0;
    measure.setValue(vb::Variant(widen ? text + "n" : text));
    if (widen) measure.Font().setBold(true);
    row.AutoFitRows();
    const double h = vb::CDbl(row.RowHeight());
    row.setRowHeight(h < h0 ? h0 : h + 0.1);
  });
  builder::ignored([&] {
    excel::Border bottom = area.Borders(excel::xlEdgeBottom);
    if (!(bottom.LineStyle() == vb::Variant(excel::xlContinuous))) return;
    excel::Border below = area.Offset(1, 0).Borders(excel::xlEdgeTop);
    const vb::Variant weight = below.Weight(), index = below.ColorIndex();
    below.setLineStyle(excel::xlNone);
    below.setLineStyle(excel::xlContinuous);
    below.setWeight(vb::CLng(weight));
    if (vb::CLng(index) > 0) below.setColorIndex(vb::CLng(index));
  });
  // A blank just right of the area keeps its text from spilling over the next day.
  builder::ignored([&] {
    excel::Range right = area.Cells(1, area.ColumnsCount() + 1);
    if (right.Value2().isEmpty()) right.setValue(vb::Variant(std::string(" ")));
  });
  if (!entry.link.empty()) {
    builder::ignored([&] {
      const vb::Variant fontName = first.Font().Name(), fontSize = first.Font().Size();
      const std::string tip = linkSubject(vb::Mid(text, 2)) +
                              TranslateText(" History, Quotes and Facts", " Historia, Datos, y Cosas Para Hacer",
                                            " história, citações e eventos", "");
      area.Parent().Hyperlinks().Add(first, "/" + entry.link, "", tip, vb::CStr(first.Value()));
      // The link's own look would replace the entry's font.
      first.Font().setUnderline(excel::xlUnderlineStyleNone);
      first.Font().setName(vb::CStr(fontName));
      first.Font().setSize(vb::CDbl(fontSize));
    });
  }
  // The area is a merge of its own whose first cell holds a text that is not blank: its line reads
  // as taken from now on.
  return merged && written && !vb::Trim(vb::CStr(held)).empty();
}

std::string XLCalendar_OncePerCal::AddApointmentOrUserHoliday(const excel::Range& block, const AptEntry& entry,
                                                              const DayCellMap& dayCells, vb::Date rangeFirst,
                                                              vb::Date rangeLast, bool startMonday) {
  int step = 1;
  auto report = [&](const std::string& d) { ReportError("AddApointmentOrUserHoliday Error: " + std::to_string(step) + " " + d, ""); };
  step = 20;
  builder::reported([&] { loadSettings(); }, report);
  step = 40;
  std::string subject = entry.subject;
  std::int32_t dayIndex = 0, span = 0;
  bool inRange = false;
  builder::reported([&] {
    inRange = formatDateRangeText(entry.start, entry.start + entry.duration, rangeFirst, rangeLast, dayIndex, span, subject);
  }, report);
  if (!inRange) return "";

  std::optional<excel::Range> slot;
  lastMark_ = nullptr;
  builder::ignored([&] {
    const auto day = dayCells.find(IntText(vb::Variant(rangeFirst + dayIndex - 1)));
    if (day == dayCells.end()) return;
    const vb::Date firstDay = std::max(std::floor(entry.start), rangeFirst);
    slot = getBlankAptSlot(block, day->second, firstDay, span, startMonday, Shared().AptRowsPerDay);
  });
  if (!slot && IsDeveloperRun())
    vb::resumeNext([] { MsgBoxLang(vb::Variant(std::string("Tov: Cannot find Apt Slot "))); });

  EntryText written;
  std::string time;
  builder::ignored([&] {
    // A short plain-ASCII subject is its own first kMaxSubject characters: no cut to make.
    const bool shortAscii = subject.size() <= kMaxSubject &&
                            std::all_of(subject.begin(), subject.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    subject = vb::Trim(shortAscii ? subject : vb::Left(subject, static_cast<long>(kMaxSubject)));
    if (htmlSamples_) written.link = takeSampleLink(subject, printFriendly);
    time = timeText(entry.start, entry.duration, entry.showEndTime);
    std::string& text = written.text;
    text = "'";
    if (!time.empty()) text += time + " ";
    text += subject;
    if (!entry.location.empty()) text += " (" + entry.location + ")";
    if (printFriendly) takeItalicMarkup(text, written.italicStart, written.italicLength);
  });
  if (!slot) return "";

  std::string styleName;
  builder::ignored([&] {
    if (entry.sourceKey.empty()) return;
    // Entries of one source come in runs: the name is made again only when its inputs change.
    const std::string& suffix = Shared().StyleSuffix;
    if (entry.sourceKey == styleKey_ && suffix == styleSuffix_) {
      styleName = styleName_;
      return;
    }
    const vb::Variant kind = vb::IsNumeric(vb::Variant(entry.sourceKey)) ? vb::Variant(vb::CDbl(vb::Variant(entry.sourceKey)))
                                                                         : vb::Variant(entry.sourceKey);
    styleName = AptStyleName(kind);
    styleKey_ = entry.sourceKey;
    styleSuffix_ = suffix;
    styleName_ = styleName;
  });
  // Every area is merged so the entry reads once across its day columns, however many days it spans.
  SearchMark* const mark = lastMark_;
  bool taken = false;
  for (const excel::Range& area : slot->Areas())
    if (writeArea(area, written, area.Count() > 1, styleName)) taken = true;
  if (mark && taken) mark->written = true;

  builder::ignored([&] {
    if (styleName.empty()) return;
    builder::ignored([&] { slot->setStyle(styleName); });
    builder::ignored([&] {
      if (!entry.textColour.empty()) slot->Font().setColor(vb::CLng(vb::Variant(entry.textColour)));
    });
    builder::ignored([&] {
      if (entry.fillColour.empty()) return;
      const long fill = vb::CLng(vb::Variant(entry.fillColour));
      if (fill != -1) slot->Interior().setColor(fill);
      if (entry.textColour.empty()) SetContrastFontColor(*slot, static_cast<ColorLong>(fill));
    });
  });
  builder::ignored([&] {
    if (!entry.boldTime || time.empty()) return;
    for (const excel::Range& area : slot->Areas())
      area.Cells(1, 1).Characters(1, vb::Len(time)).Font().setBold(true);
  });
  return slot->Address();
}

}  // namespace dayloom
