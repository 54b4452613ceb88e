#pragma once
// The user's notes ("UserDates.txt", one note a line: yyyymmdd, a TAB and the text) as appointment
// rows, for the date picker and the appointment gatherer.
#include <optional>
#include <string>

#include "addin/shared/AptArray.h"
#include "platform/vb/Clock.h"

namespace dayloom {

inline constexpr int kNotesSource = 25;
inline constexpr const char* kNotesCalendarName = "Dayloom Notes";

// The notes of the file dated first..last (both included), in file order: column 1 the date, 2 the
// text after the first TAB (the whole line without one), 4 = 25, 5 = 1, 9 = "Dayloom Notes".
// Lines shorter than 8 characters or not starting with 8 digits are skipped. nullopt when the file
// cannot be opened. The file is ANSI text, as the picker writes it.
std::optional<AptArray> readUserNotes(const std::string& notesFile, vb::Date first, vb::Date last);

// The variant view of note rows: the columns a note fills (1, 2, 4, 5, 7 and 9); the others Empty.
vb::Variant notesToVariant(const AptArray& notes);

// One reader's notes with its batch cache: after a batch-mode read every later call returns that
// read's result, whatever its range, for the life of the object.
class UserNotes {
 public:
  // Outside batch mode the range is lowerLimit..upperLimit and the file is read on every call; in
  // batch mode it is batchStart..batchEnd (a missing end falls back to the limit given).
  AptArray GetUserNotes(vb::Date lowerLimit, vb::Date upperLimit, bool isBatchMode,
                        std::optional<vb::Date> batchStart = std::nullopt,
                        std::optional<vb::Date> batchEnd = std::nullopt);

 private:
  std::optional<AptArray> batchResult_;
};

}  // namespace dayloom
