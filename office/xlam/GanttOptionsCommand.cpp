// "gantt options": the Gantt's plot options dialog on an automated sheet. With choices on the command
// line the dialog runs without a screen and each choice is made in it as a person would (a list
// entry chosen, a box or button clicked), then OK; without them it opens on the screen, and OK saves.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandLimits.h"
#include "office/xlam/CommandOptions.h"
#include "office/xlam/GanttWorkbook.h"
#include "office/xlam/RunLog.h"
#include "platform/excel/Application.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Constants.h"
#include "platform/forms/Form.h"
#include "platform/forms/Headless.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Render.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "FILE [--sheet NAME] [--plot COLUMN|bars] [--inside] [--distributed] [--adjust start|duration]\n"
    "  [--hide|--show|--left|--right COLUMN]... [--screenshot PNG]\n"
    "  The plot options of the Gantt sheet (the active one by default). Each choice is made in the\n"
    "  dialog in the order given, then OK: --plot picks the text written with each bar (bars: none),\n"
    "  --inside puts it inside the bars, --distributed spreads a number over the bar, --adjust says\n"
    "  what a finish edit moves; --hide, --show, --left and --right act on a data column of the list.\n"
    "  COLUMN is a heading as listed (\"Start Date\") or a column's name (Start). Without choices the\n"
    "  dialog opens on the screen and OK saves the file. --screenshot writes the dialog as shown before\n"
    "  OK (without choices: as opened, then cancelled, nothing saved).";

struct Options {
  std::string file;
  std::optional<std::string> sheet;
  std::vector<std::pair<std::string, std::string>> choices;  // option, its value; in the order given
  std::optional<fs::path> screenshot;
};

Options parse(const std::vector<std::string>& args) {
  Options o;
  if (args.empty() || isHelpWord(args[0])) {
    if (!args.empty()) throw HelpAsked{};
    throw BadArguments("the workbook is missing: gantt options FILE [choices]");
  }
  o.file = pathOption("FILE", args[0]);
  readOptions({args.begin() + 1, args.end()}, [&](const std::string& a, const auto& value) {
    if (a == "--sheet") o.sheet = value();
    else if (a == "--screenshot") o.screenshot = value();
    else if (a == "--inside" || a == "--distributed") o.choices.emplace_back(a, "");
    else if (a == "--plot" || a == "--hide" || a == "--show" || a == "--left" || a == "--right") o.choices.emplace_back(a, value());
    else if (a == "--adjust") {
      const std::string what = value();
      if (what != "start" && what != "duration") throw BadArguments("--adjust wants start or duration: " + what);
      o.choices.emplace_back(a, what);
    } else return false;
    return true;
  });
  if (o.choices.size() > kMaxGanttEdits) throw BadArguments("at most " + std::to_string(kMaxGanttEdits) + " choices a run");
  return o;
}

// Why a choice cannot be made as the dialog stands.
struct Refused {
  std::string why;
};

template <class T>
T& control(forms::Form& form, const char* name) {
  auto* c = dynamic_cast<T*>(form.findControl(name));
  if (!c) throw Refused{std::string("the dialog has no ") + name};
  return *c;
}

// The one-line text of a heading, as the lists show it.
std::string shownHeading(const std::string& text) { return vb::Trim(vb::Replace(text, "\n", " ")); }

// The heading of the data column that a sheet name (Start, Task ...) covers, if it names one.
std::optional<std::string> headingOfName(const excel::Worksheet& sheet, const std::string& name) {
  try {
    const excel::Range headings = sheet.Range("Dayloom.DataHeadings");
    const long column = sheet.Range(name).Column();
    if (column < headings.Column() || column >= headings.Column() + headings.ColumnsCount()) return std::nullopt;
    return shownHeading(headings.Cells(1, column - headings.Column() + 1).Text());
  } catch (const vb::Error&) {
    return std::nullopt;
  }
}

// The index of the list entry of COLUMN: its text as listed (without the hidden mark), else the entry
// of the column a sheet name covers.
int columnEntry(const excel::Worksheet& sheet, const forms::ListBox& list, const std::string& column) {
  const auto find = [&](const std::string& text) {
    for (int i = 0; i < list.listCount(); ++i)
      if (vb::LCase(vb::Replace(list.list(i), " [Hidden]", "")) == vb::LCase(text)) return i;
    return -1;
  };
  if (const int i = find(column); i >= 0) return i;
  try {
    const excel::Range headings = sheet.Range("Dayloom.DataHeadings");
    const long at = sheet.Range(column).Column() - headings.Column();
    if (at >= 0 && at < list.listCount()) return static_cast<int>(at);
  } catch (const vb::Error&) {
  }
  throw Refused{"the column list has no '" + column + "'"};
}

// A click a person can make only on an enabled control; `disabled` says why it is not.
void clickOn(forms::Headless& screen, forms::Control& c, const std::string& disabled) {
  if (!screen.click(c)) throw Refused{disabled};
}

void setCheck(forms::Headless& screen, forms::CheckBox& box, bool on, const std::string& disabled) {
  if ((box.value() == forms::vbChecked) != on) clickOn(screen, box, disabled);
}

// One choice, made in the dialog.
void choose(forms::Headless& screen, forms::Form& form, const excel::Worksheet& sheet, const std::string& option, const std::string& value) {
  if (option == "--plot") {
    auto& combo = control<forms::ComboBox>(form, "ComboPlotWhat");
    std::vector<std::string> wanted{value == "bars" ? "Bars only" : "Bars with '" + value + "'"};
    if (const auto heading = headingOfName(sheet, value)) wanted.push_back("Bars with '" + *heading + "'");
    for (const std::string& text : wanted)
      for (int i = 0; i < combo.listCount(); ++i)
        if (vb::LCase(combo.list(i)) == vb::LCase(text)) {
          if (!screen.select(combo, i)) throw Refused{"the plot list is disabled"};
          return;
        }
    throw Refused{"the plot list has no entry for '" + value + "' (a hidden column has none)"};
  }
  if (option == "--inside") return setCheck(screen, control<forms::CheckBox>(form, "CheckPlotInsideBar"), true, "plotting inside the bars is disabled: choose a plot item first");
  if (option == "--distributed")
    return setCheck(screen, control<forms::CheckBox>(form, "CheckDistributePlotITem"), true, "distributing is disabled: it needs a plot item inside the bars");
  if (option == "--adjust") {
    auto& button = control<forms::OptionButton>(form, value == "start" ? "OptionAdjustStart" : "OptionDuration");
    if (!button.value()) clickOn(screen, button, "the finish date handling is disabled while the Finish column is hidden");
    return;
  }
  auto& list = control<forms::ListBox>(form, "ListBox1");
  const int entry = columnEntry(sheet, list, value);
  if (!screen.select(list, entry)) throw Refused{"the column list is disabled"};
  const std::string shown = "'" + vb::Replace(list.list(entry), " [Hidden]", "") + "'";
  if (option == "--hide" || option == "--show")
    return setCheck(screen, control<forms::CheckBox>(form, "CheckHideColumn"), option == "--hide", "the hide box is disabled");
  clickOn(screen, control<forms::CommandButton>(form, option == "--left" ? "CommandMoveUp" : "CommandMoveDown"),
          shown + " cannot be moved " + (option == "--left" ? "left" : "right") + " (its move button is disabled)");
}

// The dialog's turn in its modal loop, without a screen: the choices, the picture, then OK (or,
// without choices, Escape). A choice that cannot be made is told, sets refused and cancels.
void scriptDialog(forms::Headless& screen, const Options& o, const excel::Worksheet& sheet, bool& refused) {
  screen.then([&screen, &o, sheet, &refused] {
    forms::Form* form = forms::Screen::activeForm();
    if (!form) return;
    try {
      for (const auto& [option, value] : o.choices) choose(screen, *form, sheet, option, value);
      if (o.screenshot) {
        try {
          forms::savePng(forms::renderForm(*form), *o.screenshot);
        } catch (const vb::Error& e) {
          std::cerr << "gantt: " << errorText(e) << "\n";
        }
      }
      if (!o.choices.empty()) return void(clickOn(screen, control<forms::CommandButton>(*form, "CommandOK"), "OK is disabled"));
    } catch (const Refused& r) {
      std::cerr << "gantt: " << r.why << "; nothing was saved\n";
      refused = true;
    }
    screen.press(forms::vbKeyEscape);
  });
}

int run(excel::CodeHost& host, const Options& o, std::ostream& out) {
  const bool onScreen = o.choices.empty() && !o.screenshot;
  std::string why;
  if (onScreen && !host.openScreen(&why)) {
    std::cerr << "gantt: " << why << " (or give the choices on the command line)\n";
    return 1;
  }
  forms::Headless* screen = onScreen ? nullptr : dynamic_cast<forms::Headless*>(&forms::Runtime::instance().backend());
  if (!onScreen && !screen) {
    std::cerr << "gantt: choices are made without a screen; this host shows its forms on one\n";
    return 1;
  }
  const forms::ScriptScope scope(screen);
  excel::Application& app = host.application();
  const auto opened = GanttWorkbook::open(app, o.file);
  if (!opened) return 1;
  const std::optional<excel::Worksheet> sheet = opened->sheet(o.sheet);
  if (!sheet) return 1;
  const RunReport report("gantt");
  const auto gantt = opened->automate(*sheet);
  if (!gantt) return 1;
  bool refused = false;
  if (!onScreen) scriptDialog(*screen, o, *sheet, refused);
  if (onScreen) app.setVisible(true);  // its main window owns the dialog
  gantt->call("ShowOptions", {});
  if (onScreen) app.setVisible(false);
  if (refused) return 1;
  if (!gantt->get("OptionsAccepted", {}).boolValue()) {
    if (o.screenshot && o.choices.empty()) return fs::exists(*o.screenshot) ? 0 : 1;
    std::cerr << "gantt: the options were cancelled; nothing was saved\n";
    return 1;
  }
  return opened->save(out) ? 0 : 1;
}

}  // namespace

int ganttOptions(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  const auto parsed = parseArguments("gantt options", kUsage, arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  return reportingErrors("gantt", [&] { return run(host, *parsed.options, out); });
}

}  // namespace addin_workbook
