#pragma once
// What an installation made, so that its removal takes exactly that away: the files it wrote, the
// folders and registry keys it created (each removed only when found empty). Kept in the program
// folder; one entry a line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dayloom::outer {

struct Manifest {
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> folders;
  std::vector<std::string> keys;  // "HKEY_LOCAL_MACHINE\SOFTWARE\..."

  std::string text() const;
  // nullopt for a file that is not a manifest.
  static std::optional<Manifest> parse(const std::string& text);
  // Adds what `other` holds and this does not.
  void merge(const Manifest& other);
};

inline constexpr const char* kManifestName = "DayloomSetup.manifest";
std::filesystem::path manifestPath();  // in the program folder

std::optional<Manifest> readManifest();
void writeManifest(const Manifest& manifest);  // raises vb::Error when it cannot

}  // namespace dayloom::outer
