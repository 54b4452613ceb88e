#pragma once
// The two writers of the notes file (UserNotesFile): one line per note, "yyyymmdd", TAB, the text in
// Windows-1252. An append ends its line with CR LF; a rewrite joins the kept lines with CR and ends
// the file with CR LF, as readers have always found it.
//
// Both take one lock, a file beside the notes file (the rewrite replaces the notes file itself, so a
// lock on it would not hold), so an append by another process waits for a rewrite instead of being
// lost; the rewrite replaces the file whole or not at all.
#include <string>

#include "platform/vb/DateTime.h"

namespace dayloom {

// What went wrong, as the user's message needs it; empty when all went well.
struct NotesWriteFailure {
  bool folder = false;  // the data folder could not be made
  std::string path;     // the folder, or the file
  std::string error;    // the system's description
};

// A note's own CR, LF and TAB become spaces: they would break the line apart.
std::string NoteLineText(const std::string& text);

// Creates the data folder (one level) and the file as needed.
NotesWriteFailure AppendNote(vb::Date day, const std::string& text);
// Drops every line of the day; lines whose date does not read stay. A missing file is left missing.
NotesWriteFailure RemoveNotesOfDay(vb::Date day);

}  // namespace dayloom
