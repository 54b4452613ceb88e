#pragma once
// InstallDayloom: run by the outer setup once the product's files are in the program folder. It
// records whether the tray program is wanted and starts it, stops at 64-bit Office, and otherwise
// takes earlier add-ins out of every user's Excel, then puts the add-in workbook and the Word
// template into the Office start-up folders. Progress goes to %TEMP%\dayloinstall.log.
//
// A running Excel of the user's is never quit or killed: the user is asked to close it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dayloom::install {

// Exit codes of the program.
inline constexpr int kDone = 0;
inline constexpr int kCancelled = 1;       // the user kept Excel open: Excel and Word were not set up
inline constexpr int kFailed = 2;          // the add-in or the template did not reach a folder it should
inline constexpr int kRegistryBroken = 3;  // the registry cannot be read: nothing was done

// The whole run; `commandLine` as the program got it. Returns the exit code.
int Main(std::string_view commandLine);

// Saves `CheckShowInSystemTray` ("1" when the command line holds a 1 anywhere) and starts the tray
// program, which stays only when that setting is "1".
void startTrayProgram(std::string_view commandLine);
bool is64BitOfficeSet();
// True once no Excel of the user's runs: each one found is the user's to close (OK looks again).
// False when the user cancelled, or Excel still ran after eight questions.
bool closeRunningExcel();
// Deletes one file three ways; true when it was deleted. A failure on a file that is there is logged.
bool deleteFile(const std::string& path);
// Appends one entry to the install log; failures are ignored.
void writeInstallLog(const std::string& text, const std::string& location);
std::string installLogPath();  // the Windows path
// GetLocaleInfo of the user's locale, "" when it has none.
std::string localeInfo(std::uint32_t localeType);
// The program folder, without a trailing "\".
std::string programFolder();

// ---- Placing the add-in workbook and the Word template ----
void put_in_Excel_Startup();
bool Copy_XLAM_To_Startup(const std::string& folder, bool logFailure);
std::string addinSourceFolder();
bool folderExistsFso(const std::string& path);
void putInWordStartup();
// Appends "\" to `path` when it has none; true when that folder exists. "" stays "" and is missing.
bool folderExists(std::string& path);
// Makes every missing folder of a path that ends in "\"; the path, or "" when a folder cannot be made.
std::string makePath(const std::string& path);
std::string parentPath(const std::string& path, bool keepSlash);
bool isEmptyCollection(const std::vector<std::string>& collection);

// Where Word's program and start-up folder lie when Word cannot be asked.
struct WordLocation {
  const char* programFile;
  const char* startupFolder;
  int version;
};
extern const WordLocation wordLocationTable[12];

// Copies that failed this run (source -> target: reason), for the exit code and the caller.
const std::vector<std::string>& copyFailures();
void clearCopyFailures();

// How message boxes are shown: by default the forms layer's. The program without a display, and
// tests, replace it. An empty function restores the default.
using MessageBoxFunction = std::function<int(const std::string& prompt, int buttons, const std::string& title)>;
void setMessageBoxFunction(MessageBoxFunction box);
int messageBox(const std::string& prompt, int buttons, const std::string& title);

}  // namespace dayloom::install
