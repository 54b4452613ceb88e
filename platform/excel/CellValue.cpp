#include "platform/excel/CellValue.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace excel {

namespace {

constexpr std::array<std::pair<ErrorCode, std::string_view>, 7> kErrorTexts{{
    {ErrorCode::Null, "#NULL!"},
    {ErrorCode::Div0, "#DIV/0!"},
    {ErrorCode::Value, "#VALUE!"},
    {ErrorCode::Ref, "#REF!"},
    {ErrorCode::Name, "#NAME?"},
    {ErrorCode::Num, "#NUM!"},
    {ErrorCode::NA, "#N/A"},
}};

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view errorText(ErrorCode e) {
  for (const auto& [code, text] : kErrorTexts)
    if (code == e) return text;
  return "#VALUE!";
}

std::optional<ErrorCode> parseErrorText(std::string_view text) {
  for (const auto& [code, t] : kErrorTexts)
    if (equalsNoCase(t, text)) return code;
  return std::nullopt;
}

CellValue CellValue::fromVariant(const vb::Variant& v) {
  if (v.isEmpty() || v.isNull() || v.isMissing()) return {};
  if (v.isBool()) return CellValue(v.boolValue());
  if (v.isString()) return CellValue(v.stringValue());
  if (v.isError()) {
    int code = v.errorCode();
    for (const auto& [e, text] : kErrorTexts)
      if (static_cast<int>(e) == code) return CellValue(e);
    return CellValue(ErrorCode::Value);  // a CVErr number Excel does not know
  }
  if (v.isNumber() || v.isDate()) return CellValue(v.numberValue());
  vb::raise(vb::err::TypeMismatch);
}

vb::Variant CellValue::toVariant(bool asDate) const {
  if (isNumber()) return asDate ? vb::Variant::date(number()) : vb::Variant(number());
  if (isText()) return vb::Variant(text());
  if (isBool()) return vb::Variant(boolean());
  if (isError()) return vb::Variant::error(static_cast<int>(error()));
  return {};
}

}  // namespace excel
