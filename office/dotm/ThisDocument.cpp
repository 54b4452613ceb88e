// The template's own module: what runs when Word loads it as a global template. Its macros reach the
// main library by ProgID: "Dayloom_Apply_Customize_Changes" gives the active document the template's
// page background with the text it is given (BackgroundWallPaperWord); "Dayloom_ShowCalendar" opens
// the date picker over Word (Word_Calendar), whose picks go to Word's selection;
// "Dayloom_OvulationShading" shades the flow and fertile days of the active document's month table
// (OvulationGUI); "Dayloom_Setup" opens a set-up dialog of the appointment gatherer ("format", "notes",
// "outlook" or "ical") and answers whether it was confirmed. Its menu entries are added for the session
// (temporary, so no template changes); "uninstallDayloom" takes them out again.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/CollectionObject.h"
#include "platform/com/Creation.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/word/Application.h"
#include "platform/word/Dispatch.h"

extern "C" __attribute__((visibility("default"))) void AutoExec(word::Application& app, word::Document& thisDocument) {
  const word::Document self = thisDocument;
  word::Application* application = &app;
  app.addMacro("Dayloom_Apply_Customize_Changes", [self, application](std::vector<vb::Variant>& args) {
    const std::string text = args.empty() ? std::string() : vb::CStr(args[0]);
    auto wallpaper = com::CreateObject("DayloomV4.BackgroundWallPaperWord");
    wallpaper->call("init_ForWord", {vb::Variant(word::dispatchOf(self))});
    wallpaper->call("SetBackGround_toWord", {vb::Variant(word::dispatchOf(application->ActiveDocument())), vb::Variant(text)});
    return vb::Variant();
  });
  // The month's table: the first table of the active document, each cell whose text begins with a
  // day number of the month (given as any date in it, this month without) being that day.
  app.addMacro("Dayloom_OvulationShading", [application](std::vector<vb::Variant>& args) {
    const vb::Date inMonth = args.empty() ? vb::Today() : vb::CDate(args[0]);
    const vb::Date first = vb::DateSerial(vb::Year(inMonth), vb::Month(inMonth), 1);
    const vb::Date last = vb::DateSerial(vb::Year(inMonth), vb::Month(inMonth) + 1, 0);
    const word::Table table = application->ActiveDocument().Tables()(1);
    const std::shared_ptr<com::Dispatch> days = com::NewCollection();
    for (int r = 1; r <= table.RowsCount(); ++r)
      for (int c = 1; c <= table.ColumnsCount(); ++c) {
        const word::Cell cell = table.Cell(r, c);
        const std::string text = cell.Range().Text();
        int day = 0;
        for (std::size_t i = 0; i < text.size() && i < 2 && text[i] >= '0' && text[i] <= '9'; ++i) day = day * 10 + (text[i] - '0');
        if (day < 1 || first + day - 1 > last) continue;
        const std::string key = std::to_string(static_cast<long>(std::floor(first + day - 1)));
        try {
          days->call("Add", {vb::Variant(word::dispatchOf(cell)), vb::Variant(key)});
        } catch (const vb::Error&) {
          // A day number written twice: its first cell stands for the day.
        }
      }
    auto shading = com::CreateObject("DayloomV4.OvulationGUI");
    shading->call("addOvulationShading", {vb::Variant(days), vb::Variant(false), vb::Variant::date(first), vb::Variant::date(last),
                                          vb::Variant(std::string("WORD"))});
    return vb::Variant();
  });
  app.addMacro("Dayloom_Setup", [application](std::vector<vb::Variant>& args) {
    const std::string dialog = args.empty() ? std::string("format") : vb::CStr(args[0]);
    auto gatherer = com::CreateObject("DayloomV4.Get_Google_Or_Outlook");
    const vb::Variant word(word::dispatchOf(*application));
    if (dialog == "notes") return gatherer->call("showDayloSetup", {word});
    if (dialog == "outlook") return gatherer->call("showOutlookSetup", {word});
    if (dialog == "ical") return gatherer->call("showGoogleSetup", {word});
    return gatherer->call("showCommonSetup", {word, vb::Variant(false)});
  });
  // The picker lives while the template holds its door: the library drops the picker with the last
  // reference to it.
  auto calendar = std::make_shared<std::shared_ptr<com::Dispatch>>();
  app.addMacro("Dayloom_ShowCalendar", [calendar, application](std::vector<vb::Variant>&) {
    if (!*calendar) *calendar = com::CreateObject("DayloomV4.Word_Calendar");
    (*calendar)->call("ShowCalendar", {vb::Variant(word::dispatchOf(*application))});
    return vb::Variant();
  });

  const std::vector<std::pair<const char*, const char*>> entries = {
      {"Tools", "&Show Dayloom"}, {"Tools", "&Insert Dayloom\u2026"}, {"Tools", "Dayloom &Help"}};
  const char* const contextEntry = "&Show XXX in Dayloom      Ctrl+Shift+C";
  try {
    word::CommandBars& bars = app.CommandBars();
    bars("Menu Bar").Controls().Add("Dayloom", true, true);
    for (const auto& [menu, caption] : entries) bars("Menu Bar").Controls()(menu).Controls().Add(caption, false, true);
    for (const char* bar : {"Text", "Lists"}) bars(bar).Controls().Add(contextEntry, false, true);
  } catch (const vb::Error&) {
    // a Word without these bars shows no menus of ours
  }
  app.addMacro("uninstallDayloom", [application, entries, contextEntry](std::vector<vb::Variant>&) {
    word::CommandBars& bars = application->CommandBars();
    auto remove = [](auto&& find) {
      try {
        find().Delete();
      } catch (const vb::Error&) {
        // already gone
      }
    };
    remove([&] { return bars("Menu Bar").Controls()("Dayloom"); });
    for (const auto& [menu, caption] : entries) remove([&] { return bars("Menu Bar").Controls()(menu).Controls()(caption); });
    for (const char* bar : {"Text", "Lists"}) remove([&] { return bars(bar).Controls()(contextEntry); });
    return vb::Variant();
  });
}
