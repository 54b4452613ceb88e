#pragma once
// The store a container keeps a user control's properties in. Names are compared without regard
// to case. Writing a value equal to its default leaves it out (and drops a stored one), so that a
// later read gives the reader's default; fonts are stored by their attributes.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Variant.h"

namespace forms {

class StdFont;

class PropertyBag {
 public:
  // The stored value, or the default when the name is missing. Without a default, a missing name
  // raises Data value named not found (327).
  vb::Variant ReadProperty(std::string_view name, const vb::Variant& defaultValue = vb::Variant::missing()) const;
  // Stores the value unless it equals the default (VB's comparison of values); a missing default
  // always stores.
  void WriteProperty(std::string_view name, const vb::Variant& value,
                     const vb::Variant& defaultValue = vb::Variant::missing());

  // A new font object with the stored attributes; a clone of the default (or nullptr without one)
  // when the name is missing.
  std::shared_ptr<StdFont> ReadFont(std::string_view name, const StdFont* defaultFont = nullptr) const;
  void WriteFont(std::string_view name, const StdFont& font, const StdFont* defaultFont = nullptr);

  bool contains(std::string_view name) const;
  std::vector<std::string> names() const;  // as written, sorted without regard to case
  std::size_t size() const { return values_.size() + fonts_.size(); }

 private:
  struct NoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  void erase(std::string_view name);

  std::map<std::string, vb::Variant, NoCase> values_;
  std::map<std::string, std::shared_ptr<StdFont>, NoCase> fonts_;
};

}  // namespace forms
