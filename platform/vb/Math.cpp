#include "platform/vb/Math.h"

#include <cmath>
#include <limits>

#include "platform/vb/Error.h"

namespace vb {

double roundHalfEven(double x) noexcept {
  // Not nearbyint: that would follow whatever rounding mode the process happens to run in.
  const double r = std::round(x);
  if (std::fabs(r - x) == 0.5) return 2.0 * std::round(x / 2.0);
  return r;
}

std::int32_t toLong(double x) {
  const double r = roundHalfEven(x);
  if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
    raise(err::Overflow);
  return static_cast<std::int32_t>(r);
}

double Round(double x, int digits) {
  if (digits < 0) raise(err::InvalidProcedureCall);
  if (digits == 0) return roundHalfEven(x);
  const double factor = std::pow(10.0, digits);
  const double scaled = x * factor;
  if (!std::isfinite(scaled)) return x;  // too many digits to change anything
  return roundHalfEven(scaled) / factor;
}

double Int(double x) noexcept { return std::floor(x); }

double Fix(double x) noexcept { return std::trunc(x); }

int Sgn(double x) noexcept { return (x > 0) - (x < 0); }

double Abs(double x) noexcept { return std::fabs(x); }

std::int32_t IntDiv(double a, double b) {
  const std::int64_t n = toLong(a);
  const std::int64_t d = toLong(b);
  if (d == 0) raise(err::DivisionByZero);
  const std::int64_t q = n / d;  // C++ division truncates, as VB's does
  if (q > std::numeric_limits<std::int32_t>::max()) raise(err::Overflow);
  return static_cast<std::int32_t>(q);
}

std::int32_t Mod(double a, double b) {
  const std::int64_t n = toLong(a);
  const std::int64_t d = toLong(b);
  if (d == 0) raise(err::DivisionByZero);
  return static_cast<std::int32_t>(n % d);  // C++ remainder takes the dividend's sign, as VB's does
}

}  // namespace vb
