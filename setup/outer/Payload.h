#pragma once
// What an installation puts into the program folder, found in the build: the programs and modules
// under their Windows names, the platform libraries they find beside themselves, the holiday data,
// pictures, help pages and the Office files with their code.
#include <filesystem>
#include <string>
#include <vector>

namespace dayloom::outer {

struct PayloadFile {
  std::filesystem::path source;  // in the build
  std::filesystem::path target;  // relative to the program folder
};

struct Payload {
  std::vector<PayloadFile> files;
  // Programs the installation can do without but which are not built ("InstallDayloom.exe" ...).
  std::vector<std::string> notBuilt;
  // What the installation cannot do without and is not built; empty when the build is complete.
  std::vector<std::string> missing;
};

// The programs of the product, by their Windows names.
const std::vector<std::string>& productPrograms();

// The payload of the build folder (win::buildFolder()).
Payload collectPayload();

}  // namespace dayloom::outer
