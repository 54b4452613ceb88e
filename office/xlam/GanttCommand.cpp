// "gantt insert" and "gantt edit": the Gantt insert dialog's work and a user's edits of a Gantt sheet
// from a command line. The sources are saved as the dialogs save them; the Gantt class is created by
// ProgID and called late-bound, as the add-in's macros call it.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "addin/gantt/GanttLimits.h"
#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandLimits.h"
#include "office/xlam/CommandOptions.h"
#include "office/xlam/HolidaySets.h"
#include "office/xlam/RunLog.h"
#include "platform/com/Creation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/excel/OwnerFile.h"
#include "platform/excel/Range.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Convert.h"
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
    "  [--ical FILE|URL]... [--csv FILE] [--notes] [--out FILE.xlsx | --into FILE.xlsx [--after SHEET]]\n"
    "  DATE is yyyy-mm-dd. COLUMN is the column whose text stands beside each bar (Task by default; none for bars only).\n"
    "  Without --into the Gantt is a new workbook; with it, a sheet after SHEET (the last sheet by default).\n"
    "  A run without source options repeats the sources last chosen.\n"
    "edit FILE --set CELL=VALUE|RANGE=VALUE ... [--clear RANGE]...\n"
    "  Types each value into its cells as a user would (a RANGE=VALUE is one edit, as a paste), on the\n"
    "  sheet CELL names (Sheet!B5) or the workbook's active sheet; the Gantt redraws each edit; then the\n"
    "  file is saved. Dates are typed in this machine's short date form (or yyyy-mm-dd).\n"
    "recalc FILE [--sheet NAME]\n"
    "  Redraws every task row of the Gantt sheet (the active one by default), as after edits made\n"
    "  elsewhere, then saves the file.";

struct GanttOptions {
  bool edit = false, recalc = false;
  std::optional<std::string> sheet;  // recalc: the sheet, else the active one
  std::string file;  // edit: the workbook (Windows path)
  std::vector<std::pair<std::string, std::string>> edits;  // address, typed text; "" with clear
  std::vector<bool> clears;
  vb::Date from = 0, to = 0;
  std::string plot = "Task";
  bool filter = true, weekends = true;
  std::vector<Setting> settings;
  std::optional<std::string> out, into, after;
};

GanttOptions parseEdit(const std::vector<std::string>& args) {
  GanttOptions o;
  o.edit = true;
  if (args.size() < 2 || isHelpWord(args[1])) {
    if (args.size() >= 2) throw HelpAsked{};
    throw BadArguments("edit wants the workbook: edit FILE --set CELL=VALUE");
  }
  o.file = pathOption("FILE", args[1]);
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

GanttOptions parseRecalc(const std::vector<std::string>& args) {
  GanttOptions o;
  o.recalc = true;
  if (args.size() < 2 || isHelpWord(args[1])) {
    if (args.size() >= 2) throw HelpAsked{};
    throw BadArguments("recalc wants the workbook: recalc FILE");
  }
  o.file = pathOption("FILE", args[1]);
  readOptions({args.begin() + 2, args.end()}, [&](const std::string& a, const auto& value) {
    if (a != "--sheet") return false;
    o.sheet = value();
    return true;
  });
  return o;
}

GanttOptions parse(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "edit") return parseEdit(args);
  if (!args.empty() && args[0] == "recalc") return parseRecalc(args);
  if (args.empty() || args[0] != "insert") {
    if (!args.empty() && isHelpWord(args[0])) throw HelpAsked{};
    throw BadArguments(args.empty() ? "which command: insert, edit or recalc" : "unknown gantt command: " + args[0]);
  }
  GanttOptions o;
  std::optional<vb::Date> from, to;
  std::vector<std::string> feeds;
  auto save = [&](const char* section, const char* key, const std::string& value) { o.settings.push_back({section, key, value}); };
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
    } else if (a == "--country") {
      save("FormCalOptions", "ComboHolidayDat", holidaySet(value(), SetKind::Country).dataFile);
      save("FormInsertCalendar", "CheckShowHolidays", "True");
    } else if (a == "--no-holidays") {
      save("FormInsertCalendar", "CheckShowHolidays", "False");
    } else if (a == "--ical") {
      if (feeds.size() == kFeedRows) throw BadArguments("at most " + std::to_string(kFeedRows) + " --ical feeds");
      feeds.push_back(feedRow(value()));
    } else if (a == "--csv") {
      for (const Setting& s : importFileSettings(existingFile(a, value()))) o.settings.push_back(s);
      save("FormInsertCalendar", "CheckImportDataRange", "True");
    } else if (a == "--notes") {
      save("FormInsertCalendar", "CheckShowUserNotes", "True");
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
  if (!feeds.empty())
    for (const Setting& s : feedRowSettings(feeds)) o.settings.push_back(s);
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

bool savedFlag(const char* section, const std::string& key) {
  try {
    return vb::CBool(vb::Variant(win::GetSetting("Dayloom", section, key, "False")));
  } catch (const vb::Error&) {
    return false;
  }
}

std::string describe(const vb::Error& e) { return e.description().empty() ? vb::errorText(e.number()) : e.description(); }

int insert(excel::CodeHost& host, const GanttOptions& o, std::ostream& out) {
  excel::Application& app = host.application();
  const std::string outFile =
      o.out ? *o.out : o.into ? *o.into : windowsPath("Dayloom Gantt " + vb::Format(vb::Variant::date(o.from), "yyyy-mm-dd") + ".xlsx");
  const fs::path hostFile = win::windowsToHost(outFile);
  const auto owner = excel::OwnerFile::take(hostFile, kWorkbookLockWait);
  if (!owner) {
    std::cerr << "gantt: '" << hostFile.filename().string() << "' is locked for editing by another Dayloom\n";
    return 1;
  }
  std::optional<excel::Worksheet> after;
  if (o.into) {
    excel::Workbook* book = nullptr;
    try {
      book = &app.Workbooks().Open(*o.into);
    } catch (const vb::Error& e) {
      std::cerr << "gantt: " << hostFile.string() << " is not a workbook that can be opened: " << describe(e) << "\n";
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
  bool feeds = false;
  for (std::size_t r = 0; r < kFeedRows && !feeds; ++r)
    feeds = savedFlag("FormGoogleICAL", "CheckDoImportGoogE" + (r == 0 ? std::string() : std::to_string(r)));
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
                                vb::Variant(false),
                                vb::Variant(savedFlag("FormInsertCalendar", "CheckShowUserNotes")),
                                vb::Variant(feeds),
                                vb::Variant(savedFlag("FormInsertCalendar", "CheckImportDataRange")),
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
    std::cerr << "gantt: cannot write " << hostFile.string() << ": " << describe(e) << "\n";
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

int edit(excel::CodeHost& host, const GanttOptions& o, std::ostream& out) {
  excel::Application& app = host.application();
  const fs::path hostFile = win::windowsToHost(o.file);
  const auto owner = excel::OwnerFile::take(hostFile, kWorkbookLockWait);
  if (!owner) {
    std::cerr << "gantt: '" << hostFile.filename().string() << "' is locked for editing by another Dayloom\n";
    return 1;
  }
  excel::Workbook* book = nullptr;
  try {
    book = &app.Workbooks().Open(o.file);
  } catch (const vb::Error& e) {
    std::cerr << "gantt: " << hostFile.string() << " is not a workbook that can be opened: " << describe(e) << "\n";
    return 1;
  }
  struct Closer {
    excel::Workbook* book;
    ~Closer() {
      vb::resumeNext([&] { book->Close(false); });
    }
  } closer{book};
  std::vector<excel::Range> targets;
  if (o.recalc) {
    try {
      targets.push_back((o.sheet ? book->Worksheets()(*o.sheet) : book->ActiveSheet()).Range("A1"));
    } catch (const vb::Error&) {
      std::cerr << "gantt: " << hostFile.filename().string() << " has no sheet '" << o.sheet.value_or("") << "'\n";
      return 1;
    }
  }
  for (const auto& [address, text] : o.edits) {
    try {
      targets.push_back(cellsOf(*book, address));
    } catch (const vb::Error&) {
      std::cerr << "gantt: " << hostFile.filename().string() << " has no cells '" << address << "'\n";
      return 1;
    }
  }
  const excel::Worksheet sheet = targets.front().Parent();
  const RunReport report("gantt");
  const auto gantt = com::CreateObject("DayloomV4.GanttAutomation");
  std::vector<vb::Variant> on{excel::sheetObject(sheet), vb::Variant(true)};
  gantt->invoke("Automate", com::CallType::Let, on);
  if (!gantt->get("Automate", {excel::sheetObject(sheet)}).boolValue()) {
    std::cerr << "gantt: '" << sheet.Name() << "' cannot be automated; nothing was changed\n";
    return 1;
  }
  // A body of one row cannot be redrawn: the redraw says so, and the file stays as it was.
  if (sheet.Range("Start").RowsCount() < 2) {
    gantt->call("RecalcAllAndRedraw", {excel::sheetObject(sheet), vb::Variant(true)});
    std::cerr << "gantt: nothing was changed\n";
    return 1;
  }
  if (o.recalc) gantt->call("RecalcAllAndRedraw", {excel::sheetObject(sheet), vb::Variant(false)});
  for (std::size_t i = 0; i < o.edits.size(); ++i) {
    excel::Range cells = targets[i];
    if (o.clears[i]) cells.ClearContents();
    else cells.setValue(typed(o.edits[i].second));
  }
  std::vector<vb::Variant> off{excel::sheetObject(sheet), vb::Variant(false)};
  gantt->invoke("Automate", com::CallType::Let, off);
  try {
    book->SaveAs(o.file);
  } catch (const vb::Error& e) {
    std::cerr << "gantt: cannot write " << hostFile.string() << ": " << describe(e) << "\n";
    return 1;
  }
  out << hostFile.string() << "\n";
  return 0;
}

int ganttMain(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  const auto parsed = parseArguments("gantt", kUsage, arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  try {
    if (parsed.options->edit || parsed.options->recalc) return edit(host, *parsed.options, out);
    return insert(host, *parsed.options, out);
  } catch (const vb::Error& e) {
    host.closeProgress();
    std::cerr << "gantt: " << describe(e) << "\n";
    return 1;
  }
}

}  // namespace

excel::HostCommand ganttCommand(excel::CodeHost& host) {
  return {"gantt", kUsage, [&host](const std::vector<std::string>& arguments, std::ostream& out) { return ganttMain(host, arguments, out); }};
}

}  // namespace addin_workbook
