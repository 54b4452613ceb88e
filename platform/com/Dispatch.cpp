#include "platform/com/Dispatch.h"

#include "platform/vb/Error.h"

namespace com {

const vb::Variant& Args::operator[](std::size_t i) const {
  static const vb::Variant kMissing = vb::Variant::missing();
  return i < args_.size() ? args_[i] : kMissing;
}

const vb::Variant& Args::required(std::size_t i) const {
  if (!has(i)) vb::raise(vb::err::ArgumentNotOptional);
  return args_[i];
}

vb::Variant& Args::ref(std::size_t i) {
  if (!has(i)) vb::raise(vb::err::ArgumentNotOptional);
  return args_[i];
}

vb::Variant Dispatch::invoke(std::string_view name, CallType type, std::span<vb::Variant> args) {
  const DispId id = dispIdOf(name);
  if (id == DISPID_UNKNOWN) vb::raise(vb::err::ObjectDoesntSupport);
  return invoke(id, type, args);
}

vb::Variant Dispatch::call(std::string_view name, std::vector<vb::Variant> args) {
  return invoke(name, CallType::Method, args);
}

vb::Variant Dispatch::get(std::string_view name, std::vector<vb::Variant> args) {
  return invoke(name, CallType::Get, args);
}

void Dispatch::let(std::string_view name, vb::Variant value) {
  std::vector<vb::Variant> args{std::move(value)};
  invoke(name, CallType::Let, args);
}

void Dispatch::set(std::string_view name, std::shared_ptr<Dispatch> value) {
  std::vector<vb::Variant> args{vb::Variant(std::move(value))};
  invoke(name, CallType::Set, args);
}

std::shared_ptr<Dispatch> objectOf(const vb::Variant& value) {
  if (!value.isObject() || value.isNothing()) vb::raise(vb::err::ObjectVariableNotSet);
  return value.object();
}

vb::Variant CallByName(const std::shared_ptr<Dispatch>& object, std::string_view name, CallType type,
                       std::span<vb::Variant> args) {
  if (!object) vb::raise(vb::err::ObjectVariableNotSet);
  return object->invoke(name, type, args);
}

vb::Variant CallByName(const vb::Variant& object, std::string_view name, CallType type, std::span<vb::Variant> args) {
  return CallByName(objectOf(object), name, type, args);
}

vb::Variant CallByName(const vb::Variant& object, std::string_view name, CallType type, std::vector<vb::Variant>&& args) {
  return CallByName(objectOf(object), name, type, std::span<vb::Variant>(args));
}

}  // namespace com
