#pragma once
// VB's rounding and integer arithmetic. Wherever VB turns a fraction into a whole number implicitly
// (CInt, CLng, "\", Mod, array subscripts) halves go to the even neighbour; Int and Fix are the
// explicit floor and truncation.
#include <cstdint>

namespace vb {

// Whole number nearest to x, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -1.5 -> -2).
double roundHalfEven(double x) noexcept;

// x rounded half-even to a Long; raises Overflow (6) outside the 32-bit range.
std::int32_t toLong(double x);

// VB's Round: scales by 10^digits and rounds half-even, so the result follows the binary value
// (Round(0.285, 2) = 0.28). Negative digits raise Invalid procedure call (5).
double Round(double x, int digits = 0);

double Int(double x) noexcept;  // largest whole number <= x
double Fix(double x) noexcept;  // x with its fraction dropped
int Sgn(double x) noexcept;     // -1, 0 or 1
double Abs(double x) noexcept;

// VB's "\": both operands rounded to Long first, the quotient truncated. Division by zero (11);
// Overflow (6) for operands or a quotient outside Long.
std::int32_t IntDiv(double a, double b);

// VB's Mod: both operands rounded to Long first; the result takes the sign of the dividend.
std::int32_t Mod(double a, double b);

}  // namespace vb
