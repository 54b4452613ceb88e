#include <gtest/gtest.h>

#include "platform/excel/CellValue.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace excel {
namespace {

TEST(CellValueTest, FromWhatCodeAssigns) {
  EXPECT_TRUE(CellValue::fromVariant(vb::Variant()).isEmpty());
  EXPECT_TRUE(CellValue::fromVariant(vb::Variant::null()).isEmpty());
  EXPECT_EQ(CellValue::fromVariant(vb::Variant::date(45356.5)), CellValue(45356.5));
  EXPECT_EQ(CellValue::fromVariant(vb::Variant(std::int16_t{7})), CellValue(7.0));
  EXPECT_EQ(CellValue::fromVariant(vb::Variant::currency(1.25)), CellValue(1.25));
  EXPECT_EQ(CellValue::fromVariant(vb::Variant("x")), CellValue("x"));
  EXPECT_EQ(CellValue::fromVariant(vb::Variant(true)), CellValue(true));
  EXPECT_EQ(CellValue::fromVariant(vb::Variant::error(2042)), CellValue(ErrorCode::NA));
  try {
    CellValue::fromVariant(vb::Variant(vb::Array::of({1, 2})));
    FAIL() << "an array is not one cell's value";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::err::TypeMismatch);
  }
}

TEST(CellValueTest, ToWhatValueReads) {
  vb::Variant d = CellValue(45356.5).toVariant(true);
  EXPECT_TRUE(d.isDate());
  EXPECT_DOUBLE_EQ(d.dateValue(), 45356.5);
  EXPECT_EQ(CellValue(45356.5).toVariant().type(), vb::VarType::Double);
  EXPECT_EQ(CellValue(ErrorCode::Div0).toVariant().errorCode(), 2007);
  EXPECT_TRUE(CellValue().toVariant(true).isEmpty());
  EXPECT_EQ(CellValue("a").toVariant().stringValue(), "a");
}

TEST(CellValueTest, ErrorTextsBothWays) {
  for (ErrorCode e : {ErrorCode::Null, ErrorCode::Div0, ErrorCode::Value, ErrorCode::Ref, ErrorCode::Name,
                      ErrorCode::Num, ErrorCode::NA})
    EXPECT_EQ(parseErrorText(errorText(e)), e);
  EXPECT_EQ(parseErrorText("#n/a"), ErrorCode::NA);
  EXPECT_EQ(parseErrorText("#N/A!"), std::nullopt);
}

}  // namespace
}  // namespace excel
