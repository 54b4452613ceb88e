#pragma once
// The holiday sets a command line names, one list for every command: the countries and regions of
// the insert dialog's list (by name, in the interface language or English, or by data file) and
// the religions, each also by a short name ("UK", "US", "Islamic"), all matched without case.
#include <string>

namespace addin_workbook {

enum class SetKind { Country, Religion, Any };

struct HolidaySet {
  std::string name;      // as the list shows it
  std::string dataFile;  // a country's data file; empty for a religion
  bool religion() const { return dataFile.empty(); }
};

// The set a name stands for; BadArguments listing the names of that kind when none does.
HolidaySet holidaySet(const std::string& given, SetKind kind);

// The names of that kind, for a usage text: "United States, Brazil, ..." and the short names.
std::string holidaySetNames(SetKind kind);

}  // namespace addin_workbook
