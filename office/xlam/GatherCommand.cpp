// "gather": the appointments of a date range through the main library's gatherer, as a calendar
// build gets them, from the sources named on the command line for this call only.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/xlam/AddinCode.h"
#include "office/xlam/CommandOptions.h"
#include "office/xlam/OutlookOptions.h"
#include "platform/com/CollectionObject.h"
#include "office/xlam/RunLog.h"
#include "platform/com/Creation.h"
#include "platform/excel/Application.h"
#include "platform/excel/ObjectViews.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/VbSettings.h"
#include "platform/win/Files.h"

namespace addin_workbook {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "--from DATE --to DATE [--ical FILE|URL]... [--csv FILE]... [--range FILE!Sheet!A1:F50]... [--notes] [--filter TEXT] [--split] "
    "[--outlook [--outlook-calendar NAME]... [--categories]] [--xlsx OUT.xlsx]\n"
    "       xlhost gather --list-outlook\n"
    "  DATE is yyyy-mm-dd; the sources and the filter hold for this call only. --outlook reads the Outlook calendars chosen\n"
    "  for Excel, or the ones named; --categories then prints each calendar's categories with their colours;\n"
    "  --list-outlook lists the calendars Outlook offers";
// Used by callerKey when the stored key does not have the expected length.
constexpr const char* kDefaultCallerKey = "DayloomV4-AptGatherer-K7Q2x9";

struct GatherOptions {
  vb::Date from = 0, to = 0;
  std::vector<std::string> csvFiles;  // Windows paths
  std::vector<std::string> ranges;    // FILE!Sheet!A1:F50, FILE as a Windows path
  std::vector<std::string> feeds;     // iCal feed rows: addresses as given, files as Windows paths
  bool notes = false, split = false;
  OutlookChoice outlook;
  bool categories = false, listOutlook = false;
  std::optional<std::string> filter;
  std::optional<std::string> xlsx;
};

GatherOptions parse(const std::vector<std::string>& args) {
  GatherOptions o;
  // A date of 0 is a value like any other, so whether --from and --to were given is tracked apart
  // from the dates themselves.
  bool haveFrom = false, haveTo = false;
  readOptions(args, [&](const std::string& a, const auto& value) {
    if (a == "--from") {
      o.from = isoDate(a, value());
      haveFrom = true;
    } else if (a == "--to") {
      o.to = isoDate(a, value());
      haveTo = true;
    } else if (a == "--csv") {
      o.csvFiles.push_back(pathOption(a, value()));
    } else if (a == "--ical") {
      const std::string& feed = value();
      // Tested before the push, so exactly kFeedRows feeds are accepted and the next one is
      // refused.
      if (o.feeds.size() == kFeedRows) throw BadArguments("at most " + std::to_string(kFeedRows) + " --ical feeds");
      // "://" anywhere in the text marks an address, which is kept as given; anything else, such
      // as cal.ics, goes through pathOption as a --csv file does.
      o.feeds.push_back(feed.find("://") != std::string::npos ? feed : pathOption(a, feed));
    } else if (a == "--range") {
      const std::string& r = value();
      // Split from the right, so a "!" in the file name stays with the file: in
      // plan!b.xlsx!Jan!A1:F50 the address bang is at 15 and the sheet bang at 11, which leaves
      // plan!b.xlsx as the file.
      const std::size_t addressBang = r.rfind('!');
      const std::size_t sheetBang = addressBang == std::string::npos || addressBang == 0 ? std::string::npos : r.rfind('!', addressBang - 1);
      // Refuses an empty file, sheet or address as well as a missing bang. rangeValues splits the
      // text again without checks and relies on this.
      if (sheetBang == std::string::npos || sheetBang == 0 || addressBang == sheetBang + 1 || addressBang + 1 == r.size())
        throw BadArguments("--range wants FILE!Sheet!A1:F50: " + r);
      // Only the file part is converted; the rest is put back with its leading bang, so that the
      // stored text keeps the FILE!Sheet!Address form.
      o.ranges.push_back(pathOption(a, r.substr(0, sheetBang)) + r.substr(sheetBang));
    } else if (a == "--notes") {
      o.notes = true;
    } else if (a == "--split") {
      o.split = true;
    } else if (a == "--filter") {
      o.filter = value();
    } else if (a == "--xlsx") {
      o.xlsx = outputWorkbook(a, value());
    } else if (readOutlookOption(a, value, o.outlook)) {
    } else if (a == "--categories") {
      o.categories = true;
    } else if (a == "--list-outlook") {
      o.listOutlook = true;
    } else {
      return false;
    }
    return true;
  });
  // Handled before the date checks, because listing calendars needs no range. With a single
  // argument allowed, no other option can be silently ignored.
  if (o.listOutlook) {
    if (args.size() != 1) throw BadArguments("--list-outlook stands alone");
    return o;
  }
  if (o.categories && !o.outlook.outlook) throw BadArguments("--categories needs --outlook");
  if (!haveFrom || !haveTo) throw BadArguments("--from and --to are required");
  // Equal dates pass; only a reversed range is refused.
  if (o.to < o.from) throw BadArguments("--to is before --from");
  return o;
}

// The hand-over file of the import dialog, written for this call and put back as it was.
class TemporaryHandOver {
 public:
  // The old content is read before the file is truncated, since the destructor has nothing else to
  // restore from. The writing stream is a temporary that closes at the end of its statement, so
  // the text is complete on disk before the gatherer is called.
  explicit TemporaryHandOver(const std::string& text) : file_(win::windowsToHost(win::Environ("TEMP") + "\\dyltmpimp.csv")) {
    std::error_code ec;
    if (fs::exists(file_, ec)) {
      std::ifstream in(file_, std::ios::binary);
      previous_ = win::readRest(in);
    }
    fs::create_directories(file_.parent_path(), ec);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
  }
  ~TemporaryHandOver() {
    std::error_code ec;
    if (previous_)
      std::ofstream(file_, std::ios::binary | std::ios::trunc) << *previous_;
    else
      fs::remove(file_, ec);
  }
  TemporaryHandOver(const TemporaryHandOver&) = delete;
  TemporaryHandOver& operator=(const TemporaryHandOver&) = delete;

 private:
  fs::path file_;
  // Empty optional: there was no file, so the destructor removes the one written. An existing file
  // of zero bytes is held as an empty string and is written back instead.
  std::optional<std::string> previous_;
};

// The hand-over form: UTF-8 with a byte-order mark, CR LF lines, a field with a comma or a line
// break in quotes, a literal double quote as character 30.
std::string handOverText(const vb::Variant& values) {
  std::string text = "\xEF\xBB\xBF";
  auto field = [](const vb::Variant& v) {
    std::string s = v.isEmpty() ? std::string() : vb::CStr(v);
    // Literal quotes are replaced before the enclosing ones are added below; the other way round,
    // the enclosing quotes would be turned into character 30 too.
    std::replace(s.begin(), s.end(), '"', '\x1e');
    // Line breaks inside a field become a bare LF, which keeps them distinct from the CR LF that
    // ends a row.
    for (std::size_t p; (p = s.find("\r\n")) != std::string::npos;) s.replace(p, 2, "\n");
    if (s.find_first_of(",\r\n") != std::string::npos) s = "\"" + s + "\"";
    return s;
  };
  // The value of a one-cell range is a plain value, not an array, and makes a single line. For an
  // array, a row of "a,b", an empty cell and 5 becomes "a,b",,5 with the quotes kept around the
  // first field.
  if (!values.isArray()) return text + field(values) + "\r\n";
  const vb::Array& a = values.array();
  for (long r = a.LBound(1); r <= a.UBound(1); ++r) {
    for (long c = a.LBound(2); c <= a.UBound(2); ++c) text += (c > a.LBound(2) ? "," : "") + field(a(r, c));
    text += "\r\n";
  }
  return text;
}

// Reads the cells of one --range. An open workbook is matched by file name without its folder and
// without regard to case, as Excel does not hold two open workbooks of one name. A workbook opened
// here is not closed here, so a second range from the same file finds it in the loop.
vb::Variant rangeValues(excel::Application& app, const std::string& spec) {
  const std::size_t addressBang = spec.rfind('!');
  const std::size_t sheetBang = spec.rfind('!', addressBang - 1);
  const std::string file = spec.substr(0, sheetBang);
  const std::string sheet = spec.substr(sheetBang + 1, addressBang - sheetBang - 1);
  const std::string name = win::parseWindowsPath(file).components.back();
  excel::Workbook* book = nullptr;
  for (excel::Workbook* w : app.Workbooks().items())
    if (vb::LCase(w->Name()) == vb::LCase(name)) book = w;
  if (!book) book = &app.Workbooks().Open(file, true);
  return book->Worksheets()(sheet).Range(spec.substr(addressBang + 1)).Value();
}

// Read anew for each Get_Apts call. A stored key counts only at 28 characters, the length of the
// default; a missing or cut one falls back to the default.
std::string callerKey() {
  const std::string key = win::GetSetting("Dayloom", "Dayloom", "AptsCallerKey");
  return key.size() == 28 ? key : kDefaultCallerKey;
}

// One gatherer object serves the whole run, and app carries the Excel it worked with from one call
// to the next.
struct Gatherer {
  std::shared_ptr<com::Dispatch> object;
  vb::Variant app;

  // The flags choose the source. Each call in gather switches on just one of import, notes, iCal
  // and outlook, so every source comes back as a table of its own.
  vb::Variant get(const GatherOptions& o, bool import, bool notes, bool iCal = false, bool outlook = false,
                  const vb::Variant& categories = vb::Variant::missing()) {
    // The arguments go by position, and index 12 is app. An argument added or removed before it
    // must also change the index read after the call.
    std::vector<vb::Variant> args = {vb::Variant(callerKey()), vb::Variant::date(o.from), vb::Variant::date(o.to), vb::Variant(iCal),
                                     vb::Variant(import), vb::Variant(outlook), vb::Variant(notes), vb::Variant(true),
                                     vb::Variant(false), vb::Variant::date(o.from), vb::Variant::date(o.to),
                                     vb::Variant(o.split), app, categories};
    vb::Variant table = object->invoke("Get_Apts", com::CallType::Method, args);
    app = args[12];  // the Excel the import used
    return table;
  }
};

// Each call's table as the gatherer gave it; a call without rows adds none.
void append(std::vector<vb::Variant>& tables, vb::Variant table) {
  if (!table.isArray() || table.array().dimensions() != 2) return;
  // Rows below 1 do not count: a table with rows 0 to 0 is dropped as empty, while one with rows 0
  // to 3 gives the three rows 1 to 3. oneTable uses the same lower limit.
  if (table.array().UBound(1) >= std::max(1L, table.array().LBound(1))) tables.push_back(std::move(table));
}

// The calls' tables as one of 13 columns: a single one as it stands, several moved into a new one,
// each let go once moved, so that a table of a million rows is not held twice over.
vb::Variant oneTable(std::vector<vb::Variant>& tables) {
  if (tables.empty()) return vb::Variant();
  const vb::Array& only = tables.front().array();
  // The shortcut holds only for a table based at 1 in both dimensions with 13 columns, because
  // gather reads rows from 1 and columns 1 to 13. Any other shape is rebuilt below.
  if (tables.size() == 1 && only.LBound(1) == 1 && only.LBound(2) == 1 && only.UBound(2) == 13) return std::move(tables.front());
  long n = 0;
  // Rows are counted first because the new array gets its size once: tables with rows 0 to 3 and 1
  // to 2 give 3 + 2 = 5.
  for (const vb::Variant& table : tables) n += table.array().UBound(1) - std::max(1L, table.array().LBound(1)) + 1;
  vb::Array t(1, n, 1, 13);
  long next = 0;
  for (vb::Variant& table : tables) {
    vb::Array& s = table.array();
    for (long r = std::max(1L, s.LBound(1)); r <= s.UBound(1); ++r) {
      ++next;
      // A narrower table leaves its remaining columns empty, and columns past 13 are dropped.
      for (long c = 1; c <= std::min(13L, s.UBound(2)); ++c) t(next, c) = std::move(s(r, c));
    }
    table = vb::Variant();
  }
  return vb::Variant(std::move(t));
}

// The output is one line per appointment with tabs between fields, so a tab or line break inside a
// field would shift the columns. Each such character becomes one space; a CR LF gives two.
std::string oneLine(std::string s) {
  std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return s;
}

std::string text(const vb::Variant& v) { return v.isEmpty() || v.isNull() ? std::string() : oneLine(vb::CStr(v)); }

// A length that does not convert to a number counts as 0, so the appointment ends when it starts
// and the run goes on.
double lengthOf(const vb::Variant& v) {
  try {
    return v.isEmpty() ? 0 : vb::CDbl(v);
  } catch (...) {
    return 0;
  }
}

// Each calendar's categories as "[calendar]" and a "name:colour" line each.
void printCategories(const com::CollectionObject& byCalendar, std::ostream& out) {
  // The keys are counted from 0 and the collection's items from 1, hence i + 1. An entry that is
  // not a collection prints its heading alone.
  for (std::size_t i = 0; i < byCalendar.keys().size(); ++i) {
    out << "\n[" << byCalendar.keys()[i] << "]\n";
    if (const com::CollectionObject* used = com::collectionOf(byCalendar.items().Item(vb::Variant(static_cast<std::int32_t>(i + 1)))))
      for (const vb::Variant& entry : used->items()) out << text(entry) << "\n";
  }
}

// Collects one table per source in a fixed order (notes, feeds, CSV files, ranges, Outlook), joins
// and sorts them, then prints tab-separated lines and fills the workbook if one is wanted. Output
// starts only after all the sources are read, so a range that fails returns 1 with no rows
// printed.
int gather(excel::CodeHost& host, const std::vector<std::string>& arguments, std::ostream& out) {
  const auto parsed = parseArguments("gather", kUsage, arguments, parse, out);
  if (!parsed.options) return parsed.exitCode;
  const GatherOptions& o = *parsed.options;
  if (o.listOutlook) {
    if (!noteMissingOutlookStore(std::cerr)) return 1;
    for (const std::string& name : listOutlookCalendars()) out << name << "\n";
    return 0;
  }
  excel::Application& app = host.application();
  const RunReport report("gather");  // the failed sources and the errors logged, at the end
  Gatherer g{com::CreateObject("DayloomV4.Get_Google_Or_Outlook"), excel::applicationObject(app)};
  // The sources and the filter are the run's alone: the user's settings are never written, so a
  // gather cut short leaves them as they were.
  win::RunSettings run("Dayloom");
  // Laid over the stored filter even without --filter, so that a filter the user has set does not
  // narrow this run.
  const TemporarySetting filter(run, "FormInsertCalendar", "TextFilter", o.filter.value_or(""));

  std::vector<vb::Variant> rows;  // each call's table
  if (o.notes) append(rows, g.get(o, false, true));
  if (!o.feeds.empty()) {
    // The feeds given fill the first rows of the iCal set-up for this call; the other rows are off.
    std::vector<std::unique_ptr<TemporarySetting>> feedRows;
    // The settings live until the end of this block: long enough for the call below, and gone
    // before the CSV files and ranges are read.
    for (const Setting& row : feedRowSettings(o.feeds)) feedRows.push_back(std::make_unique<TemporarySetting>(run, row));
    append(rows, g.get(o, false, false, true));
  }
  for (const std::string& file : o.csvFiles) {
    // Each file has its own call, and its two settings end with the loop pass, so one file's name
    // is not carried over to the next.
    const std::vector<Setting> fileSettings = importFileSettings(file);
    const TemporarySetting fromFile(run, fileSettings[0]);
    const TemporarySetting name(run, fileSettings[1]);
    append(rows, g.get(o, true, false));
  }
  for (const std::string& range : o.ranges) {
    vb::Variant values;
    try {
      values = rangeValues(app, range);
    } catch (const vb::Error& e) {
      std::cerr << "gather: " << range << ": " << vb::errorText(e) << "\n";
      return 1;
    }
    // Must stay alive across the call below, which reads the file; at the end of the pass the
    // destructor puts the old one back. The range is read before this, so a failed read leaves the
    // file untouched.
    TemporaryHandOver handOver(handOverText(values));
    const TemporarySetting fromFile(run, "FormImportFrom", "OptionFromFile", "False");
    append(rows, g.get(o, true, false));
  }

  std::shared_ptr<com::CollectionObject> categories;
  if (o.outlook.outlook) {
    // The result is ignored here: a missing store is noted and the gather goes on, whereas
    // --list-outlook stops with 1.
    noteMissingOutlookStore(std::cerr);
    // Filled only when calendars are named; otherwise the choice stored for Excel stays in force.
    // Declared outside the if so that it lasts through the call.
    std::optional<TemporarySetting> list;
    if (!o.outlook.calendars.empty()) list.emplace(run, "FormOutlookOptions", "List1E", outlookCalendarList(o.outlook.calendars));
    // The gatherer receives this same collection, not a copy, and what it holds after the call is
    // printed below the rows.
    if (o.categories) categories = com::NewCollection();
    append(rows, g.get(o, false, false, false, true,
                       categories ? vb::Variant(std::shared_ptr<com::Dispatch>(categories)) : vb::Variant::missing()));
  }

  // One order over every source, by the gatherer's own sort.
  vb::Variant all = oneTable(rows);
  if (!all.isEmpty()) {
    std::vector<vb::Variant> args;
    // Pushed rather than listed in the braces of the vector, because an initializer list would
    // copy the whole table. After the call the sorted table is moved back out of the argument.
    args.push_back(std::move(all));  // sorted where it stands
    g.object->invoke("QuickSort", com::CallType::Method, args);
    all = std::move(args[0]);
  }

  // Stays empty without --xlsx, and the later workbook steps test it. With --xlsx but no rows, the
  // workbook is still saved with its headers.
  std::optional<excel::Worksheet> sheet;
  if (o.xlsx) {
    sheet = app.Workbooks().Add().Worksheets()(1);
    const char* headers[] = {"Start", "End", "Subject", "Location", "Source", "Description", "Occurrence", "Show End Time",
                             "Calendar", "Additional Data", "Bold", "Back Color", "Text Color"};
    for (int c = 0; c < 13; ++c) sheet->Cells(1, c + 1).setText(headers[c]);
    sheet->Range("A:B").setNumberFormat("yyyy-mm-dd hh:mm");
  }
  if (all.isArray()) {
    const vb::Array& t = all.array();
    for (long r = 1; r <= t.UBound(1); ++r) {
      const vb::Date start = vb::CDate(t(r, 1));
      // Column 5 is a length in days: a start of 46388.375 (1 January 2027, 09:00) plus 0.0625
      // ends at 46388.4375, which is 10:30.
      const vb::Date end = start + lengthOf(t(r, 5));
      std::vector<std::string> line = {vb::Format(vb::Variant::date(start), "yyyy-mm-dd hh:mm"),
                                       vb::Format(vb::Variant::date(end), "yyyy-mm-dd hh:mm"), text(t(r, 2)), text(t(r, 3))};
      // These nine follow the start, end, subject and location, making 13 fields in the order of
      // the headers. A change to one list needs the same change to the other.
      for (const long c : {4L, 6L, 7L, 8L, 9L, 10L, 11L, 12L, 13L}) line.push_back(text(t(r, c)));  // the length is in the end
      for (std::size_t i = 0; i < line.size(); ++i) out << (i ? "\t" : "") << line[i];
      out << "\n";
      if (sheet) {
        // Dates go in as date values, so the column format applies and they can be sorted. Row r
        // lands on r + 1, below the headers.
        sheet->Cells(r + 1, 1).setValue(vb::Variant::date(start));
        sheet->Cells(r + 1, 2).setValue(vb::Variant::date(end));
        // Outside text is written as text, never typed in.
        for (std::size_t i = 2; i < line.size(); ++i)
          if (!line[i].empty()) sheet->Cells(r + 1, static_cast<long>(i + 1)).setText(line[i]);
      }
    }
  }
  if (categories) printCategories(*categories, out);
  if (sheet) sheet->Parent().SaveAs(*o.xlsx);
  return 0;
}

}  // namespace

// The command keeps a reference to the host, which must therefore outlive it.
excel::HostCommand gatherCommand(excel::CodeHost& host) {
  return {"gather", kUsage,
          [&host](const std::vector<std::string>& arguments, std::ostream& out) { return gather(host, arguments, out); }};
}

}  // namespace addin_workbook
