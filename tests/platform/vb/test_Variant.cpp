#include "platform/vb/Variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vb/Error.h"

namespace {

// A stand-in object: only its identity matters, the layer never looks inside.
std::shared_ptr<com::Dispatch> someObject() {
  static int token;
  return std::shared_ptr<com::Dispatch>(reinterpret_cast<com::Dispatch*>(&token), [](com::Dispatch*) {});
}

struct KindCase {
  vb::Variant value;
  vb::VarType type;
  std::string typeName;
};

TEST(VariantKinds, EachKindReportsVbTypeAndTypeName) {
  const std::vector<KindCase> cases = {
      {vb::Variant(), vb::VarType::Empty, "Empty"},
      {vb::Variant::null(), vb::VarType::Null, "Null"},
      {vb::Variant(std::int16_t{7}), vb::VarType::Integer, "Integer"},
      {vb::Variant(7), vb::VarType::Long, "Long"},
      {vb::Variant(1.5f), vb::VarType::Single, "Single"},
      {vb::Variant(1.5), vb::VarType::Double, "Double"},
      {vb::Variant::currency(1.5), vb::VarType::Currency, "Currency"},
      {vb::Variant::date(45000), vb::VarType::Date, "Date"},
      {vb::Variant("x"), vb::VarType::String, "String"},
      {vb::Variant(true), vb::VarType::Boolean, "Boolean"},
      {vb::Variant::error(2042), vb::VarType::Error, "Error"},
      {vb::Variant(std::uint8_t{200}), vb::VarType::Byte, "Byte"},
      {vb::Variant::nothing(), vb::VarType::Object, "Nothing"},
      {vb::Variant(someObject()), vb::VarType::Object, "Object"},
      {vb::Variant(vb::Array(1, 3)), vb::VarType::Array, "Variant()"},
      {vb::Variant::missing(), vb::VarType::Error, "Error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vb::VarTypeOf(c.value), c.type) << c.typeName;
    EXPECT_EQ(vb::TypeName(c.value), c.typeName);
  }
}

TEST(VariantKinds, MissingIsNotAnErrorValueAndAnErrorIsNotMissing) {
  const vb::Variant missing = vb::Variant::missing();
  const vb::Variant error = vb::Variant::error(448);
  EXPECT_TRUE(vb::IsMissing(missing));
  EXPECT_FALSE(vb::IsError(missing));
  EXPECT_TRUE(vb::IsError(error));
  EXPECT_FALSE(vb::IsMissing(error));
  EXPECT_FALSE(missing == error);
  EXPECT_TRUE(vb::IsMissing(vb::Variant(missing)));  // survives a copy
}

TEST(VariantKinds, LongFromWiderIntegersOverflowsOutside32Bits) {
  EXPECT_EQ(vb::Variant(2147483647LL).numberValue(), 2147483647.0);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Variant(2147483648LL); }), vb::err::Overflow);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Variant(-2147483649L); }), vb::err::Overflow);
}

TEST(VariantKinds, CurrencyKeepsFourDecimalsAndItsRange) {
  EXPECT_EQ(vb::Variant::currency(1.23456).currencyValue(), 12346);
  EXPECT_EQ(vb::Variant::currency(-0.00004).currencyValue(), 0);
  EXPECT_EQ(vb::Variant::currency(-900000000000.0).currencyValue(), -9000000000000000LL);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Variant::currency(1e15); }), vb::err::Overflow);
}

TEST(VariantAccess, WrongKindIsATypeMismatch) {
  const vb::Variant number(1.5);
  const vb::Variant text("1.5");
  EXPECT_EQ(vb::errorNumberOf([&] { (void)number.stringValue(); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([&] { (void)text.numberValue(); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([&] { (void)number.dateValue(); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([&] { (void)vb::Variant().numberValue(); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([&] { (void)vb::Variant().array(); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([&] { vb::LBound(number); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::Variant(true).numberValue(), -1.0);
  EXPECT_EQ(vb::Variant::date(-363.5).numberValue(), -363.5);
}

TEST(VariantEquality, FollowsVbEqualsOnVariants) {
  EXPECT_TRUE(vb::Variant(1) == vb::Variant(1.0));
  EXPECT_TRUE(vb::Variant(std::int16_t{-1}) == vb::Variant(true));
  EXPECT_TRUE(vb::Variant::date(2) == vb::Variant(2.0));
  EXPECT_TRUE(vb::Variant() == vb::Variant(0));
  EXPECT_TRUE(vb::Variant() == vb::Variant(""));
  EXPECT_TRUE(vb::Variant::currency(0.5) == vb::Variant(0.5f));
  EXPECT_FALSE(vb::Variant("a") == vb::Variant("A"));  // binary text
  EXPECT_FALSE(vb::Variant(1) == vb::Variant("1"));    // a number never equals a string variant
  EXPECT_FALSE(vb::Variant::null() == vb::Variant::null());
  EXPECT_TRUE(vb::Variant::error(5) == vb::Variant::error(5));
  EXPECT_FALSE(vb::Variant::error(5) == vb::Variant(5));
}

// Between numbers, texts and Empty, "=" holds exactly when the order finds the two equivalent.
TEST(VariantEquality, AgreesWithTheOrderForNumbersAndTexts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<vb::Variant> values = {
      vb::Variant(),          vb::Variant(0),          vb::Variant(-0.0),          vb::Variant(1),
      vb::Variant(1.0),       vb::Variant(1.5f),       vb::Variant(std::int16_t{-1}), vb::Variant(true),
      vb::Variant(false),     vb::Variant(std::uint8_t{1}), vb::Variant::date(1),   vb::Variant::date(1.5),
      vb::Variant::currency(1.5), vb::Variant::currency(1.5001), vb::Variant(nan), vb::Variant(""),
      vb::Variant("1"),       vb::Variant("a"),        vb::Variant("A")};
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = 0; j < values.size(); ++j)
      EXPECT_EQ(values[i] == values[j], vb::compare(values[i], values[j]) == std::partial_ordering::equivalent) << i << " " << j;
  EXPECT_FALSE(vb::Variant::currency(1.5) == vb::Variant::currency(1.5001));
  EXPECT_TRUE(vb::Variant::currency(1.50001) == vb::Variant::currency(1.5));  // four decimals kept
  EXPECT_TRUE(vb::Variant::currency(1.5) == vb::Variant(1.5));
  EXPECT_FALSE(vb::Variant(nan) == vb::Variant(nan));
}

TEST(VariantEquality, ObjectsAreEqualWhenTheyAreTheSameObject) {
  const vb::Variant a(someObject());
  const vb::Variant copy = a;
  EXPECT_EQ(copy.object(), a.object());  // shared, not copied
  EXPECT_TRUE(a == copy);
  EXPECT_FALSE(a == vb::Variant::nothing());
  EXPECT_TRUE(vb::Variant::nothing().isNothing());
  EXPECT_FALSE(a.isNothing());
}

TEST(VariantOrdering, NumbersBeforeStringsStringsAsBinaryText) {
  using std::partial_ordering;
  EXPECT_EQ(vb::compare(vb::Variant(2), vb::Variant(10.5)), partial_ordering::less);
  EXPECT_EQ(vb::compare(vb::Variant("10"), vb::Variant("2")), partial_ordering::less);
  EXPECT_EQ(vb::compare(vb::Variant(1e9), vb::Variant("1")), partial_ordering::less);
  EXPECT_EQ(vb::compare(vb::Variant("B"), vb::Variant("a")), partial_ordering::less);
  EXPECT_EQ(vb::compare(vb::Variant(), vb::Variant(-1)), partial_ordering::greater);
  EXPECT_EQ(vb::compare(vb::Variant(), vb::Variant("a")), partial_ordering::less);
  EXPECT_EQ(vb::compare(vb::Variant::null(), vb::Variant(1)), partial_ordering::unordered);
  EXPECT_EQ(vb::errorNumberOf([] { vb::compare(vb::Variant(vb::Array(0, 1)), vb::Variant(1)); }), vb::err::TypeMismatch);
  EXPECT_EQ(vb::errorNumberOf([] { vb::compare(vb::Variant::error(5), vb::Variant(1)); }), vb::err::TypeMismatch);
}

// Moving a value over another of any kind leaves exactly the moved value, and Empty behind it.
TEST(VariantKinds, MoveAssignmentOverEveryKind) {
  const std::vector<vb::Variant> values = {vb::Variant(),       vb::Variant(5),          vb::Variant("text"),
                                           vb::Variant(""),     vb::Variant::date(2.5),  vb::Variant(vb::Array::of({1, "two"})),
                                           vb::Variant(someObject()), vb::Variant::missing(), vb::Variant::error(7)};
  for (std::size_t a = 0; a < values.size(); ++a)
    for (std::size_t b = 0; b < values.size(); ++b) {
      vb::Variant target = values[a];
      vb::Variant source = values[b];
      target = std::move(source);
      EXPECT_EQ(target.type(), values[b].type()) << a << " <- " << b;
      EXPECT_EQ(target.isMissing(), values[b].isMissing()) << a << " <- " << b;
      EXPECT_TRUE(target == values[b]) << a << " <- " << b;
      if (target.isString()) {
        EXPECT_EQ(target.stringValue(), values[b].stringValue()) << a << " <- " << b;
      }
      if (target.isArray()) {
        EXPECT_EQ(target.array().elements().size(), values[b].array().elements().size()) << a << " <- " << b;
      }
      EXPECT_TRUE(source.isEmpty()) << a << " <- " << b;  // NOLINT(bugprone-use-after-move)
    }
}

TEST(VariantArrays, CopyingAVariantCopiesItsArray) {
  vb::Variant original(vb::Array::of({1, "two"}));
  vb::Variant copy = original;
  copy.array()(0) = 99;
  copy.array().redimPreserve(5);
  EXPECT_EQ(original.array()(0), vb::Variant(1));
  EXPECT_EQ(vb::UBound(original), 1);
  EXPECT_EQ(vb::UBound(copy), 5);

  vb::Variant assigned;
  assigned = original;
  original.array()(1) = "changed";
  EXPECT_EQ(assigned.array()(1), vb::Variant("two"));
}

TEST(VariantArrays, EqualArraysNeedTheSameBoundsAndElements) {
  EXPECT_TRUE(vb::Variant(vb::Array::of({1, 2})) == vb::Variant(vb::Array::of({1.0, 2.0})));
  vb::Array shifted(1, 2);
  shifted(1) = 1;
  shifted(2) = 2;
  EXPECT_FALSE(vb::Variant(vb::Array::of({1, 2})) == vb::Variant(shifted));
}

TEST(Arrays, BoundsAndSubscriptsOfOneDimension) {
  vb::Array a(-2, 2);
  EXPECT_EQ(a.dimensions(), 1);
  EXPECT_EQ(a.LBound(), -2);
  EXPECT_EQ(a.UBound(), 2);
  EXPECT_EQ(a.size(), 5);
  EXPECT_TRUE(a(-2).isEmpty());
  a(-2) = "first";
  EXPECT_EQ(a.elements().front(), vb::Variant("first"));
  for (long i : {-3L, 3L}) EXPECT_EQ(vb::errorNumberOf([&] { a(i); }), vb::err::SubscriptOutOfRange) << i;
  EXPECT_EQ(vb::errorNumberOf([&] { a(0, 0); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(vb::errorNumberOf([&] { a.LBound(2); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(vb::errorNumberOf([&] { a.UBound(0); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(vb::errorNumberOf([] { vb::Array(5, 3); }), vb::err::SubscriptOutOfRange);
}

TEST(Arrays, TwoDimensionsAreLaidOutColumnMajor) {
  vb::Array t(1, 2, 0, 2);  // 2 rows, 3 columns
  EXPECT_EQ(t.dimensions(), 2);
  EXPECT_EQ(t.UBound(2), 2);
  for (long r = 1; r <= 2; ++r)
    for (long c = 0; c <= 2; ++c) t(r, c) = static_cast<int>(10 * r + c);
  std::vector<vb::Variant> expected;
  for (int v : {10, 20, 11, 21, 12, 22}) expected.emplace_back(v);
  EXPECT_EQ(t.elements(), expected);
  EXPECT_EQ(vb::errorNumberOf([&] { t(3, 0); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(vb::errorNumberOf([&] { t(1, -1); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(vb::errorNumberOf([&] { t(1); }), vb::err::SubscriptOutOfRange);
}

TEST(Arrays, EmptyArrayIsWhatSplitOfNothingGives) {
  vb::Array empty;
  EXPECT_EQ(empty.dimensions(), 0);
  EXPECT_EQ(empty.LBound(), 0);
  EXPECT_EQ(empty.UBound(), -1);
  EXPECT_EQ(empty.size(), 0);
  EXPECT_EQ(vb::errorNumberOf([&] { empty(0); }), vb::err::SubscriptOutOfRange);

  empty.redimPreserve(1);  // grows like any other array
  EXPECT_EQ(empty.UBound(), 1);
  EXPECT_TRUE(empty(1).isEmpty());

  const vb::Array fromOne(1, 0);  // no elements, yet keeps its lower bound
  EXPECT_EQ(fromOne.LBound(), 1);
  EXPECT_EQ(fromOne.UBound(), 0);
}

TEST(Arrays, RedimPreserveKeepsValuesOfTheLastDimension) {
  vb::Array list = vb::Array::of({"a", "b", "c"});
  list.redimPreserve(4);
  EXPECT_EQ(list(2), vb::Variant("c"));
  EXPECT_TRUE(list(4).isEmpty());
  list.redimPreserve(0);
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(list(0), vb::Variant("a"));
  EXPECT_EQ(vb::errorNumberOf([&] { list.redimPreserve(-2); }), vb::err::SubscriptOutOfRange);

  vb::Array table(1, 2, 1, 2);
  table(2, 1) = "r2c1";
  table(1, 2) = "r1c2";
  table.redimPreserve(3);  // a third column
  EXPECT_EQ(table.UBound(1), 2);
  EXPECT_EQ(table.UBound(2), 3);
  EXPECT_EQ(table(2, 1), vb::Variant("r2c1"));
  EXPECT_EQ(table(1, 2), vb::Variant("r1c2"));
  EXPECT_TRUE(table(2, 3).isEmpty());
}

TEST(Arrays, RedimStartsAfreshWithNewBounds) {
  vb::Array a = vb::Array::of({1, 2});
  a.redim(1, 2, 1, 13);
  EXPECT_EQ(a.dimensions(), 2);
  EXPECT_EQ(a.size(), 26);
  EXPECT_TRUE(a(1, 1).isEmpty());
  a.redim(5, 6);
  EXPECT_EQ(a.dimensions(), 1);
  EXPECT_EQ(a.LBound(), 5);
  EXPECT_EQ(vb::errorNumberOf([&] { a.LBound(2); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(vb::errorNumberOf([&] { a.redim(0, 1L << 40); }), vb::err::OutOfMemory);
}

TEST(ResumeNext, IgnoresAStepsErrorsButNotRunningOutOfMemory) {
  EXPECT_FALSE(vb::resumeNext([] { vb::raise(vb::err::TypeMismatch); }));
  EXPECT_FALSE(vb::resumeNext([] { throw std::runtime_error("any failure"); }));
  EXPECT_TRUE(vb::resumeNext([] {}));
  EXPECT_THROW(vb::resumeNext([] { throw std::bad_alloc(); }), std::bad_alloc);
}

}  // namespace
