#include "platform/win/Modules.h"

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/vb/Error.h"
#include "platform/win/EventLog.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/Programs.h"

namespace fs = std::filesystem;

namespace win {

struct ModuleTable {
  std::mutex mutex;
  std::map<fs::path, std::shared_ptr<Module>> byFile;  // canonical path

  static ModuleTable& get() {
    static ModuleTable t;
    return t;
  }
  static std::shared_ptr<Module> make(void* handle, fs::path file, std::string windowsPath) {
    return std::shared_ptr<Module>(new Module(handle, std::move(file), std::move(windowsPath)));
  }
};

namespace {

bool isUnder(const fs::path& file, const fs::path& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const auto rel = file.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

#if defined(__x86_64__)
constexpr Elf64_Half kThisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kThisMachine = EM_AARCH64;
#else
#error "a 64-bit machine the loader knows"
#endif

// Why the file is no module of this machine, or "". The loader maps segments without checking that
// the file holds them, so a truncated module would fault on first touch instead of failing to load.
std::string notAModule(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Elf64_Ehdr header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return "not a module";
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_machine != kThisMachine)
    return "a module of another architecture";
  if (header.e_type != ET_DYN) return "not a loadable module";
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec || header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr) > size)
    return "a damaged module";
  in.seekg(static_cast<std::streamoff>(header.e_phoff));
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) return "a damaged module";
    if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
      return "a truncated module";
  }
  return "";
}

std::shared_ptr<Module> fail(std::string* error, std::string why) {
  logEvent("LoadLibrary", why);
  if (error) *error = std::move(why);
  return nullptr;
}

std::shared_ptr<Module> load(const fs::path& given, std::string windowsPath, std::string* error) {
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(given, ec);
  if (ec || !fs::is_regular_file(file, ec)) return fail(error, "cannot load " + windowsPath + ": the file does not exist");
  // Only what the product installed or built may run in our processes: the registry is no authority
  // on which files those are.
  if (!isUnder(file, prefixRoot()) && !isUnder(file, buildFolder()))
    return fail(error, "cannot load " + windowsPath + ": the file lies outside the prefix and the build folder");
  auto& table = ModuleTable::get();
  std::lock_guard lock(table.mutex);
  if (const auto it = table.byFile.find(file); it != table.byFile.end()) return it->second;
  if (const std::string why = notAModule(file); !why.empty()) return fail(error, "cannot load " + windowsPath + ": " + why);
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return fail(error, "cannot load " + windowsPath + ": " + (why ? why : "not a module"));
  }
  auto module = ModuleTable::make(handle, file, std::move(windowsPath));
  table.byFile.emplace(file, module);
  return module;
}

}  // namespace

Module::Module(void* handle, fs::path file, std::string windowsPath)
    : handle_(handle), file_(std::move(file)), windowsPath_(std::move(windowsPath)) {}

Module::~Module() {
  if (handle_) ::dlclose(handle_);
}

void* Module::procAddress(const char* name) const { return ::dlsym(handle_, name); }

std::optional<fs::path> moduleFile(std::string_view windowsPath) {
  try {
    const fs::path installed = windowsToHost(windowsPath);
    std::error_code ec;
    if (fs::is_regular_file(installed, ec)) return installed;
  } catch (const std::exception&) {
    // a path we do not map names no installed copy; the build's output may still serve
  }
  return builtModule(fileNameOf(windowsPath));
}

std::shared_ptr<Module> LoadLibrary(std::string_view windowsPath, std::string* error) {
  const auto file = moduleFile(windowsPath);
  if (!file) return fail(error, "cannot load " + std::string(windowsPath) + ": the file does not exist");
  return load(*file, std::string(windowsPath), error);
}

std::shared_ptr<Module> loadModuleFile(const fs::path& file, std::string* error) {
  std::string windowsPath;
  try {
    windowsPath = hostToWindows(fs::absolute(file));
  } catch (const std::exception&) {
    windowsPath = file.string();
  }
  return load(file, std::move(windowsPath), error);
}

std::shared_ptr<Module> moduleContaining(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return nullptr;
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(info.dli_fname, ec);
  auto& table = ModuleTable::get();
  std::lock_guard lock(table.mutex);
  const auto it = table.byFile.find(file);
  return it == table.byFile.end() ? nullptr : it->second;
}

std::string GetModuleFileName(const void* address) {
  const auto module = moduleContaining(address);
  return module ? module->windowsPath() : std::string();
}

void FreeLibrary(const std::shared_ptr<Module>& module) {
  if (!module) return;
  auto& table = ModuleTable::get();
  std::lock_guard lock(table.mutex);
  if (const auto it = table.byFile.find(module->file()); it != table.byFile.end() && it->second == module)
    table.byFile.erase(it);
}

bool isModuleLoaded(const fs::path& file) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(file, ec);
  auto& table = ModuleTable::get();
  std::lock_guard lock(table.mutex);
  return table.byFile.count(canonical) > 0;
}

fs::path documentCodeFile(const fs::path& documentFile) {
  fs::path code = documentFile;
  code += ".so";
  return code;
}

bool runDocumentCode(std::string_view documentWindowsPath, std::string_view documentName, const char* entryPoint,
                     const std::function<void(void*)>& run, std::string* error) {
  std::string why;
  const auto done = [&](bool ok) {
    if (error) *error = why;
    return ok;
  };
  fs::path code;
  try {
    code = documentCodeFile(windowsToHost(documentWindowsPath));
  } catch (const std::exception&) {
    return done(false);  // a document we cannot place on disk has no code beside it
  }
  std::error_code ec;
  if (!fs::exists(code, ec)) return done(false);
  const auto module = loadModuleFile(code, &why);
  if (!module) return done(false);
  void* entry = module->procAddress(entryPoint);
  if (!entry) {
    why = module->windowsPath() + " has no " + entryPoint;
    return done(false);
  }
  try {
    run(entry);
  } catch (const vb::Error& e) {
    why = std::string(documentName) + ": " + entryPoint + " failed: " +
          vb::errorText(e);
    return done(false);
  } catch (const std::exception& e) {
    why = std::string(documentName) + ": " + entryPoint + " failed: " + e.what();
    return done(false);
  }
  return done(true);
}

std::vector<fs::path> startupFolderFiles(std::string_view windowsFolder, const std::vector<std::string>& extensions) {
  std::vector<fs::path> files;
  std::error_code ec;
  fs::path host;
  try {
    host = windowsToHost(windowsFolder);
  } catch (const std::exception&) {
    return files;
  }
  if (!fs::is_directory(host, ec)) return files;
  for (const auto& entry : fs::directory_iterator(host, ec)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace win
