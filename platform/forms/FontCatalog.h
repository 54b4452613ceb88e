#pragma once
// Which font file serves a font name. The Windows names the product uses map to metric-compatible
// families (Calibri -> Carlito, Arial -> Liberation Sans, Times New Roman -> Liberation Serif,
// Courier New -> Liberation Mono, Cambria -> Caladea when installed); any other name is served by
// DejaVu Sans. Files are found by a fixed search of the usual font folders, not through fontconfig,
// so that the same name always gives the same file whatever the desktop's configuration says.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

struct FontFile {
  std::filesystem::path path;  // empty when no file serves the name at all
  std::string family;          // the family of that file ("Carlito")
  bool exactStyle = true;      // false when the bold or italic file was missing and another was taken
};

class FontCatalog {
 public:
  // Searches the given folders (and their subfolders) once, when first asked.
  explicit FontCatalog(std::vector<std::filesystem::path> folders = defaultFolders());

  // /usr/share/fonts, /usr/local/share/fonts, ~/.local/share/fonts, ~/.fonts
  static std::vector<std::filesystem::path> defaultFolders();

  FontFile find(std::string_view name, bool bold, bool italic) const;

  // Every name this catalog can serve with a file of its own family: the Windows names whose
  // stand-ins are installed and the installed families themselves, sorted, without duplicates.
  std::vector<std::string> families() const;
  const std::vector<std::filesystem::path>& folders() const { return folders_; }

 private:
  const std::map<std::string, std::filesystem::path>& files() const;  // lower-case file name -> path

  std::vector<std::filesystem::path> folders_;
  mutable std::map<std::string, std::filesystem::path> files_;
  mutable bool scanned_ = false;
};

}  // namespace forms
