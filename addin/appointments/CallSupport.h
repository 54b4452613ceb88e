#pragma once
// Small helpers the calendar readers share: an error's text for the log, and late-bound member
// access on an automation object.
#include <exception>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace dayloom::calls {

using vb::describe;

inline vb::Variant get(const vb::Variant& object, const char* member, std::vector<vb::Variant> args = {}) {
  return com::CallByName(object, member, com::CallType::Get, std::move(args));
}
inline vb::Variant call(const vb::Variant& object, const char* member, std::vector<vb::Variant> args = {}) {
  return com::CallByName(object, member, com::CallType::Method, std::move(args));
}

}  // namespace dayloom::calls
