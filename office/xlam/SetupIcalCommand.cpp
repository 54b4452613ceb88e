// "setup ical": the iCal feeds dialog as the add-in's menu opens it. --screenshot writes the dialog
// as first shown into a PNG and cancels it; it needs no display.
#include "office/xlam/SetupIcalCommand.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "office/xlam/CommandOptions.h"
#include "office/xlam/SetupScreen.h"
#include "platform/com/Creation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "ical [--screenshot PNG]";

// The leading "ical" reaches this parser too and is accepted once; a second one is refused. When
// --screenshot is repeated, the last path wins.
std::optional<fs::path> parse(const std::vector<std::string>& args) {
  std::optional<fs::path> screenshot;
  bool named = false;
  readOptions(args, [&](const std::string& a, const auto& value) {
    if (a == "--screenshot") screenshot = value();
    else if (a == "ical" && !named) named = true;
    else return false;
    return true;
  });
  return screenshot;
}

}  // namespace

int setupIcal(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  const auto parsed = parseArguments("setup", kUsage, arguments, parse, out);
  // There are two levels of optional here: an empty outer one means the command is already over
  // and exitCode says how, an empty inner one means no screenshot was asked for.
  if (!parsed.options) return parsed.exitCode;
  const std::optional<fs::path>& screenshot = *parsed.options;
  // Declared outside the try block, so the screenshot step stays in place during the dialog and
  // goes on either return path, error included.
  SetupScreen screen;
  if (!screen.open(host, screenshot)) return 1;
  vb::Variant app = excel::applicationObject(host.application());
  try {
    const auto gatherer = com::CreateObject("DayloomV4.Get_Google_Or_Outlook");
    const bool ok = vb::CBool(gatherer->call("showGoogleSetup", {app}));
    // ok counts only without a screenshot; with one, exitCode looks for the picture.
    return screen.exitCode(ok);
  } catch (const vb::Error& e) {
    std::cerr << "setup: " << errorText(e) << "\n";
    return 1;
  }
}

}  // namespace addin_workbook
