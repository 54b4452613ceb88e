// dayloom-setup: installs the build into the prefix as a setup package would, or takes it away.
//   dayloom-setup install [--no-tray]   dayloom-setup uninstall   dayloom-setup refresh
// Exit codes: 0 done, 1 failed or cancelled, 2 a bad command line.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Error.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/Registry.h"
#include "setup/outer/OuterSetup.h"

namespace {

// Each usage text serves twice: on stdout when help is asked for, on stderr when the command line
// is wrong.
constexpr const char* kInstallUsage =
    "usage: dayloom-setup install [--no-tray]\n"
    "  Installs the build into the program folder of the prefix: checks Office, unregisters an earlier\n"
    "  version, copies the programs, modules, data and Office files, registers the modules, adds the\n"
    "  menu and autostart entries, then runs InstallDayloom, which puts the add-in into Excel and the\n"
    "  template into Word and starts the tray program (--no-tray: the tray program is not wanted).\n";
constexpr const char* kUninstallUsage =
    "usage: dayloom-setup uninstall\n"
    "  Runs the installed UNinstallDayloom, then removes what the installation made: its files, the\n"
    "  menu and autostart entries, and the folders and registry keys it left empty.\n";
constexpr const char* kRefreshUsage =
    "usage: dayloom-setup refresh\n"
    "  Installs when nothing is installed; otherwise copies what the build made anew since into the\n"
    "  program folder and over the add-in and template in Office's start-up folders.\n";

bool isHelp(std::string_view a) { return a == "--help" || a == "-h"; }

// One setup at a time per prefix: two would stage into the same folder and swap each other's copies.
bool anotherSetupRuns() {
  // Static, so the lock outlives this call and is held until the process ends, through the whole
  // install, uninstall or refresh.
  static win::InstanceLock lock("dayloom-setup");
  if (lock.acquired()) return false;
  std::cerr << "dayloom-setup: another dayloom-setup is at work on this prefix; try again when it has ended\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dayloom::outer;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? "" : args[0];
  // With no arguments begin() + 1 would step past the end, so that case builds an empty list from
  // end() twice.
  const std::vector<std::string> rest(args.empty() ? args.end() : args.begin() + 1, args.end());
  // Only the first argument after the command is looked at, and help wins over whatever follows
  // it: "install --help x" prints the help and exits with 0.
  const bool help = !rest.empty() && isHelp(rest[0]);
  try {
    if (command == "install") {
      // The comma operator prints first and then yields the exit code. Help is answered before the
      // lock is tried, so it works while another setup runs.
      if (help) return std::cout << kInstallUsage, kDone;
      // At most one argument, and only this one: "install --no-tray --no-tray" has two and ends
      // with exit code 2, before the lock is taken or anything is installed.
      if (rest.size() > 1 || (rest.size() == 1 && rest[0] != "--no-tray")) return std::cerr << kInstallUsage, kUsage;
      if (anotherSetupRuns()) return kFailed;
      // The check above leaves either nothing or --no-tray in `rest`, so an empty list means the
      // tray program is wanted.
      return install({.tray = rest.empty()}, std::cerr);
    }
    if (command == "uninstall") {
      if (help) return std::cout << kUninstallUsage, kDone;
      if (!rest.empty()) return std::cerr << kUninstallUsage, kUsage;
      if (anotherSetupRuns()) return kFailed;
      return uninstall(std::cerr);
    }
    if (command == "refresh") {
      if (help) return std::cout << kRefreshUsage, kDone;
      if (!rest.empty()) return std::cerr << kRefreshUsage, kUsage;
      if (anotherSetupRuns()) return kFailed;
      return refresh(std::cerr);
    }
    // Reached for help without a command, for an unknown command and for none at all. Only the
    // first counts as success; an empty command line gets the same texts on stderr and exit code
    // 2.
    std::ostream& out = isHelp(command) ? std::cout : std::cerr;
    out << kInstallUsage << kUninstallUsage << kRefreshUsage;
    return isHelp(command) ? kDone : kUsage;
  } catch (const win::RegistryError& e) {
    std::cerr << "dayloom-setup: the registry cannot be used: " << e.what() << "; nothing was changed there\n";
  } catch (const vb::Error& e) {
    std::cerr << "dayloom-setup: " << vb::errorText(e) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "dayloom-setup: " << e.what() << "\n";
  }
  // Every path through the try block returns, so only the handlers lead here.
  return kFailed;
}
