#pragma once
// The running object table: objects registered as the running instance of their class (an Office
// application, an entry class a program keeps). Within a process GetActiveObject hands out the object
// itself. Our objects cannot cross into another process, but each registration is also published in
// the prefix (<prefix>/run/objects), so another of our processes learns whether one runs, and where.
// A class is named by its ProgID (resolved through the registry) or by "{CLSID}".
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/com/Dispatch.h"
#include "platform/com/Registration.h"

namespace com {

using RotCookie = std::uint32_t;  // 0 is no registration

// Registers an object as running; the table keeps it alive until revoked. 0 when the class is not
// registered.
RotCookie RegisterActiveObject(std::shared_ptr<Dispatch> object, std::string_view classId);
// S_OK, or E_FAIL for a cookie that is not registered.
HRESULT RevokeActiveObject(RotCookie cookie);

// The running object of the class in this process (the first registered); nullptr when none.
std::shared_ptr<Dispatch> GetActiveObject(std::string_view classId);

// The pid of another of our processes that has an object of the class registered as running (the
// longest running one); nullopt when none has.
std::optional<std::uint32_t> runningInOtherProcess(std::string_view classId);

// Registers an object for the lifetime of this value.
class ActiveObjectRegistration {
 public:
  ActiveObjectRegistration(std::shared_ptr<Dispatch> object, std::string_view classId)
      : cookie_(RegisterActiveObject(std::move(object), classId)) {}
  ~ActiveObjectRegistration() {
    if (cookie_) RevokeActiveObject(cookie_);
  }
  ActiveObjectRegistration(const ActiveObjectRegistration&) = delete;
  ActiveObjectRegistration& operator=(const ActiveObjectRegistration&) = delete;
  explicit operator bool() const { return cookie_ != 0; }

 private:
  RotCookie cookie_;
};

}  // namespace com
