// "picker": the date picker on screen, as the add-in's macro opens it from Excel. The workbook the
// picks go into is saved when the person closes the picker; --standalone opens it as the stand-alone
// program does, picks going to the clipboard.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandOptions.h"
#include "platform/com/Creation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/OwnerFile.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/excel/XlsxFileFormat.h"
#include "platform/forms/Form.h"
#include "platform/forms/HostLoop.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "[FILE [CELL]] [--screenshot PNG] | --standalone [--screenshot PNG]";

struct PickerOptions {
  std::optional<std::string> file;  // a Windows path
  std::string given;                // FILE as typed
  std::string cell = "A1";
  bool standalone = false;
  std::optional<fs::path> screenshot;
};

PickerOptions parse(const std::vector<std::string>& args) {
  PickerOptions o;
  std::vector<std::string> words;
  readOptions(args, [&](const std::string& a, const auto& value) {
    if (a == "--standalone") o.standalone = true;
    else if (a == "--screenshot") o.screenshot = value();
    else if (a.rfind("--", 0) != 0 && !a.empty()) words.push_back(a);
    else return false;
    return true;
  });
  if (words.size() > 2) throw BadArguments("too many arguments: " + words[2]);
  if (o.standalone && !words.empty()) throw BadArguments("--standalone takes no workbook: " + words[0]);
  if (!words.empty()) o.file = pathOption("FILE", words[0]), o.given = words[0];
  if (words.size() > 1) o.cell = words[1];
  if (o.file && !fs::exists(win::windowsToHost(*o.file)) && excel::xlsx::fileFormatOfExtension(*o.file) == 0)
    throw BadArguments("a new workbook is saved as .xlsx or .xlsm: " + words[0]);
  return o;
}


// The picker as first painted, into the PNG; false when it cannot be written.
bool saveScreenshot(const fs::path& png) {
  forms::Runtime::instance().backend().doEvents();
  const forms::Form* form = forms::firstShownForm();
  if (!form) {
    std::cerr << "picker: the picker did not open\n";
    return false;
  }
  try {
    forms::savePng(forms::renderForm(*form), png);
  } catch (const vb::Error& e) {
    std::cerr << "picker: " << errorText(e) << "\n";
    return false;
  }
  return true;
}

bool openScreen(excel::CodeHost& host) {
  std::string why;
  if (host.openScreen(&why)) return true;
  std::cerr << "picker: " << why << "\n";
  return false;
}

int standalone(excel::CodeHost& host, const PickerOptions& o) {
  if (!openScreen(host)) return 1;
  const auto calendar = com::CreateObject("DayloomV4.Windows_Calendar");
  const int perSetOptions = 0;
  if (o.screenshot) {
    // Shown without blocking, so that it can be taken and closed; it looks as the modal one does.
    calendar->call("ShowCalendar", {vb::Variant(perSetOptions), vb::Variant(true)});
    const bool written = saveScreenshot(*o.screenshot);
    calendar->call("Unload_me");
    return written ? 0 : 1;
  }
  calendar->call("ShowCalendar", {vb::Variant(perSetOptions), vb::Variant(false)});
  return 0;
}

// The name a new workbook without a file is saved under: Excel's name for it, numbered on past the
// files already in the current folder.
fs::path freeBookName() {
  for (int n = 1;; ++n) {
    const fs::path name = fs::absolute("Book" + std::to_string(n) + ".xlsx");
    if (!fs::exists(name)) return name;
  }
}

int inExcel(excel::CodeHost& host, const PickerOptions& o, std::ostream& out) {
  excel::Application& app = host.application();
  const std::optional<fs::path> file = o.file ? std::optional<fs::path>(win::windowsToHost(*o.file)) : std::nullopt;
  const bool existing = file && fs::exists(*file);
  // The workbook is the picker's until it is saved (see the calendar command).
  std::unique_ptr<excel::OwnerFile> owner;
  if (file && !(owner = holdWorkbook("picker", *file))) return 1;
  excel::Workbook* book = nullptr;
  try {
    book = existing ? &app.Workbooks().Open(*o.file) : &app.Workbooks().Add();
  } catch (const vb::Error& e) {
    std::cerr << "picker: " << o.given << " is not a workbook that can be opened: " << errorText(e) << "\n";
    return 1;
  }
  struct Closer {
    excel::Workbook* book;
    ~Closer() {
      vb::resumeNext([&] { book->Close(false); });
    }
  } closer{book};
  try {
    book->ActiveSheet().Range(o.cell).Select();
  } catch (const vb::Error&) {
    std::cerr << "picker: not a cell or range of a sheet: " << o.cell << "\n";
    return 2;
  }
  if (!openScreen(host)) return 1;
  app.setVisible(true);  // its main window owns the picker
  const auto calendar = com::CreateObject("DayloomV4.Excel_Calendar");
  const vb::Variant excel = excel::applicationObject(app);
  calendar->call("ShowCalendar", {excel});
  const auto open = [&] { return vb::CBool(calendar->get("calendarVisible")); };
  if (o.screenshot) {
    const bool written = saveScreenshot(*o.screenshot);
    calendar->call("UnloadCalendar");
    app.setVisible(false);
    return written ? 0 : 1;
  }
  forms::runWhile(open);
  calendar->call("UnloadCalendar");
  app.setVisible(false);
  // A new workbook without a file is written only when something went into it.
  if (!o.file && book->Saved()) return 0;
  const fs::path target = file ? *file : freeBookName();
  try {
    if (existing) book->Save();
    else book->SaveAs(win::hostToWindows(target));
  } catch (const vb::Error& e) {
    std::cerr << "picker: cannot write " << target.string() << ": " << errorText(e) << "\n";
    return 1;
  }
  out << target.string() << "\n";
  return 0;
}

int picker(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  const auto parsed = parseArguments("picker", kUsage, arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  const PickerOptions& o = *parsed.options;
  return o.standalone ? standalone(host, o) : inExcel(host, o, out);
}

}  // namespace

excel::HostCommand pickerCommand(excel::CodeHost& host) {
  return {"picker", kUsage, [&host](const std::vector<std::string>& arguments, std::ostream& out) { return picker(host, arguments, out); }};
}

}  // namespace addin_workbook
