#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/com/Creation.h"
#include "platform/com/InprocServer.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Clock.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/win/EventLog.h"
#include "platform/win/Modules.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegSvr32.h"
#include "platform/win/Registry.h"

namespace fs = std::filesystem;

namespace {

const std::string kProbePath = "C:\\Program Files\\Probe\\ComProbe.dll";
const std::string kProbeClsid = "{6C0E2F51-2B7A-4D8E-9F13-5A4B3C2D1E01}";

// Runs the check in a child process, so that what it loads stays out of this one; "" is success.
std::string inChild(const std::function<std::string()>& check) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string result;
    try {
      result = check();
    } catch (const std::exception& e) {
      result = std::string("threw: ") + e.what();
    }
    [[maybe_unused]] auto n = ::write(fds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child crashed";
  return out;
}

std::string eventLog() {
  std::ifstream in(win::eventLogFile());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path install(const fs::path& file, const std::string& windowsPath) {
  const fs::path target = win::windowsToHost(windowsPath);
  fs::create_directories(target.parent_path());
  fs::copy_file(file, target, fs::copy_options::overwrite_existing);
  return target;
}

void pointServerAt(const std::string& windowsPath) {
  auto reg = win::Registry::current();
  reg->setValue(reg->createKey(win::Hive::ClassesRoot, "CLSID\\" + kProbeClsid + "\\InprocServer32"), "",
                win::RegValue::sz(windowsPath));
}

class InprocServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installed = install(DAYLOOM_PROBE_MODULE, kProbePath);
    ASSERT_EQ(win::regsvr32({"/s", kProbePath}), win::kRegsvrOk);
  }
  win::ScopedPrefix prefix;
  fs::path installed;
};

TEST_F(InprocServerTest, RegistrationNamesTheFileTheModuleWasLoadedFrom) {
  EXPECT_EQ(com::serverOf(kProbeClsid), kProbePath);
  EXPECT_EQ(com::CLSIDFromProgID("ComProbe.Probe"), kProbeClsid);
}

TEST_F(InprocServerTest, AModuleStaysLoadedWhileOneOfItsObjectsLives) {
  EXPECT_EQ(inChild([&]() -> std::string {
              auto probe = com::CreateObject("ComProbe.Probe");
              if (!probe || probe->typeName() != "Probe") return "no probe";
              if (!win::isModuleLoaded(installed)) return "not loaded";
              com::CoFreeUnusedLibraries();
              if (!win::isModuleLoaded(installed)) return "unloaded under a live object";
              if (probe->call("Setting").stringValue() != "") return "a setting that was never written";
              probe.reset();
              com::CoFreeUnusedLibraries();
              if (win::isModuleLoaded(installed)) return "still loaded with no object left";
              return "";
            }),
            "");
}

TEST_F(InprocServerTest, CodeInAModuleSeesTheHostsPlatformState) {
  EXPECT_EQ(inChild([]() -> std::string {
              vb::setClock(std::make_shared<vb::ManualClock>(vb::DateSerial(2031, 5, 6) + 0.5));
              auto reg = win::Registry::current();
              reg->setValue(reg->createKey(win::Hive::CurrentUser, "Software\\Probe"), "Value", win::RegValue::sz("from the host"));
              forms::Runtime::instance().setAppTitle("Host title");
              auto probe = com::CreateObject("ComProbe.Probe");
              if (probe->call("Now").dateValue() != vb::DateSerial(2031, 5, 6) + 0.5) return "another clock";
              if (probe->call("Setting").stringValue() != "from the host") return "another registry";
              if (probe->call("AppTitle").stringValue() != "Host title") return "another forms runtime";
              return "";
            }),
            "");
}

TEST_F(InprocServerTest, EveryBrokenServerGivesError429AndALogLineNamingTheFile) {
  const fs::path outside = fs::temp_directory_path() / ("dayloom-outside-" + std::to_string(::getpid()));
  fs::create_directories(outside);
  fs::copy_file(DAYLOOM_PROBE_MODULE, outside / "ComProbe.dll", fs::copy_options::overwrite_existing);
  const std::string outsidePath = win::hostToWindows(outside / "ComProbe.dll");

  std::ifstream whole(DAYLOOM_PROBE_MODULE, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  const auto writeFile = [](const std::string& windowsPath, const std::string& bytes) {
    const fs::path p = win::windowsToHost(windowsPath);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  };
  std::string otherClass = image;
  otherClass[4] = 1;  // ELFCLASS32: a module of another architecture

  struct Case {
    const char* what;
    std::string server;        // InprocServer32, "" to keep the probe's
    std::function<void()> prepare;
    const char* progId;
    std::string logged;        // what the log line must hold
  };
  const std::vector<Case> cases{
      {"missing file", "C:\\Program Files\\Probe\\Gone.dll", [] {}, "ComProbe.Probe", "Gone.dll"},
      {"no entry points", "C:\\Program Files\\Probe\\NoEntry.dll",
       [] { install(DAYLOOM_NOENTRY_MODULE, "C:\\Program Files\\Probe\\NoEntry.dll"); }, "ComProbe.Probe", "NoEntry.dll"},
      {"text, not a module", "C:\\Program Files\\Probe\\Text.dll",
       [&] { writeFile("C:\\Program Files\\Probe\\Text.dll", "MZ this is no module\n"); }, "ComProbe.Probe", "Text.dll"},
      {"truncated", "C:\\Program Files\\Probe\\Short.dll",
       [&] { writeFile("C:\\Program Files\\Probe\\Short.dll", image.substr(0, 700)); }, "ComProbe.Probe", "Short.dll"},
      {"another architecture", "C:\\Program Files\\Probe\\Arch.dll",
       [&] { writeFile("C:\\Program Files\\Probe\\Arch.dll", otherClass); }, "ComProbe.Probe", "Arch.dll"},
      {"outside the prefix", outsidePath, [] {}, "ComProbe.Probe", "outside the prefix"},
      {"creation throws", "", [] {}, "ComProbe.Broken", "the probe refuses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    if (!c.server.empty()) pointServerAt(c.server);
    EXPECT_EQ(inChild([&]() -> std::string {
                const int number = vb::errorNumberOf([&] { com::CreateObject(c.progId); });
                return number == vb::err::CantCreateObject ? "" : "error " + std::to_string(number);
              }),
              "");
    EXPECT_NE(eventLog().find(c.logged), std::string::npos) << eventLog();
    pointServerAt(kProbePath);
  }
  fs::remove_all(outside);

  // A CLSID that the ProgID names but nothing registers.
  auto reg = win::Registry::current();
  reg->deleteKey(reg->root(win::Hive::ClassesRoot), "CLSID\\" + kProbeClsid, true);
  EXPECT_EQ(vb::errorNumberOf([] { com::CreateObject("ComProbe.Probe"); }), vb::err::CantCreateObject);
}

TEST_F(InprocServerTest, Regsvr32LoadsTheModuleToRegisterAndUnregisterIt) {
  EXPECT_EQ(win::regsvr32({"/u", "/s", kProbePath}), win::kRegsvrOk);
  EXPECT_FALSE(com::CLSIDFromProgID("ComProbe.Probe"));
  install(DAYLOOM_NOENTRY_MODULE, "C:\\Program Files\\Probe\\NoEntry.dll");
  EXPECT_EQ(win::regsvr32({"C:\\Program Files\\Probe\\NoEntry.dll"}), win::kRegsvrEntryMissing);
  EXPECT_EQ(win::regsvr32({"C:\\Program Files\\Probe\\Missing.dll"}), win::kRegsvrLoadFailed);
}

}  // namespace
