#include "platform/vb/Math.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/vb/Error.h"

namespace {

// The VB error number a call raises, or 0 when it returns.
struct RoundCase {
  double x;
  int digits;
  double expected;
};

TEST(MathRound, HalvesGoToTheEvenNeighbourOnTheBinaryValue) {
  const RoundCase cases[] = {
      {2.5, 0, 2},     {3.5, 0, 4},     {-1.5, 0, -2},   {-2.5, 0, -2},  {0.5, 0, 0},
      {1.5, 0, 2},     {2.4999, 0, 2},  {-0.6, 0, -1},   {0.125, 2, 0.12}, {0.375, 2, 0.38},
      // 2.675 * 100 is exactly 267.5 in doubles, so it goes to the even 268; 0.285 * 100 falls just
      // below 28.5 and goes down.
      {2.675, 2, 2.68}, {0.285, 2, 0.28}, {1.005, 2, 1.0}, {123.456, 1, 123.5}, {1e305, 10, 1e305},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::Round(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
}

TEST(MathRound, NegativeDigitsAreAnInvalidCall) {
  EXPECT_EQ(vb::errorNumberOf([] { vb::Round(12.5, -1); }), vb::err::InvalidProcedureCall);
}

TEST(MathRound, ToLongRoundsHalfEvenAndGuardsTheRange) {
  EXPECT_EQ(vb::toLong(2.5), 2);
  EXPECT_EQ(vb::toLong(-3.5), -4);
  EXPECT_EQ(vb::toLong(-2147483648.5), -2147483648);
  EXPECT_EQ(vb::errorNumberOf([] { vb::toLong(2147483647.5); }), vb::err::Overflow);
  EXPECT_EQ(vb::errorNumberOf([] { vb::toLong(-2147483649.0); }), vb::err::Overflow);
}

TEST(MathWhole, IntFloorsFixTruncatesSgnSigns) {
  EXPECT_EQ(vb::Int(-2.5), -3);
  EXPECT_EQ(vb::Fix(-2.5), -2);
  EXPECT_EQ(vb::Int(2.7), 2);
  EXPECT_EQ(vb::Fix(2.7), 2);
  EXPECT_EQ(vb::Int(-363.25), -364);  // a date-time before 1900 still floors to its day
  EXPECT_EQ(vb::Sgn(-0.1), -1);
  EXPECT_EQ(vb::Sgn(0.0), 0);
  EXPECT_EQ(vb::Sgn(7.0), 1);
}

struct DivCase {
  double a, b;
  int quotient, remainder;
};

TEST(MathIntegerDivision, OperandsRoundFirstQuotientTruncatesRemainderFollowsDividend) {
  const DivCase cases[] = {
      {7, 2, 3, 1},    {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1},
      {5.5, 2, 3, 0},  // 5.5 rounds to 6
      {6.5, 4, 1, 2},  // 6.5 rounds to 6
      {7, 2.5, 3, 1},  // 2.5 rounds to 2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vb::IntDiv(c.a, c.b), c.quotient) << c.a << " \\ " << c.b;
    EXPECT_EQ(vb::Mod(c.a, c.b), c.remainder) << c.a << " Mod " << c.b;
  }
}

TEST(MathIntegerDivision, RaisesDivisionByZeroAndOverflow) {
  EXPECT_EQ(vb::Mod(-2147483648.0, -1), 0);
  EXPECT_EQ(vb::errorNumberOf([] { vb::IntDiv(1, 0); }), vb::err::DivisionByZero);
  EXPECT_EQ(vb::errorNumberOf([] { vb::IntDiv(1, 0.4); }), vb::err::DivisionByZero);  // 0.4 rounds to 0
  EXPECT_EQ(vb::errorNumberOf([] { vb::Mod(1, 0); }), vb::err::DivisionByZero);
  EXPECT_EQ(vb::errorNumberOf([] { vb::IntDiv(-2147483648.0, -1); }), vb::err::Overflow);
  EXPECT_EQ(vb::errorNumberOf([] { vb::IntDiv(3e9, 1); }), vb::err::Overflow);
}

}  // namespace
