// xlhost: plays Excel for the add-in. As Excel does on start, it opens the add-ins in the user's Excel
// start-up folder and runs their code, which offers commands of its own; before that, on a fresh
// prefix, it registers the modules the build made, as a setup would. As Excel does when it ends, it
// closes those add-ins again, which runs their closing code.
//   xlhost dump FILE           the canonical dump of every sheet, then the text each cell shows
//   xlhost copy IN OUT         opens IN and saves it as OUT in the format of OUT's extension
//   xlhost open [FILE]         Excel left open by the user over FILE (a new workbook without) until
//                              its window is asked to close or the process to end; FILE is not saved
//   xlhost COMMAND ARGS...     a command of an add-in's code
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/RunningObjectTable.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/WorkbookCode.h"
#include "platform/excel/host/HostMessageBoxes.h"
#include "platform/excel/host/ProgressDisplay.h"
#include "platform/forms/Runtime.h"
#include "platform/outlook/Dispatch.h"
#include "platform/outlook/Store.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/excel/XlsxDump.h"
#include "platform/vb/Error.h"
#include "platform/win/CommandLine.h"
#include "platform/win/CommandLinePath.h"
#include "platform/win/Environment.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Modules.h"
#include "platform/win/Paths.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Registry.h"
#include "platform/win/UserLocale.h"
#include "platform/win/WaitForClose.h"

namespace fs = std::filesystem;

namespace {

std::string windowsPath(const char* given) { return win::commandLineToWindows(given); }

bool isHelpWord(std::string_view word) { return word == "--help" || word == "-h"; }

constexpr const char* kDumpUsage = "usage: xlhost dump FILE\n";
constexpr const char* kCopyUsage = "usage: xlhost copy IN OUT\n";
constexpr const char* kOpenUsage = "usage: xlhost open [FILE]\n";


class Host : public excel::CodeHost {
 public:
  ~Host() override { closeStartupAddins(); }

  excel::Application& application() override { return app_; }
  void addCommand(excel::HostCommand command) override { commands_[command.name] = std::move(command); }
  void showProgress(std::string_view text, std::string_view context) override { progress_.report(text, context); }
  void closeProgress() override { progress_.close(); }
  void progressBuild(int number, int count) override { progress_.build(number, count); }
  // Windows only for the code that asks: a build's message boxes stay lines on the error stream.
  bool openScreen(std::string* why) override {
    try {
      forms::openScreen();
      return true;
    } catch (const vb::Error& e) {
      if (why) *why = errorText(e);
      return false;
    }
  }

  const excel::HostCommand* command(std::string_view name) const {
    const auto it = commands_.find(std::string(name));
    return it == commands_.end() ? nullptr : &it->second;
  }

  bool hasCommands() const { return !commands_.empty(); }

  void usage(std::ostream& out) const {
    out << "usage: xlhost dump FILE\n       xlhost copy IN OUT\n       xlhost open [FILE]\n";
    // Each command's first line and those of its kinds; the details are its own --help's.
    for (const auto& [name, c] : commands_) {
      std::string_view text = c.usage;
      for (bool first = true; !text.empty(); first = false) {
        const std::string_view line = text.substr(0, text.find('\n'));
        if (first) out << "       xlhost " << name << " " << line << "\n";
        else if (line.rfind("       xlhost ", 0) == 0) out << line << "\n";
        text.remove_prefix(std::min(text.size(), line.size() + 1));
      }
    }
    out << "       (--help after a command or kind tells its own usage)\n";
  }

  static std::string startupFolder() { return win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Excel\\XLSTART"); }

  // Excel opens the add-ins of the XLSTART folder in its own program folder (where a setup for every
  // user puts them), then the user's; a name already open is not opened again.
  static std::vector<std::string> startupFolders() {
    std::vector<std::string> folders;
    try {
      const auto path = win::Registry::current()->read(
          win::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\excel.exe", "Path");
      if (path && !path->text().empty()) folders.push_back(win::joinWindowsPath(path->text(), "XLSTART"));
    } catch (const std::exception&) {
      // an unreadable registry names no Excel folder; the user's folder still serves
    }
    folders.push_back(startupFolder());
    return folders;
  }

  // The add-ins of the start-up folders, each with its code.
  void openStartupAddins() {
    std::vector<std::string> opened;
    for (const auto& folder : startupFolders()) {
      for (const auto& file : win::startupFolderFiles(folder, {".xlam", ".xlsm", ".xlsx"})) {
        const std::string name = file.filename().string();
        if (std::any_of(opened.begin(), opened.end(), [&](const std::string& o) { return win::sameFileName(o, name); })) continue;
        opened.push_back(name);
        try {
          excel::Workbook& book = app_.Workbooks().Open(folder + "\\" + name, true);
          std::string why;
          if (excel::openWorkbookCode(book, *this, &why)) addins_.push_back(&book);
          else if (!why.empty()) std::cerr << "xlhost: " << why << "\n";
        } catch (const vb::Error& e) {
          std::cerr << "xlhost: " << name << ": " << errorText(e) << "\n";
        }
      }
    }
  }

 private:
  // Last opened, first closed; however the process ends short of a crash, so that what an add-in
  // promised to forget at the session's end is forgotten.
  void closeStartupAddins() noexcept {
    for (auto it = addins_.rbegin(); it != addins_.rend(); ++it) {
      try {
        std::string why;
        if (!excel::closeWorkbookCode(**it, *this, &why)) std::cerr << "xlhost: " << why << "\n";
      } catch (...) {
      }
    }
    addins_.clear();
  }

  excel::Application app_;
  excel::ProgressDisplay progress_{STDERR_FILENO};
  std::map<std::string, excel::HostCommand> commands_;
  std::vector<excel::Workbook*> addins_;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    const win::UserLocaleFollower userLocale;
    Host host;
    excel::Application& app = host.application();
    const std::string_view command = argc > 1 ? argv[1] : "";
    const bool help = std::any_of(argv + 2, argv + argc, isHelpWord);
    if ((command == "dump" || command == "copy" || command == "open") && help) {
      std::cout << (command == "dump" ? kDumpUsage : command == "copy" ? kCopyUsage : kOpenUsage);
      return 0;
    }
    if (command == "open" && argc > 3) {
      std::cerr << kOpenUsage;
      return 2;
    }
    if (command == "dump" && argc == 3) {
      excel::Workbook& book = app.Workbooks().Open(windowsPath(argv[2]), true);
      std::cout << excel::dumpWorkbook(book) << excel::dumpShownTexts(book);
      return 0;
    }
    if (command == "copy" && argc == 4) {
      excel::Workbook& book = app.Workbooks().Open(windowsPath(argv[2]), true);
      book.SaveAs(windowsPath(argv[3]));
      return 0;
    }
    // Listed as a running Excel of the user's, which setup tools look for and never end.
    win::recordCurrentProcess(app.Path() + "\\EXCEL.EXE", "EXCEL.EXE " + win::joinArguments(std::vector<std::string>(argv + 1, argv + argc)));
    // And, as a running Excel, its main window ("XLMAIN") and its running object: what another
    // program (a setup tool) finds by FindWindow and GetObject. Revoked before the application ends.
    // The object first: whoever sees the window may look for it at once.
    const com::ActiveObjectRegistration running(com::objectOf(excel::applicationObject(app)), "Excel.Application");
    app.setVisible(true);
    forms::Runtime::instance().setBackend(std::make_shared<excel::HostMessageBoxes>(std::cerr, excel::attendedRun()));
    win::registerBuiltModules();
    outlook::registerOutlookApplicationClass();  // as an installed Office makes Outlook creatable
    host.openStartupAddins();
    if (command == "open") {
      excel::Workbook& book = argc == 3 ? app.Workbooks().Open(windowsPath(argv[2])) : app.Workbooks().Add();
      win::waitForClose("XLMAIN");
      book.Close(false);  // nothing was typed into it: the file stays as it was
      return 0;
    }
    if (const auto* c = host.command(command)) {
      const int status = c->run(std::vector<std::string>(argv + 2, argv + argc), std::cout);
      // What the Outlook store could not read, once the work is done.
      for (const outlook::Problem& p : outlook::storeProblems()) std::cerr << outlook::problemLine(p) << "\n";
      return status;
    }
    if (!command.empty() && !host.hasCommands()) {
      // The add-in with its code: a workbook without the module beside it offers no command.
      std::cerr << "Dayloom add-in not found in ";
      const auto folders = Host::startupFolders();
      for (std::size_t i = 0; i < folders.size(); ++i)
        std::cerr << (i == 0 ? "" : " or ") << win::windowsToHost(folders[i]).string();
      std::cerr << "; run scripts/run once\n";
      return 1;
    }
    if (isHelpWord(command)) {
      host.usage(std::cout);
      return 0;
    }
    host.usage(std::cerr);
    return 2;
  } catch (const vb::Error& e) {
    std::cerr << "xlhost: " << errorText(e) << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "xlhost: out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "xlhost: " << e.what() << "\n";
    return 1;
  }
}
