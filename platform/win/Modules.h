#pragma once
// LoadLibrary, GetProcAddress, FreeLibrary and GetModuleFileName over the system's loader. A module is
// named by its Windows path, as the registry names in-process servers; the file that loads is an
// installed copy under the prefix, else the build's output of one of our modules of that file name.
// The path is never searched for, and a file outside the prefix and the build folder never loads.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class Module {
 public:
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const std::filesystem::path& file() const { return file_; }
  // The Windows path the module was loaded under.
  const std::string& windowsPath() const { return windowsPath_; }
  // The address of an exported symbol, or nullptr.
  void* procAddress(const char* name) const;

 private:
  friend struct ModuleTable;
  Module(void* handle, std::filesystem::path file, std::string windowsPath);
  void* handle_;
  std::filesystem::path file_;
  std::string windowsPath_;
};

// The file a module's Windows path loads from (see above); nullopt when there is none.
std::optional<std::filesystem::path> moduleFile(std::string_view windowsPath);

// Loads the module once per process: a second call for the same file gives the same module. nullptr
// when it cannot load (missing, outside the trusted folders, not a module of this machine); *error
// then says why, naming the file.
std::shared_ptr<Module> LoadLibrary(std::string_view windowsPath, std::string* error = nullptr);
// The same for a file the caller found itself (the code beside a workbook in a trusted folder).
std::shared_ptr<Module> loadModuleFile(const std::filesystem::path& file, std::string* error = nullptr);

// The loaded module that holds this address; nullptr when none of ours does.
std::shared_ptr<Module> moduleContaining(const void* address);
// GetModuleFileName: the Windows path of the module that holds the address ("" when none).
std::string GetModuleFileName(const void* address);

// Forgets the module; its file is unloaded once the last holder lets go.
void FreeLibrary(const std::shared_ptr<Module>& module);
bool isModuleLoaded(const std::filesystem::path& file);

// The code of a document (a workbook, a template), as Office runs a document's macro project: the
// module beside its file ("DayloomV4.xlam" → "DayloomV4.xlam.so").
std::filesystem::path documentCodeFile(const std::filesystem::path& documentFile);

// Loads the code beside a document and hands the address of its entry point to `run`. False, with
// *error saying why, when the code does not load, lacks the entry point or `run` fails; a document
// without code gives false with an empty *error.
bool runDocumentCode(std::string_view documentWindowsPath, std::string_view documentName, const char* entryPoint,
                     const std::function<void(void* entry)>& run, std::string* error = nullptr);

// The files of a start-up folder (a Windows path) with one of the extensions (".xlam" …), in name
// order; none when the folder does not exist.
std::vector<std::filesystem::path> startupFolderFiles(std::string_view windowsFolder, const std::vector<std::string>& extensions);

}  // namespace win
