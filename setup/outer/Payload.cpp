/*
 * Turns the build folder into a list of copies, each with a source in the build and a target
 * relative to the program folder; the copying itself is left to the caller. A program, module or
 * Office file that is not found goes by name into notBuilt or missing, so one call reports the
 * gaps together. Platform libraries, data, pictures and help pages are taken as found, and an
 * absent folder adds nothing and reports nothing. Whatever comes from a folder listing is sorted
 * first, as the order of a directory walk is unspecified.
 */
#include "setup/outer/Payload.h"

#include <algorithm>
#include <system_error>

#include "platform/win/FileNameMatch.h"
#include "platform/win/Programs.h"

namespace fs = std::filesystem;

namespace dayloom::outer {
namespace {

// The helpers that place the Office files and take them away again arrive in builds of their own;
// without them the rest still installs.
bool isOptional(const std::string& program) {
  return win::sameFileName(program, "InstallDayloom.exe") || win::sameFileName(program, "UNinstallDayloom.exe");
}

// Looks only at the files directly in `from`, not in its subfolders. An empty `to` puts a file
// into the program folder itself, because an empty path joined with a name is just the name.
template <typename Wanted>
void addFolder(Payload& payload, const fs::path& from, const fs::path& to, Wanted wanted) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return;
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(from, ec))
    if (entry.is_regular_file() && wanted(entry.path())) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  for (const auto& f : found) payload.files.push_back({f, to / f.filename()});
}

void addRequired(Payload& payload, const fs::path& source, const fs::path& target) {
  std::error_code ec;
  if (fs::is_regular_file(source, ec))
    payload.files.push_back({source, target});
  else
    payload.missing.push_back(target.string());
}

}  // namespace

const std::vector<std::string>& productPrograms() {
  static const std::vector<std::string> programs{"Dayloom.exe",    "DayloomV4_SysTray.exe", "InstallDayloom.exe",
                                                 "UNinstallDayloom.exe", "OfficeBitCheck.exe", "PriorUnreg.exe",
                                                 "OfficeRunCheck.exe"};
  return programs;
}

Payload collectPayload() {
  Payload payload;
  const fs::path build = win::buildFolder();
  // Without a build folder every later lookup would fail too, so one entry stands for them all.
  if (build.empty()) {
    payload.missing.push_back("the build folder");
    return payload;
  }
  for (const auto& name : productPrograms()) {
    const auto binary = win::programBinary(name);
    if (binary)
      payload.files.push_back({*binary, name});
    else if (isOptional(name))
      payload.notBuilt.push_back(name);
    else
      payload.missing.push_back(name);
  }
  for (const char* name : {"DayloomV4.dll", "ScrollingDayloV3.ocx", "SharedFolderName.dll"}) {
    if (const auto module = win::builtModule(name))
      payload.files.push_back({*module, name});
    else
      payload.missing.push_back(name);
  }
  // The platform layers each program and module links: found beside them in the program folder.
  std::error_code ec;
  std::vector<fs::path> libraries;
  // An error, such as a platform folder that does not exist, ends the walk without throwing;
  // libraries found up to then are kept.
  for (auto it = fs::recursive_directory_iterator(build / "platform", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.starts_with("lib") && name.ends_with(".so")) libraries.push_back(it->path());
  }
  std::sort(libraries.begin(), libraries.end());
  // Only the file name is kept, so libraries from nested build folders all land flat beside the
  // programs.
  for (const auto& l : libraries) payload.files.push_back({l, l.filename()});

  for (const char* office : {"xlam/DayloomV4.xlam", "dotm/Dayloom.dotm"}) {
    const fs::path file = build / "office" / office;
    addRequired(payload, file, file.filename());
    fs::path code = file;
    // Appends to the whole name: Dayloom.dotm gives Dayloom.dotm.so, where replacing the extension
    // would give Dayloom.so.
    code += ".so";
    addRequired(payload, code, code.filename());
  }
  addFolder(payload, build / "data", "data", [](const fs::path& p) { return p.extension() == ".DAT"; });
  // A second pass over the same folder, since this template belongs in the program folder and not
  // in its data folder.
  addFolder(payload, build / "data", "", [](const fs::path& p) { return p.filename() == "gantt.xltx"; });
  addFolder(payload, build / "icons", "", [](const fs::path& p) { return p.extension() == ".gif"; });
  addFolder(payload, build / "icons" / "tray", "icons", [](const fs::path& p) { return p.extension() == ".ico"; });
  if (fs::is_directory(build / "help", ec)) {
    std::vector<fs::path> pages;
    for (auto it = fs::recursive_directory_iterator(build / "help", ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file()) pages.push_back(it->path());
    std::sort(pages.begin(), pages.end());
    // Help pages keep their subfolders but lose the leading "help": help/a/b.htm is placed as
    // a/b.htm.
    for (const auto& p : pages) payload.files.push_back({p, p.lexically_relative(build / "help")});
  }
  return payload;
}

}  // namespace dayloom::outer
