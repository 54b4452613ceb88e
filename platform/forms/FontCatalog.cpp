#include "platform/forms/FontCatalog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <set>
#include <system_error>

namespace forms {
namespace {

struct Family {
  const char* name;
  std::array<const char*, 4> files;  // regular, bold, italic, bold italic
};

constexpr Family kFamilies[] = {
    {"Carlito", {"Carlito-Regular.ttf", "Carlito-Bold.ttf", "Carlito-Italic.ttf", "Carlito-BoldItalic.ttf"}},
    {"Caladea", {"Caladea-Regular.ttf", "Caladea-Bold.ttf", "Caladea-Italic.ttf", "Caladea-BoldItalic.ttf"}},
    {"Liberation Sans",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"Liberation Sans Narrow",
     {"LiberationSansNarrow-Regular.ttf", "LiberationSansNarrow-Bold.ttf", "LiberationSansNarrow-Italic.ttf",
      "LiberationSansNarrow-BoldItalic.ttf"}},
    {"Liberation Serif",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"Liberation Mono",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {"DejaVu Sans", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {"DejaVu Sans Condensed",
     {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
      "DejaVuSansCondensed-BoldOblique.ttf"}},
    {"DejaVu Serif", {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
    {"DejaVu Sans Mono",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
};

constexpr const char* kDefaultFamily = "DejaVu Sans";

struct Alias {
  const char* windowsName;
  std::array<const char*, 2> families;  // tried in order; nullptr ends the list
};

constexpr Alias kAliases[] = {
    {"Calibri", {"Carlito", nullptr}},
    {"Cambria", {"Caladea", nullptr}},
    {"Arial", {"Liberation Sans", nullptr}},
    {"Helvetica", {"Liberation Sans", nullptr}},
    {"Arial Narrow", {"Liberation Sans Narrow", "DejaVu Sans Condensed"}},
    {"Times New Roman", {"Liberation Serif", nullptr}},
    {"Times", {"Liberation Serif", nullptr}},
    {"Courier New", {"Liberation Mono", nullptr}},
    {"Courier", {"Liberation Mono", nullptr}},
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

const Family* familyNamed(std::string_view name) {
  const std::string key = lower(name);
  for (const auto& f : kFamilies)
    if (lower(f.name) == key) return &f;
  return nullptr;
}

}  // namespace

FontCatalog::FontCatalog(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

std::vector<std::filesystem::path> FontCatalog::defaultFolders() {
  std::vector<std::filesystem::path> out = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    out.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    out.emplace_back(std::filesystem::path(home) / ".fonts");
  }
  return out;
}

const std::map<std::string, std::filesystem::path>& FontCatalog::files() const {
  if (scanned_) return files_;
  scanned_ = true;
  for (const auto& folder : folders_) {
    std::error_code ec;
    auto it = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec)) files_.emplace(lower(it->path().filename().string()), it->path());
    }
  }
  return files_;
}

FontFile FontCatalog::find(std::string_view name, bool bold, bool italic) const {
  const std::string wanted = trimmed(name);
  std::vector<const Family*> candidates;
  if (const Family* own = familyNamed(wanted)) candidates.push_back(own);
  for (const auto& a : kAliases) {
    if (lower(a.windowsName) != lower(wanted)) continue;
    for (const char* f : a.families)
      if (f) candidates.push_back(familyNamed(f));
  }
  candidates.push_back(familyNamed(kDefaultFamily));

  const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
  const auto& index = files();
  for (const Family* family : candidates) {
    if (auto it = index.find(lower(family->files[style])); it != index.end()) return {it->second, family->name, true};
    // A family without the wanted style still measures better than another family would.
    for (int s : {style & 1, 0}) {
      if (auto it = index.find(lower(family->files[s])); it != index.end()) return {it->second, family->name, false};
    }
  }
  return {};
}

std::vector<std::string> FontCatalog::families() const {
  const auto& index = files();
  std::set<std::string> out;
  auto installed = [&](const Family& f) { return index.count(lower(f.files[0])) > 0; };
  for (const auto& f : kFamilies)
    if (installed(f)) out.insert(f.name);
  for (const auto& a : kAliases) {
    for (const char* f : a.families)
      if (f && installed(*familyNamed(f))) {
        out.insert(a.windowsName);
        break;
      }
  }
  return {out.begin(), out.end()};
}

}  // namespace forms
