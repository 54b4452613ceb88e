#include "addin/holidays/UserNotes.h"

#include <algorithm>
#include <cctype>

#include "addin/shared/GoodAnyProject_Files.h"
#include "addin/shared/Settings.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/FileSystemObject.h"

namespace dayloom {

namespace {

std::optional<std::string> readAnsiFile(const std::string& path) {
  try {
    win::TextStream stream = win::FileSystemObject().OpenTextFile(path, win::FileSystemObject::ForReading);
    std::string text;
    if (!stream.AtEndOfStream()) text = stream.ReadAll();
    stream.Close();
    return text;
  } catch (const std::exception&) {
    return std::nullopt;  // not written yet: no notes, nothing to report
  }
}

std::optional<vb::Date> noteDate(const std::string& line) {
  if (line.size() < 8 || !std::all_of(line.begin(), line.begin() + 8, [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  try {
    return vb::DateSerial(std::stoi(line.substr(0, 4)), std::stoi(line.substr(4, 2)), std::stoi(line.substr(6, 2)));
  } catch (const std::exception&) {
    vb::absorbOrRethrow();
    return std::nullopt;
  }
}

}  // namespace

std::optional<AptArray> readUserNotes(const std::string& notesFile, vb::Date first, vb::Date last) {
  const std::optional<std::string> text = readAnsiFile(notesFile);
  if (!text) return std::nullopt;
  AptArray notes;
  for (const std::string& line : splitLines(*text)) {
    const std::optional<vb::Date> date = noteDate(line);
    if (!date || *date < first || *date > last) continue;
    const std::size_t tab = line.find('\t');
    AptRow row;
    row.start = *date;
    row.subject = tab == std::string::npos ? line : line.substr(tab + 1);
    row.source = vb::Variant(kNotesSource);
    row.end = 1;
    row.calendarName = kNotesCalendarName;
    notes.add(std::move(row));
  }
  return notes;
}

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
