#pragma once
// Run by the outer setup before anything is installed: is 64-bit Office here (the answer is saved as
// `is64` for the installer helper), and is an earlier version here (removed with the user's consent,
// else `doCancel` "1" for the outer setup). Always ends with exit code 0.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Process.h"

namespace excel {
class Application;
}

namespace dayloom::bitcheck {

bool outlook14Is64();
bool outlook15Is64();
bool outlook16Is64();

// Asks a new, invisible Excel; stores the version it reports. Only an overflow reading its 32-bit
// instance handle means 64-bit: Excel 12 or older, an Excel that cannot be started or a read that
// fails any other way count as 32-bit.
bool excelIs64(int& officeVersion);
// How the check gets its Excel: a new instance, or nullptr when none can be started. Tests replace it.
using ExcelFactory = std::function<std::unique_ptr<excel::Application>()>;
void setExcelFactory(ExcelFactory factory);  // an empty one restores the default

std::string v2UninstallCommand();
std::string v3UninstallerPath();

// The settings tree saved to the temporary file and loaded back. The export starts from no file;
// true only when this run's export ended well and left a file.
bool exportSettings();
// Loads the file only when it names nothing but the settings tree; the file is deleted afterwards.
void importSettings();
std::string settingsExportFile();  // the Windows path

// Starts a program (minimised, without focus) and waits for it to end, at most `timeoutSeconds`
// (0: without a limit). Always 0, as the outer setup expects nothing from it.
int runAndWait(const win::Launch& launch, int timeoutSeconds);
// The same, giving the exit code when the program ended in time.
std::optional<std::uint32_t> runAndWaitFor(const win::Launch& launch, int timeoutSeconds);

// How a notice is shown; by default a modal Form64BitCheck. Tests replace it.
using NoticeShower = std::function<void(int officeVersion)>;
void setNoticeShower(NoticeShower shower);  // an empty one restores the default
void showNotice(int officeVersion);

// The whole run.
void Main();

}  // namespace dayloom::bitcheck
