/*
 * Copies build output into the folders the product reads, through one shared helper, installNewer,
 * which walks a single source folder and takes the files a predicate accepts. The exported
 * functions differ in predicate, in target and in how they treat output that was not built: the
 * holiday data must exist, while the others return 0 when their source is missing. Each returns
 * the number of files copied in this run, so a second run over unchanged output reports 0.
 * Failures in the copying itself surface as filesystem exceptions for the caller to catch.
 */
#include "tools/install/Install.h"

#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;

namespace dayloom::install {

namespace {

// Copies the wanted files of `from` that `to` lacks or holds older, so what is rebuilt reaches the prefix.
template <typename Wanted>
int installNewer(const fs::path& from, const fs::path& to, Wanted wanted) {
  fs::create_directories(to);
  int copied = 0;
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file() || !wanted(entry.path())) continue;
    const fs::path target = to / entry.path().filename();
    // An equal time counts as up to date. With a target written at 10:05, a source from 10:00 is
    // skipped and one rebuilt at 10:10 is copied over it.
    if (fs::exists(target) && fs::last_write_time(target) >= entry.last_write_time()) continue;
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    ++copied;
  }
  return copied;
}

}  // namespace

// There is no check for a missing `from` here: the directory iterator throws, so absent holiday
// data stops the run instead of passing as 0. The extension match is case-sensitive.
int installHolidayData(const fs::path& from, const fs::path& to) {
  return installNewer(from, to, [](const fs::path& p) { return p.extension() == ".DAT"; });
}

int installToolbarPictures(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return 0;
  return installNewer(from, to, [](const fs::path& p) { return p.extension() == ".gif"; });
}

int installGanttTemplate(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // Testing the file first also keeps installNewer from creating `to` when there is nothing to put
  // there.
  if (!fs::is_regular_file(from / "gantt.xltx", ec)) return 0;
  return installNewer(from, to, [](const fs::path& p) { return p.filename() == "gantt.xltx"; });
}

int installTrayIcons(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return 0;
  return installNewer(from, to, [](const fs::path& p) { return p.extension() == ".ico"; });
}

namespace {

// An Office file the build generated and the code module beside it, into a start-up folder.
int installOfficeFile(const fs::path& from, const std::string& file, const fs::path& to) {
  std::error_code ec;
  if (!fs::exists(from / file, ec)) return 0;
  return installNewer(from, to, [&](const fs::path& p) {
    const std::string name = p.filename().string();
    return name == file || name == file + ".so";
  });
}

}  // namespace

int installAddinWorkbook(const fs::path& from) { return installOfficeFile(from, "DayloomV4.xlam", installedAddinFolder()); }

int installWordTemplate(const fs::path& from) { return installOfficeFile(from, "Dayloom.dotm", installedWordTemplateFolder()); }

int installHelp(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return 0;
  int copied = 0;
  // Goes one level deep: loose files directly under `from` and folders nested inside a help folder
  // are not copied.
  for (const auto& folder : fs::directory_iterator(from))
    if (folder.is_directory())
      copied += installNewer(folder.path(), to / folder.path().filename(), [](const fs::path&) { return true; });
  return copied;
}

fs::path installedAddinFolder() {
  return win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Excel\\XLSTART"));
}

fs::path installedWordTemplateFolder() {
  return win::windowsToHost(win::expandEnvironmentStrings("%APPDATA%\\Microsoft\\Word\\STARTUP"));
}

fs::path installedHolidayDataFolder() { return win::windowsToHost(win::programFolder() + "\\data"); }

}  // namespace dayloom::install
