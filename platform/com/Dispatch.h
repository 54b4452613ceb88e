#pragma once
// Late binding: objects that are called by member name (or dispatch id) with Variant arguments.
// Only the classes that are reached late-bound implement this; everything else is typed C++.
//
// Arguments are passed by reference, as VB passes variables: a callee may write into an argument and
// the caller sees the new value in its vector. An omitted optional argument is vb::Variant::missing(),
// or simply absent at the end. For a property write the new value is the last argument.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Variant.h"

namespace com {

using DispId = std::int32_t;
inline constexpr DispId DISPID_UNKNOWN = -1;
inline constexpr DispId DISPID_VALUE = 0;  // the default member

// VB's VbCallType.
enum class CallType : int { Method = 1, Get = 2, Let = 4, Set = 8 };

// The arguments of one call, read by position (0 is the first).
class Args {
 public:
  explicit Args(std::span<vb::Variant> args) : args_(args) {}

  std::size_t size() const { return args_.size(); }
  // Present and not Missing.
  bool has(std::size_t i) const { return i < args_.size() && !args_[i].isMissing(); }
  // The argument, or Missing when it was left out.
  const vb::Variant& operator[](std::size_t i) const;
  // The argument, or `fallback` when it was left out.
  vb::Variant value(std::size_t i, vb::Variant fallback) const { return has(i) ? args_[i] : std::move(fallback); }
  // An argument that must be given: raises 449 (argument not optional) when it was left out.
  const vb::Variant& required(std::size_t i) const;
  // A by-reference argument to write back into; raises 449 when it was left out.
  vb::Variant& ref(std::size_t i);

 private:
  std::span<vb::Variant> args_;
};

class Dispatch : public std::enable_shared_from_this<Dispatch> {
 public:
  virtual ~Dispatch() = default;

  // VB's TypeName of the object.
  virtual std::string typeName() const = 0;
  // GetIDsOfNames: the dispatch id of a member, without regard to case; DISPID_UNKNOWN when none.
  virtual DispId dispIdOf(std::string_view name) const = 0;
  // Invoke: raises vb::Error 438 (object doesn't support this property or method) for an id or call
  // type the object does not have.
  virtual vb::Variant invoke(DispId id, CallType type, std::span<vb::Variant> args) = 0;

  // By name; raises 438 for an unknown member.
  vb::Variant invoke(std::string_view name, CallType type, std::span<vb::Variant> args);
  // Conveniences for calls whose arguments are values, not variables.
  vb::Variant call(std::string_view name, std::vector<vb::Variant> args = {});
  vb::Variant get(std::string_view name, std::vector<vb::Variant> args = {});
  void let(std::string_view name, vb::Variant value);
  void set(std::string_view name, std::shared_ptr<Dispatch> value);
};

// VB's CallByName on a Variant holding an object: raises 91 (object variable not set) for Nothing or
// a value that is not an object, 438 for an unknown member.
vb::Variant CallByName(const vb::Variant& object, std::string_view name, CallType type, std::span<vb::Variant> args);
vb::Variant CallByName(const std::shared_ptr<Dispatch>& object, std::string_view name, CallType type,
                       std::span<vb::Variant> args);
// For arguments that are values, not variables.
vb::Variant CallByName(const vb::Variant& object, std::string_view name, CallType type,
                       std::vector<vb::Variant>&& args = {});

// The object of a Variant for a late-bound call; raises 91 when there is none.
std::shared_ptr<Dispatch> objectOf(const vb::Variant& value);

}  // namespace com
