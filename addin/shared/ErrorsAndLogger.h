#pragma once
// The log "dylv4Log.log" in the user's temporary folder, shared by every process of ours and by the
// scrolling control, and the error reporter that the procedures' handlers call.
//
// An entry is one line: the date-time, a TAB, the text and, when a location is given, a TAB and the
// location, ending in CR LF, in the ANSI code page. A text that mentions "error" is marked with
// ">>>>>> ". When the last entry (the setting ErrorsAndLogger\LastTimePost) is more than three days
// old, or the file is missing, the file starts afresh with two header lines about the machine.
//
// Writing the log never fails the caller: an entry that cannot be written is lost. Each entry goes to
// the file in one write on an appending descriptor, so entries of several processes never mix within
// a line. Web addresses are cut to scheme and host before anything is written, so that private feed
// addresses and the passwords some carry never reach the file.
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Variant.h"

namespace dayloom {

// The caller's Excel or Word application, as far as the error reporter and the progress reports
// need it: running one of the add-in's macros by name, and its status bar. A failure is raised as an
// exception and ignored by those callers.
class MacroHost {
 public:
  virtual ~MacroHost() = default;
  virtual vb::Variant Run(const std::string& macroName, std::vector<vb::Variant> arguments) = 0;
  // A text, or False to give the status bar back to the application.
  virtual void setStatusBar(const vb::Variant& textOrFalse) = 0;
};

// The log's Windows path: %Temp%\dylv4Log.log ("\dylv4Log.log" when Temp is not set).
std::string LogFilePath();

// Appends one entry; see above.
void WriteLog(const std::string& text, const std::string& location = "") noexcept;

// WriteLog(text) while the debug trace is on (setting Dayloom\DebugMode "1").
void DebugLog(const std::string& text) noexcept;

// WriteLog("Tov Only Msg: " + text) in developer mode only.
void DeveloperLog(const std::string& text) noexcept;

// Closes the host's progress window ("close_DayloomFormStatus"), shows the error in a box in developer
// mode only, and logs "ERR: " + message with the location. Nothing fails the caller.
void ReportError(const std::string& message, const std::string& location,
                 MacroHost* hostApplication = nullptr) noexcept;

// Every web address in the text cut down to scheme and host: user name, password, port, path, query
// and fragment are dropped. An address written without a scheme ("calendar.example.com/ical/…")
// keeps its host alone; a plain host or file name with nothing after it stays as it is.
std::string RedactUrls(std::string_view text);

}  // namespace dayloom
