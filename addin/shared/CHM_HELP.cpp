#include "addin/shared/CHM_HELP.h"

#include <memory>
#include <vector>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Files.h"
#include "platform/win/HelpViewer.h"
#include "platform/win/Process.h"

namespace dayloom {

namespace {

void tellHelpMissing(const std::string& file, const std::string& why) {
  WriteLog("Help could not be shown (" + why + "): " + file, "DayloomHelp");
  vb::resumeNext([&] {
    vb::Array prompt(0, 3);
    prompt(0) = vb::Variant("The help file could not be opened:\n" + file);
    prompt(1) = vb::Variant("No se pudo abrir el archivo de ayuda:\n" + file);
    prompt(2) = vb::Variant("Não foi possível abrir o arquivo de ajuda:\n" + file);
    prompt(3) = vb::Variant("Impossible d'ouvrir le fichier d'aide :\n" + file);
    MsgBoxLang(vb::Variant(std::move(prompt)), 48 /* exclamation */, vb::Variant("Dayloom"));
  });
}

}  // namespace

std::string CHM_HELP::helpFilePath() {
  const int language = GetUILanguage();
  const bool spanishFile = language == UILanguage_Spanish || language == UILanguage_Portuguese;
  return win::AppPath("DayloomV4") + (spanishFile ? "\\Dayloom-Ayuda.chm" : "\\DayloomHelp.chm");
}

void CHM_HELP::DayloomHelp(const vb::Variant& /*parentObj*/, std::int32_t id) {
  std::string file;
  try {
    file = helpFilePath();
    // The viewer takes its arguments one by one, so a folder with blanks stays one path.
    std::vector<std::string> arguments;
    if (id != 0) arguments = {"-mapid", std::to_string(id)};
    arguments.push_back("ms-its:" + file);
    if (!win::helpPage(arguments)) {
      tellHelpMissing(file, "no help pages");
      return;
    }
    win::processRunner().start(win::Launch{"HH.EXE", arguments, 1, {}});
  } catch (const vb::Error& e) {
    tellHelpMissing(file, e.description());
  } catch (const std::exception& e) {
    tellHelpMissing(file, e.what());
  }
}

CHM_HELPDispatch::CHM_HELPDispatch() : AutomationObject("CHM_HELP") {
  method("DayloomHelp", [this](com::Args& a) {
    const std::int32_t id = a.has(1) ? vb::CLng(a[1]) : 0;
    help_.DayloomHelp(a.value(0, vb::Variant()), id);
    return vb::Variant();
  });
  method("Force_Close_Help", [this](com::Args&) {
    help_.Force_Close_Help();
    return vb::Variant();
  });
}

com::CoClass ChmHelpCoClass() {
  return {"CHM_HELP", kChmHelpProgId, kChmHelpClsid, [] { return std::make_shared<CHM_HELPDispatch>(); }};
}

}  // namespace dayloom
