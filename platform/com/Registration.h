#pragma once
// In-process COM servers: a library (DayloomV4.dll, SharedFolderName.dll ...) declares its classes,
// registers them in HKEY_CLASSES_ROOT of the prefix's registry with DllRegisterServer, removes them
// with DllUnregisterServer, and hands out class factories for them. A library is a module of its own
// (InprocServer.h) or, for tests and programs that carry their classes, linked in: loadLibrary then
// makes its classes creatable in this process (by CLSID, see Creation.h) and offers its registration
// to regsvr32.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"

namespace com {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

using Factory = std::function<std::shared_ptr<Dispatch>()>;

// One creatable class of a library.
struct CoClass {
  std::string name;    // "Holiday"
  std::string progId;  // "DayloomV4.Holiday"
  std::string clsid;   // "{8A1F...}", braces included
  Factory create;
};

class ServerLibrary;

// The class object of one class (IClassFactory).
class ClassFactory {
 public:
  ClassFactory(std::shared_ptr<const ServerLibrary> library, const CoClass& coClass);
  std::shared_ptr<Dispatch> CreateInstance();
  const std::string& clsid() const { return clsid_; }

 private:
  std::shared_ptr<const ServerLibrary> library_;
  std::string clsid_;
  Factory create_;
};

class ServerLibrary : public std::enable_shared_from_this<ServerLibrary> {
 public:
  // fileName: the library's Windows file name, "DayloomV4.dll".
  ServerLibrary(std::string fileName, std::vector<CoClass> classes);

  const std::string& fileName() const { return fileName_; }
  const std::vector<CoClass>& classes() const { return classes_; }
  // Where the library lies when no path is given: the program folder.
  std::string defaultPath() const;

  // Writes, in one registry transaction, for each class: HKCR\<ProgID> with its CLSID, and
  // HKCR\CLSID\{clsid} with its ProgID and InprocServer32 = the library's path (ThreadingModel
  // Apartment). A user who may not write the machine's classes registers them for himself (the
  // registry's rule). SELFREG_E_CLASS when the registry fails.
  HRESULT DllRegisterServer(const std::string& libraryPath) const;
  HRESULT DllRegisterServer() const { return DllRegisterServer(defaultPath()); }
  // Removes those keys, the machine's and the user's (missing ones are no failure); SELFREG_E_CLASS
  // when some may not be removed (a non-administrator and a machine-wide registration).
  HRESULT DllUnregisterServer() const;
  // The class object of one of its classes; CLASS_E_CLASSNOTAVAILABLE for any other CLSID.
  HRESULT DllGetClassObject(std::string_view clsid, std::shared_ptr<ClassFactory>& factory) const;
  // S_OK when none of the objects it created is still alive, else S_FALSE.
  HRESULT DllCanUnloadNow() const;

 private:
  friend class ClassFactory;
  void track(const std::shared_ptr<Dispatch>& object) const;

  std::string fileName_;
  std::vector<CoClass> classes_;
  mutable std::mutex mutex_;
  mutable std::vector<std::weak_ptr<Dispatch>> instances_;
};

// Loads a library into this process: its classes become creatable here (by CLSID), and regsvr32
// finds its registration under its file name. Loading it again replaces the earlier one.
void loadLibrary(const std::shared_ptr<ServerLibrary>& library);
// The loaded library with this file name (without regard to case); nullptr when none.
std::shared_ptr<ServerLibrary> findLibrary(std::string_view fileName);
// The class factory for a CLSID among the loaded libraries, with the file name of the library that
// serves it; nullptr when no loaded library has the class.
std::shared_ptr<ClassFactory> findClassFactory(std::string_view clsid, std::string* libraryFileName = nullptr);

// "{8a1f...}" and "8A1F..." both give "{8A1F...}": the form CLSIDs are compared in.
std::string normalizeClsid(std::string_view clsid);

}  // namespace com
