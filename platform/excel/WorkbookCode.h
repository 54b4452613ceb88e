#pragma once
// The code of a workbook, as Excel runs a workbook's macro project: a module beside the workbook's
// file ("DayloomV4.xlam" → "DayloomV4.xlam.so") that the host loads when it opens the workbook from a
// trusted folder. Its entry point, with C linkage,
//   void Workbook_Open(excel::Workbook& book, excel::CodeHost& host);
// registers the workbook's macros (book.Macros()) and the commands it offers the host's command line;
//   void Workbook_BeforeClose(excel::Workbook& book, excel::CodeHost& host);
// when it has one, runs as the host closes the workbook, at the latest when the host ends.
// The code reaches the main library only by ProgID, late-bound, as macros do.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace excel {

class Application;
class Workbook;

// A word of the host's command line that a workbook's code answers: "xlhost holidays US 2027".
struct HostCommand {
  std::string name;
  std::string usage;  // the arguments, for the host's usage text
  // The words after the command; the process's exit code.
  std::function<int(const std::vector<std::string>& arguments, std::ostream& out)> run;
};

// What a host program offers the code of the workbooks it opens.
class CodeHost {
 public:
  virtual ~CodeHost() = default;
  virtual Application& application() = 0;
  virtual void addCommand(HostCommand command) = 0;
  // Shows a progress text of a build; context names what is being built ("[Book]Sheet", "[Book]"
  // or ""). closeProgress ends the build's progress.
  virtual void showProgress(std::string_view text, std::string_view context) = 0;
  virtual void closeProgress() = 0;
  // A run of `count` builds (a year of monthly sheets is 12): build `number`, from 1, begins, and
  // the progress texts until the next call are its own. closeProgress ends the run.
  virtual void progressBuild(int /*number*/, int /*count*/) {}
  // Puts the code's windows (forms, message boxes) on a screen for the rest of the process. False,
  // with *why saying so, when there is none. A host that shows its forms another way (a test's
  // headless backend) keeps them as they are.
  virtual bool openScreen(std::string* /*why*/) { return true; }
};

using WorkbookOpenProc = void (*)(Workbook& book, CodeHost& host);
using WorkbookBeforeCloseProc = void (*)(Workbook& book, CodeHost& host);

// Loads the code beside the workbook's file and runs its Workbook_Open. False, with *error saying
// why, when the workbook has no code, it does not load, or Workbook_Open fails; a workbook without
// code gives false with an empty *error.
bool openWorkbookCode(Workbook& book, CodeHost& host, std::string* error = nullptr);

// Runs Workbook_BeforeClose of the code beside the workbook. True when it ran or the code has none;
// false, with *error saying why, when it failed. A workbook without code gives true.
bool closeWorkbookCode(Workbook& book, CodeHost& host, std::string* error = nullptr);

}  // namespace excel
