// wordhost: plays Word for the add-in.
//   wordhost dump FILE                                  the canonical dump of the document
//   wordhost copy IN OUT                                opens IN and saves it as OUT, in OUT's format
//   wordhost insert FILE TEXT [--at start|end|N] [--out OUT]
//                                                       writes TEXT at the selection placed there, as
//                                                       the picker inserts into Word, and saves
//   wordhost run MACRO FILE [ARG...] [--out OUT]        loads the templates of the user's Word
//                                                       start-up folder with their code (after
//                                                       registering the built modules on a fresh
//                                                       prefix), runs a template macro with FILE
//                                                       as the active document, and saves
//   wordhost picker [FILE] [--screenshot PNG]           loads the start-up templates likewise and
//                                                       opens the date picker over FILE (a new
//                                                       document without) by the template's macro;
//                                                       picks go to the selection, and FILE is saved
//                                                       when the picker closes. --screenshot writes
//                                                       the picker as first shown and closes it
//   wordhost setup format|notes|outlook|ical [--screenshot PNG]
//                                                       a set-up dialog of the add-in by the
//                                                       template's macro; exit 0 on OK, 1 cancelled
//                                                       or not opened; --screenshot writes it as
//                                                       first shown and cancels it, without a screen
//   wordhost open [FILE]                                Word left open by the user over FILE (a new
//                                                       document without), with the start-up
//                                                       templates loaded, until its window is asked
//                                                       to close or the process to end; FILE is not
//                                                       saved
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/RunningObjectTable.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/HostLoop.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/fltk/Screen.h"
#include "platform/outlook/Dispatch.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/CommandLine.h"
#include "platform/win/CommandLinePath.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/ProcessTable.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/UserLocale.h"
#include "platform/win/WaitForClose.h"
#include "platform/word/TemplateCode.h"
#include "platform/word/Application.h"
#include "platform/word/Dispatch.h"
#include "platform/word/DocxFile.h"
#include "platform/word/Dump.h"

namespace fs = std::filesystem;

namespace {

std::string windowsPath(std::string_view given) { return win::commandLineToWindows(given); }

// A Word the user runs: its main window ("OpusApp") and its running object, what another program (a
// setup tool) finds by FindWindow and GetObject, for as long as this lives; the application outlives it.
class UsersWord {
 public:
  // The object first: whoever sees the window may look for it at once.
  explicit UsersWord(word::Application& app) : running_(word::dispatchOf(app), "Word.Application") { app.setVisible(true); }

 private:
  com::ActiveObjectRegistration running_;
};

// The templates of the user's Word start-up folder with their code; what fails is said and skipped.
void loadTemplates(word::Application& app) {
  std::vector<std::string> errors;
  word::loadStartupTemplates(app, &errors);
  for (const auto& e : errors) std::cerr << "wordhost: " << e << "\n";
}

struct Usage {
  std::string_view command, text;
};
constexpr Usage kUsages[] = {
    {"dump", "FILE"},
    {"copy", "IN OUT"},
    {"insert", "FILE TEXT [--at start|end|N] [--out OUT]"},
    {"run", "MACRO FILE [ARG...] [--out OUT]"},
    {"picker", "[FILE] [--screenshot PNG]"},
    {"setup", "format|notes|outlook|ical [--screenshot PNG]"},
    {"open", "[FILE]"},
};

void usage(std::ostream& out) {
  const char* lead = "usage: ";
  for (const Usage& u : kUsages) {
    out << lead << "wordhost " << u.command << " " << u.text << "\n";
    lead = "       ";
  }
  out << "       (--help after a command tells its own usage; after run, the template's macros)\n";
}

int usage() {
  usage(std::cerr);
  return 2;
}

bool isHelpWord(std::string_view word) { return word == "--help" || word == "-h"; }

// What an installed Office makes creatable: the built libraries and Outlook.
void registerOfficeClasses() {
  win::registerBuiltModules();
  outlook::registerOutlookApplicationClass();
}

// A command's own usage; for run, also the macros the templates of the Word start-up folder offer.
int help(std::string_view command) {
  for (const Usage& u : kUsages)
    if (u.command == command) std::cout << "usage: wordhost " << u.command << " " << u.text << "\n";
  if (command != "run") return 0;
  registerOfficeClasses();
  word::Application app;
  loadTemplates(app);
  const std::string folder = win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP")).string();
  const std::vector<std::string> macros = app.macroNames();
  if (macros.empty()) {
    std::cout << "  no template with macros in " << folder << " (scripts/run puts the Dayloom template there)\n";
    return 0;
  }
  std::cout << "  MACRO, of the templates in " << folder << ":\n";
  for (const auto& m : macros) std::cout << "    " << m << "\n";
  return 0;
}

int insert(const std::vector<std::string_view>& args) {
  if (args.size() < 3) return usage();
  std::string_view at = "end";
  std::optional<std::string_view> out;
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--at" && i + 1 < args.size()) at = args[++i];
    else if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
    else return usage();
  }
  long position = -1;
  if (at != "start" && at != "end") {
    const auto [end, ec] = std::from_chars(at.data(), at.data() + at.size(), position);
    if (ec != std::errc() || end != at.data() + at.size() || position < 0) {
      std::cerr << "wordhost: --at takes start, end or a position of 0 or more, not '" << at << "'\n";
      return 2;
    }
  }
  word::Application app;
  const UsersWord running(app);
  word::Document doc = app.Documents().Open(windowsPath(args[1]));
  const long last = doc.Content().End() - 1;  // before the final paragraph mark
  if (at == "start") position = 0;
  else if (at == "end") position = last;
  else if (position > last) {
    std::cerr << "wordhost: position " << position << " is past the end of the text (" << last << ")\n";
    return 2;
  }
  word::Selection selection = app.Selection();
  selection.SetRange(position, position);
  selection.setText(vb::Variant(std::string(args[2])));
  if (out) doc.SaveAs(windowsPath(*out));
  else doc.Save();
  return 0;
}

int runMacro(const std::vector<std::string_view>& args) {
  if (args.size() < 3) return usage();
  std::vector<vb::Variant> macroArgs;
  std::optional<std::string_view> out;
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
    else macroArgs.emplace_back(std::string(args[i]));
  }
  registerOfficeClasses();
  word::Application app;
  const UsersWord running(app);
  loadTemplates(app);
  word::Document doc = app.Documents().Open(windowsPath(args[2]));
  app.Run(args[1], std::move(macroArgs));
  if (out) doc.SaveAs(windowsPath(*out));
  else doc.Save();
  return 0;
}

int badPicker(const std::string& why) {
  std::cerr << "wordhost: picker: " << why << "\n";
  return 2;
}

// The name a new document without a file is saved under, numbered past the files of the current folder.
fs::path freeDocumentName() {
  for (int n = 1;; ++n) {
    const fs::path name = fs::absolute("Document" + std::to_string(n) + ".docx");
    if (!fs::exists(name)) return name;
  }
}

int picker(const std::vector<std::string_view>& args) {
  std::optional<fs::path> file, screenshot;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--screenshot") {
      if (i + 1 >= args.size()) return badPicker("--screenshot needs a value");
      screenshot = fs::path(args[++i]);
    } else if (args[i].empty() || args[i].substr(0, 2) == "--") {
      return badPicker("unknown argument: " + std::string(args[i]));
    } else if (file) {
      return badPicker("too many arguments: " + std::string(args[i]));
    } else {
      file = fs::path(args[i]);
    }
  }
  const bool existing = file && fs::exists(*file);
  if (file && !existing && word::docx::formatOfExtension(*file) == 0)
    return badPicker("a new document is saved as .docx, .docm, .dotx or .dotm: " + file->string());
  forms::openScreen();
  registerOfficeClasses();
  word::Application app;
  const UsersWord running(app);
  loadTemplates(app);
  word::Document doc = existing ? app.Documents().Open(windowsPath(file->string())) : app.Documents().Add();
  app.setVisible(true);  // its main window owns the picker
  try {
    app.Run("Dayloom_ShowCalendar");
  } catch (const vb::Error& e) {
    std::cerr << "wordhost: " << e.description() << " (is the Dayloom template in "
              << win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP")).string()
              << "? scripts/run puts it there)\n";
    return 1;
  }
  if (screenshot) {
    forms::Runtime::instance().backend().doEvents();
    const forms::Form* form = forms::firstShownForm();
    if (!form) {
      std::cerr << "wordhost: the picker did not open\n";
      return 1;
    }
    forms::savePng(forms::renderForm(*form), *screenshot);
    return 0;
  }
  forms::runWhile([] { return true; });  // Word's loop, while a window of the add-in is up
  app.setVisible(false);
  // A new document without a file is written only when something went into it.
  if (!file && doc.Saved()) return 0;
  const fs::path target = file ? fs::absolute(*file) : freeDocumentName();
  if (existing) doc.Save();
  else doc.SaveAs(win::hostToWindows(target));
  std::cout << target.string() << "\n";
  return 0;
}

int badSetup(const std::string& why) {
  std::cerr << "wordhost: setup: " << why << "\n";
  return 2;
}

// A set-up dialog of the template's add-in over Word. --screenshot writes it as first shown and
// cancels it (Escape), without a screen.
int setup(const std::vector<std::string_view>& args) {
  std::string dialog;
  std::optional<fs::path> screenshot;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--screenshot") {
      if (i + 1 >= args.size()) return badSetup("--screenshot needs a value");
      screenshot = fs::path(args[++i]);
    } else if ((args[i] == "format" || args[i] == "notes" || args[i] == "outlook" || args[i] == "ical") && dialog.empty()) {
      dialog = std::string(args[i]);
    } else {
      return badSetup("unknown argument: " + std::string(args[i]));
    }
  }
  if (dialog.empty()) return badSetup("which dialog: format, notes, outlook or ical");
  if (screenshot) {
    auto* screen = dynamic_cast<forms::Headless*>(&forms::Runtime::instance().backend());
    if (!screen) return badSetup("no screen-less backend for the screenshot");
    screen->then([screen, png = *screenshot] {
      if (const forms::Form* form = forms::Screen::activeForm()) forms::savePng(forms::renderForm(*form), png);
      screen->press(forms::vbKeyEscape);
    });
  } else {
    forms::openScreen();
  }
  registerOfficeClasses();
  word::Application app;
  const UsersWord running(app);
  loadTemplates(app);
  bool ok = false;
  try {
    ok = vb::CBool(app.Run("Dayloom_Setup", {vb::Variant(dialog)}));
  } catch (const vb::Error& e) {
    std::cerr << "wordhost: " << vb::errorText(e) << "\n";
    return 1;
  }
  if (screenshot) return fs::exists(*screenshot) ? 0 : 1;
  if (!ok) std::cerr << "wordhost: setup: cancelled or not opened; nothing saved\n";
  return ok ? 0 : 1;
}

int stayOpen(const std::vector<std::string_view>& args) {
  if (args.size() > 2) return usage();
  registerOfficeClasses();
  word::Application app;
  const UsersWord running(app);
  loadTemplates(app);
  word::Document doc = args.size() == 2 ? app.Documents().Open(windowsPath(args[1])) : app.Documents().Add();
  win::waitForClose("OpusApp");
  doc.Close(false);  // nothing was typed into it: the file stays as it was
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  try {
    const win::UserLocaleFollower userLocale;
    if (isHelpWord(args[0])) {
      usage(std::cout);
      return 0;
    }
    if (std::any_of(args.begin() + 1, args.end(), isHelpWord)) return help(args[0]);
    if (args[0] == "dump" && args.size() == 2) {
      word::Application app;
      std::cout << word::dumpDocument(app.Documents().Open(windowsPath(args[1])));
      return 0;
    }
    if (args[0] == "copy" && args.size() == 3) {
      word::Application app;
      app.Documents().Open(windowsPath(args[1])).SaveAs(windowsPath(args[2]));
      return 0;
    }
    // Listed as a running Word of the user's, which setup tools look for and never end.
    win::recordCurrentProcess(word::Application().Path() + "\\WINWORD.EXE",
                              "WINWORD.EXE " + win::joinArguments(std::vector<std::string>(args.begin(), args.end())));
    if (args[0] == "insert") return insert(args);
    if (args[0] == "run") return runMacro(args);
    if (args[0] == "picker") return picker(args);
    if (args[0] == "setup") return setup(args);
    if (args[0] == "open") return stayOpen(args);
    return usage();
  } catch (const vb::Error& e) {
    std::cerr << "wordhost: " << vb::errorText(e) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "wordhost: " << e.what() << "\n";
    return 1;
  }
}
