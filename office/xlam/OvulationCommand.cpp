// "ovulation": the ovulation options, on screen as the add-in's menu opens them, or their OK from a
// command line. There the values not given are those the options would show, so a run repeats the
// last choices apart from what it changes.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandOptions.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/VbSettings.h"

namespace addin_workbook {
namespace {

constexpr const char* kUsage =
    "[--last-period DATE [--cycle N] [--flow N] [--luteal N]]\n"
    "  without options: the ovulation dialog on the screen. DATE is yyyy-mm-dd; cycle 10-50 days, flow 1-6, luteal phase 10-18";
constexpr const char* kSection = "FormOvulation";
constexpr const char* kProgId = "DayloomV4.OvulationGUI";

// A cycle input within the range the options' step buttons keep it in.
struct Input {
  const char* option;
  const char* key;
  const char* layout;  // shown when nothing is remembered
  long least, most;
};
constexpr Input kInputs[] = {
    {"--cycle", "TextDuration", "28", 10, 50},
    {"--flow", "TextDisDuration", "5", 1, 6},
    {"--luteal", "TextLeteal", "14", 10, 18},
};
constexpr const char* kMarks[] = {"CheckShowDisDuration", "CheckShowFertile"};  // both on when nothing is remembered

std::string saved(const std::string& key) { return win::GetSetting("Dayloom", kSection, key, ""); }

// Each xlhost run is a session of its own: values saved with "don't remember" in an earlier run are
// not shown again.
long sessionNumber() { return static_cast<long>(::getpid()); }

// What is saved now, as the shading will read it.
void printSaved(std::ostream& out) {
  out << "ovulation: last period " << saved("LabelLastODateV") << ", cycle " << saved("TextDuration") << " days, flow "
      << saved("TextDisDuration") << " days, luteal phase " << saved("TextLeteal") << " days\n";
  if (saved("CheckDontRemember") == "1") out << "ovulation: not remembered: forgotten when xlhost ends\n";
}

// The options dialog, as the add-in's menu opens it: the library's, by ProgID, on the host's screen.
int dialog(excel::CodeHost& host, std::ostream& out) {
  std::string why;
  if (!host.openScreen(&why)) {
    std::cerr << "ovulation: " << why << "\n";
    return 1;
  }
  bool accepted = false;
  try {
    const auto gui = com::CreateObject(kProgId);
    accepted = vb::CBool(gui->call("ShowOvualtionForm", {excel::applicationObject(host.application()),
                                                         vb::Variant(sessionNumber()), vb::Variant("EXCEL")}));
  } catch (const vb::Error& e) {
    std::cerr << "ovulation: " << vb::errorText(e) << "\n";
    return 1;
  }
  if (!accepted) {
    std::cerr << "ovulation: cancelled; nothing saved\n";
    return 1;
  }
  printSaved(out);
  return 0;
}

int ovulation(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.empty()) return dialog(host, out);
  std::vector<Setting> settings;
  std::optional<vb::Date> lastPeriod;
  try {
    std::optional<long> given[std::size(kInputs)];
    readOptions(arguments, [&](const std::string& a, const auto& value) {
      if (a == "--last-period") {
        lastPeriod = isoDate(a, value());
        return true;
      }
      for (std::size_t i = 0; i < std::size(kInputs); ++i) {
        if (a != kInputs[i].option) continue;
        const std::string text = value();
        long n = kInputs[i].least - 1;
        try {
          n = countOption(a, text, kInputs[i].least);
        } catch (const BadArguments&) {
        }
        if (n < kInputs[i].least || n > kInputs[i].most)
          throw BadArguments(a + " wants a whole number from " + std::to_string(kInputs[i].least) + " to " +
                             std::to_string(kInputs[i].most) + ": " + text);
        given[i] = n;
        return true;
      }
      return false;
    });
    if (!lastPeriod) throw BadArguments("--last-period is required");
    // The remembering choice is read even when the values it guards are not.
    const std::string dontRemember = saved("CheckDontRemember") == "1" ? "1" : "0";
    const bool layout = dontRemember == "1" && saved("sessionID") != std::to_string(sessionNumber());
    auto shown = [&](const char* key, const char* fallback) {
      const std::string text = layout ? std::string() : saved(key);
      return text.empty() ? std::string(fallback) : text;
    };
    for (std::size_t i = 0; i < std::size(kInputs); ++i)
      settings.push_back({kSection, kInputs[i].key, given[i] ? std::to_string(*given[i]) : shown(kInputs[i].key, kInputs[i].layout)});
    for (const char* mark : kMarks) settings.push_back({kSection, mark, shown(mark, "1")});
    settings.push_back({kSection, "CheckDontRemember", dontRemember});
  } catch (const BadArguments& e) {
    refuseArguments("ovulation", e);
    return 2;
  } catch (const HelpAsked&) {
    printUsage(out, "ovulation", kUsage);
    return 0;
  }
  const std::string date = vb::CStr(vb::Variant::date(*lastPeriod));
  settings.push_back({kSection, "LabelLastODateV", date});
  settings.push_back({kSection, "LabelLastODate", date});
  settings.push_back({kSection, "sessionID", std::to_string(sessionNumber())});
  // All at once, and what is printed is what this run saved, whatever another saves meanwhile.
  const win::RunSettings run("Dayloom", settings);
  printSaved(out);
  return 0;
}

}  // namespace

excel::HostCommand ovulationCommand(excel::CodeHost& host) {
  return {"ovulation", kUsage,
          [&host](const std::vector<std::string>& arguments, std::ostream& out) { return ovulation(host, arguments, out); }};
}

void forgetUnrememberedCycle() {
  vb::resumeNext([] { com::CreateObject(kProgId)->call("ForgetUnrememberedSettings", {}); });
}

}  // namespace addin_workbook
