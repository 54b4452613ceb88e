/*
 * Turns a ProgID into an application object inside this process. The ProgID is parsed to a
 * version, the registry is asked for that version's program folder, and only an Office found there
 * gets an instance, filled with its version and paths. Otherwise the answer is nullptr, so a
 * caller can go on to the next ProgID.
 */
#include "setup/install/OfficeApplications.h"

#include <charconv>
#include <optional>
#include <string>

#include "common/SetupHelpers.h"
#include "platform/win/Environment.h"

namespace dayloom::install {
namespace {

constexpr int kOldestOffice = 11;
constexpr int kNewestOffice = 17;

struct Installed {
  int version = 0;
  std::string folder;  // without a trailing "\"
};

std::optional<Installed> installedAt(std::string_view app, int version) {
  // For "Excel" and 16 this reads the value Path under Office\16.0\Excel\InstallRoot.
  std::string folder = setup::regRead("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\" + std::to_string(version) + ".0\\" +
                                      std::string(app) + "\\InstallRoot\\Path");
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  // An empty path, or one of backslashes only, counts as not installed.
  if (folder.empty()) return std::nullopt;
  return Installed{version, folder};
}

// The Office a ProgID of `app` ("Excel", "Word") names on this machine.
std::optional<Installed> installedFor(std::string_view progId, std::string_view app) {
  const std::string base = std::string(app) + ".Application";
  if (progId.size() < base.size() || progId.substr(0, base.size()) != base) return std::nullopt;
  std::string_view rest = progId.substr(base.size());
  if (rest.empty()) {
    // Counts down from 17 to 11, so the newest installed version wins.
    for (int v = kNewestOffice; v >= kOldestOffice; --v)
      if (auto found = installedAt(app, v)) return found;
    return std::nullopt;
  }
  if (rest.front() != '.') return std::nullopt;
  rest.remove_prefix(1);
  int version = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), version);
  // The number must use up the whole rest: ".16" gives 16, while ".16.0" and ".16x" stop early and
  // are refused, as are 10 and 18 for being out of range.
  if (ec != std::errc() || end != rest.data() + rest.size() || version < kOldestOffice || version > kNewestOffice)
    return std::nullopt;
  return installedAt(app, version);
}

}  // namespace

std::unique_ptr<excel::Application> createExcel(std::string_view progId) {
  const auto office = installedFor(progId, "Excel");
  if (!office) return nullptr;
  auto app = std::make_unique<excel::Application>();
  app->setVisible(false);
  app->setVersion(std::to_string(office->version) + ".0");
  app->setPaths(office->folder, win::Environ("APPDATA") + "\\Microsoft\\Excel\\XLSTART");
  return app;
}

std::unique_ptr<word::Application> createWord(std::string_view progId) {
  const auto office = installedFor(progId, "Word");
  if (!office) return nullptr;
  auto app = std::make_unique<word::Application>();
  app->setVersion(std::to_string(office->version) + ".0");
  app->setPaths(office->folder, win::Environ("APPDATA") + "\\Microsoft\\Word\\STARTUP");
  return app;
}

}  // namespace dayloom::install
