/*
 * Installs, refreshes and removes the product in the current prefix. An installation stages the
 * payload beside the program folder, swaps it in by renaming, registers the modules and writes a
 * manifest of what it made. Removal runs the product's own uninstaller first, then works through
 * that manifest: files, then registry keys and folders that are left empty. A refresh copies only
 * files that differ or are newer and adds new ones to the manifest. The manifest lies inside the
 * program folder, so it has to be read before that folder is swapped or emptied.
 */
#include "setup/outer/OuterSetup.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Environment.h"
#include "platform/win/Files.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Process.h"
#include "platform/win/Programs.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Registry.h"
#include "platform/win/VbSettings.h"
#include "setup/outer/DesktopEntry.h"
#include "setup/outer/Manifest.h"
#include "setup/outer/Payload.h"

namespace fs = std::filesystem;

namespace dayloom::outer {
namespace {

constexpr const char* kProductKey = "SOFTWARE\\Korvel Works\\Dayloom V4";
// Registered by install, unregistered by uninstall and registered again by refresh when their file
// was copied. refresh compares these names with the payload's relative targets, so they must be
// spelled exactly as there.
constexpr const char* kModules[] = {"DayloomV4.dll", "ScrollingDayloV3.ocx", "SharedFolderName.dll"};
// PriorUnreg ends 300 ms after its last start; anything much longer is a hang.
constexpr std::chrono::seconds kPriorUnregLimit{60};

// Keys the setup programs may create that an installation takes away again when it made them and
// they are left empty; children before their parents.
struct KeyName {
  win::Hive hive;
  const char* path;
};
// removeEmptyKeys goes through the recorded keys in this order, and a parent only counts as empty
// once its child is gone.
constexpr KeyName kOwnKeys[] = {
    {win::Hive::LocalMachine, kProductKey},
    {win::Hive::LocalMachine, "SOFTWARE\\Korvel Works"},
    {win::Hive::CurrentUser, kProductKey},
    {win::Hive::CurrentUser, "SOFTWARE\\Korvel Works"},
    {win::Hive::CurrentUser, "Software\\VB and VBA Program Settings\\Dayloom"},
    {win::Hive::CurrentUser, "Software\\VB and VBA Program Settings"},
};

std::string keyText(win::Hive hive, std::string_view path) { return std::string(win::hiveName(hive)) + "\\" + std::string(path); }

fs::path programFolderHost() { return win::windowsToHost(win::programFolder()); }

std::string programPath(std::string_view name) { return win::programFolder() + "\\" + std::string(name); }

// True tells the caller to stop; the message has then been written already. Called before anything
// is changed.
bool refuseNonAdmin(std::ostream& out, const char* what) {
  if (!win::isNonAdmin()) return false;
  out << "dayloom-setup: " << what
      << " needs an administrator: the program folder and HKEY_LOCAL_MACHINE belong to the machine "
         "(DAYLOOM_NON_ADMIN is set)\n";
  return true;
}

// Runs one of our programs and waits for it; its exit code, or nullopt when it could not start or
// outlived `limit`.
std::optional<std::uint32_t> runAndWait(const std::string& program, std::vector<std::string> arguments,
                                        std::optional<std::chrono::milliseconds> limit, std::ostream& out) {
  auto& runner = win::processRunner();
  std::uint32_t pid = 0;
  try {
    pid = runner.start(win::Launch{program, std::move(arguments), 1, {}});
  } catch (const vb::Error& e) {
    out << "dayloom-setup: cannot start " << program << ": " << vb::errorText(e) << "\n";
    return std::nullopt;
  }
  // A program that outlives the limit is not ended here, only no longer waited for. Callers see
  // the same nullopt as for one that never started.
  if (!runner.wait(pid, limit)) {
    out << "dayloom-setup: " << win::fileNameOf(program) << " did not end in time; going on without it\n";
    return std::nullopt;
  }
  const auto status = runner.status(pid);
  return status ? std::optional(status->exitCode) : std::nullopt;
}

// The folders from `folder` up that do not exist yet, deepest first.
std::vector<fs::path> missingFolders(fs::path folder) {
  // With /a existing and /a/b/c asked for, the result is /a/b/c, /a/b. The walk stops at the first
  // folder that exists, at the root or at an empty path.
  std::vector<fs::path> missing;
  std::error_code ec;
  for (; !folder.empty() && folder != folder.root_path() && !fs::exists(folder, ec); folder = folder.parent_path())
    missing.push_back(folder);
  return missing;
}

// The missing folders are recorded before they are created, because afterwards they could not be
// told from folders that were there already. Only recorded ones are candidates for removal later.
void createFolders(const fs::path& folder, Manifest& made) {
  for (const auto& f : missingFolders(folder)) made.folders.push_back(f);
  fs::create_directories(folder);
}

// A file of ours outside the program folder, copied so that a crash leaves the old one or the new.
void placeFile(const fs::path& source, const fs::path& target) {
  // The temporary file lies beside the target so that the rename stays within one file system and
  // replaces the target in one step. The process id keeps two runs from writing to the same
  // temporary file.
  fs::path temporary = target;
  temporary += ".dayloom-setup." + std::to_string(::getpid());
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary);
    throw fs::filesystem_error("cannot replace", target, ec);
  }
}

// A missing target counts as outdated. A different size is enough even if the source is older;
// with equal sizes the source must be strictly later. placeFile gives the copy the time of
// copying, not the source's, so an unchanged source is not copied again on the next run.
bool isNewer(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(target, ec)) return true;
  return fs::file_size(source, ec) != fs::file_size(target, ec) || fs::last_write_time(source, ec) > fs::last_write_time(target, ec);
}

// Where the installer helper puts the Office files when it is not there to do it itself: the
// user's start-up folders, as the helper does for an Office that names no folder of its own.
void placeOfficeFilesInstead(const fs::path& programFolder, Manifest& made) {
  // Each Office file goes in together with its ".so" code file, and both are recorded, since no
  // helper run will do it. Folders made on the way are recorded too, so that removal can take them
  // away when empty.
  const std::pair<const char*, const char*> placements[] = {{"DayloomV4.xlam", "%APPDATA%\\Microsoft\\Excel\\XLSTART"},
                                                           {"Dayloom.dotm", "%APPDATA%\\Microsoft\\Word\\STARTUP"}};
  for (const auto& [file, folder] : placements) {
    const fs::path to = win::windowsToHost(win::expandEnvironmentStrings(folder));
    createFolders(to, made);
    for (const std::string& name : {std::string(file), std::string(file) + ".so"}) {
      placeFile(programFolder / name, to / name);
      made.files.push_back(to / name);
    }
  }
}

constexpr const char* kOfficeFiles[] = {"DayloomV4.xlam", "Dayloom.dotm"};

// The files of drive C: outside the program folder whose names `wanted` takes (the start-up folders
// of Excel, Word and each profile, wherever the installer helper put our Office files), by host path.
template <class Wanted>
std::vector<fs::path> filesOutside(const fs::path& programFolder, Wanted wanted) {
  std::vector<fs::path> found;
  std::error_code ec;
  // Folders that may not be read are skipped; any other error ends the walk, and what was found up
  // to then is returned.
  for (auto it = fs::recursive_directory_iterator(win::driveC(), fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // The program folder holds the originals. Without this they would be found as copies of
    // themselves.
    if (it->is_directory() && it->path() == programFolder) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && wanted(it->path())) found.push_back(it->path());
  }
  return found;
}

// Every copy of one of our Office files outside the program folder.
std::vector<fs::path> officeCopies(const fs::path& programFolder) {
  // Matches on the file name alone, in whatever folder it lies, so copies in start-up folders that
  // the manifest does not list are found as well.
  return filesOutside(programFolder, [](const fs::path& path) {
    const std::string name = path.filename().string();
    return std::any_of(std::begin(kOfficeFiles), std::end(kOfficeFiles), [&](const char* f) { return win::sameFileName(name, f); });
  });
}

// Appends to the whole name instead of replacing the extension: "x.xlam" gives "x.xlam.so".
fs::path codeOf(const fs::path& officeFile) {
  fs::path code = officeFile;
  code += ".so";
  return code;
}

// Each copy of an Office file gets the build's newer file and its code beside it: a copy without
// its code opens in the host but offers no command. Returns how many files were copied.
int bringOfficeCopiesUpToDate(const fs::path& programFolder) {
  int copied = 0;
  for (const auto& copy : officeCopies(programFolder)) {
    for (const char* office : kOfficeFiles) {
      if (!win::sameFileName(copy.filename().string(), office)) continue;
      const fs::path source = programFolder / office;
      if (isNewer(source, copy)) {
        placeFile(source, copy);
        ++copied;
      }
      // Checked apart from the Office file itself: a copy that is current may still lack its code,
      // and isNewer is true for a missing target.
      if (isNewer(codeOf(source), codeOf(copy))) {
        placeFile(codeOf(source), codeOf(copy));
        ++copied;
      }
    }
  }
  return copied;
}

// The code left behind by an Office file the uninstaller deleted.
void removeOrphanedCode(const fs::path& programFolder) {
  // stem() drops only the last extension, so "x.xlam.so" is an orphan when no "x.xlam" lies beside
  // it. Code whose Office file is still there stays. The list is complete before the first
  // deletion, so the walk never runs over a tree that is changing.
  const auto orphans = filesOutside(programFolder, [](const fs::path& path) {
    std::error_code ec;
    const std::string name = path.filename().string();
    return std::any_of(std::begin(kOfficeFiles), std::end(kOfficeFiles), [&](const char* office) {
      return win::sameFileName(name, std::string(office) + ".so") && !fs::exists(path.parent_path() / path.stem(), ec);
    });
  });
  std::error_code ec;
  for (const auto& o : orphans) fs::remove(o, ec);
}

// Compares the text of the paths without touching the disk. A folder counts as under itself: /a/b
// against /a/b gives ".", while /a/c against /a/b gives "../c" and is refused.
bool isUnder(const fs::path& path, const fs::path& folder) {
  const auto rel = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

// What a removal may touch: the prefix, and our two desktop entries with the folders above them up to
// their XDG base folder (those are removed only when empty). A manifest that names anything else was
// not written by us.
bool mayRemove(const fs::path& path) {
  std::error_code ec;
  // Links are resolved on both sides, so a path that leads out of the prefix through a link does
  // not count as inside it.
  const fs::path prefix = fs::weakly_canonical(win::prefixLocation(), ec);
  const fs::path canonical = fs::weakly_canonical(path, ec);
  if (!ec && isUnder(canonical, prefix)) return true;
  for (const fs::path& entry : {menuEntryPath(), autostartEntryPath()}) {
    if (path == entry) return true;
    // Two levels up from the entry is the XDG base folder: for ~/.config/autostart/x.desktop it is
    // ~/.config. The test below accepts that folder and the ones between it and the entry, but not
    // their other contents.
    const fs::path base = entry.parent_path().parent_path();
    if (path == base || (isUnder(entry, path) && isUnder(path, base))) return true;
  }
  return false;
}

void removeEmptyKeys(const std::vector<std::string>& keys) {
  auto reg = win::Registry::current();
  for (const auto& name : keys) {
    // The first backslash ends the hive name and the last one separates the key from its parent.
    // "HKEY_CURRENT_USER\A\B" gives the path "A\B", the parent "A" and the key "B"; a path without
    // a backslash has the hive's root as its parent.
    const auto slash = name.find('\\');
    if (slash == std::string::npos) continue;
    const auto hive = win::hiveFromName(name.substr(0, slash), false);
    if (!hive) continue;
    const std::string path = name.substr(slash + 1);
    const auto key = reg->openKey(*hive, path);
    // A key that is already gone, or still holds a subkey or a value, is left alone, whoever put
    // the content there.
    if (!key || !reg->subkeyNames(*key).empty() || !reg->values(*key).empty()) continue;
    const auto cut = path.rfind('\\');
    const auto parent = cut == std::string::npos ? std::optional(reg->root(*hive)) : reg->openKey(*hive, path.substr(0, cut));
    if (!parent) continue;
    try {
      reg->deleteKey(*parent, cut == std::string::npos ? path : path.substr(cut + 1), false);
    } catch (const win::RegistryError&) {
      // a key another process filled meanwhile stays
    }
  }
}

// Sorted by number of path components, the longest first, so a folder is looked at after the
// folders inside it and can have become empty by then. The order in the manifest does not matter.
void removeEmptyFolders(std::vector<fs::path> folders) {
  std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
    return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
  });
  for (const auto& f : folders) {
    std::error_code ec;
    if (mayRemove(f) && fs::is_directory(f, ec) && fs::is_empty(f, ec)) fs::remove(f, ec);
  }
}

// Copies the payload into a new folder beside the program folder and swaps it in. On failure the
// earlier installation is as it was and the text says why.
std::optional<std::string> stageAndSwap(const Payload& payload, const fs::path& programFolder, Manifest& made) {
  const fs::path parent = programFolder.parent_path();
  const std::string name = programFolder.filename().string();
  // Both names are siblings of the program folder, which makes the swap two renames instead of a
  // second copy.
  const fs::path staging = parent / (name + ".new");
  const fs::path old = parent / (name + ".old");
  try {
    createFolders(parent, made);
    // An interrupted run may have left a staging folder; its files must not end up in the new
    // installation.
    fs::remove_all(staging);
    fs::create_directory(staging);
  } catch (const fs::filesystem_error& e) {
    return "the program folder cannot be written: " + e.code().message() + " (" + parent.string() + ")";
  }
  // Until every file is copied only the staging folder is touched, so a failed copy just discards
  // it.
  for (const auto& file : payload.files) {
    std::error_code ec;
    fs::create_directories((staging / file.target).parent_path(), ec);
    if (!ec) fs::copy_file(file.source, staging / file.target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      fs::remove_all(staging, ec);
      return "cannot copy " + file.source.string() + ": " + ec.message();
    }
  }
  std::error_code ec;
  fs::remove_all(old, ec);
  const bool hadOne = fs::exists(programFolder, ec);
  // The earlier folder is moved aside, not deleted, so that it can be moved back if the second
  // rename fails. exists() has reset `ec` by now, so a failure to clear an old leftover does not
  // count by itself.
  if (hadOne) fs::rename(programFolder, old, ec);
  if (!ec) fs::rename(staging, programFolder, ec);
  if (ec) {
    const std::string why = ec.message();
    // Only needed when the first rename worked and the second did not; otherwise the program
    // folder is still in its place.
    if (hadOne && !fs::exists(programFolder)) fs::rename(old, programFolder, ec);
    fs::remove_all(staging, ec);
    return "cannot put the new program folder in place: " + why;
  }
  // The earlier folder goes as a whole, including its manifest and files the payload no longer
  // has.
  fs::remove_all(old, ec);
  made.folders.push_back(programFolder);
  for (const auto& file : payload.files) {
    made.files.push_back(programFolder / file.target);
    // Records each folder above the file inside the program folder once: for a/b/c.txt these are
    // a/b and a. The target is relative, so the loop ends at the empty path.
    for (fs::path f = file.target.parent_path(); !f.empty(); f = f.parent_path()) {
      if (std::find(made.folders.begin(), made.folders.end(), programFolder / f) == made.folders.end())
        made.folders.push_back(programFolder / f);
    }
  }
  return std::nullopt;
}

void writeDesktopEntries(const fs::path& programFolder, Manifest& made) {
  // The launcher shows in the menu; the tray entry is hidden there and runs at session start. Both
  // name programs by host path in the folder just swapped in.
  const std::pair<fs::path, std::string> entries[] = {
      {menuEntryPath(), desktopEntry("Dayloom", "Pick a date from a scrolling calendar", programFolder / "Dayloom.exe", {}, false)},
      {autostartEntryPath(),
       desktopEntry("Dayloom tray", "Today's date in the tray; Ctrl+Shift+C opens the calendar",
                    programFolder / "DayloomV4_SysTray.exe", {"/q", "/c"}, true)}};
  for (const auto& [path, text] : entries) {
    createFolders(path.parent_path(), made);
    win::writeFileAtomically(path, text, win::FileKind::Document);
    made.files.push_back(path);
  }
}

bool reportMissing(const Payload& payload, std::ostream& out) {
  if (payload.missing.empty()) return false;
  out << "dayloom-setup: the build lacks";
  for (const auto& m : payload.missing) out << " " << m;
  out << "; run scripts/build first\n";
  return true;
}

}  // namespace

// The manifest alone decides. refresh relies on this to choose between a full installation and an
// update.
bool isInstalled() {
  std::error_code ec;
  return fs::is_regular_file(manifestPath(), ec);
}

int install(const InstallOptions& options, std::ostream& out) {
  if (refuseNonAdmin(out, "installing")) return kFailed;
  const Payload payload = collectPayload();
  if (reportMissing(payload, out)) return kFailed;
  auto reg = win::Registry::current();
  Manifest made;
  // Looked up before any setup program runs or a value is written: a key that exists now is not
  // ours to remove later.
  for (const auto& k : kOwnKeys)
    if (!reg->openKey(k.hive, k.path)) made.keys.push_back(keyText(k.hive, k.path));

  // The exit code is not used. What stops the installation is the setting, which is read after the
  // check has ended and before any file is touched.
  runAndWait("OfficeBitCheck.exe", {}, std::nullopt, out);
  if (win::GetSetting("Dayloom", "Installer", "doCancel") == "1") {
    out << "dayloom-setup: installation cancelled: an earlier version of Dayloom is still installed\n";
    return kFailed;
  }
  runAndWait("PriorUnreg.exe", {}, kPriorUnregLimit, out);

  const fs::path programFolder = programFolderHost();
  // Has to come before the swap, which discards the folder the manifest lies in.
  const auto previous = readManifest();
  if (const auto why = stageAndSwap(payload, programFolder, made)) {
    out << "dayloom-setup: " << *why << "; the earlier installation is unchanged\n";
    return kFailed;
  }
  // On a reinstallation the keys and folders made the first time already exist and are missing
  // from `made`. Without the merge a later removal would leave them behind.
  if (previous) made.merge(*previous);
  reg->write(win::Hive::LocalMachine, kProductKey, "Directory", win::RegValue::sz(win::programFolder()));

  bool failed = false;
  for (const char* module : kModules) {
    // A module that cannot be registered does not stop the installation; the remaining steps run
    // and only the exit code tells.
    if (const auto code = win::regsvr32({"/s", programPath(module)}); code != win::kRegsvrOk) {
      out << "dayloom-setup: " << module << " could not be registered (regsvr32 " << code << ")\n";
      failed = true;
    }
  }
  writeDesktopEntries(programFolder, made);
  const bool helperBuilt =
      std::find(payload.notBuilt.begin(), payload.notBuilt.end(), "InstallDayloom.exe") == payload.notBuilt.end();
  if (!helperBuilt) placeOfficeFilesInstead(programFolder, made);
  // The manifest lists itself, or its own file would keep the program folder from becoming empty
  // on removal.
  made.files.push_back(manifestPath());
  // Written before the helper starts, so that an installation whose helper fails can still be
  // removed. Office files the helper places are not in it; uninstall finds their leftover code by
  // name.
  writeManifest(made);

  if (helperBuilt) {
    runAndWait(programPath("InstallDayloom.exe"), {options.tray ? "1" : "0"}, std::nullopt, out);
    // Has to follow the helper, which decides where the Office files go; the code files are then
    // put beside them.
    bringOfficeCopiesUpToDate(programFolder);
  } else
    out << "dayloom-setup: InstallDayloom.exe is not built: the add-in and the Word template went into the user's "
           "start-up folders, and the tray program was not started\n";
  for (const auto& n : payload.notBuilt)
    if (n != "InstallDayloom.exe") out << "dayloom-setup: " << n << " is not built and was not installed\n";
  out << "dayloom-setup: installed into " << programFolder.string() << "\n";
  return failed ? kFailed : kDone;
}

int uninstall(std::ostream& out) {
  if (refuseNonAdmin(out, "removing Dayloom")) return kFailed;
  auto reg = win::Registry::current();
  const auto manifest = readManifest();
  // Without a manifest the "Directory" value is still a sign of an installation. With neither
  // there is nothing to remove, and that counts as success.
  if (!manifest && !reg->read(win::Hive::LocalMachine, kProductKey, "Directory")) {
    out << "dayloom-setup: Dayloom is not installed in " << win::prefixLocation().string() << "\n";
    return kDone;
  }
  const fs::path programFolder = programFolderHost();
  bool failed = false;
  bool libraryUnregistered = false;
  std::error_code ec;
  if (fs::exists(programFolder / "UNinstallDayloom.exe", ec)) {
    const auto code = runAndWait(programPath("UNinstallDayloom.exe"), {}, std::nullopt, out);
    // Here 0 means the user cancelled and 1 that the removal was done. Any other code, or none at
    // all, is reported, but the removal goes on.
    if (code && *code == 0) {
      out << "dayloom-setup: removal cancelled; Dayloom stays installed\n";
      return kFailed;
    }
    libraryUnregistered = code.has_value();
    if (!code || *code != 1) {
      out << "dayloom-setup: UNinstallDayloom.exe failed; its log (%TEMP%\\DayloomV4UninstallLog.txt) says what stayed\n";
      failed = true;
    }
  } else {
    out << "dayloom-setup: UNinstallDayloom.exe is not installed: Office's add-in lists and the settings are left as "
           "they are\n";
  }
  for (const char* module : kModules) {
    // Once the uninstaller has run to its end this library is left to it, whatever its exit code.
    // The other modules are unregistered here, before their files are deleted, because regsvr32
    // needs the file.
    if (libraryUnregistered && win::sameFileName(module, "DayloomV4.dll")) continue;
    if (!fs::exists(programFolder / module, ec) || !win::isServerRegistered(programPath(module))) continue;
    if (const auto code = win::regsvr32({"/u", "/s", programPath(module)}); code != win::kRegsvrOk)
      out << "dayloom-setup: " << module << " could not be unregistered (regsvr32 " << code << ")\n";
  }
  if (manifest) {
    // Files go first, since the folders recorded with them are only removed when empty. A file
    // that is already gone is no error.
    for (const auto& f : manifest->files)
      if (mayRemove(f)) fs::remove(f, ec);
  }
  // The pictures and the settings export the product leaves in the user's temporary folder, as a
  // setup package's removal lists them; the logs stay, to tell what the removal did.
  const fs::path temp = win::windowsToHost(win::expandEnvironmentStrings("%TEMP%"));
  for (const char* leftover : {"qvbak.bmp", "qvback07.bmp", "qvbakw.bmp", "daylo_tmp01.reg"}) fs::remove(temp / leftover, ec);
  removeOrphanedCode(programFolder);
  // Must precede removeEmptyKeys: a key that still holds this value would not count as empty.
  if (const auto key = reg->openKey(win::Hive::LocalMachine, kProductKey)) reg->deleteValue(*key, "Directory");
  if (manifest) {
    removeEmptyKeys(manifest->keys);
    removeEmptyFolders(manifest->folders);
  }
  out << "dayloom-setup: removed from " << programFolder.string() << "\n";
  return failed ? kFailed : kDone;
}

int refresh(std::ostream& out) {
  if (!isInstalled()) return install({}, out);
  if (refuseNonAdmin(out, "updating the installation")) return kFailed;
  const Payload payload = collectPayload();
  if (reportMissing(payload, out)) return kFailed;
  const fs::path programFolder = programFolderHost();
  // The file exists, but its header may not match; the update then starts from an empty manifest
  // and records only what it copies.
  Manifest manifest = readManifest().value_or(Manifest{});
  std::error_code ec;
  int copied = 0;
  // Collected during the copying and registered after it, so that each module is registered with
  // all the new files in place. Modules that were not copied are not registered again.
  std::vector<std::string> modules;
  for (const auto& file : payload.files) {
    const fs::path target = programFolder / file.target;
    if (!isNewer(file.source, target)) continue;
    createFolders(target.parent_path(), manifest);
    placeFile(file.source, target);
    if (std::find(manifest.files.begin(), manifest.files.end(), target) == manifest.files.end()) manifest.files.push_back(target);
    for (const char* m : kModules)
      if (file.target == m) modules.push_back(m);
    ++copied;
  }
  for (const auto& m : modules)
    if (win::regsvr32({"/s", programPath(m)}) != win::kRegsvrOk) out << "dayloom-setup: " << m << " could not be registered\n";
  // Comes after the program folder is current, because the copies are compared with the files
  // there, not with the build.
  copied += bringOfficeCopiesUpToDate(programFolder);
  writeManifest(manifest);
  out << "dayloom-setup: " << copied << " files brought up to date in " << programFolder.string() << "\n";
  return kDone;
}

}  // namespace dayloom::outer
