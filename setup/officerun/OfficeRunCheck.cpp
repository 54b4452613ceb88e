#include "setup/officerun/OfficeRunCheck.h"

#include <exception>
#include <string>

#include "common/SetupHelpers.h"
#include "platform/vb/Strings.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Programs.h"
#include "platform/win/WScriptShell.h"

namespace dayloom::officerun {
namespace {

void writeFlag(const char* valueName, bool running) {
  try {
    // A number without a type is stored as its text.
    win::WScriptShell().RegWrite(std::string("HKEY_CURRENT_USER\\") + setup::kProductKey + "\\" + valueName,
                                 vb::Variant(running ? 1 : 0));
  } catch (const std::exception&) {
    // the uninstaller reads what an earlier run left
  }
}

// The program's own name, lower-cased: the table may hold a path, and only its last component counts.
std::string programName(std::string_view imageName) { return setup::lowerCase(win::fileNameOf(imageName)); }

}  // namespace

bool isProgram(std::string_view imageName, std::string_view program) { return programName(imageName) == vb::LCase(program); }

void Main() {
  bool excel = false;
  bool word = false;
  try {
    // The table lists only this user's processes (it lives in the user's prefix).
    for (const win::ProcessRecord& p : win::runningProcesses()) {
      const std::string name = programName(p.imageName);
      excel = excel || name == "excel.exe";
      word = word || name == "winword.exe";
    }
  } catch (const std::exception&) {
    return;  // no snapshot: nothing is written
  }
  writeFlag("ExcelRunning", excel);
  writeFlag("WordRunning", word);
}

}  // namespace dayloom::officerun
