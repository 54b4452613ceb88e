#include "addin/shared/Translation_Names.h"

#include <algorithm>

#include "platform/vb/Error.h"

namespace dayloom {

namespace {

struct NameTables {
  MonthNames monthsEn, monthsEs, monthsPt, monthsFr;
  DayNames daysEn, daysEs, daysPt, daysFr;
  CalendarMonthNameTable calendar;
};

NameTables makeTables() {
  const MonthNames en{"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  const MonthNames es{"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                      "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  const MonthNames pt{"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                      "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  const MonthNames fr{"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                      "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};

  // The calendar rows are written without accents (page addresses use them), except Portuguese
  // and Russian, which come from the tables above or in their own script.
  const MonthNames frPlain{"janvier", "fevrier", "mars",      "avril",   "mai",      "juin",
                           "juillet", "aout",    "septembre", "octobre", "novembre", "decembre"};
  const MonthNames de{"Januar", "Februar", "Marz",      "April",   "Mai",      "Juni",
                      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  MonthNames deAt = de;
  deAt[0] = "Janner";
  const MonthNames da{"januar", "februar", "marts",     "april",   "maj",      "juni",
                      "juli",   "august",  "september", "oktober", "november", "december"};
  const MonthNames nl{"januari", "februari", "maart",     "april",   "mei",      "juni",
                      "juli",    "augustus", "september", "oktober", "november", "december"};
  const MonthNames et{"jaanuar", "veebruar", "marts",     "aprill",   "mai",      "juuni",
                      "juuli",   "august",   "september", "oktoober", "november", "detsember"};
  const MonthNames fi{"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu",  "kesakuu",
                      "heinakuu", "elokuu",   "syyskuu",   "lokakuu",  "marraskuu", "joulukuu"};
  const MonthNames it{"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                      "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
  const MonthNames no{"januar", "februar", "mars",      "april",   "mai",      "juni",
                      "juli",   "august",  "september", "oktober", "november", "desember"};
  const MonthNames sv{"januari", "februari", "mars",      "april",   "maj",      "juni",
                      "juli",    "augusti",  "september", "oktober", "november", "december"};
  const MonthNames ru{"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                      "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

  return NameTables{
      en,
      es,
      pt,
      fr,
      DayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
      DayNames{"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"},
      DayNames{"Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira", "Sexta-feira", "Sábado"},
      DayNames{"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"},
      CalendarMonthNameTable({{"1", en},
                              {"2", es},
                              {"3", pt},
                              {"4", frPlain},
                              {"5", frPlain},
                              {"6", frPlain},
                              {"9", de},
                              {"10", deAt},
                              {"11", de},
                              {"14", da},
                              {"15", nl},
                              {"16", nl},
                              {"18", et},
                              {"19", fi},
                              {"20", it},
                              {"21", no},
                              {"22", sv},
                              {"25", ru}}),
  };
}

const NameTables& tables() {
  static const NameTables filled = makeTables();
  return filled;
}

}  // namespace

CalendarMonthNameTable::CalendarMonthNameTable(std::vector<std::pair<std::string, MonthNames>> rows)
    : rows_(std::move(rows)) {}

const MonthNames* CalendarMonthNameTable::find(std::string_view key) const {
  const auto row = std::find_if(rows_.begin(), rows_.end(), [key](const auto& r) { return r.first == key; });
  return row == rows_.end() ? nullptr : &row->second;
}

const MonthNames& CalendarMonthNameTable::operator()(std::string_view key) const {
  if (const MonthNames* names = find(key)) return *names;
  vb::raise(vb::err::InvalidProcedureCall);
}

bool CalendarMonthNameTable::Exists(std::string_view key) const { return find(key) != nullptr; }

std::vector<std::string> CalendarMonthNameTable::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(rows_.size());
  for (const auto& row : rows_) keys.push_back(row.first);
  return keys;
}

void InitMonthDayNames() { tables(); }

MonthNames getMonthNamesEn() { return tables().monthsEn; }
MonthNames getMonthNamesEs() { return tables().monthsEs; }
MonthNames getMonthNamesPt() { return tables().monthsPt; }
MonthNames getMonthNamesFr() { return tables().monthsFr; }
DayNames getDayNamesEn() { return tables().daysEn; }
DayNames getDayNamesEs() { return tables().daysEs; }
DayNames getDayNamesPt() { return tables().daysPt; }
DayNames getDayNamesFr() { return tables().daysFr; }

const CalendarMonthNameTable& CalendarMonthNames() { return tables().calendar; }

}  // namespace dayloom
