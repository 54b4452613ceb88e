#pragma once
// Creating and binding to objects by ProgID, through the registry as Windows does:
// ProgID → HKCR\<ProgID>\CLSID → HKCR\CLSID\{clsid}\InprocServer32 (or LocalServer32) → the server:
// a library linked into this process (Registration.h) or a module loaded from its file
// (InprocServer.h). A class whose registration, file or module is missing or broken cannot be
// created: error 429, "ActiveX component can't create object".
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace com {

// VB's "File name or class name not found during Automation operation".
inline constexpr int kClassNameNotFound = 432;

// The CLSID registered for a ProgID, following CurVer from a version-independent ProgID; nullopt
// when it is not registered.
std::optional<std::string> CLSIDFromProgID(std::string_view progId);

// The server registered for a CLSID: the Windows path of its library (InprocServer32) or program
// (LocalServer32, without its arguments); nullopt when none is.
std::optional<std::string> serverOf(std::string_view clsid);

// VB's CreateObject (and CoCreateInstance of a ProgID's class): a new object, or error 429.
std::shared_ptr<Dispatch> CreateObject(std::string_view progId);

// VB's GetObject. Without a path: the running object of the class (RunningObjectTable.h), error 429
// when there is none. With an empty path: a new object, as CreateObject. With a path: error 432, as
// we bind to no files or monikers through COM.
std::shared_ptr<Dispatch> GetObject(std::optional<std::string_view> pathName, std::optional<std::string_view> className);

}  // namespace com
