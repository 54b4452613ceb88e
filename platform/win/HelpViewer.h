#pragma once
// The help viewer's part (HH.EXE): which page of a help file to show. Our help files ship as HTML:
// the help file "<folder>\<name>.chm" is the folder "<folder>\<name>" holding "index.html" (the start
// page) and one "<id>.html" per mapped topic. A topic without its own page shows the start page.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace win {

// The host path of the page for HH.EXE's arguments: ["-mapid", "47", "ms-its:C:\...\Help.chm"],
// ["ms-its:C:\...\Help.chm"], a bare help file path, or "...chm::/page.html" for a page by name.
// The help file path may have been split at its blanks (HH.EXE takes the rest of its command line).
// nullopt when there is no help file named or its pages are missing.
std::optional<std::filesystem::path> helpPage(const std::vector<std::string>& arguments);

}  // namespace win
