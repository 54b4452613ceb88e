#include "platform/com/Registration.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/win/FileNameMatch.h"
#include "platform/win/Files.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Registry.h"

namespace com {
namespace {

struct LoadedLibraries {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<ServerLibrary>> byFileName;  // folded
  std::map<std::string, std::shared_ptr<ServerLibrary>> byClsid;     // normalized
};

LoadedLibraries& loaded() {
  static LoadedLibraries l;
  return l;
}

// Classes live in the machine's classes and, for a user who registered without the right to write
// those, in the user's own; both go.
void deleteTree(win::Registry& reg, const std::string& path) {
  std::vector<win::KeyId> parents{reg.root(win::Hive::ClassesRoot)};
  if (const auto userClasses = reg.openKey(win::Hive::CurrentUser, "Software\\Classes")) parents.push_back(*userClasses);
  for (const win::KeyId parent : parents) {
    try {
      reg.deleteKey(parent, path, true);
    } catch (const win::RegistryError& e) {
      if (e.code() != win::ERROR_FILE_NOT_FOUND) throw;
    }
  }
}

}  // namespace

std::string normalizeClsid(std::string_view clsid) {
  std::string s(clsid);
  if (!s.starts_with("{")) s = "{" + s;
  if (!s.ends_with("}")) s += "}";
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

ClassFactory::ClassFactory(std::shared_ptr<const ServerLibrary> library, const CoClass& coClass)
    : library_(std::move(library)), clsid_(normalizeClsid(coClass.clsid)), create_(coClass.create) {}

std::shared_ptr<Dispatch> ClassFactory::CreateInstance() {
  auto object = create_();
  if (object) library_->track(object);
  return object;
}

ServerLibrary::ServerLibrary(std::string fileName, std::vector<CoClass> classes)
    : fileName_(std::move(fileName)), classes_(std::move(classes)) {}

std::string ServerLibrary::defaultPath() const { return win::programFolder() + "\\" + fileName_; }

HRESULT ServerLibrary::DllRegisterServer(const std::string& libraryPath) const {
  try {
    auto reg = win::Registry::current();
    win::Registry::Transaction tx(*reg);
    for (const auto& c : classes_) {
      const std::string clsid = normalizeClsid(c.clsid);
      reg->setValue(reg->createKey(win::Hive::ClassesRoot, c.progId), "", win::RegValue::sz(c.progId));
      reg->setValue(reg->createKey(win::Hive::ClassesRoot, c.progId + "\\CLSID"), "", win::RegValue::sz(clsid));
      const std::string key = "CLSID\\" + clsid;
      reg->setValue(reg->createKey(win::Hive::ClassesRoot, key), "", win::RegValue::sz(c.progId));
      reg->setValue(reg->createKey(win::Hive::ClassesRoot, key + "\\ProgID"), "", win::RegValue::sz(c.progId));
      const win::KeyId server = reg->createKey(win::Hive::ClassesRoot, key + "\\InprocServer32");
      reg->setValue(server, "", win::RegValue::sz(libraryPath));
      reg->setValue(server, "ThreadingModel", win::RegValue::sz("Apartment"));
    }
    tx.commit();
    return S_OK;
  } catch (const std::exception&) {
    return SELFREG_E_CLASS;
  }
}

HRESULT ServerLibrary::DllUnregisterServer() const {
  try {
    auto reg = win::Registry::current();
    win::Registry::Transaction tx(*reg);
    for (const auto& c : classes_) {
      deleteTree(*reg, c.progId);
      deleteTree(*reg, "CLSID\\" + normalizeClsid(c.clsid));
    }
    tx.commit();
    return S_OK;
  } catch (const std::exception&) {
    return SELFREG_E_CLASS;
  }
}

HRESULT ServerLibrary::DllGetClassObject(std::string_view clsid, std::shared_ptr<ClassFactory>& factory) const {
  const std::string wanted = normalizeClsid(clsid);
  for (const auto& c : classes_) {
    if (normalizeClsid(c.clsid) != wanted) continue;
    factory = std::make_shared<ClassFactory>(shared_from_this(), c);
    return S_OK;
  }
  factory.reset();
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerLibrary::DllCanUnloadNow() const {
  std::lock_guard lock(mutex_);
  std::erase_if(instances_, [](const auto& w) { return w.expired(); });
  return instances_.empty() ? S_OK : S_FALSE;
}

void ServerLibrary::track(const std::shared_ptr<Dispatch>& object) const {
  std::lock_guard lock(mutex_);
  std::erase_if(instances_, [](const auto& w) { return w.expired(); });
  instances_.push_back(object);
}

void loadLibrary(const std::shared_ptr<ServerLibrary>& library) {
  {
    auto& l = loaded();
    std::lock_guard lock(l.mutex);
    const std::string key = win::foldFileName(library->fileName());
    if (const auto old = l.byFileName.find(key); old != l.byFileName.end())
      for (const auto& c : old->second->classes()) l.byClsid.erase(normalizeClsid(c.clsid));
    l.byFileName[key] = library;
    for (const auto& c : library->classes()) l.byClsid[normalizeClsid(c.clsid)] = library;
  }
  std::weak_ptr<ServerLibrary> weak = library;
  win::offerServerRegistration(
      library->fileName(),
      {[weak](const std::string& path) {
         const auto lib = weak.lock();
         return lib ? lib->DllRegisterServer(path) : E_FAIL;
       },
       [weak](const std::string&) {
         const auto lib = weak.lock();
         return lib ? lib->DllUnregisterServer() : E_FAIL;
       }});
}

std::shared_ptr<ServerLibrary> findLibrary(std::string_view fileName) {
  auto& l = loaded();
  std::lock_guard lock(l.mutex);
  const auto it = l.byFileName.find(win::foldFileName(fileName));
  return it == l.byFileName.end() ? nullptr : it->second;
}

std::shared_ptr<ClassFactory> findClassFactory(std::string_view clsid, std::string* libraryFileName) {
  std::shared_ptr<ServerLibrary> library;
  {
    auto& l = loaded();
    std::lock_guard lock(l.mutex);
    const auto it = l.byClsid.find(normalizeClsid(clsid));
    if (it == l.byClsid.end()) return nullptr;
    library = it->second;
  }
  std::shared_ptr<ClassFactory> factory;
  if (library->DllGetClassObject(clsid, factory) != S_OK) return nullptr;
  if (libraryFileName) *libraryFileName = library->fileName();
  return factory;
}

}  // namespace com
