#include "platform/com/Creation.h"

#include "platform/com/InprocServer.h"
#include "platform/com/Registration.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/vb/Error.h"
#include "platform/win/CommandLine.h"
#include "platform/win/EventLog.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Programs.h"
#include "platform/win/Registry.h"

namespace com {
namespace {

std::optional<std::string> readDefault(const std::string& path) {
  try {
    const auto v = win::Registry::current()->read(win::Hive::ClassesRoot, path, "");
    if (!v) return std::nullopt;
    std::string text = v->text();
    if (text.empty()) return std::nullopt;
    return text;
  } catch (const std::exception&) {
    return std::nullopt;  // an unreadable registry registers nothing
  }
}

}  // namespace

std::optional<std::string> CLSIDFromProgID(std::string_view progId) {
  if (progId.empty() || progId.find('\\') != std::string_view::npos) return std::nullopt;
  const std::string id(progId);
  if (auto clsid = readDefault(id + "\\CLSID")) return normalizeClsid(*clsid);
  const auto current = readDefault(id + "\\CurVer");
  if (!current || current->find('\\') != std::string::npos) return std::nullopt;
  if (auto clsid = readDefault(*current + "\\CLSID")) return normalizeClsid(*clsid);
  return std::nullopt;
}

std::optional<std::string> serverOf(std::string_view clsid) {
  const std::string key = "CLSID\\" + normalizeClsid(clsid);
  if (auto library = readDefault(key + "\\InprocServer32")) return library;
  if (auto program = readDefault(key + "\\LocalServer32")) {
    const auto parts = win::splitCommandLine(*program);
    if (!parts.empty() && !parts.front().empty()) return parts.front();
  }
  return std::nullopt;
}

std::shared_ptr<Dispatch> CreateObject(std::string_view progId) {
  const auto clsid = CLSIDFromProgID(progId);
  if (!clsid) vb::raise(vb::err::CantCreateObject);
  const auto server = serverOf(*clsid);
  if (!server) vb::raise(vb::err::CantCreateObject);
  // A library linked into this program serves its classes when the registration names its file, as
  // Windows reuses a library already loaded; any other server is loaded from the file named.
  std::string libraryFile;
  auto factory = findClassFactory(*clsid, &libraryFile);
  if (!factory || !win::sameFileName(win::fileNameOf(*server), libraryFile)) factory = getClassObjectFromModule(*server, *clsid);
  if (!factory) vb::raise(vb::err::CantCreateObject);
  std::shared_ptr<Dispatch> object;
  try {
    object = factory->CreateInstance();
  } catch (const std::exception& e) {
    win::logEvent("CoCreateInstance", std::string(progId) + " from " + *server + " failed: " + e.what());
  }
  if (!object) vb::raise(vb::err::CantCreateObject);
  return object;
}

std::shared_ptr<Dispatch> GetObject(std::optional<std::string_view> pathName, std::optional<std::string_view> className) {
  if (pathName && !pathName->empty()) vb::raise(kClassNameNotFound);
  if (!className) vb::raise(vb::err::ArgumentNotOptional);
  if (pathName) return CreateObject(*className);
  auto running = GetActiveObject(*className);
  if (!running) vb::raise(vb::err::CantCreateObject);
  return running;
}

}  // namespace com
