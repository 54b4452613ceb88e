#include "platform/forms/PropertyBag.h"

#include <algorithm>
#include <cctype>

#include "platform/forms/StdFont.h"
#include "platform/vb/Error.h"

namespace forms {

bool PropertyBag::NoCase::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

vb::Variant PropertyBag::ReadProperty(std::string_view name, const vb::Variant& defaultValue) const {
  if (const auto it = values_.find(name); it != values_.end()) return it->second;
  if (defaultValue.isMissing()) vb::raise(327, "Data value named '" + std::string(name) + "' not found");
  return defaultValue;
}

void PropertyBag::WriteProperty(std::string_view name, const vb::Variant& value, const vb::Variant& defaultValue) {
  erase(name);
  // VB's comparison of values, except that Empty stands only for Empty here.
  if (!defaultValue.isMissing() && value.isEmpty() == defaultValue.isEmpty() && value == defaultValue) return;
  values_.emplace(std::string(name), value);
}

std::shared_ptr<StdFont> PropertyBag::ReadFont(std::string_view name, const StdFont* defaultFont) const {
  if (const auto it = fonts_.find(name); it != fonts_.end()) return it->second->clone();
  return defaultFont ? defaultFont->clone() : nullptr;
}

void PropertyBag::WriteFont(std::string_view name, const StdFont& font, const StdFont* defaultFont) {
  erase(name);
  if (defaultFont && defaultFont->sameAs(font)) return;
  fonts_.emplace(std::string(name), font.clone());
}

bool PropertyBag::contains(std::string_view name) const {
  return values_.count(name) > 0 || fonts_.count(name) > 0;
}

std::vector<std::string> PropertyBag::names() const {
  std::vector<std::string> out;
  for (const auto& [n, v] : values_) out.push_back(n);
  for (const auto& [n, f] : fonts_) out.push_back(n);
  std::sort(out.begin(), out.end(), NoCase{});
  return out;
}

void PropertyBag::erase(std::string_view name) {
  if (auto it = values_.find(name); it != values_.end()) values_.erase(it);
  if (auto it = fonts_.find(name); it != fonts_.end()) fonts_.erase(it);
}

}  // namespace forms
