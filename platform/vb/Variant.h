#pragma once
// VB's Variant: the dynamic value of cells, late-bound calls and optional arguments.
// Arrays are values (copying a Variant copies its array, as VB assignment does); objects are shared.
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Clock.h"  // vb::Date

namespace com {
class Dispatch;  // late-bound object of platform/com
}

namespace vb {

// VB's VarType numbers.
enum class VarType : int {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Byte = 17,
  Array = 0x2000 | 12,  // array of Variant
};

class Array;

class Variant {
 public:
  Variant() noexcept;  // Empty
  Variant(bool b);
  Variant(std::int16_t i);         // Integer
  Variant(std::uint8_t b);         // Byte
  Variant(int i);                  // Long
  Variant(long i);                 // Long; raises Overflow (6) outside 32 bits
  Variant(long long i);            // Long; raises Overflow (6) outside 32 bits
  Variant(float f);                // Single
  Variant(double d);               // Double
  Variant(const char* s);          // String
  Variant(std::string s);          // String
  Variant(std::string_view s);     // String
  Variant(Array a);                // array of Variant
  Variant(std::shared_ptr<com::Dispatch> obj);  // Object (nullptr: Nothing)

  static Variant null();
  static Variant missing();                       // an omitted optional argument
  static Variant date(Date d);
  static Variant currency(double value);          // rounded to 4 decimals, raises Overflow when out of range
  static Variant error(int code);                 // CVErr
  static Variant nothing();                       // an Object that is Nothing

  Variant(const Variant&);
  Variant(Variant&&) noexcept;
  Variant& operator=(const Variant&);
  Variant& operator=(Variant&&) noexcept;
  ~Variant();

  VarType type() const noexcept;
  bool isEmpty() const noexcept;
  bool isNull() const noexcept;
  bool isMissing() const noexcept;
  bool isArray() const noexcept;
  bool isObject() const noexcept;    // Object, Nothing included
  bool isNothing() const noexcept;   // Object that holds no object
  bool isError() const noexcept;     // Error value (Missing is not one)
  bool isString() const noexcept;
  bool isNumber() const noexcept;    // Integer, Long, Byte, Single, Double, Currency, Boolean excluded
  bool isDate() const noexcept;
  bool isBool() const noexcept;

  // Raw access to the stored value; raise Type mismatch (13) when the kind differs.
  bool boolValue() const;
  double numberValue() const;          // any numeric kind, Date and Boolean (-1/0) included
  Date dateValue() const;              // Date kind only
  std::int64_t currencyValue() const;  // Currency kind only, exact: the amount times 10000
  const std::string& stringValue() const;
  int errorCode() const;
  const Array& array() const;
  Array& array();
  const std::shared_ptr<com::Dispatch>& object() const;

  // VB's "=" on variants as the product relies on it: numbers compare as numbers, strings as
  // binary text, Empty equals 0 and "". Null is equal to nothing.
  // Arrays are equal when bounds and elements are; objects when they are the same object; error
  // values when their numbers are. Never raises.
  friend bool operator==(const Variant& a, const Variant& b);
  friend std::partial_ordering compare(const Variant& a, const Variant& b);

 private:
  VarType type_;
  bool missing_ = false;  // an Error value that stands for an omitted argument
  union Scalar {
    bool b;
    std::int16_t i16;
    std::uint8_t u8;
    std::int32_t i32;
    float f;
    double d;          // Double, Date
    std::int64_t cy;   // Currency, scaled by 10000
    int err;
  } v_{.cy = 0};
  std::string s_;
  std::unique_ptr<Array> arr_;
  std::shared_ptr<com::Dispatch> obj_;
};

// A VB array of Variant with one or two dimensions and any lower bounds.
class Array {
 public:
  Array();  // no dimensions: LBound 0, UBound -1 (what Split("") gives)
  Array(long lower, long upper);                                      // one dimension
  Array(long lower1, long upper1, long lower2, long upper2);          // two dimensions
  static Array of(std::initializer_list<Variant> items);              // VB's Array(...): base 0
  static Array of(const std::vector<std::string>& items);             // base 0

  int dimensions() const noexcept;        // 0 for an array without elements, 1 or 2
  long LBound(int dim = 1) const;         // raises 9 for a dimension that does not exist
  long UBound(int dim = 1) const;
  long size() const noexcept;             // number of elements

  Variant& operator()(long i);            // raises 9 outside the bounds
  const Variant& operator()(long i) const;
  Variant& operator()(long i, long j);
  const Variant& operator()(long i, long j) const;

  // ReDim Preserve: only the last dimension's upper bound may change; keeps the values.
  void redimPreserve(long newUpper);
  // ReDim without Preserve: new bounds, every element Empty.
  void redim(long lower, long upper);
  void redim(long lower1, long upper1, long lower2, long upper2);

  const std::vector<Variant>& elements() const noexcept { return data_; }  // column-major as VB

 private:
  int dims_ = 0;
  long lb_[2] = {0, 0};
  long count_[2] = {0, 0};
  std::vector<Variant> data_;
};

long LBound(const Variant& v, int dim = 1);  // raises 13 when v is not an array
long UBound(const Variant& v, int dim = 1);
bool IsArray(const Variant& v);
bool IsEmpty(const Variant& v);
bool IsNull(const Variant& v);
bool IsMissing(const Variant& v);
bool IsObject(const Variant& v);
bool IsError(const Variant& v);
VarType VarTypeOf(const Variant& v);

// VB's TypeName: "Empty", "Integer", "String", "Variant()" ...; any object other than Nothing is "Object".
std::string TypeName(const Variant& v);

// VB's "<" and ">" on two variants: numbers, dates and Booleans by value, strings as binary text, Empty as
// 0 or "", any number below any string. Unordered when either is Null; Type mismatch (13) for arrays,
// objects and error values.
std::partial_ordering compare(const Variant& a, const Variant& b);

}  // namespace vb
