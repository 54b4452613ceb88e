#pragma once
// The outer installer: what a setup package does around the product's own setup programs. Install
// runs the bitness check and the prior-version unregistration, swaps a staged copy of the build in as
// the program folder, names it in HKEY_LOCAL_MACHINE, registers the modules, adds the desktop's menu
// and autostart entries and a manifest, then hands over to InstallDayloom. Uninstall runs the
// installed UNinstallDayloom and takes away what the manifest lists. Messages go to `out`.
#include <ostream>

namespace dayloom::outer {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

struct InstallOptions {
  bool tray = true;  // InstallDayloom is told whether the tray program is wanted
};

int install(const InstallOptions& options, std::ostream& out);
int uninstall(std::ostream& out);
// Installs when nothing is installed; otherwise copies into the program folder (and over the Office
// start-up copies) what the build has made anew since.
int refresh(std::ostream& out);

// Whether an installation's manifest is in the program folder.
bool isInstalled();

}  // namespace dayloom::outer
