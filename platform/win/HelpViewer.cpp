#include "platform/win/HelpViewer.h"

#include <system_error>

#include "platform/win/FileNameMatch.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;

namespace win {
namespace {

bool startsWithNoCase(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && sameFileName(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<fs::path> helpPage(const std::vector<std::string>& arguments) {
  std::string topic;
  std::string file;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (sameFileName(a, "-mapid") && i + 1 < arguments.size()) {
      topic = arguments[++i];
      continue;
    }
    // The file runs to the end of the command line, blanks included.
    for (std::size_t j = i; j < arguments.size(); ++j) file += (j > i ? " " : "") + arguments[j];
    break;
  }
  for (const std::string_view prefix : {"ms-its:", "mk:@MSITStore:"})
    if (startsWithNoCase(file, prefix)) file.erase(0, prefix.size());
  std::string page;
  if (const auto sep = file.find("::"); sep != std::string::npos) {
    page = file.substr(sep + 2);
    file.erase(sep);
    while (!page.empty() && (page.front() == '/' || page.front() == '\\')) page.erase(0, 1);
  }
  if (file.empty()) return std::nullopt;

  // The pages' folder is the help file's name without its extension, looked up as any Windows path.
  if (const auto dot = file.rfind('.'); dot != std::string::npos && file.find_first_of("\\/", dot) == std::string::npos)
    file.erase(dot);
  std::vector<std::string> candidates;
  if (!page.empty() && page.find("..") == std::string::npos) candidates.push_back(file + "\\" + page);
  if (!topic.empty() && topic.find_first_not_of("0123456789") == std::string::npos)
    candidates.push_back(file + "\\" + topic + ".html");
  candidates.push_back(file + "\\index.html");
  for (const auto& c : candidates) {
    try {
      std::error_code ec;
      if (const fs::path host = windowsToHost(c); fs::is_regular_file(host, ec)) return host;
    } catch (const std::exception&) {
      return std::nullopt;  // not a path we map
    }
  }
  return std::nullopt;
}

}  // namespace win
