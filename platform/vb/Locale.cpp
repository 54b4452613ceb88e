#include "platform/vb/Locale.h"

#include <algorithm>
#include <vector>

#include "platform/vb/Error.h"

namespace vb {
namespace {

Locale finish(Locale l) {
  derivePatternFields(l);
  return l;
}

Locale enUS() {
  Locale l;
  l.name = "en-US";
  l.decimal = ".", l.thousands = ",", l.listSeparator = ",", l.dateSeparator = "/", l.timeSeparator = ":";
  l.shortDatePattern = "M/d/yyyy";
  l.longDatePattern = "dddd, MMMM d, yyyy";
  l.longTimePattern = "h:mm:ss tt";
  l.shortTimePattern = "h:mm tt";
  l.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                  "July",    "August",   "September", "October", "November", "December"};
  l.monthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  l.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  l.dayAbbreviations = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  l.am = "AM", l.pm = "PM";
  l.firstDayOfWeek = 1, l.firstWeekOfYear = 1;
  l.currencySymbol = "$", l.currencyPositivePattern = 0, l.currencyNegativePattern = 0;
  return finish(l);
}

Locale esES() {
  Locale l;
  l.name = "es-ES";
  l.decimal = ",", l.thousands = ".", l.listSeparator = ";", l.dateSeparator = "/", l.timeSeparator = ":";
  l.shortDatePattern = "dd/MM/yyyy";
  l.longDatePattern = "dddd, d' de 'MMMM' de 'yyyy";
  l.longTimePattern = "H:mm:ss";
  l.shortTimePattern = "H:mm";
  l.monthNames = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                  "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
  l.monthAbbreviations = {"ene.", "feb.", "mar.", "abr.", "may.", "jun.",
                          "jul.", "ago.", "sep.", "oct.", "nov.", "dic."};
  l.dayNames = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
  l.dayAbbreviations = {"dom.", "lun.", "mar.", "mié.", "jue.", "vie.", "sáb."};
  l.am = "a. m.", l.pm = "p. m.";
  l.firstDayOfWeek = 2, l.firstWeekOfYear = 2;
  l.currencySymbol = "€", l.currencyPositivePattern = 3, l.currencyNegativePattern = 8;
  return finish(l);
}

Locale ptBR() {
  Locale l;
  l.name = "pt-BR";
  l.decimal = ",", l.thousands = ".", l.listSeparator = ";", l.dateSeparator = "/", l.timeSeparator = ":";
  l.shortDatePattern = "dd/MM/yyyy";
  l.longDatePattern = "dddd, d' de 'MMMM' de 'yyyy";
  l.longTimePattern = "HH:mm:ss";
  l.shortTimePattern = "HH:mm";
  l.monthNames = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                  "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  l.monthAbbreviations = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
  l.dayNames = {"domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado"};
  l.dayAbbreviations = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  l.am = "AM", l.pm = "PM";
  l.firstDayOfWeek = 1, l.firstWeekOfYear = 1;
  l.currencySymbol = "R$", l.currencyPositivePattern = 2, l.currencyNegativePattern = 9;
  return finish(l);
}

Locale frFR() {
  Locale l;
  l.name = "fr-FR";
  l.decimal = ",", l.thousands = "\u202F", l.listSeparator = ";", l.dateSeparator = "/", l.timeSeparator = ":";
  l.shortDatePattern = "dd/MM/yyyy";
  l.longDatePattern = "dddd d MMMM yyyy";
  l.longTimePattern = "HH:mm:ss";
  l.shortTimePattern = "HH:mm";
  l.monthNames = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                  "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  l.monthAbbreviations = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                          "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
  l.dayNames = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
  l.dayAbbreviations = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
  l.am = "AM", l.pm = "PM";
  l.firstDayOfWeek = 2, l.firstWeekOfYear = 2;
  l.currencySymbol = "€", l.currencyPositivePattern = 3, l.currencyNegativePattern = 8;
  return finish(l);
}

Locale deDE() {
  Locale l;
  l.name = "de-DE";
  l.decimal = ",", l.thousands = ".", l.listSeparator = ";", l.dateSeparator = ".", l.timeSeparator = ":";
  l.shortDatePattern = "dd.MM.yyyy";
  l.longDatePattern = "dddd, d. MMMM yyyy";
  l.longTimePattern = "HH:mm:ss";
  l.shortTimePattern = "HH:mm";
  l.monthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                  "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  l.monthAbbreviations = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  l.dayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  l.dayAbbreviations = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  l.am = "AM", l.pm = "PM";
  l.firstDayOfWeek = 2, l.firstWeekOfYear = 2;
  l.currencySymbol = "€", l.currencyPositivePattern = 3, l.currencyNegativePattern = 8;
  return finish(l);
}

const std::vector<Locale>& builtIn() {
  static const std::vector<Locale> all = {enUS(), esES(), ptBR(), frFR(), deDE()};
  return all;
}

Locale& current() {
  static Locale l = builtIn().front();
  return l;
}

bool sameName(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    if (c == '_') return '-';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

// Order and clock follow from the patterns, so they cannot disagree with them.
void derivePatternFields(Locale& l) {
  const auto& p = l.shortDatePattern;
  const auto y = p.find('y'), m = p.find('M'), d = p.find('d');
  l.dateOrder = y < m && y < d ? DateOrder::YMD : (d < m ? DateOrder::DMY : DateOrder::MDY);
  l.hour24 = l.longTimePattern.find('H') != std::string::npos;
}

const Locale& closestLocale(std::string_view name) {
  for (const auto& l : builtIn())
    if (sameName(l.name, name)) return l;
  const std::string_view language = name.substr(0, name.find_first_of("-_"));
  for (const auto& l : builtIn())
    if (sameName(std::string_view(l.name).substr(0, 2), language)) return l;
  return builtIn().front();
}

const Locale& currentLocale() { return current(); }

void setCurrentLocale(const Locale& locale) { current() = locale; }

const Locale& localeNamed(std::string_view name) {
  for (const auto& l : builtIn())
    if (sameName(l.name, name)) return l;
  raise(err::InvalidProcedureCall, "Unknown locale: " + std::string(name));
}

ScopedLocale::ScopedLocale(std::string_view name) : ScopedLocale(localeNamed(name)) {}

ScopedLocale::ScopedLocale(const Locale& locale) : previous_(currentLocale()) { setCurrentLocale(locale); }

ScopedLocale::~ScopedLocale() { setCurrentLocale(previous_); }

}  // namespace vb
