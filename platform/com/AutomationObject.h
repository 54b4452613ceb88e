#pragma once
// A base for classes reached late-bound: each member is declared once, by name, with a lambda, in
// the order of the class's interface. Names match without regard to case; members get the dispatch
// ids VB gives a class's members (0x60030000 upwards, in declaration order) unless one is named, such
// as DISPID_VALUE for the default member.
//
//   class Holiday : public com::AutomationObject {
//    public:
//     Holiday() : AutomationObject("Holiday") {
//       method("ShowHolidayInfo", [this](com::Args& a) { showInfo(a.ref(0)); return vb::Variant(); });
//       property("Country", [this](com::Args&) { return vb::Variant(country_); },
//                [this](com::Args&, const vb::Variant& v) { country_ = v.stringValue(); });
//     }
//   };
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/Dispatch.h"

namespace com {

inline constexpr DispId kFirstMemberDispId = 0x60030000;

class AutomationObject : public Dispatch {
 public:
  std::string typeName() const override { return typeName_; }
  DispId dispIdOf(std::string_view name) const override;
  vb::Variant invoke(DispId id, CallType type, std::span<vb::Variant> args) override;
  using Dispatch::invoke;

  // The member names in declaration order.
  std::vector<std::string> memberNames() const;

 protected:
  explicit AutomationObject(std::string typeName);

  using Method = std::function<vb::Variant(Args& args)>;
  using Getter = std::function<vb::Variant(Args& args)>;  // args: the index arguments, if any
  using Putter = std::function<void(Args& args, const vb::Variant& value)>;

  // A method: called as a method or read as a value (VB does both).
  void method(std::string name, Method fn, std::optional<DispId> id = std::nullopt);
  // A property with its reader and, when it can be written, its Let and Set writers.
  void property(std::string name, Getter get, Putter let = {}, Putter set = {}, std::optional<DispId> id = std::nullopt);

 private:
  struct Member {
    std::string name;
    DispId id = DISPID_UNKNOWN;
    Method method;
    Getter get;
    Putter let;
    Putter set;
  };
  Member& add(std::string name, std::optional<DispId> id);

  std::string typeName_;
  std::vector<Member> members_;
};

}  // namespace com
