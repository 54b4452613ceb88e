// "setup": the set-up dialogs of the main library on the host's screen, as the add-in's menu opens
// them: the common format of imported data, the saved notes' format, the Outlook calendars, the iCal
// feeds, and the palette dialog. --screenshot writes the dialog as first shown into a PNG and cancels it; it needs
// no display.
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

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

// setup puts this text beside its own name when the command is listed and when parseArguments gets
// a bad line, so a new dialog has to be added here, in parse and in setup's branches.
constexpr const char* kUsage =
    "format [--schedule] | notes | outlook | palette [--initial N] [--simple] | ical | import [WORKBOOK], each [--screenshot PNG]";

struct SetupOptions {
  std::string dialog;  // format, notes, outlook, ical, palette
  bool schedule = false;
  // -1 stands for "not given" and goes to PickColor as it is.
  long initial = -1;
  bool simple = false;
  std::optional<fs::path> screenshot;
};

// The checks that compare options with the dialog come after the loop, so "--schedule format"
// works as well as "format --schedule". The first word without "--" names the dialog; a second one
// falls through to false.
SetupOptions parse(const std::vector<std::string>& args) {
  SetupOptions o;
  readOptions(args, [&](const std::string& a, const auto& value) {
    if (a == "--schedule") o.schedule = true;
    else if (a == "--simple") o.simple = true;
    else if (a == "--screenshot") o.screenshot = value();
    else if (a == "--initial") {
      const std::string text = value();
      try {
        // stol stops quietly at the first character that is no digit: "12x" gives 12 with used at
        // 2 of 3, and only the length test refuses it.
        std::size_t used = 0;
        o.initial = std::stol(text, &used);
        if (used != text.size()) throw BadArguments("");
      } catch (const std::exception&) {
        throw BadArguments("--initial wants a whole number: " + text);
      }
    } else if (a.rfind("--", 0) != 0 && o.dialog.empty()) o.dialog = a;
    else return false;
    return true;
  });
  if (o.dialog != "format" && o.dialog != "notes" && o.dialog != "outlook" && o.dialog != "ical" && o.dialog != "palette")
    throw BadArguments(o.dialog.empty() ? "which dialog: format, notes, outlook, palette, ical or import" : "no such dialog: " + o.dialog);
  if (o.schedule && o.dialog != "format") throw BadArguments("--schedule is for the format dialog");
  if ((o.simple || o.initial != -1) && o.dialog != "palette") throw BadArguments("--initial and --simple are for the palette");
  return o;
}


int setup(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  // Import has an optional workbook argument that parse would refuse, so it leaves before parsing,
  // and only as the first argument.
  if (!arguments.empty() && arguments.front() == "import") return setupImport(host, arguments, out);
  const auto parsed = parseArguments("setup", kUsage, arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  const SetupOptions& o = *parsed.options;
  // The screen is opened before the dialog is called and lives until the return, which keeps the
  // screenshot step in place for the whole modal call.
  SetupScreen screen;
  if (!screen.open(host, o.screenshot)) return 1;
  vb::Variant app = excel::applicationObject(host.application());
  try {
    if (o.dialog == "palette") {
      const auto picker = com::CreateObject("DayloomV4.ColorPicker");
      const long value = vb::CLng(picker->call("PickColor", {app, vb::Variant(o.initial), vb::Variant(true), vb::Variant(!o.simple)}));
      // A screenshot run ends the picker with Escape, so the returned value means nothing here and
      // the picture's existence decides.
      if (o.screenshot) return fs::exists(*o.screenshot) ? 0 : 1;
      if (value == -1) {
        std::cerr << "setup: cancelled\n";
        return 1;
      }
      out << value << "\n";
      return 0;
    }
    const auto gatherer = com::CreateObject("DayloomV4.Get_Google_Or_Outlook");
    bool ok = false;
    if (o.dialog == "format") ok = vb::CBool(gatherer->call("showCommonSetup", {app, vb::Variant(o.schedule)}));
    else if (o.dialog == "notes") ok = vb::CBool(gatherer->call("showDayloSetup", {app}));
    else if (o.dialog == "ical") ok = vb::CBool(gatherer->call("showGoogleSetup", {app}));
    else ok = vb::CBool(gatherer->call("showOutlookSetup", {app}));
    return screen.exitCode(ok);
  } catch (const vb::Error& e) {
    std::cerr << "setup: " << errorText(e) << "\n";
    return 1;
  }
}

}  // namespace

excel::HostCommand setupCommand(excel::CodeHost& host) {
  // The lambda holds the host by reference; the host has to outlive the command.
  return {"setup", kUsage, [&host](const std::vector<std::string>& arguments, std::ostream& out) { return setup(host, arguments, out); }};
}

}  // namespace addin_workbook
