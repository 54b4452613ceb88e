#include "platform/vb/Variant.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/vb/Error.h"
#include "platform/vb/Math.h"

namespace vb {

namespace {

// VB's own number for an omitted argument (what IsMissing tests for).
constexpr int kMissingArgument = 448;

constexpr std::int64_t kCurrencyScale = 10000;

std::int32_t checkedLong(long long i) {
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    raise(err::Overflow);
  return static_cast<std::int32_t>(i);
}

bool isNumericKind(VarType t) {
  switch (t) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
    case VarType::Boolean:
    case VarType::Byte:
      return true;
    default:
      return false;
  }
}

}  // namespace

Variant::Variant() noexcept : type_(VarType::Empty) {}
Variant::Variant(bool b) : type_(VarType::Boolean) { v_.b = b; }
Variant::Variant(std::int16_t i) : type_(VarType::Integer) { v_.i16 = i; }
Variant::Variant(std::uint8_t b) : type_(VarType::Byte) { v_.u8 = b; }
Variant::Variant(int i) : type_(VarType::Long) { v_.i32 = i; }
Variant::Variant(long i) : type_(VarType::Long) { v_.i32 = checkedLong(i); }
Variant::Variant(long long i) : type_(VarType::Long) { v_.i32 = checkedLong(i); }
Variant::Variant(float f) : type_(VarType::Single) { v_.f = f; }
Variant::Variant(double d) : type_(VarType::Double) { v_.d = d; }
Variant::Variant(const char* s) : type_(VarType::String), s_(s ? s : "") {}
Variant::Variant(std::string s) : type_(VarType::String), s_(std::move(s)) {}
Variant::Variant(std::string_view s) : type_(VarType::String), s_(s) {}
Variant::Variant(Array a) : type_(VarType::Array), arr_(std::make_unique<Array>(std::move(a))) {}
Variant::Variant(std::shared_ptr<com::Dispatch> obj) : type_(VarType::Object), obj_(std::move(obj)) {}

Variant Variant::null() {
  Variant v;
  v.type_ = VarType::Null;
  return v;
}

Variant Variant::missing() {
  Variant v = error(kMissingArgument);
  v.missing_ = true;
  return v;
}

Variant Variant::date(Date d) {
  Variant v(d);
  v.type_ = VarType::Date;
  return v;
}

Variant Variant::currency(double value) {
  const double scaled = roundHalfEven(value * kCurrencyScale);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) raise(err::Overflow);
  Variant v;
  v.type_ = VarType::Currency;
  v.v_.cy = static_cast<std::int64_t>(scaled);
  return v;
}

Variant Variant::error(int code) {
  Variant v;
  v.type_ = VarType::Error;
  v.v_.err = code;
  return v;
}

Variant Variant::nothing() { return Variant(std::shared_ptr<com::Dispatch>()); }

Variant::Variant(const Variant& o)
    : type_(o.type_),
      missing_(o.missing_),
      v_(o.v_),
      s_(o.s_),
      arr_(o.arr_ ? std::make_unique<Array>(*o.arr_) : nullptr),
      obj_(o.obj_) {}

Variant::Variant(Variant&& o) noexcept
    : type_(std::exchange(o.type_, VarType::Empty)),
      missing_(std::exchange(o.missing_, false)),
      v_(o.v_),
      s_(std::move(o.s_)),
      arr_(std::move(o.arr_)),
      obj_(std::move(o.obj_)) {}

Variant& Variant::operator=(const Variant& o) {
  if (this != &o) *this = Variant(o);
  return *this;
}

Variant& Variant::operator=(Variant&& o) noexcept {
  if (this != &o) {
    type_ = std::exchange(o.type_, VarType::Empty);
    missing_ = std::exchange(o.missing_, false);
    v_ = o.v_;
    // Most values are numbers or Empty: the parts that neither side holds are left alone.
    if (!s_.empty() || !o.s_.empty()) s_ = std::move(o.s_);
    if (arr_ || o.arr_) arr_ = std::move(o.arr_);
    if (obj_ || o.obj_) obj_ = std::move(o.obj_);
  }
  return *this;
}

Variant::~Variant() = default;

VarType Variant::type() const noexcept { return type_; }
bool Variant::isEmpty() const noexcept { return type_ == VarType::Empty; }
bool Variant::isNull() const noexcept { return type_ == VarType::Null; }
bool Variant::isMissing() const noexcept { return missing_; }
bool Variant::isArray() const noexcept { return type_ == VarType::Array; }
bool Variant::isObject() const noexcept { return type_ == VarType::Object; }
bool Variant::isNothing() const noexcept { return type_ == VarType::Object && !obj_; }
bool Variant::isError() const noexcept { return type_ == VarType::Error && !missing_; }
bool Variant::isString() const noexcept { return type_ == VarType::String; }
bool Variant::isNumber() const noexcept {
  return isNumericKind(type_) && type_ != VarType::Boolean && type_ != VarType::Date;
}
bool Variant::isDate() const noexcept { return type_ == VarType::Date; }
bool Variant::isBool() const noexcept { return type_ == VarType::Boolean; }

bool Variant::boolValue() const {
  if (type_ != VarType::Boolean) raise(err::TypeMismatch);
  return v_.b;
}

double Variant::numberValue() const {
  switch (type_) {
    case VarType::Integer: return v_.i16;
    case VarType::Long: return v_.i32;
    case VarType::Byte: return v_.u8;
    case VarType::Single: return v_.f;
    case VarType::Double:
    case VarType::Date: return v_.d;
    case VarType::Currency: return static_cast<double>(v_.cy) / kCurrencyScale;
    case VarType::Boolean: return v_.b ? -1.0 : 0.0;
    default: raise(err::TypeMismatch);
  }
}

Date Variant::dateValue() const {
  if (type_ != VarType::Date) raise(err::TypeMismatch);
  return v_.d;
}

std::int64_t Variant::currencyValue() const {
  if (type_ != VarType::Currency) raise(err::TypeMismatch);
  return v_.cy;
}

const std::string& Variant::stringValue() const {
  if (type_ != VarType::String) raise(err::TypeMismatch);
  return s_;
}

int Variant::errorCode() const {
  if (type_ != VarType::Error) raise(err::TypeMismatch);
  return v_.err;
}

const Array& Variant::array() const {
  if (type_ != VarType::Array) raise(err::TypeMismatch);
  return *arr_;
}

Array& Variant::array() {
  if (type_ != VarType::Array) raise(err::TypeMismatch);
  return *arr_;
}

const std::shared_ptr<com::Dispatch>& Variant::object() const {
  if (type_ != VarType::Object) raise(err::TypeMismatch);
  return obj_;
}

bool operator==(const Variant& a, const Variant& b) {
  // Two numbers or two texts, the common case, answered as compare() answers them.
  if (isNumericKind(a.type_) && isNumericKind(b.type_) && !(a.type_ == VarType::Currency && b.type_ == VarType::Currency))
    return a.numberValue() == b.numberValue();
  if (a.type_ == VarType::String && b.type_ == VarType::String) return a.s_ == b.s_;
  if (a.isNull() || b.isNull()) return false;
  if (a.type_ == VarType::Error || b.type_ == VarType::Error)
    return a.type_ == b.type_ && a.v_.err == b.v_.err && a.missing_ == b.missing_;
  if (a.isObject() || b.isObject()) return a.isObject() && b.isObject() && a.obj_ == b.obj_;
  if (a.isArray() || b.isArray()) {
    if (!a.isArray() || !b.isArray()) return false;
    const Array& x = *a.arr_;
    const Array& y = *b.arr_;
    for (int d = 1; d <= 2; ++d) {
      const bool hasX = d == 1 || x.dimensions() == 2;
      const bool hasY = d == 1 || y.dimensions() == 2;
      if (hasX != hasY) return false;
      if (hasX && (x.LBound(d) != y.LBound(d) || x.UBound(d) != y.UBound(d))) return false;
    }
    return x.elements() == y.elements();
  }
  return compare(a, b) == std::partial_ordering::equivalent;
}

std::partial_ordering compare(const Variant& a, const Variant& b) {
  if (a.isNull() || b.isNull()) return std::partial_ordering::unordered;
  for (const Variant* v : {&a, &b})
    if (v->isArray() || v->isObject() || v->type() == VarType::Error) raise(err::TypeMismatch);

  if (a.isEmpty() && b.isEmpty()) return std::partial_ordering::equivalent;
  if (a.isString() || b.isString()) {
    if (a.isString() && b.isString()) return a.stringValue() <=> b.stringValue();
    if (a.isEmpty()) return std::string_view() <=> b.stringValue();
    if (b.isEmpty()) return a.stringValue() <=> std::string_view();
    return a.isString() ? std::partial_ordering::greater : std::partial_ordering::less;
  }
  if (a.isEmpty()) return 0.0 <=> b.numberValue();
  if (b.isEmpty()) return a.numberValue() <=> 0.0;
  if (a.type_ == VarType::Currency && b.type_ == VarType::Currency) return a.v_.cy <=> b.v_.cy;
  return a.numberValue() <=> b.numberValue();
}

std::string TypeName(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Integer: return "Integer";
    case VarType::Long: return "Long";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Object: return v.isNothing() ? "Nothing" : "Object";
    case VarType::Error: return "Error";
    case VarType::Boolean: return "Boolean";
    case VarType::Byte: return "Byte";
    case VarType::Array: return "Variant()";
  }
  return "Variant";
}

long LBound(const Variant& v, int dim) { return v.array().LBound(dim); }
long UBound(const Variant& v, int dim) { return v.array().UBound(dim); }
bool IsArray(const Variant& v) { return v.isArray(); }
bool IsEmpty(const Variant& v) { return v.isEmpty(); }
bool IsNull(const Variant& v) { return v.isNull(); }
bool IsMissing(const Variant& v) { return v.isMissing(); }
bool IsObject(const Variant& v) { return v.isObject(); }
bool IsError(const Variant& v) { return v.isError(); }
VarType VarTypeOf(const Variant& v) { return v.type(); }

}  // namespace vb
