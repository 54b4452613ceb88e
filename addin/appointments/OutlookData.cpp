// The Outlook source of the gatherer: the calendars chosen for the host ("List1E" or "List1W"),
// each found in Outlook (the default calendar, its folders two levels deep, a shared calendar, last
// the helper library's navigation pane), read for the range, stamped with its display options and
// merged; in batch mode read once for the batch.
#include <memory>

#include "addin/appointments/AptTable.h"
#include "addin/appointments/CallSupport.h"
#include "addin/appointments/ErrorBoxes.h"
#include "addin/appointments/Get_Google_Or_Outlook.h"
#include "addin/appointments/GoogleFeeds.h"
#include "addin/appointments/OutlookCategoryColors.h"
#include "addin/appointments/OutlookReader.h"
#include "addin/shared/ClassTimer.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/ExcelAppAdapter.h"
#include "addin/shared/Globals_AptTable.h"
#include "addin/shared/Globals_Progress.h"
#include "addin/shared/GoodAnyProject_Office.h"
#include "addin/shared/GoodAnyProject_Text.h"
#include "addin/shared/Settings.h"
#include "addin/shared/Translation.h"
#include "common/OutlookHelperKey.h"
#include "platform/com/Creation.h"
#include "platform/com/Dispatch.h"
#include "platform/excel/ObjectViews.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace dayloom {

namespace {

constexpr int kFolderCalendar = 9;
constexpr double kFailureBoxMinutes = 0.5;

using calls::call;
using calls::describe;
using calls::get;

// Only case is levelled out; punctuation and spaces still count.
bool sameText(const std::string& a, const std::string& b) { return vb::UCase(a) == vb::UCase(b); }

// The host's progress macros, when the host is Excel.
std::unique_ptr<ExcelAppAdapter> macrosOf(const vb::Variant& objApp) {
  if (excel::Application* app = excel::applicationOf(objApp)) return std::make_unique<ExcelAppAdapter>(*app);
  return nullptr;
}

vb::Variant prompt(std::string english, std::string spanish) {
  vb::Array texts(0, 3);
  texts(0) = vb::Variant(std::move(english));
  texts(1) = vb::Variant(std::move(spanish));
  texts(2) = vb::Variant("");
  texts(3) = vb::Variant("");
  return vb::Variant(std::move(texts));
}

// A read that failed: the box (at most every 30 seconds), and in batch mode no more reads.
struct ReadFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The items of the calendar's folder, by the rules in order; Nothing when none gives them. With
// colours on, the found folder's categories join the map (not for the helper's).
vb::Variant findItems(const vb::Variant& outlookApp, const vb::Variant& nameSpace, const std::string& name,
                      CategoryColourMap* colours) {
  // This lookup and the name test below run outside the wrapped rules, so an error here raises to
  // the caller as a failed read and the later rules are not tried.
  const vb::Variant calendar = call(nameSpace, "GetDefaultFolder", {vb::Variant(kFolderCalendar)});
  auto withColours = [&](const vb::Variant& folder) {
    // The items are read before the colours and without a wrapper: a folder that cannot give them
    // fails its rule and the next one gets its turn. The colours are optional, so an error there
    // still leaves the items to return.
    vb::Variant items = get(folder, "Items");
    if (colours) vb::resumeNext([&] { loadOutlookCategoryColors(outlookApp, *colours, get(get(folder, "Session"), "Categories")); });
    return items;
  };
  if (sameText(name, vb::CStr(get(calendar, "Name")))) return withColours(calendar);
  vb::Variant found;
  // Runs a rule only while no object has been found. A rule that raises leaves the result as it
  // was and one that returns Nothing counts as no find, so in both cases the next rule is tried.
  // The order of the calls below is therefore the order of preference.
  auto attempt = [&](auto&& rule) {
    if (found.isObject() && !found.isNothing()) return;
    vb::resumeNext([&] { found = rule(); });
  };
  attempt([&] { return withColours(call(calendar, "Folders", {vb::Variant(name)})); });
  attempt([&] {
    const vb::Variant recipient = call(nameSpace, "CreateRecipient", {vb::Variant(name)});
    return withColours(call(nameSpace, "GetSharedDefaultFolder", {recipient, vb::Variant(kFolderCalendar)}));
  });
  // The lookup by name above has failed by now, so the folders are walked by index and compared
  // without regard to case. Each folder is tested before its own subfolders, so a match inside
  // folder 1 wins over folder 2 of the same name. One wrapper covers the whole walk: an error at
  // one folder ends this rule.
  attempt([&] {
    const vb::Variant folders = get(calendar, "Folders");
    const long count = vb::CLng(get(folders, "Count"));
    for (long i = 1; i <= count; ++i) {
      const vb::Variant folder = call(folders, "Item", {vb::Variant(static_cast<std::int32_t>(i))});
      if (sameText(vb::CStr(get(folder, "Name")), name)) return withColours(folder);
      const vb::Variant inner = get(folder, "Folders");
      const long innerCount = vb::CLng(get(inner, "Count"));
      for (long k = 1; k <= innerCount; ++k) {
        const vb::Variant sub = call(inner, "Item", {vb::Variant(static_cast<std::int32_t>(k))});
        if (sameText(vb::CStr(get(sub, "Name")), name)) return withColours(sub);
      }
    }
    return vb::Variant::nothing();
  });
  // Last resort: a helper that is already running is preferred to a new one. It takes the key and
  // the calendar's name as one joined string. Its result is returned without withColours, so the
  // colour map stays as it is.
  attempt([&] {
    std::shared_ptr<com::Dispatch> helper = getOfficeAppObject(kOutlookInfoProgID);
    if (!helper) helper = com::CreateObject(kOutlookInfoProgID);
    std::vector<vb::Variant> args = {vb::Variant(OutlookHelperKey() + name)};
    vb::Variant items = helper->invoke("getOutlookItems", com::CallType::Method, args);
    vb::DoEvents();
    return items;
  });
  // When the rules all raised, the result is still Empty; it becomes Nothing here, so the caller
  // has a single value to test for.
  return found.isObject() ? found : vb::Variant::nothing();
}

}  // namespace

bool Get_Google_Or_Outlook::IsOutlookVisible(const vb::Variant& outlookApp) const {
  try {
    if (!outlookApp.isObject() || outlookApp.isNothing()) return false;
    // Explorers are Outlook's folder windows and Inspectors its open items; one of either kind is
    // enough. An error while counting gives false, as if no window were open.
    return vb::CLng(get(get(outlookApp, "Explorers"), "Count")) > 0 || vb::CLng(get(get(outlookApp, "Inspectors"), "Count")) > 0;
  } catch (...) {
    return false;
  }
}

// True when the text was there already.
bool addUniqueKey(vb::Collection& collection, const std::string& text) {
  // The stripped text is both key and stored value, so two names that strip to the same text count
  // as one.
  const std::string key = alphaNumericOnly(text, false);
  bool there = false;
  vb::resumeNext([&] { there = collection.Exists(key) && !vb::CStr(collection.Item(vb::Variant(key))).empty(); });
  if (there) return true;
  // A failed Add is ignored and the answer is still false, so the caller shows its message.
  vb::resumeNext([&] { collection.Add(vb::Variant(key), key); });
  return false;
}

// Reads one calendar into a table. The result is Empty both when the calendar is not found and
// when the read fails; the two differ in the box shown, and only a failure in batch mode sets
// OutlookBatchFailed. Outlook is asked to quit on each way out if this read started it.
vb::Variant Get_Google_Or_Outlook::readOutlookCalendar(const std::string& name, vb::Date lowerLimitDate, vb::Date upperLimitDate,
                                                       bool isBatchMode, bool forExcel, vb::Variant& objApp, vb::Collection* seenKeys,
                                                       const vb::Variant& colecOfCategoryColorByCal, const vb::Variant& statusForm) {
  const std::string host = forExcel ? "E" : "W";
  const std::string part = outlookCalendarPart(name);
  const std::string section = "FormOutlookOptions_" + part;
  const std::unique_ptr<ExcelAppAdapter> macros = macrosOf(objApp);
  // Moves on before each stage; the failure box shows it as the ID, which tells where the read
  // stopped.
  int step = 10;
  UpdateStatusForm(macros.get(),
                   TranslateText("Retrieving Outlook calendar data for '", "Obteniendo data de Calendario de Outlook para '",
                                 "Recebendo dados de calendário do Outlook para ", "") +
                       name + "' . . .",
                   statusForm);
  vb::Variant outlookApp;
  // Starts as true so that a failure before Outlook has been obtained quits nothing.
  bool wasRunning = true;
  // Only an Outlook this read started is quit, and only once nobody shows a window of it.
  auto quitIfStarted = [&] {
    if (!wasRunning && outlookApp.isObject() && !IsOutlookVisible(outlookApp)) vb::resumeNext([&] { call(outlookApp, "Quit"); });
  };
  // Row keys for a caller that passes no collection. getOutLookData passes none, so repeats are
  // dropped within one calendar, while the same appointment in two calendars is kept twice.
  vb::Collection ownKeys;
  AptArray rows;
  try {
    step = 20;
    const bool includeHolidays = vb::CDbl(vb::Variant(ReadSetting(kSettingsApp, section, "CheckIncludeOutLookHols" + host, vb::Variant("1")))) == 1;
    // After one failure in a batch the remaining calendars stop here without touching Outlook. The
    // throw lands in the catch below and so shares its throttled box, with an empty system
    // response.
    if (isBatchMode && OutlookBatchFailed) throw ReadFailed("");
    step = 30;
    std::shared_ptr<com::Dispatch> app;
    // An Outlook that is already running is preferred. An error in this lookup is swallowed and
    // leads to a new instance, the same as finding none.
    vb::resumeNext([&] { app = getOfficeAppObject("Outlook.Application", &wasRunning); });
    if (!app) {
      // Set before the creation; if that raises, outlookApp is still no object and quitIfStarted
      // does nothing.
      wasRunning = false;
      app = com::CreateObject("Outlook.Application");
    }
    outlookApp = vb::Variant(app);
    step = 40;
    const auto useCatColors = SettingBool(ReadSetting(kSettingsApp, section, "CheckUseCatColors" + host, vb::Variant("1")));
    // An unreadable colour option fails the whole calendar, unlike an unreadable ShowEndTime in
    // getOutLookData, which is reported and passed over.
    if (!useCatColors) vb::raise(vb::err::TypeMismatch);
    // No value means colours are off. That travels on as a null pointer, which findItems and
    // readOutlookItems test before they use the map.
    std::optional<CategoryColourMap> colours;
    if (*useCatColors) colours = loadOutlookCategoryColors(outlookApp);
    DebugLog("useCatColors = " + std::string(*useCatColors ? "True" : "False"));
    step = 50;
    const vb::Variant nameSpace = call(outlookApp, "GetNamespace", {vb::Variant("MAPI")});
    step = 60;
    const vb::Variant items = findItems(outlookApp, nameSpace, name, colours ? &*colours : nullptr);
    if (items.isNothing()) {
      // The message appears once per name for as long as OutlookNotFoundShown keeps it; later
      // reads of the same missing calendar return Empty without a box.
      if (!addUniqueKey(OutlookNotFoundShown, name)) {
        CloseStatusForm(macros.get());
        MsgBoxLang(prompt("Unable to retrieve Outlook data for calendar '" + name + "' or no appointment data found.\n\n-Verify that calendar '" +
                              name + "' exists and that it contains appointment data.\n\n-For some shared calendars you may need to have "
                                     "Microsoft Outlook open while running Dayloom for data to be imported.",
                          "No se pudo recuperar la Data de Citas de Outlook para calendario '" + name +
                              "' o no se encontró Data de Citas.\n\n-Verifique que el calendario '" + name +
                              "' exista y que contenga data de citas.\n\n-Para algunos calendarios compartidos se podría necesitar tener "
                              "Microsoft Outlook abierto mientras se ejecute Dayloom para poder importar la data."),
                   64, vb::Variant("Dayloom"));
      }
      quitIfStarted();
      return vb::Variant();
    }
    step = 70;
    OutlookCalendarRead read;
    read.name = name;
    read.part = part;
    read.lowerLimitDate = lowerLimitDate;
    read.upperLimitDate = upperLimitDate;
    read.forExcel = forExcel;
    read.includeHolidays = includeHolidays;
    // Borrowed, like the other pointers in this struct: the map, the keys and the macros live in
    // this method and outlast the call.
    read.colours = colours ? &*colours : nullptr;
    read.seenKeys = seenKeys ? seenKeys : &ownKeys;
    read.host = macros.get();
    read.colecOfCategoryColorByCal = &colecOfCategoryColorByCal;
    rows = readOutlookItems(items, read);
  } catch (const std::exception& e) {
    const std::string description = dynamic_cast<const ReadFailed*>(&e) ? std::string() : describe(e);
    const std::string id = std::to_string(step);
    showThrottledBox("getOutLookData", "elapsedTimeBetweenErrO", kFailureBoxMinutes,
                     prompt("Unable to retrieve Outlook Appointment Data for '" + name + "' or no Appointment Data found.\n\n"
                            "Verfiy that the calendar exists and try running Dayloom while MS Outlook is open.\n\nSystem response: " +
                                description + "     ID: " + id,
                            "No se pudo recuperar la Data de Citas de Outlook para '" + name + "' o no se encontró Data de Citas.\n\n"
                            "Verifique que el calendario exista y trate de ejecutar Dayloom mientras MS Outlook este abierto.\n\n"
                            "Respuesta del Sistema: " + description + "     ID: " + id),
                     64, macros.get());
    // Set for a batch only. A single read that fails leaves the next read free to try Outlook
    // again.
    if (isBatchMode) OutlookBatchFailed = true;
    quitIfStarted();
    return vb::Variant();
  }
  // The rows have been copied out of Outlook's items by now, so quitting cannot take them away.
  quitIfStarted();
  return rows.toVariant();
}

// Reads the chosen calendars one after another, stamps each table with its options, and merges
// them into OutlookAptCache, which is also the result. In batch mode the first call fills the
// cache and later calls with the same batch dates return it unread.
vb::Variant Get_Google_Or_Outlook::getOutLookData(vb::Date lowerLimitDate, vb::Date upperLimitDate, bool isBatchMode,
                                                  vb::Date batchModeStart, vb::Date batchModeEnd, bool forExcel, vb::Variant& objApp,
                                                  const vb::Variant& colecOfCategoryColorByCal, const vb::Variant&) {
  ClassTimer stopwatch;
  stopwatch.StartTimer();
  const std::string host = forExcel ? "E" : "W";
  // What was read for a batch serves that batch alone.
  const std::pair<vb::Date, vb::Date> batch{batchModeStart, batchModeEnd};
  // Outside batch mode this is always true, so each such call reads afresh. In a batch, the first
  // call finds no stored pair and reads, the next with the same start and end skips the read, and
  // one with another pair starts over.
  if (!isBatchMode || outlookBatch_ != batch) {
    OutlookBatchDone = false;
    OutlookBatchFailed = false;
    outlookBatch_.reset();
  }
  try {
    if (!OutlookBatchDone) {
      // Emptied first, so the merge below starts from nothing and rows of an earlier read cannot
      // remain.
      OutlookAptCache = vb::Variant();
      if (isBatchMode) {
        // The batch's whole span is read instead of this call's own range, because later calls are
        // answered from the same cache. The returned table can therefore hold rows outside the
        // limits this call asked for.
        lowerLimitDate = batchModeStart;
        upperLimitDate = batchModeEnd;
      }
      // Calendar names separated by "|"; without the setting it is the one name "Calendar". An
      // empty text gives no names, and the loop reads nothing.
      const std::string list = ReadSetting(kSettingsApp, "FormOutlookOptions", "List1" + host, vb::Variant("Calendar"));
      int withRows = 0;
      for (const std::string& name : list.empty() ? std::vector<std::string>{} : vb::SplitToVector(list, "|")) {
        if (vb::Trim(name).empty()) {
          WriteLog("An empty Outlook calendar name in the list was skipped.", "getOutLookData");
          continue;
        }
        const std::string section = "FormOutlookOptions_" + outlookCalendarPart(name);
        // An option that does not read is reported and takes its default; the calendar is still read.
        auto option = [&](const char* key, const char* fallback) {
          const std::string text = ReadSetting(kSettingsApp, section, key + host, vb::Variant(fallback));
          return text;
        };
        bool showEndTime = false;
        try {
          const auto b = SettingBool(option("ShowEndTime", "0"));
          if (!b) vb::raise(vb::err::TypeMismatch, "Type mismatch: ShowEndTime" + host + " of calendar '" + name + "'");
          showEndTime = *b;
        } catch (const std::exception& e) {
          ReportError(describe(e), "getOutLookData");
        }
        std::string prefix = option("Prefix", "");
        const bool bold = option("LabelBoldBack", "0") == "2";
        vb::Variant table = readOutlookCalendar(name, lowerLimitDate, upperLimitDate, isBatchMode, forExcel, objApp, nullptr,
                                                colecOfCategoryColorByCal, vb::Variant::nothing());
        // A calendar without a filled table is left out of the merge and of withRows; the others
        // go on.
        if (!IsFilledArray(table)) continue;
        AptArray rows = AptArray::fromVariant(table);
        // Stamped before the merge, while the rows still belong to one calendar; afterwards the
        // options of two calendars could not be told apart.
        applySourceFormat(rows, prefix, showEndTime, name, bold);
        // The cache is moved into the merge and replaced by its result, so it must not be read
        // between the two.
        OutlookAptCache = MergeDataArray(rows.toVariant(), std::move(OutlookAptCache));
        ++withRows;
      }
      // Merging puts tables together from separate reads, so two or more need a sort. A single
      // table keeps the order of the reader's walk, which asked Outlook to sort by start.
      if (withRows > 1) dayloom::QuickSort(OutlookAptCache);
    }
  } catch (const std::exception& e) {
    ReportError(describe(e), "getOutLookData");
    // Leaves before the batch is marked done, so the batch's next call reads again and clears what
    // was merged so far.
    return vb::Variant();
  }
  long count = 0;
  if (IsFilledArray(OutlookAptCache)) count = OutlookAptCache.array().UBound(1);
  // Wrapped so that a failure in timing or logging does not cost the caller the table.
  vb::resumeNext([&] { WriteLog("Time to get all " + std::to_string(count) + " Outlook apts is: " + stopwatch.ElapsedTimer(), ""); });
  if (isBatchMode) {
    // Marked done even if some calendars failed or had no rows: the batch's remaining calls get
    // the same table and do not try those calendars again.
    OutlookBatchDone = true;
    outlookBatch_ = batch;
  }
  return OutlookAptCache;
}

}  // namespace dayloom
