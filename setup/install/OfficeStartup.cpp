// Putting the add-in workbook into the folders Excel opens add-ins from for every user, and the Word
// template into every profile's Word start-up folder.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>

#include "common/SetupHelpers.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/VbSettings.h"
#include "setup/install/ModuleInstallCode.h"
#include "setup/install/OfficeApplications.h"

namespace dayloom::install {

// Used when no Word instance could be made. putInWordStartup reads it from the top and takes the
// first row whose program file exists, so the order decides when several versions are installed,
// and newer ones stand first. If only the (x86) root\office16 program exists, the fourth row gives
// version 16 and the Office16\Startup folder.
const WordLocation wordLocationTable[12] = {
    {"C:\\Program Files\\Microsoft Office 17\\root\\office17\\WINWORD.EXE", "C:\\Program Files\\Microsoft Office 17\\root\\office16\\startup", 17},
    {"C:\\Program Files (x86)\\Microsoft Office\\root\\office17\\WINWORD.EXE", "C:\\Program Files (x86)\\Microsoft Office\\Office17\\Startup", 17},
    {"C:\\Program Files\\Microsoft Office 16\\root\\office16\\WINWORD.EXE", "C:\\Program Files\\Microsoft Office 16\\root\\office16\\startup", 16},
    {"C:\\Program Files (x86)\\Microsoft Office\\root\\office16\\WINWORD.EXE", "C:\\Program Files (x86)\\Microsoft Office\\Office16\\Startup", 16},
    {"C:\\Program Files\\Microsoft Office 15\\root\\office15\\WINWORD.EXE", "C:\\Program Files\\Microsoft Office 15\\root\\office15\\startup", 15},
    {"C:\\Program Files (x86)\\Microsoft Office\\root\\office15\\WINWORD.EXE", "C:\\Program Files (x86)\\Microsoft Office\\Office15\\Startup", 15},
    {"C:\\Program Files\\Microsoft Office\\Office14\\WINWORD.EXE", "C:\\Program Files\\Microsoft Office\\Office14\\Startup", 14},
    {"C:\\Program Files (x86)\\Microsoft Office\\Office14\\WINWORD.EXE", "C:\\Program Files (x86)\\Microsoft Office\\Office14\\Startup", 14},
    {"C:\\Program Files (x86)\\Microsoft Office\\Office12\\WINWORD.EXE", "C:\\Program Files (x86)\\Microsoft Office\\Office12\\Startup", 12},
    {"C:\\Program Files\\Microsoft Office\\Office12\\WINWORD.EXE", "C:\\Program Files\\Microsoft Office\\Office12\\Startup", 12},
    {"C:\\Program Files\\Microsoft Office\\Office11\\WINWORD.EXE", "C:\\Program Files\\Microsoft Office\\Office11\\Startup", 11},
    {"C:\\Program Files\\Microsoft Office\\Office10\\WINWORD.EXE", "C:\\Program Files\\Microsoft Office\\Office10\\Startup", 10},
};

namespace {

constexpr const char* kAddin = "DayloomV4.xlam";
constexpr const char* kTemplate = "Dayloom.dotm";
constexpr const char* kOldTemplate = "Dayloom.Dot";

// One list for the Excel and the Word copies. It lives as long as the program, so a reference from
// copyFailures stays valid but shows later additions and clearing.
std::vector<std::string>& failures() {
  static std::vector<std::string> list;
  return list;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Office's "16.0" as 16: the first two characters read as a number.
int majorVersion(const std::string& version) { return std::atoi(version.substr(0, 2).c_str()); }

// Ends the body at its first exception and goes on after it; what the body had already assigned by
// then is kept.
template <typename Body>
void ignoringErrors(Body&& body) {
  try {
    body();
  } catch (const std::exception&) {
  }
}

// Copies `source` into the folder under `fileName`. A missing source changes nothing anywhere; the
// copy replaces the target whole or not at all, so a failed copy leaves an older add-in in place.
// A failure into a folder that exists is remembered.
bool copyInto(const std::string& source, const std::string& folder, const std::string& fileName, std::string& error) {
  const std::string target = folder + "\\" + fileName;
  try {
    // Checked first, so that a missing source is reported by name and the target is not touched.
    if (!setup::fileExists(source)) vb::raise(vb::err::FileNotFound, "File not found: " + source);
    win::FileCopy(source, target);
    return true;
  } catch (const vb::Error& e) {
    error = vb::errorText(e);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // A missing source is remembered whatever the folder. With the source present, a copy into a
  // folder that does not exist only fills `error`, so a start-up folder this machine lacks does
  // not turn the exit code into kFailed.
  if (!setup::fileExists(source) || setup::folderExists(folder)) failures().push_back(source + " -> " + target + ": " + error);
  return false;
}

}  // namespace

const std::vector<std::string>& copyFailures() { return failures(); }
void clearCopyFailures() { failures().clear(); }

std::string addinSourceFolder() { return programFolder(); }

// GetFolder throws for a folder it cannot give, so the answer is simply whether the call
// succeeded.
bool folderExistsFso(const std::string& path) {
  try {
    (void)setup::sharedFileSystem(false)->GetFolder(path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Copy_XLAM_To_Startup(const std::string& folder, bool logFailure) {
  vb::Sleep(5);
  vb::DoEvents();
  vb::Sleep(5);
  std::string error;
  const bool copied = copyInto(addinSourceFolder() + "\\" + kAddin, folder, kAddin, error);
  const std::string line = programFolder() + "\\" + kAddin + "   ->  " + folder + "\\" + kAddin + "   ";
  // With `logFailure` false a failure stays out of the log, but whatever copyInto remembered still
  // counts for the exit code.
  if (copied) writeInstallLog("Success: File copy of " + line, "Copy_XLAM_To_Startup");
  else if (logFailure) writeInstallLog("FAILED File copy of " + line + error, "Copy_XLAM_To_Startup");
  return copied;
}

// Places the workbook in up to three rounds: the XLSTART folder of the Excel that could be
// created, the existing start-up folders of the other versions, and the user's own folder if
// nothing has taken it so far. One success is enough to end without a message.
void put_in_Excel_Startup() {
  const std::string location = "put_in_Excel_Startup";
  std::unique_ptr<excel::Application> app;
  // Stops creating at the first ProgID that gives an instance; one that throws is passed over like
  // one that gives nullptr.
  for (std::string_view progId : kExcelProgIds)
    if (!app) ignoringErrors([&] { app = createExcel(progId); });

  // Stays 0 when no Excel could be made or asked. That rules out its own folder and the user's
  // folder below, while the folders of all handled versions are still tried.
  int version = 0;
  bool copied = false;
  bool ownFolderCopied = false;
  std::string userStartup;
  if (!app) {
    writeInstallLog("Excel Object could not be created (for startup path determination). Excel not installed?", location);
  } else {
    std::string programStartup;
    std::string error;
    try {
      app->setVisible(false);
      app->setDisplayAlerts(false);
      app->setEnableEvents(false);
      programStartup = app->Path() + "\\XLSTART";
      userStartup = app->StartupPath();
      // Read last, so a version of 12 or more further down means that both paths were read without
      // a failure.
      version = majorVersion(app->Version());
    } catch (const vb::Error& e) {
      error = vb::errorText(e);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Only the instance made here is quit.
    ignoringErrors([&] { app->Quit(); });
    app.reset();
    writeInstallLog("Get startup path from Excel object: " + programStartup + "  version:" + std::to_string(version) + "  " + error,
                    location);
    // The .xlam format came with Excel 12, so an older Excel gets no copy in its own folder.
    if (version >= 12) copied = ownFolderCopied = Copy_XLAM_To_Startup(programStartup, true);
  }

  // The folders of other Office versions on this machine; Excel's own version only when its own
  // folder did not take the copy.
  for (int v = 12; v <= 17; ++v) {
    // No Office carries the number 13. With version 16 and its own folder filled, the loop handles
    // 12, 14, 15 and 17; had that copy failed, 16 is tried as well.
    if (v == 13 || (v == version && ownFolderCopied)) continue;
    for (const std::string& folder : setup::officeStartupFolders(v)) {
      // `copied` is only ever raised here, so a later folder that fails does not undo an earlier
      // success.
      if (folderExistsFso(folder) && Copy_XLAM_To_Startup(folder, false)) copied = true;
    }
  }

  // An Excel that reads add-ins (12 and later) whose all-users folders took nothing gets the
  // workbook in the user's own start-up folder.
  if (!copied && !userStartup.empty() && version >= 12) {
    const bool passed = Copy_XLAM_To_Startup(userStartup, false);
    copied = passed;
    writeInstallLog(std::string("Copy to XLAM to All Users' startup failed so put to User Startup, passed:") + (passed ? "True" : "False"),
                    location);
  }

  // Failures in other folders do not matter for the messages, but they still reach the exit code
  // through copyFailures.
  if (copied) return;
  if (version < 12) {
    ignoringErrors([&] {
      messageBox("Install has detected a very old verison of Microsoft Office (version " + std::to_string(version) + ").  " +
                     "Dayloom is no longer compatible with this very old Microsoft Office version.\r\n\r\n"
                     "Only the stand-alone Dayloom Windows pop-up calendar will be installed.\r\n\r\n"
                     "Calendar Maker features and Excel/Word Integration will NOT be setup.",
                 forms::vbOKOnly | forms::vbExclamation, "Dayloom Installer");
    });
    writeInstallLog("Old Excel version so not contuinuing with Excel install.", location);
  } else {
    ignoringErrors([&] {
      messageBox("Install could not find a local installation of Microsoft Excel.  Calendar Maker features in Excel will NOT be Setup.",
                 forms::vbOKOnly | forms::vbInformation, "Dayloom Installer");
    });
    writeInstallLog("Excel not supported or not found.", location);
  }
}

// The caller's string is changed even when the folder turns out to be missing, so userStartup
// reaches startupFoldersOfAllProfiles with its "\" added.
bool folderExists(std::string& path) {
  if (path.empty()) return false;
  if (path.back() != '\\') path += '\\';
  return setup::folderExists(path);
}

// Cuts at the last backslash: "C:\a\b" gives "C:\a\" with `keepSlash` and "C:\a" without.
// "C:\a\b\" gives "C:\a\b" without it, and a text with no backslash gives "".
std::string parentPath(const std::string& path, bool keepSlash) {
  const auto slash = path.rfind('\\');
  if (slash == std::string::npos) return {};
  return path.substr(0, keepSlash ? slash + 1 : slash);
}

// For "C:\a\b\" the target is "C:\a\b"; the loop makes "C:\a" and then "C:\a\b". Without the
// closing backslash the last part is taken for a file name and is not made. Folders made before a
// failure stay.
std::string makePath(const std::string& path) {
  try {
    // Outermost first: each folder of the path that is missing is made in turn. The drive (or a
    // share's first parts) is never made.
    const std::string target = parentPath(path, false);
    std::size_t next = target.find('\\');
    while (next != std::string::npos) {
      // In the last round this gives npos, and substr then yields the whole target, so the
      // innermost folder is made too.
      next = target.find('\\', next + 1);
      const std::string folder = target.substr(0, next);
      if (folder.size() > 2 && !setup::folderExists(folder)) win::MkDir(folder);
    }
    return path;
  } catch (const std::exception&) {
    return {};
  }
}

bool isEmptyCollection(const std::vector<std::string>& collection) { return collection.empty(); }

// Finds Word's folders from an instance, or without one from the environment and
// wordLocationTable. It then builds the list of folders to serve, clears old templates out of
// Word's own folder, and copies the new template into each listed folder. Nearly every step
// ignores its own errors, so one locked file or missing folder does not keep the others from being
// served.
void putInWordStartup() {
  std::unique_ptr<word::Application> app;
  for (std::string_view progId : kWordProgIds)
    if (!app) ignoringErrors([&] { app = createWord(progId); });

  // An unknown version counts as new: when `version` stays empty the template is still copied.
  bool isNewWord = true;
  std::string userStartup;
  std::string programStartup;
  std::string userName;
  std::string version;
  if (!app) {
    // Name and path are lower-cased here as in the other branch, so startupFoldersOfAllProfiles
    // gets both in the same case.
    userName = lower(win::Environ("Username"));
    userStartup = lower(win::Environ("appdata")) + "\\microsoft\\word\\startup";
    for (const WordLocation& row : wordLocationTable) {
      if (!setup::fileExists(row.programFile)) continue;
      programStartup = lower(row.startupFolder);
      version = std::to_string(row.version);
      break;
    }
  } else {
    // A failing read skips the ones after it, and their texts stay empty. An empty programStartup
    // then means that nothing is removed from Word's own folder.
    ignoringErrors([&] {
      userStartup = lower(app->StartupPath());
      programStartup = lower(app->Path() + "\\STARTUP");
      userName = lower(app->UserName());
      version = lower(app->Version());
    });
    // Only the instance made here is quit.
    ignoringErrors([&] { app->Quit(); });
    app.reset();
    vb::DoEvents();
    vb::Sleep(300);
  }
  // Word 2003 and older cannot read the template.
  if (!version.empty() && majorVersion(version) <= 11) isNewWord = false;

  std::vector<std::string> folders;
  // Three cases: an existing user folder leads to the same folder in the other profiles, else
  // Word's own folder is used, else the one under APPDATA. That last one may not exist yet;
  // makePath creates it before the copy. If the look-up throws in the first case, the list stays
  // empty and no folder is served.
  ignoringErrors([&] {
    if (folderExists(userStartup)) {
      folders = setup::startupFoldersOfAllProfiles(userStartup, userName, [](const std::string& candidate) {
        // folderExists adds a backslash to its argument, so it gets a copy and the candidate keeps
        // its form.
        std::string folder = candidate;
        return folderExists(folder);
      });
    } else if (folderExists(programStartup)) {
      folders = {programStartup};
    } else {
      folders = {win::Environ("APPDATA") + "\\microsoft\\word\\startup"};
    }
  });

  // The machine's own key only: a folder a user could name is never copied from.
  const std::string templateFolder = setup::regRead(std::string("HKEY_LOCAL_MACHINE\\") + setup::kProductKey + "\\Directory");
  const std::string source = templateFolder + "\\" + kTemplate;
  // Decides only whether the template in Word's own folder may be removed; for the copies,
  // copyInto checks the source again.
  const bool haveSource = !templateFolder.empty() && setup::fileExists(source);

  // The template goes to the users' folders, not Word's own; without a source none is removed.
  if (!programStartup.empty()) {
    ignoringErrors([&] { win::Kill(programStartup + "\\" + kOldTemplate); });
    if (haveSource) ignoringErrors([&] { win::Kill(programStartup + "\\" + kTemplate); });
  }

  // The same text is logged under a new number around each action, so the last number in the log
  // tells how far the work on a folder got.
  for (const std::string& folder : folders) {
    const std::string line = "Setting up Dayloom in Word: " + folder;
    writeInstallLog(line, "21");
    if (isNewWord) {
      ignoringErrors([&] { win::Kill(folder + "\\" + kOldTemplate); });
      writeInstallLog(line, "22");
      // The backslash is added because makePath leaves out whatever follows the last one. Its
      // answer is not needed, since a folder that could not be made shows up as a failed copy.
      makePath(folder + "\\");
      writeInstallLog(line, "23");
      std::string error;
      if (!copyInto(source, folder, kTemplate, error))
        writeInstallLog("FAILED File copy of " + source + "   ->  " + folder + "\\" + kTemplate + "   " + error, "24");
    } else {
      // An old Word loses the old template and gets nothing in its place.
      writeInstallLog(line, "30");
      ignoringErrors([&] { win::Kill(folder + "\\" + kOldTemplate); });
      writeInstallLog(line, "32");
    }
  }

  if (programStartup.empty() && isEmptyCollection(folders)) {
    ignoringErrors([] {
      messageBox("Install could not find a local installation of Microsoft Word.  \r\n\r\nCalendar Maker features in Word will not be Setup.",
                 forms::vbOKOnly | forms::vbExclamation, "Dayloom Installer");
    });
    writeInstallLog("Install could not find a local installation of Microsoft Word. ", "50");
  }

  // Written even when empty, so a path saved by an earlier run does not stay behind when no Word
  // folder is found now.
  ignoringErrors([&] { win::SaveSetting("Dayloom", "Installer", "RemeberWordPathForUninstall", programStartup); });
}

}  // namespace dayloom::install
