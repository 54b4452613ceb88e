#include "tools/holidaygen/Easter.h"

namespace holidaygen {

Day westernEaster(int y) {
  // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
  const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
  const int f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return makeDay(y, unsigned(month), unsigned(day));
}

Day orthodoxEaster(int y) {
  // Meeus's Julian algorithm, then the Julian date moved onto the Gregorian calendar.
  const int a = y % 4, b = y % 7, c = y % 19;
  const int d = (19 * c + 15) % 30;
  const int e = (2 * a + 4 * b - d + 34) % 7;
  const int month = (d + e + 114) / 31;
  const int day = (d + e + 114) % 31 + 1;
  const int century = y / 100;
  const int julianLag = century - century / 4 - 2;  // days the Julian calendar trails by
  return makeDay(y, unsigned(month), unsigned(day)) + std::chrono::days{julianLag};
}

}  // namespace holidaygen
