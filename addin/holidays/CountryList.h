#pragma once
// The holiday countries and regions the user can choose, each with its data file, and the
// religions, in the interface language. Positions start at 1; a name list and its file list are
// parallel. Every name is distinct within its language, so a choice stored by name or by data file
// comes back as the same set.
#include <string>
#include <vector>

namespace dayloom {

// Spanish (2) and Portuguese (3) have their own lists (51 entries); every other interface language
// gets the English one (48 entries, without the Spanish and Portuguese variants of the United
// States and Latin America). Element 0 is unused ("").
std::vector<std::string> countryNames(int uiLanguage);
std::vector<std::string> countryDataFiles(int uiLanguage);
// The name of a data file's set in that language's list; "" when the list has no such file.
std::string countryNameForDataFile(const std::string& dataFile, int uiLanguage);
// The data file of a name in that language's list (exact text); "" when the list has no such name.
std::string dataFileForCountryName(const std::string& name, int uiLanguage);

// The four religions: Spanish names for 2 and 3, English otherwise. Element 0 is unused ("").
std::vector<std::string> religionNames(int uiLanguage);

}  // namespace dayloom
