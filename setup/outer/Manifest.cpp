/*
 * Turns a Manifest into text and back, one "kind value" line per entry below a fixed header, and
 * stores it in the program folder. A reader gets nullopt both when the file cannot be opened and
 * when its header differs, so the two cases look the same to callers.
 */
#include "setup/outer/Manifest.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/win/AtomicFile.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;

namespace dayloom::outer {
namespace {

constexpr const char* kHeader = "Dayloom setup manifest 1";

// Keeps the order of `to` and appends new items in the order of `from`; an equal item is not added
// twice.
template <typename T>
void addMissing(std::vector<T>& to, const std::vector<T>& from) {
  for (const auto& item : from)
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

}  // namespace

std::string Manifest::text() const {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& f : files) out += "file " + f.string() + "\n";
  for (const auto& f : folders) out += "folder " + f.string() + "\n";
  for (const auto& k : keys) out += "key " + k + "\n";
  return out;
}

std::optional<Manifest> Manifest::parse(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return std::nullopt;
  Manifest m;
  while (std::getline(in, line)) {
    // Only the first blank separates, so a path may hold blanks: "file /a b" gives the value "/a
    // b". Lines without a value and lines of an unknown kind are skipped.
    const auto blank = line.find(' ');
    if (blank == std::string::npos || blank + 1 == line.size()) continue;
    const std::string kind = line.substr(0, blank), value = line.substr(blank + 1);
    if (kind == "file") m.files.emplace_back(value);
    else if (kind == "folder") m.folders.emplace_back(value);
    else if (kind == "key") m.keys.push_back(value);
  }
  return m;
}

void Manifest::merge(const Manifest& other) {
  addMissing(files, other.files);
  addMissing(folders, other.folders);
  addMissing(keys, other.keys);
}

fs::path manifestPath() { return win::windowsToHost(win::programFolder()) / kManifestName; }

std::optional<Manifest> readManifest() {
  std::ifstream in(manifestPath(), std::ios::binary);
  if (!in) return std::nullopt;
  return Manifest::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void writeManifest(const Manifest& manifest) {
  win::writeFileAtomically(manifestPath(), manifest.text(), win::FileKind::PrivateState);
}

}  // namespace dayloom::outer
