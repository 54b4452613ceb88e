#include "addin/holidays/UserNotes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

#include "addin/shared/Settings.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/FileSystemObject.h"

namespace dayloom {

namespace {

// The file's lines, read as the picker writes them (ANSI). The writer ends appended lines with CR LF
// and separates the lines it keeps after a removal with CR alone: the stream's lines end at either,
// and at LF alone.
std::optional<std::vector<std::string>> readNoteLines(const std::string& path) {
  try {
    win::TextStream stream = win::FileSystemObject().OpenTextFile(path, win::FileSystemObject::ForReading);
    std::vector<std::string> lines;
    while (!stream.AtEndOfStream()) lines.push_back(stream.ReadLine());
    stream.Close();
    return lines;
  } catch (const std::exception&) {
    return std::nullopt;  // not written yet: no notes, nothing to report
  }
}

std::optional<vb::Date> noteDate(std::string_view line) {
  if (line.size() < 8 || !std::all_of(line.begin(), line.begin() + 8, [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  try {
    const auto number = [&](std::size_t at, std::size_t n) { return std::stoi(std::string(line.substr(at, n))); };
    return vb::DateSerial(number(0, 4), number(4, 2), number(6, 2));
  } catch (const std::exception&) {
    vb::absorbOrRethrow();
    return std::nullopt;
  }
}

}  // namespace

std::optional<AptArray> readUserNotes(const std::string& notesFile, vb::Date first, vb::Date last) {
  const std::optional<std::vector<std::string>> lines = readNoteLines(notesFile);
  if (!lines) return std::nullopt;
  // Whole days: a lower limit with a time of day still takes the notes of its day.
  first = std::floor(first);
  last = std::floor(last);
  AptArray notes;
  for (const std::string_view line : *lines) {
    const std::optional<vb::Date> date = noteDate(line);
    if (!date || *date < first || *date > last) continue;
    const std::size_t tab = line.find('\t');
    AptRow row;
    row.start = *date;
    row.subject = tab == std::string_view::npos ? line : line.substr(tab + 1);
    row.source = vb::Variant(kNotesSource);
    row.duration = 1;
    row.calendarName = kNotesCalendarName;
    notes.add(std::move(row));
  }
  return notes;
}

vb::Variant notesToVariant(const AptArray& notes) { return notes.toVariant({1, 2, 4, 5, 7, 9}); }

AptArray UserNotes::GetUserNotes(vb::Date lowerLimit, vb::Date upperLimit, bool isBatchMode,
                                 std::optional<vb::Date> batchStart, std::optional<vb::Date> batchEnd) {
  if (batchResult_) return *batchResult_;
  const vb::Date first = isBatchMode ? batchStart.value_or(lowerLimit) : lowerLimit;
  const vb::Date last = isBatchMode ? batchEnd.value_or(upperLimit) : upperLimit;
  std::optional<AptArray> notes = readUserNotes(UserNotesFile(), first, last);
  if (!notes) return AptArray();  // a failed open is no read: the next call tries again
  if (isBatchMode) batchResult_ = *notes;
  return *notes;
}

}  // namespace dayloom
