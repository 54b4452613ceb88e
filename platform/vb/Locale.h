#pragma once
// The regional settings the runtime reads: number marks, date order, date and time patterns, month and
// weekday names. en-US unless something sets another: each program sets the user's at start
// (win::UserLocaleFollower); tests switch with ScopedLocale.
#include <array>
#include <string>
#include <string_view>

namespace vb {

enum class DateOrder { MDY, DMY, YMD };

struct Locale {
  std::string name;  // "en-US"
  std::string decimal, thousands, listSeparator, dateSeparator, timeSeparator;
  DateOrder dateOrder = DateOrder::MDY;

  // Windows pattern notation: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh H HH, mm, ss, tt, '...'.
  std::string shortDatePattern;
  std::string longDatePattern;
  std::string longTimePattern;
  std::string shortTimePattern;

  std::array<std::string, 12> monthNames, monthAbbreviations;  // January first
  std::array<std::string, 7> dayNames, dayAbbreviations;       // Sunday first
  std::string am, pm;
  bool hour24 = false;  // the long time pattern counts hours 0-23

  int firstDayOfWeek = 1;   // 1 Sunday ... 7 Saturday
  int firstWeekOfYear = 1;  // 1 week of 1 January, 2 first week of four days, 3 first full week

  // Currency as Windows describes it: positive pattern 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $";
  // negative pattern 0-15 as Windows numbers them ("($1)", "-$1", ... "(1 $)").
  std::string currencySymbol;
  int currencyPositivePattern = 0;
  int currencyNegativePattern = 0;
  int currencyDigits = 2;
};

const Locale& currentLocale();
void setCurrentLocale(const Locale& locale);

// The built-in locales: en-US, es-ES, pt-BR, fr-FR, de-DE (letter case and "_" for "-" do not matter).
// Raises Invalid procedure call (5) for any other name.
const Locale& localeNamed(std::string_view name);

// The built-in locale of the name; else the first built-in one of its language; else en-US.
const Locale& closestLocale(std::string_view name);
// Sets the date order and the clock from the patterns, after the patterns were changed.
void derivePatternFields(Locale& locale);

// Sets a locale for the scope and restores the previous one.
class ScopedLocale {
 public:
  explicit ScopedLocale(std::string_view name);
  explicit ScopedLocale(const Locale& locale);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  Locale previous_;
};

}  // namespace vb
