#include "platform/com/AutomationObject.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/vb/Error.h"

namespace com {
namespace {

// VB's "Wrong number of arguments or invalid property assignment".
constexpr int kInvalidPropertyAssignment = 450;

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

AutomationObject::AutomationObject(std::string typeName) : typeName_(std::move(typeName)) {}

AutomationObject::Member& AutomationObject::add(std::string name, std::optional<DispId> id) {
  for (const auto& m : members_)
    if (sameName(m.name, name)) throw std::logic_error("member declared twice: " + typeName_ + "." + name);
  Member m;
  m.id = id.value_or(kFirstMemberDispId + static_cast<DispId>(members_.size()));
  for (const auto& other : members_)
    if (other.id == m.id) throw std::logic_error("dispatch id used twice in " + typeName_);
  m.name = std::move(name);
  members_.push_back(std::move(m));
  return members_.back();
}

void AutomationObject::method(std::string name, Method fn, std::optional<DispId> id) {
  add(std::move(name), id).method = std::move(fn);
}

void AutomationObject::property(std::string name, Getter get, Putter let, Putter set, std::optional<DispId> id) {
  Member& m = add(std::move(name), id);
  m.get = std::move(get);
  m.let = std::move(let);
  m.set = std::move(set);
}

DispId AutomationObject::dispIdOf(std::string_view name) const {
  for (const auto& m : members_)
    if (sameName(m.name, name)) return m.id;
  return DISPID_UNKNOWN;
}

std::vector<std::string> AutomationObject::memberNames() const {
  std::vector<std::string> names;
  for (const auto& m : members_) names.push_back(m.name);
  return names;
}

vb::Variant AutomationObject::invoke(DispId id, CallType type, std::span<vb::Variant> args) {
  const auto it = std::find_if(members_.begin(), members_.end(), [&](const Member& m) { return m.id == id; });
  if (it == members_.end()) vb::raise(vb::err::ObjectDoesntSupport);
  const Member& m = *it;
  switch (type) {
    case CallType::Method:
    case CallType::Get: {
      Args a(args);
      if (m.method) return m.method(a);
      if (m.get) return m.get(a);
      break;
    }
    case CallType::Let:
    case CallType::Set: {
      const Putter& put = type == CallType::Let ? m.let : m.set;
      if (!put) break;
      if (args.empty()) vb::raise(kInvalidPropertyAssignment);
      Args indexes(args.first(args.size() - 1));
      put(indexes, args.back());
      return {};
    }
  }
  vb::raise(vb::err::ObjectDoesntSupport);
}

}  // namespace com
