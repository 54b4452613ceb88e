#include "platform/word/TemplateCode.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Modules.h"
#include "platform/win/Paths.h"
#include "platform/word/Application.h"

namespace fs = std::filesystem;

namespace word {

fs::path templateCodeFile(const fs::path& templateFile) {
  fs::path code = templateFile;
  code += ".so";
  return code;
}

bool openTemplateCode(Application& app, Document& thisDocument, std::string* error) {
  std::string why;
  const auto done = [&](bool ok) {
    if (error) *error = why;
    return ok;
  };
  fs::path code;
  try {
    code = templateCodeFile(win::windowsToHost(thisDocument.FullName()));
  } catch (const std::exception&) {
    return done(false);  // a template we cannot place on disk has no code beside it
  }
  std::error_code ec;
  if (!fs::exists(code, ec)) return done(false);
  const auto module = win::loadModuleFile(code, &why);
  if (!module) return done(false);
  const auto autoExec = reinterpret_cast<AutoExecProc>(module->procAddress("AutoExec"));
  if (!autoExec) {
    why = module->windowsPath() + " has no AutoExec";
    return done(false);
  }
  try {
    autoExec(app, thisDocument);
  } catch (const vb::Error& e) {
    why = thisDocument.Name() + ": AutoExec failed: " + (e.description().empty() ? vb::errorText(e.number()) : e.description());
    return done(false);
  } catch (const std::exception& e) {
    why = thisDocument.Name() + ": AutoExec failed: " + e.what();
    return done(false);
  }
  return done(true);
}

void loadStartupTemplates(Application& app, std::vector<std::string>* errors) {
  const std::string folder = win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP");
  std::error_code ec;
  const fs::path host = win::windowsToHost(folder);
  if (!fs::is_directory(host, ec)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(host, ec)) {
    const auto ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".dotm" || ext == ".dotx")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    try {
      Document t = app.loadGlobalTemplate(folder + "\\" + file.filename().string());
      std::string why;
      if (!openTemplateCode(app, t, &why) && !why.empty() && errors) errors->push_back(why);
    } catch (const vb::Error& e) {
      if (errors) errors->push_back(file.filename().string() + ": " + e.description());
    }
  }
}

}  // namespace word
