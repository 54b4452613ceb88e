/*
 * Carries out the installation as a sequence in which a failed step does not stop the next one.
 * Main starts the tray program and then branches: with 64-bit Office it only informs and logs,
 * otherwise it has Excel closed, removes earlier add-ins and has the Excel and Word start-up
 * folders filled. The exit code comes from whether Excel was closed and from the list of failed
 * copies, which outlives a run and so is cleared at the start. Progress is appended to one log in
 * the temporary folder.
 */
#include "setup/install/ModuleInstallCode.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "common/Class_Unreg_legacyDaylo.h"
#include "common/SetupHelpers.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Dialogs.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Process.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/Registry.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/VbSettings.h"
#include "setup/install/Module1.h"

namespace dayloom::install {
namespace {

namespace fs = std::filesystem;

// The Part of the sequence that asks for Excel stops after this many questions.
constexpr int kExcelQuestions = 8;

MessageBoxFunction& boxFunction() {
  static MessageBoxFunction box;
  return box;
}

// Trims spaces and tabs at both ends only, so " /a 1 " becomes "/A 1". Text of nothing but blanks
// has no first character to find and gives "".
std::string upperTrimmed(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// An Excel the user started; one the product started is left to the task kill.
bool isUsersExcel(const win::ProcessRecord& p) {
  if (p.startedByProduct) return false;
  std::string name = p.imageName;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == "excel.exe";
}

// A process table that cannot be read counts as no Excel running, so closeRunningExcel then asks
// nothing.
bool usersExcelRunning() {
  try {
    const auto processes = win::runningProcesses();
    return std::any_of(processes.begin(), processes.end(), isUsersExcel);
  } catch (const std::exception&) {
    return false;
  }
}

// Goes into the log once, when the file is created. Settings that were never saved appear as empty
// text.
std::string logHeader() {
  const auto setting = [](const char* key) { return win::GetSetting("Dayloom", "Dayloom", key, ""); };
  return "Word Version: " + setting("WordVersion") + "\r\n" + "Excel Version: " + setting("ExcelVersion") +
         " Build:" + setting("ExcelBuild") + "\r\n" + "PC Locale: " + localeInfo(win::LOCALE_SENGCOUNTRY) + " (" +
         localeInfo(win::LOCALE_SNATIVECTRYNAME) + "), and PC Language: " + localeInfo(win::LOCALE_SENGLANGUAGE) +
         " (" + localeInfo(win::LOCALE_SNATIVELANGNAME) + ").\r\n";
}

// Runs one step of the sequence; a failure ends that step only.
template <typename Body>
void step(Body&& body) {
  try {
    body();
  } catch (const std::exception&) {
  }
}

}  // namespace

void setMessageBoxFunction(MessageBoxFunction box) { boxFunction() = std::move(box); }

int messageBox(const std::string& prompt, int buttons, const std::string& title) {
  if (boxFunction()) return boxFunction()(prompt, buttons, title);
  return forms::MsgBox(prompt, buttons, title);
}

std::string programFolder() {
  // Trailing backslashes are cut because callers append "\\" and a file name themselves.
  std::string folder = win::programFolder();
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string localeInfo(std::uint32_t localeType) {
  try {
    // A locale without this entry and a call that fails both give "", so the log header can still
    // be built.
    return win::GetLocaleInfo(win::LOCALE_USER_DEFAULT, localeType).value_or("");
  } catch (const std::exception&) {
    return {};
  }
}

std::string installLogPath() { return win::Environ("TEMP") + "\\dayloinstall.log"; }

void writeInstallLog(const std::string& text, const std::string& location) {
  try {
    const vb::Date now = vb::Now();
    const std::string entry = vb::ShortDateText(now) + " " + vb::LongTimeText(now) + "\t" + text + "\t" + location;
    const fs::path file = win::windowsToHost(installLogPath());
    std::error_code ec;
    // create_directories gives true only when it made a folder, so the owner-only permissions go
    // to a new folder and an existing one keeps its own.
    if (!fs::is_regular_file(file, ec)) {
      // Windows always has its temporary folder; a fresh machine here may not have made it yet.
      if (fs::create_directories(file.parent_path(), ec)) fs::permissions(file.parent_path(), fs::perms::owner_all, ec);
      // A new log appears whole, header and first entry, or not at all.
      win::writeFileAtomically(file, logHeader() + entry, win::FileKind::PrivateState);
      return;
    }
    // Later entries are appended, so a long run costs one line per entry, not the whole log again.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    // The line break comes before the entry, because the entry written last ends without one.
    out << "\r\n" << entry;
  } catch (const std::exception&) {
  }
}

// Goes from the plain delete to the forced one and stops at the first that works. Each failed try
// overwrites lastError, so the log gives the reason of the last one.
bool deleteFile(const std::string& path) {
  std::string lastError;
  const auto attempt = [&](auto&& body) {
    try {
      body();
      return true;
    } catch (const vb::Error& e) {
      lastError = vb::errorText(e);
    } catch (const std::exception& e) {
      lastError = e.what();
    }
    return false;
  };
  if (attempt([&] { win::Kill(path); })) return true;
  // A read-only mark can stop the first Kill, so the attributes are reset before the second.
  if (attempt([&] {
        win::SetAttr(path, win::attr::Normal);
        win::Kill(path);
      }))
    return true;
  if (attempt([&] { setup::sharedFileSystem(false)->DeleteFile(path, true); })) return true;
  // A file that was never there fails all three tries as well: the answer is false, but nothing is
  // logged.
  if (setup::fileExists(path))
    writeInstallLog("Error 'deleteFile' Failed to delete Existing file:  " + path + "  Response:" + lastError, "deleteFile");
  return false;
}

bool is64BitOfficeSet() {
  try {
    // A missing setting reads as "0", and atoi makes 0 of text that does not begin with a number,
    // so both count as not 64-bit.
    return std::atoi(win::GetSetting("Dayloom", "Dayloom", "is64", "0").c_str()) == 1;
  } catch (const std::exception&) {
    return false;
  }
}

void startTrayProgram(std::string_view commandLine) {
  const std::string command = upperTrimmed(commandLine);
  // Saved before the start below, because the tray program goes by this setting. Being a step of
  // its own, a failed save does not prevent the start.
  step([&] {
    win::SaveSetting("Dayloom", "FormCalOptions", "CheckShowInSystemTray", command.find('1') != std::string::npos ? "1" : "0");
  });
  // Started either way: with "0" it closes a copy that already runs, and ends.
  step([] {
    win::processRunner().start(
        {programFolder() + "\\DayloomV4_SysTray.exe", {"/q", "/c"}, static_cast<int>(win::WindowStyle::MinimizedFocus), ""});
  });
}

bool closeRunningExcel() {
  for (int round = 0; round < kExcelQuestions; ++round) {
    if (!usersExcelRunning()) return true;
    // Cancel is the default button, so a hasty Enter leaves Excel alone.
    const int answer = messageBox(
        "Microsoft Excel is running. Please save your work and close every Excel window, then press OK to go on "
        "installing Dayloom.\r\n\r\nCancel leaves Excel open and installs Dayloom without setting it up in Excel and Word.",
        forms::vbOKCancel | forms::vbExclamation | forms::vbDefaultButton2, "Dayloom Installer");
    if (answer != forms::vbOK) return false;
    vb::DoEvents();
  }
  // One more look after the last question, so an Excel closed at the eighth OK still counts as
  // closed.
  return !usersExcelRunning();
}

int Main(std::string_view commandLine) {
  // Nothing is done on a registry that cannot be read: this raises RegistryError, which names the file.
  (void)win::Registry::current();
  // Without this, a failed copy of an earlier run in the same process would make this run end with
  // kFailed.
  clearCopyFailures();

  startTrayProgram(commandLine);

  int exitCode = kDone;
  if (is64BitOfficeSet()) {
    step([] {
      messageBox(
          "Only the stand-alone Windows pop-up calendar feature is being installed as Dayloom calendar maker features are NOT "
          "compatible with 64 bit Microsoft Office.\r\n\r\nPlease note: Calendar Maker features are compatible with 64 bit "
          "Windows running 32 bit Office (most common setup).  If you later install 32 bit Office, rerun this setup to "
          "install calendar maker features.",
          forms::vbOKOnly | forms::vbInformation, "Dayloom");
    });
    writeInstallLog("64 BIT Office Dectected", "1");
  } else {
    writeInstallLog("Starting Dayloom Install Windows Run by Username: " + win::Environ("USERNAME") +
                        " for User: " + windowsUserName(),
                    "1");
    // Stays false when closeRunningExcel throws, so a question that cannot be shown counts as a
    // cancel and Excel and Word are left as they are.
    bool closed = false;
    step([&] { closed = closeRunningExcel(); });
    if (!closed) {
      writeInstallLog("Excel is still open: Dayloom was not set up in Excel and Word.", "1");
      exitCode = kCancelled;
    } else {
      vb::DoEvents();
      vb::Sleep(10);
      // The stand-in ends only Excel processes the product started; the user's were closed above.
      step([] { win::Shell("taskkill /F /IM excel.exe", win::WindowStyle::Hide); });
      vb::DoEvents();
      vb::Sleep(100);
      // Earlier add-ins and files go before the new ones are placed, and after Excel has ended,
      // since Excel keeps an open add-in file locked.
      step([] {
        Class_Unreg_legacyDaylo cleaner(writeInstallLog);
        cleaner.RemoveLegacyDayloomFrom_HKEY_USERS(false);
      });
      step([] { deleteFile(programFolder() + "\\DayloomV4.xla"); });
      step([] { deleteFile(programFolder() + "\\DayloomMenuV4.xlam"); });
      step(put_in_Excel_Startup);
      step(putInWordStartup);
      // A failed copy does not throw but lands in this list, so it is read after both placing
      // steps. An Office that was not found adds nothing to it by itself.
      if (!copyFailures().empty()) exitCode = kFailed;
    }
  }
  // Released last, as deleteFile and the placing steps share this object.
  setup::releaseSharedFileSystem();
  return exitCode;
}

}  // namespace dayloom::install
