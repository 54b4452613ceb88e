/*
 * Runs the native code that belongs to Word templates, handing its entry point the application and
 * the template's document. At start-up each template is loaded first and its code run second; a
 * vb::Error from one is noted and the next still gets its turn.
 */
#include "platform/word/TemplateCode.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Modules.h"
#include "platform/win/Paths.h"
#include "platform/word/Application.h"

namespace word {

bool openTemplateCode(Application& app, Document& thisDocument, std::string* error) {
  return win::runDocumentCode(
      thisDocument.FullName(), thisDocument.Name(), "AutoExec",
      [&](void* entry) { reinterpret_cast<AutoExecProc>(entry)(app, thisDocument); }, error);
}

void loadStartupTemplates(Application& app, std::vector<std::string>* errors) {
  const std::string folder = win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP");
  for (const auto& file : win::startupFolderFiles(folder, {".dotm", ".dotx"})) {
    try {
      Document t = app.loadGlobalTemplate(folder + "\\" + file.filename().string());
      std::string why;
      // An empty reason means a template without code, which is no error.
      if (!openTemplateCode(app, t, &why) && !why.empty() && errors) errors->push_back(why);
    } catch (const vb::Error& e) {
      if (errors) errors->push_back(file.filename().string() + ": " + e.description());
    }
  }
}

}  // namespace word
