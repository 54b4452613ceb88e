#include "platform/excel/CalendarNames.h"

#include <cctype>
#include <string>

namespace excel {

namespace {

// The names Windows supplies for each language, capitals and accents included.
const CalendarNames kEnglish{
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}};

const CalendarNames kSpanish{
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre",
     "noviembre", "diciembre"},
    {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"},
    {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"},
    {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"}};

const CalendarNames kPortuguese{
    {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro",
     "novembro", "dezembro"},
    {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"},
    {"domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado"},
    {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"}};

const CalendarNames kFrench{
    {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre",
     "novembre", "décembre"},
    {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."},
    {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
    {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."}};

const CalendarNames kGerman{
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
    {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"}};

const CalendarNames kGermanAustria{
    {"Jänner", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    kGerman.days,
    kGerman.daysShort};

const CalendarNames kDanish{
    {"januar", "februar", "marts", "april", "maj", "juni", "juli", "august", "september", "oktober",
     "november", "december"},
    {"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
    {"søndag", "mandag", "tirsdag", "onsdag", "torsdag", "fredag", "lørdag"},
    {"sø", "ma", "ti", "on", "to", "fr", "lø"}};

const CalendarNames kDutch{
    {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober",
     "november", "december"},
    {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
    {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"},
    {"zo", "ma", "di", "wo", "do", "vr", "za"}};

const CalendarNames kEstonian{
    {"jaanuar", "veebruar", "märts", "aprill", "mai", "juuni", "juuli", "august", "september", "oktoober",
     "november", "detsember"},
    {"jaan", "veebr", "märts", "apr", "mai", "juuni", "juuli", "aug", "sept", "okt", "nov", "dets"},
    {"pühapäev", "esmaspäev", "teisipäev", "kolmapäev", "neljapäev", "reede", "laupäev"},
    {"P", "E", "T", "K", "N", "R", "L"}};

const CalendarNames kFinnish{
    {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kesäkuu", "heinäkuu", "elokuu", "syyskuu",
     "lokakuu", "marraskuu", "joulukuu"},
    {"tammi", "helmi", "maalis", "huhti", "touko", "kesä", "heinä", "elo", "syys", "loka", "marras", "joulu"},
    {"sunnuntai", "maanantai", "tiistai", "keskiviikko", "torstai", "perjantai", "lauantai"},
    {"su", "ma", "ti", "ke", "to", "pe", "la"}};

const CalendarNames kItalian{
    {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre", "ottobre",
     "novembre", "dicembre"},
    {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"},
    {"domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"},
    {"dom", "lun", "mar", "mer", "gio", "ven", "sab"}};

const CalendarNames kNorwegianBokmal{
    {"januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september", "oktober",
     "november", "desember"},
    {"jan", "feb", "mar", "apr", "mai", "jun", "jul", "aug", "sep", "okt", "nov", "des"},
    {"søndag", "mandag", "tirsdag", "onsdag", "torsdag", "fredag", "lørdag"},
    {"sø", "ma", "ti", "on", "to", "fr", "lø"}};

const CalendarNames kNorwegianNynorsk{
    kNorwegianBokmal.months,
    kNorwegianBokmal.monthsShort,
    {"sundag", "måndag", "tysdag", "onsdag", "torsdag", "fredag", "laurdag"},
    {"sø", "må", "ty", "on", "to", "fr", "la"}};

const CalendarNames kSwedish{
    {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti", "september", "oktober",
     "november", "december"},
    {"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
    {"söndag", "måndag", "tisdag", "onsdag", "torsdag", "fredag", "lördag"},
    {"sö", "må", "ti", "on", "to", "fr", "lö"}};

const CalendarNames kRussian{
    {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь",
     "Ноябрь", "Декабрь"},
    {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
    {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"},
    {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"}};

struct Language {
  unsigned primary;
  std::string_view code;
  const CalendarNames* names;
};

constexpr unsigned kPrimaryMask = 0x3FF;

const Language kLanguages[] = {
    {0x09, "en", &kEnglish},  {0x0A, "es", &kSpanish},       {0x16, "pt", &kPortuguese},
    {0x0C, "fr", &kFrench},   {0x07, "de", &kGerman},        {0x06, "da", &kDanish},
    {0x13, "nl", &kDutch},    {0x25, "et", &kEstonian},      {0x0B, "fi", &kFinnish},
    {0x10, "it", &kItalian},  {0x14, "nb", &kNorwegianBokmal}, {0x1D, "sv", &kSwedish},
    {0x19, "ru", &kRussian},
};

// Full identifiers of the locale names we know; other names fall back to their language.
struct NamedLocale {
  std::string_view name;
  unsigned lcid;
};
const NamedLocale kLocales[] = {
    {"en-us", 0x0409}, {"en-gb", 0x0809}, {"es-es", 0x0C0A}, {"es-mx", 0x080A}, {"es-419", 0x580A},
    {"pt-br", 0x0416}, {"pt-pt", 0x0816}, {"fr-fr", 0x040C}, {"fr-ca", 0x0C0C}, {"de-de", 0x0407},
    {"de-at", 0x0C07}, {"de-ch", 0x0807}, {"da-dk", 0x0406}, {"nl-nl", 0x0413}, {"nl-be", 0x0813},
    {"et-ee", 0x0425}, {"fi-fi", 0x040B}, {"it-it", 0x0410}, {"nb-no", 0x0414}, {"no-no", 0x0414},
    {"nn-no", 0x0814}, {"nn", 0x0814}, {"sv-se", 0x041D}, {"ru-ru", 0x0419},
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : out)
    if (c == '_') c = '-';
  return out;
}

}  // namespace

const CalendarNames& englishCalendarNames() { return kEnglish; }

const CalendarNames* calendarNamesForLcid(unsigned lcid) {
  lcid &= 0xFFFF;
  if (lcid == 0x0C07) return &kGermanAustria;
  if (lcid == 0x0814) return &kNorwegianNynorsk;
  for (const auto& l : kLanguages)
    if (l.primary == (lcid & kPrimaryMask)) return l.names;
  return nullptr;
}

unsigned lcidOfLocaleName(std::string_view name) {
  std::string n = lower(name);
  for (const auto& l : kLocales)
    if (l.name == n) return l.lcid;
  std::string language = n.substr(0, n.find('-'));
  if (language == "no" || language == "nn") language = "nb";
  for (const auto& l : kLanguages)
    if (l.code == language) return 0x0400 | l.primary;  // the language's default sublanguage
  return 0;
}

}  // namespace excel
