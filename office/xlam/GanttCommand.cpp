// "gantt insert", "gantt edit" and the rest: the Gantt insert dialog's work, a user's edits of a Gantt
// sheet and the timeline's choices from a command line. The sources are saved as the dialogs save them; the Gantt class is created by
// ProgID and called late-bound, as the add-in's macros call it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "addin/gantt/GanttLimits.h"
#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandLimits.h"
#include "office/xlam/CommandOptions.h"
#include "office/xlam/GanttCategoriesCommand.h"
#include "office/xlam/GanttWorkbook.h"
#include "office/xlam/GanttTimelineCommand.h"
#include "office/xlam/OutlookOptions.h"
#include "office/xlam/RunLog.h"
#include "platform/com/Creation.h"
#include "platform/excel/Application.h"
#include "platform/excel/CommandBars.h"
#include "platform/excel/Events.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/OwnerFile.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"
#include "platform/win/Paths.h"
#include "platform/win/VbSettings.h"

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "insert --from DATE --to DATE [--plot COLUMN] [--no-filter] [--no-weekends] [--country NAME|FILE.DAT] [--no-holidays]\n"
    "  [--ical FILE|URL]... [--csv FILE | --import] [--notes] [--outlook [--outlook-calendar NAME]...] [--out FILE.xlsx | --into FILE.xlsx [--after SHEET]]\n"
    "  DATE is yyyy-mm-dd. COLUMN is the column whose text stands beside each bar (Task by default; none for bars only).\n"
    "  Without --into the Gantt is a new workbook; with it, a sheet after SHEET (the last sheet by default).\n"
    "  A run without source options repeats the sources last chosen.\n"
    "edit FILE --set CELL=VALUE|RANGE=VALUE ... [--clear RANGE]...\n"
    "  Types each value into its cells as a user would (a RANGE=VALUE is one edit, as a paste), on the\n"
    "  sheet CELL names (Sheet!B5) or the workbook's active sheet; the Gantt redraws each edit; then the\n"
    "  file is saved. Dates are typed in this machine's short date form (or yyyy-mm-dd).\n"
    "recalc FILE [--sheet NAME]\n"
    "  Redraws every task row of the Gantt sheet (the active one by default), as after edits made\n"
    "  elsewhere, then saves the file.\n"
    "pick FILE CELL\n"
    "  Double-clicks a Start or Finish cell: the date picker opens at its date (needs a display); a\n"
    "  picked date goes into the cell, the Gantt redraws and the file is saved.\n"
    "menu FILE RANGE [--choose CAPTION]\n"
    "  Right-clicks the cells and prints the entries of the menu, one a line; --choose clicks the\n"
    "  Gantt's entry of that caption (\"Add Line &Above\" or \"Add Line Above\"), then saves the file.\n"
    "view FILE all|top|left|regular [--sheet NAME]\n"
    "  Freezes the headers above and left of the chart, those above, those left, or none; saves.\n"
    "totals FILE --hide|--show [--sheet NAME]\n"
    "  Hides or shows the filter row; saves.\n"
    "timeline FILE [--from DATE --to DATE] [--weekends|--no-weekends] [--grey-past|--no-grey-past]\n"
    "  [--today auto|DATE] [--widen|--narrow [W]] [--sheet NAME] [--screenshot PNG]\n"
    "  The timeline dialog: the options are typed and clicked into it, then OK, without a screen:\n"
    "  only the days --from to --to visible (moved into the timeline, with a message, when outside\n"
    "  it), weekends shown or squeezed, the past grey or not, today fixed or following the clock.\n"
    "  What is not given stays as it is: the dialog opens on the visible days and the sheet's today,\n"
    "  and its two check boxes are set to the sheet's weekends and past. OK redraws; the file is\n"
    "  saved. --widen or --narrow then steps the day columns' width (or sets width W) without the\n"
    "  dialog. Without options the dialog opens on the screen and its OK saves the file.\n"
    "  --screenshot writes the dialog as shown (before OK) into a PNG; alone, it cancels.\n"
    "options FILE [--plot COLUMN|bars] [--inside] [--distributed] [--adjust start|duration] ...\n"
    "  The plot options dialog (gantt options --help).\n"
    "categories FILE [--add NAME [--fill RRGGBB] [--text RRGGBB]]... [--sheet NAME] [--screenshot PNG]\n"
    "  The colour-category window (gantt categories --help).";

// What a run does to a Gantt workbook: build one, or open one and act on its sheet.
enum class Action { Insert, Edit, Recalc, Pick, Menu, View, Totals, Timeline };

// The views of SetView, by their command-line names, in the order of their numbers from 1.
constexpr const char* kViewNames[] = {"regular", "all", "top", "left"};

struct GanttOptions {
  Action action = Action::Insert;
  std::optional<std::string> sheet;  // recalc, view, totals: the sheet, else the active one
  std::string file;  // the workbook acted on (Windows path)
  std::string cells;  // pick, menu: the cells clicked (Sheet!B5 or B5)
  std::optional<std::string> choose;  // menu: the entry clicked
  int view = 1;
  bool hide = false;
  std::vector<std::pair<std::string, std::string>> edits;  // address, typed text; "" with clear
  std::vector<bool> clears;
  vb::Date from = 0, to = 0;
  std::string plot = "Task";
  bool filter = true, weekends = true;
  std::vector<Setting> settings;
  std::optional<std::string> out, into, after;
  // timeline: each choice only when given.
  std::optional<vb::Date> shownFrom, shownTo, today;  // today: 0 follows the clock
  std::optional<bool> showWeekends, greyPast;
  std::optional<int> widen;        // +1 widen, -1 narrow
  double width = -1;               // with widen: the width asked for, -1 one step
  std::optional<std::string> screenshot;
};


// The workbook a command acts on, its first word: "gantt: edit wants the workbook: edit FILE ...".
std::string workbookWord(const std::vector<std::string>& args, const std::string& form) {
  if (args.size() < 2 || isHelpWord(args[1])) {
    if (args.size() >= 2) throw HelpAsked{};
    throw BadArguments(args[0] + " wants the workbook: " + form);
  }
  return pathOption("FILE", args[1]);
}

GanttOptions parseEdit(const std::vector<std::string>& args) {
  GanttOptions o;
  o.action = Action::Edit;
  o.file = workbookWord(args, "edit FILE --set CELL=VALUE");
  readOptions({args.begin() + 2, args.end()}, [&](const std::string& a, const auto& value) {
    if (a == "--set") {
      const std::string text = value();
      const auto eq = text.find('=');
      if (eq == std::string::npos || eq == 0) throw BadArguments("--set wants CELL=VALUE: " + text);
      o.edits.emplace_back(text.substr(0, eq), text.substr(eq + 1));
      o.clears.push_back(false);
    } else if (a == "--clear") {
      o.edits.emplace_back(value(), "");
      o.clears.push_back(true);
    } else {
      return false;
    }
    return true;
  });
  if (o.edits.empty()) throw BadArguments("edit wants at least one --set or --clear");
  if (o.edits.size() > kMaxGanttEdits) throw BadArguments("at most " + std::to_string(kMaxGanttEdits) + " edits a run");
  return o;
}

// recalc, pick, menu, view, totals: the workbook, then the words and options each takes.
GanttOptions parseOnSheet(const std::vector<std::string>& args, Action action) {
  static const char* const forms[] = {"", "", "recalc FILE", "pick FILE CELL", "menu FILE RANGE", "view FILE all|top|left|regular",
                                      "totals FILE --hide|--show"};
  GanttOptions o;
  o.action = action;
  o.file = workbookWord(args, forms[static_cast<int>(action)]);
  std::vector<std::string> words;
  bool hide = false, show = false;
  readOptions({args.begin() + 2, args.end()}, [&](const std::string& a, const auto& value) {
    const bool onSheet = action == Action::Recalc || action == Action::View || action == Action::Totals;
    if (onSheet && a == "--sheet") o.sheet = value();
    else if (action == Action::Menu && a == "--choose") o.choose = value();
    else if (action == Action::Totals && a == "--hide") hide = true;
    else if (action == Action::Totals && a == "--show") show = true;
    else if ((action == Action::Pick || action == Action::Menu || action == Action::View) && !a.starts_with("--") && words.empty())
      words.push_back(a);
    else return false;
    return true;
  });
  if (action == Action::Pick || action == Action::Menu) {
    if (words.empty()) throw BadArguments(std::string(args[0]) + " wants the cells: " + forms[static_cast<int>(action)]);
    o.cells = words[0];
  } else if (action == Action::View) {
    const auto named = words.empty() ? std::end(kViewNames) : std::find(std::begin(kViewNames), std::end(kViewNames), words[0]);
    if (named == std::end(kViewNames))
      throw BadArguments("view wants all, top, left or regular" + (words.empty() ? std::string() : ": " + words[0]));
    o.view = static_cast<int>(named - std::begin(kViewNames)) + 1;
  } else if (action == Action::Totals) {
    if (hide == show) throw BadArguments("totals wants --hide or --show");
    o.hide = hide;
  }
  return o;
}

// "timeline FILE [options]": the choices of the timeline dialog and the width steps.
GanttOptions parseTimeline(const std::vector<std::string>& args) {
  GanttOptions o;
  o.action = Action::Timeline;
  o.file = workbookWord(args, "timeline FILE [--from DATE --to DATE] ...");
  std::vector<std::string> rest(args.begin() + 2, args.end());
  // An optional width after --widen or --narrow is taken here, so that the option reader sees none.
  std::vector<std::string> options;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    options.push_back(rest[i]);
    if ((rest[i] == "--widen" || rest[i] == "--narrow") && i + 1 < rest.size() && !rest[i + 1].starts_with("--")) {
      const std::string text = rest[++i];
      char* end = nullptr;
      const double w = std::strtod(text.c_str(), &end);
      if (text.empty() || *end != '\0' || !(w > 0) || w > 255) throw BadArguments(rest[i - 1] + " wants a width above 0 and at most 255: " + text);
      o.width = w;
    }
  }
  readOptions(options, [&](const std::string& a, const auto& value) {
    if (a == "--sheet") o.sheet = value();
    else if (a == "--from") o.shownFrom = isoDate(a, value());
    else if (a == "--to") o.shownTo = isoDate(a, value());
    else if (a == "--weekends" || a == "--no-weekends") {
      if (o.showWeekends) throw BadArguments("--weekends and --no-weekends exclude each other");
      o.showWeekends = a == "--weekends";
    } else if (a == "--grey-past" || a == "--no-grey-past") {
      if (o.greyPast) throw BadArguments("--grey-past and --no-grey-past exclude each other");
      o.greyPast = a == "--grey-past";
    } else if (a == "--today") {
      const std::string text = value();
      o.today = text == "auto" ? 0 : isoDate(a, text);
    } else if (a == "--widen" || a == "--narrow") {
      if (o.widen) throw BadArguments("--widen and --narrow exclude each other");
      o.widen = a == "--widen" ? 1 : -1;
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else return false;
    return true;
  });
  if (o.shownFrom.has_value() != o.shownTo.has_value()) throw BadArguments("--from and --to go together");
  // Without options the dialog opens for a person, who needs a display.
  const char* display = std::getenv("DISPLAY");
  if (!o.shownFrom && !o.showWeekends && !o.greyPast && !o.today && !o.widen && !o.screenshot && !(display && *display))
    throw BadArguments("timeline wants at least one of --from/--to, --weekends, --no-weekends, --grey-past, --no-grey-past, --today, --widen, --narrow, "
                       "--screenshot, or a display to open the dialog on");
  return o;
}

GanttOptions parse(const std::vector<std::string>& args) {
  static const std::pair<const char*, Action> onSheet[] = {
      {"recalc", Action::Recalc}, {"pick", Action::Pick}, {"menu", Action::Menu}, {"view", Action::View}, {"totals", Action::Totals}};
  if (!args.empty() && args[0] == "edit") return parseEdit(args);
  if (!args.empty() && args[0] == "timeline") return parseTimeline(args);
  for (const auto& [word, action] : onSheet)
    if (!args.empty() && args[0] == word) return parseOnSheet(args, action);
  if (args.empty() || args[0] != "insert") {
    if (!args.empty() && isHelpWord(args[0])) throw HelpAsked{};
    throw BadArguments(args.empty() ? "which command: insert, edit, recalc, pick, menu, view, totals or timeline"
                                    : "unknown gantt command: " + args[0]);
  }
  GanttOptions o;
  std::optional<vb::Date> from, to;
  SourceChoice sources;
  readOptions({args.begin() + 1, args.end()}, [&](const std::string& a, const auto& value) {
    if (a == "--from") {
      from = isoDate(a, value());
    } else if (a == "--to") {
      to = isoDate(a, value());
    } else if (a == "--plot") {
      o.plot = value();
      if (o.plot == "none") o.plot.clear();
    } else if (a == "--no-filter") {
      o.filter = false;
    } else if (a == "--no-weekends") {
      o.weekends = false;
    } else if (readSourceOption(a, value, HolidayOptions::Country, sources)) {
    } else if (a == "--out") {
      o.out = outputWorkbook(a, value());
    } else if (a == "--into") {
      o.into = pathOption(a, value());
    } else if (a == "--after") {
      o.after = value();
    } else {
      return false;
    }
    return true;
  });
  o.settings = sourceSettings(sources);
  // The Outlook reader gives a Gantt's rows their categories (and their colours).
  o.settings.push_back({"FormInsertCalendar", "ListType", "Gantt Chart"});
  if (o.out && o.into) throw BadArguments("--out and --into exclude each other");
  if (o.after && !o.into) throw BadArguments("--after needs --into");
  if (!from || !to) throw BadArguments("--from and --to are required");
  if (*to < *from) throw BadArguments("--to is before --from");
  const long days = static_cast<long>(*to - *from) + 1;
  if (days > dayloom::kMaxGanttDays)
    throw BadArguments("--from to --to is " + std::to_string(days) + " days; a Gantt holds at most " +
                       std::to_string(dayloom::kMaxGanttDays));
  o.from = *from;
  o.to = *to;
  return o;
}


int insert(excel::CodeHost& host, const GanttOptions& o, std::ostream& out) {
  excel::Application& app = host.application();
  const std::string outFile =
      o.out ? *o.out : o.into ? *o.into : windowsPath("Dayloom Gantt " + vb::Format(vb::Variant::date(o.from), "yyyy-mm-dd") + ".xlsx");
  const fs::path hostFile = win::windowsToHost(outFile);
  const auto owner = holdWorkbook("gantt", hostFile);
  if (!owner) return 1;
  std::optional<excel::Worksheet> after;
  if (o.into) {
    excel::Workbook* book = nullptr;
    try {
      book = &app.Workbooks().Open(*o.into);
    } catch (const vb::Error& e) {
      std::cerr << "gantt: " << hostFile.string() << " is not a workbook that can be opened: " << vb::errorText(e) << "\n";
      return 1;
    }
    try {
      after = o.after ? book->Worksheets()(*o.after) : book->Worksheets().items().back();
    } catch (const vb::Error&) {
      std::cerr << "gantt: " << hostFile.filename().string() << " has no sheet '" << *o.after << "'\n";
      vb::resumeNext([&] { book->Close(false); });
      return 1;
    }
  }
  // The run holds the settings, its own choices among them, until the chart is built.
  const win::RunSettings run("Dayloom", o.settings);
  const Sources sources = savedSources();
  if (sources.outlook) noteMissingOutlookStore(std::cerr);
  const RunReport report("gantt");
  const auto gantt = com::CreateObject("DayloomV4.GanttAutomation");
  host.progressBuild(1, 1);
  host.showProgress("Building the Gantt " + vb::Format(vb::Variant::date(o.from), "yyyy-mm-dd") + " to " +
                        vb::Format(vb::Variant::date(o.to), "yyyy-mm-dd"),
                    "");
  std::vector<vb::Variant> args{excel::applicationObject(app),
                                vb::Variant::date(o.from),
                                vb::Variant::date(o.to),
                                vb::Variant(o.plot),
                                vb::Variant(false),
                                vb::Variant(o.filter),
                                after ? excel::sheetObject(*after) : vb::Variant::nothing(),
                                vb::Variant(sources.outlook),
                                vb::Variant(sources.notes),
                                vb::Variant(sources.feeds),
                                vb::Variant(sources.importFile),
                                vb::Variant(!o.weekends)};
  const vb::Variant result = gantt->invoke("insertGantt", com::CallType::Method, args);
  host.closeProgress();
  const std::optional<excel::Range> area = excel::rangeOf(result);
  if (!area) {
    std::cerr << "gantt: nothing was built\n";
    for (int i = app.Workbooks().Count(); i >= 1; --i) vb::resumeNext([&] { app.Workbooks()(i).Close(false); });
    return 1;
  }
  excel::Workbook& book = area->Parent().Parent();
  try {
    book.SaveAs(outFile);
  } catch (const vb::Error& e) {
    std::cerr << "gantt: cannot write " << hostFile.string() << ": " << vb::errorText(e) << "\n";
    vb::resumeNext([&] { book.Close(false); });
    return 1;
  }
  vb::resumeNext([&] { book.Close(false); });
  out << hostFile.string() << "\n";
  return 0;
}

// The sheet and cells an address names: "Sheet!B5" or "B5" on the active sheet.
excel::Range cellsOf(excel::Workbook& book, const std::string& address) {
  const auto bang = address.rfind('!');
  if (bang == std::string::npos) return book.ActiveSheet().Range(address);
  std::string sheet = address.substr(0, bang);
  if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') sheet = vb::Replace(sheet.substr(1, sheet.size() - 2), "''", "'");
  return book.Worksheets()(sheet).Range(address.substr(bang + 1));
}

// A date typed as yyyy-mm-dd goes in as that date; anything else as the user would type it.
vb::Variant typed(const std::string& text) {
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    try {
      return vb::Variant::date(isoDate("VALUE", text));
    } catch (const BadArguments&) {
    }
  }
  return vb::Variant(text);
}

bool hasRange(const excel::Worksheet& sheet, const std::string& name) {
  try {
    sheet.Range(name);
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

// A body of one row cannot be redrawn nor take rows: the Gantt says so (true), and the file stays as
// it was.
bool refusesRedraw(com::Dispatch& gantt, const excel::Worksheet& sheet) {
  if (sheet.Range("Start").RowsCount() >= 2) return false;
  gantt.call("RecalcAllAndRedraw", {excel::sheetObject(sheet), vb::Variant(true)});
  std::cerr << "gantt: nothing was changed\n";
  return true;
}

// A menu caption as typed: "Add Line &Above" and "Add Line Above" name the same entry.
std::string shownCaption(const std::string& caption) { return vb::Replace(caption, "&", ""); }

// Prints the cell menu as the right click left it; with a caption, clicks that entry of the Gantt's.
// 0 when clicked (or only printed), 1 when it cannot be.
int rightClickMenu(excel::Application& app, const excel::Range& cells, const std::optional<std::string>& choose, std::ostream& out) {
  excel::userRightClick(cells);
  std::optional<excel::CommandBarControl> chosen;
  for (const excel::CommandBarControl& control : app.CommandBars()("cell").Controls().items()) {
    if (!control.Visible()) continue;
    out << control.Caption() << (control.Enabled() ? "" : "\t(disabled)") << "\n";
    if (choose && !chosen && vb::LCase(shownCaption(control.Caption())) == vb::LCase(shownCaption(*choose))) chosen = control;
  }
  if (!choose) return 0;
  if (!chosen) {
    std::cerr << "gantt: the menu has no entry '" << *choose << "'; nothing was changed\n";
    return 1;
  }
  if (chosen->BuiltIn() || chosen->Tag() != "Dayloom_Gantt") {
    std::cerr << "gantt: '" << chosen->Caption() << "' is not the Gantt's own entry; nothing was changed\n";
    return 1;
  }
  if (!chosen->Enabled()) {
    std::cerr << "gantt: '" << chosen->Caption() << "' is disabled; nothing was changed\n";
    return 1;
  }
  chosen->Execute();
  return 0;
}

// A double click on the cell, with the picker on the screen. 0 when a date was picked (the cell then
// holds it), 3 when the picker closed without one, 1 when the cell takes no date from the picker.
int pickInto(excel::CodeHost& host, const excel::Range& cell) {
  std::string why;
  if (!host.openScreen(&why)) {
    std::cerr << "gantt: " << why << "\n";
    return 1;
  }
  excel::Application& app = host.application();
  const vb::Variant before = cell.Cells(1, 1).Value();
  app.setVisible(true);  // its main window owns the picker
  const bool cancelled = excel::userDoubleClick(cell);
  app.setVisible(false);
  if (!cancelled) {
    std::cerr << "gantt: " << cell.Address(false, false) << " is not a Start or Finish cell of a task; nothing was changed\n";
    return 1;
  }
  return cell.Cells(1, 1).Value() == before ? 3 : 0;
}

// The timeline dialog with the choices given (or on the screen without any), then the width step. 0
// when something was applied (the file is then saved), 3 when nothing was asked for but a picture, 1
// when the sheet has no timeline or the dialog applied nothing.
int applyTimeline(excel::CodeHost& host, com::Dispatch& gantt, const excel::Worksheet& sheet, const GanttOptions& o) {
  if (!hasRange(sheet, "Dayloom.DateLine")) {
    std::cerr << "gantt: '" << sheet.Name() << "' has no timeline; nothing was changed\n";
    return 1;
  }
  TimelineChoices choices;
  choices.from = o.shownFrom;
  choices.to = o.shownTo;
  choices.today = o.today;
  choices.weekends = o.showWeekends;
  choices.greyPast = o.greyPast;
  if (o.screenshot) choices.screenshot = win::windowsToHost(pathOption("--screenshot", *o.screenshot));
  if (choices.any()) {
    // The dialog opens with both boxes ticked; a choice not given keeps the sheet's, as a person
    // who meant to keep it would set the box.
    if (!choices.weekends) choices.weekends = vb::CBool(gantt.get("ShowWeekends", {}));
    if (!choices.greyPast) {
      const vb::Variant grey = sheet.getApplication().Evaluate("'" + vb::Replace(sheet.Name(), "'", "''") + "'!Dayloom_Gantt_Gray_Past");
      choices.greyPast = !grey.isError() && vb::CStr(grey) == "1";
    }
  }
  const bool dialog = choices.any() || o.screenshot || !o.widen;
  if (dialog) {
    if (refusesRedraw(gantt, sheet)) return 1;
    const DialogOutcome outcome = runTimelineDialog(host, gantt, sheet, choices);
    if (outcome == DialogOutcome::Failed) return 1;
    if (outcome == DialogOutcome::NotApplied && (choices.any() || !o.screenshot)) {
      std::cerr << "gantt: the timeline dialog was cancelled or not opened; nothing was changed\n";
      return 1;
    }
    if (o.screenshot && !fs::exists(*choices.screenshot)) {
      std::cerr << "gantt: no picture of the dialog was written\n";
      return 1;
    }
  }
  if (o.widen) gantt.call(*o.widen > 0 ? "doWiddenTimeline" : "doNarrowTimeline", {vb::Variant(o.width)});
  return choices.any() || o.widen || !o.screenshot ? 0 : 3;
}

// Every command on an existing Gantt: the workbook opened for this run alone, its sheet automated
// through the Gantt object the add-in holds, the work done, automation off, the file saved. A sheet
// that cannot be automated leaves the file as it was.
int onGanttSheet(excel::CodeHost& host, const GanttOptions& o, std::ostream& out) {
  excel::Application& app = host.application();
  const auto opened = GanttWorkbook::open(app, o.file);
  if (!opened) return 1;
  excel::Workbook* book = &opened->book();
  const fs::path& hostFile = opened->hostFile();
  std::vector<excel::Range> targets;
  if (o.action == Action::Pick || o.action == Action::Menu) {
    try {
      targets.push_back(cellsOf(*book, o.cells));
    } catch (const vb::Error&) {
      std::cerr << "gantt: " << hostFile.filename().string() << " has no cells '" << o.cells << "'\n";
      return 1;
    }
  } else if (o.action != Action::Edit) {  // recalc, view, totals, timeline
    const std::optional<excel::Worksheet> sheet = opened->sheet(o.sheet);
    if (!sheet) return 1;
    targets.push_back(sheet->Range("A1"));
  }
  for (const auto& [address, text] : o.edits) {
    try {
      targets.push_back(cellsOf(*book, address));
    } catch (const vb::Error&) {
      std::cerr << "gantt: " << hostFile.filename().string() << " has no cells '" << address << "'\n";
      return 1;
    }
  }
  excel::Worksheet sheet = targets.front().Parent();
  // Views act on the window's sheet, and clicks land on the sheet shown.
  if (o.action == Action::Pick || o.action == Action::Menu || o.action == Action::View) sheet.Activate();
  const RunReport report("gantt");
  const auto gantt = opened->automate(sheet);
  if (!gantt) return 1;
  const bool redraws = o.action != Action::View && o.action != Action::Totals && !(o.action == Action::Menu && !o.choose) &&
                       o.action != Action::Timeline;
  if (redraws && refusesRedraw(*gantt, sheet)) return 1;
  switch (o.action) {
    case Action::Recalc: gantt->call("RecalcAllAndRedraw", {excel::sheetObject(sheet), vb::Variant(false)}); break;
    case Action::Edit:
      for (std::size_t i = 0; i < o.edits.size(); ++i) {
        excel::Range cells = targets[i];
        if (o.clears[i]) cells.ClearContents();
        else cells.setValue(typed(o.edits[i].second));
      }
      break;
    case Action::Pick:
      if (const int picked = pickInto(host, targets.front()); picked != 0) return picked == 3 ? 0 : picked;
      break;
    case Action::Menu:
      if (const int done = rightClickMenu(app, targets.front(), o.choose, out); done != 0 || !o.choose) return done;
      break;
    case Action::View: gantt->call("SetView", {vb::Variant(static_cast<std::int32_t>(o.view))}); break;
    case Action::Totals:
      if (!hasRange(sheet, "Dayloom.GanttAutoFilter")) {
        std::cerr << "gantt: '" << sheet.Name() << "' has no filter row; nothing was changed\n";
        return 1;
      }
      gantt->call("ShowTotals", {vb::Variant(o.hide)});
      break;
    case Action::Timeline:
      if (const int done = applyTimeline(host, *gantt, sheet, o); done != 0) return done == 3 ? 0 : done;
      break;
    case Action::Insert: break;
  }
  return opened->save(out) ? 0 : 1;
}

int ganttMain(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  if (!arguments.empty() && arguments[0] == "categories") return ganttCategories(host, arguments, out);
  if (!arguments.empty() && arguments[0] == "options") return ganttOptions(host, {arguments.begin() + 1, arguments.end()}, out);
  const auto parsed = parseArguments("gantt", kUsage, arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  return reportingErrors(
      "gantt",
      [&] { return parsed.options->action != Action::Insert ? onGanttSheet(host, *parsed.options, out) : insert(host, *parsed.options, out); },
      [&] { host.closeProgress(); });
}

}  // namespace

excel::HostCommand ganttCommand(excel::CodeHost& host) {
  return {"gantt", kUsage, [&host](const std::vector<std::string>& arguments, std::ostream& out) { return ganttMain(host, arguments, out); }};
}

}  // namespace addin_workbook
