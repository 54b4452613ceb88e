// holidaygen <rules folder> <output folder>: writes every holiday data file from the rule tables.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "tools/holidaygen/HolidayTable.h"

namespace fs = std::filesystem;
using namespace holidaygen;

namespace {

std::vector<RuleTable> readRuleTables(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".rules") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<RuleTable> tables;
  for (const auto& path : files) {
    std::ifstream in(path);
    if (!in) throw RuleError("cannot read " + path.string());
    tables.push_back(parseRuleTable(in, path.filename().string()));
  }
  return tables;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw RuleError("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: holidaygen <rules folder> <output folder>\n";
    return 2;
  }
  try {
    const fs::path outFolder = argv[2];
    fs::create_directories(outFolder);
    std::map<std::string, std::string> written;  // file -> rule table
    for (const RuleTable& table : readRuleTables(argv[1])) {
      for (const OutputSet& set : table.outputs) {
        if (const auto [it, fresh] = written.emplace(set.fileName, table.source); !fresh)
          throw RuleError(set.fileName + " is made by both " + it->second + " and " + table.source);
        writeFile(outFolder / set.fileName, dayloom::encodeHolidayFile(headerFor(set), holidayTableFor(table, set)));
      }
    }
    // The reader's getters name the files the product needs; each must be made by some table.
    for (int position = 0; position <= 58; ++position) {
      const std::string name = dayloom::HolidayFromFile::dataFileName(position);
      if (!written.contains(name)) throw RuleError("no rule table makes " + name);
    }
  } catch (const std::exception& e) {
    std::cerr << "holidaygen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
