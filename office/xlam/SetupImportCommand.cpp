// "setup import [WORKBOOK]": the import set-up dialog over a workbook, as the add-in's menu opens it
// in Excel with that workbook active. The workbook is only read (its ranges are what the dialog
// points at) and never saved. --screenshot writes the dialog as first shown and cancels it.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandOptions.h"
#include "office/xlam/SetupScreen.h"
#include "platform/com/Creation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "[WORKBOOK] [--screenshot PNG]";

struct ImportOptions {
  std::optional<std::string> workbook;  // Windows path
  std::optional<fs::path> screenshot;
};

ImportOptions parse(const std::vector<std::string>& args) {
  ImportOptions o;
  readOptions(args, [&](const std::string& a, const auto& value) {
    if (a == "--screenshot") o.screenshot = value();
    else if (a == "import" && !o.workbook) return true;
    else if (a.rfind("--", 0) != 0 && !a.empty() && !o.workbook) o.workbook = pathOption("WORKBOOK", a);
    else return false;
    return true;
  });
  if (o.workbook && !fs::is_regular_file(win::windowsToHost(*o.workbook)))
    throw BadArguments("no such workbook: " + *o.workbook);
  return o;
}

}  // namespace

int setupImport(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  const auto parsed = parseArguments("setup import", kUsage, arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  const ImportOptions& o = *parsed.options;
  SetupScreen screen;
  if (!screen.open(host, o.screenshot)) return 1;
  excel::Application& excelApp = host.application();
  excel::Workbook* book = nullptr;
  try {
    if (o.workbook) book = &excelApp.Workbooks().Open(*o.workbook);
    vb::Variant app = excel::applicationObject(excelApp);
    const auto gatherer = com::CreateObject("DayloomV4.Get_Google_Or_Outlook");
    const bool ok = vb::CBool(gatherer->call("showImportFromRangeSetup", {app}));
    if (book) book->Close(false);
    return screen.exitCode(ok);
  } catch (const vb::Error& e) {
    std::cerr << "setup: " << errorText(e) << "\n";
    return 1;
  }
}

}  // namespace addin_workbook
