// The template's own module: what runs when Word loads it as a global template. Its macros reach the
// main library by ProgID: "Dayloom_Apply_Customize_Changes" gives the active document the template's
// page background with the text it is given (BackgroundWallPaperWord); "Dayloom_ShowCalendar" opens
// the date picker over Word (Word_Calendar), whose picks go to Word's selection.
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Creation.h"
#include "platform/vb/Convert.h"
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
  // The picker lives while the template holds its door: the library drops the picker with the last
  // reference to it.
  auto calendar = std::make_shared<std::shared_ptr<com::Dispatch>>();
  app.addMacro("Dayloom_ShowCalendar", [calendar, application](std::vector<vb::Variant>&) {
    if (!*calendar) *calendar = com::CreateObject("DayloomV4.Word_Calendar");
    (*calendar)->call("ShowCalendar", {vb::Variant(word::dispatchOf(*application))});
    return vb::Variant();
  });
}
