// Local files the appointment readers take in: only regular files within their cap, refused before
// a byte is read, so that a device, a pipe or a socket never holds up or floods a build.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "addin/appointments/AppointmentLimits.h"
#include "addin/appointments/FormHasGetGoogle.h"
#include "addin/appointments/ImportFileRange.h"
#include "addin/appointments/InputFile.h"
#include "platform/vb/Error.h"
#include "platform/win/Process.h"
#include "platform/win/ProcessRecorder.h"
#include "tests/addin/appointments/AppointmentTestSupport.h"

namespace dayloom::test {
namespace {

namespace fs = std::filesystem;

// Builds the kinds of path a reader may be pointed at: regular files, pipes, links to devices and
// a socket.
class LocalFiles : public AppointmentTest {
 protected:
  LocalFiles() { previousRunner_ = win::setProcessRunner(std::make_shared<win::ProcessRecorder>()); }
  ~LocalFiles() override {
    win::setProcessRunner(previousRunner_);
    // The descriptor stays -1 unless a test made a socket, and there is room for one per test.
    if (socket_ >= 0) ::close(socket_);
  }

  // A Windows path in the temporary folder and its host path.
  std::string windowsPath(const std::string& name) { return win::Environ("TEMP") + "\\" + name; }
  // Creates the parent folder first, because making a pipe, a link or a file fails when its folder
  // does not exist.
  fs::path host(const std::string& name) {
    const fs::path h = win::windowsToHost(windowsPath(name));
    fs::create_directories(h.parent_path());
    return h;
  }
  // No writer is ever attached, so a plain blocking open for reading would wait forever.
  std::string fifo(const std::string& name) {
    EXPECT_EQ(::mkfifo(host(name).c_str(), 0600), 0);
    return windowsPath(name);
  }
  std::string linkTo(const std::string& name, const char* target) {
    fs::create_symlink(target, host(name));
    return windowsPath(name);
  }
  // Writes one byte and then stretches the file. The added bytes read as zeros and usually take no
  // disk space, which makes sizes of 256 MB affordable. The stream is a temporary, closed before
  // the resize.
  std::string sparse(const std::string& name, std::uintmax_t bytes) {
    std::ofstream(host(name), std::ios::binary) << "x";
    fs::resize_file(host(name), bytes);
    return windowsPath(name);
  }
  std::string unixSocket(const std::string& name) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = host(name).string();
    // The path and its closing zero must fit into the fixed array of a socket address. A temporary
    // folder with a long name can break this, and the empty result tells the caller to skip the
    // check.
    if (path.size() >= sizeof address.sun_path) return {};
    // The address was zeroed when created, so the copied path is already terminated.
    std::copy(path.begin(), path.end(), address.sun_path);
    EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return windowsPath(name);
  }

 private:
  std::shared_ptr<win::ProcessRunner> previousRunner_;
  int socket_ = -1;
};

// A file of exactly 1000 bytes opens and one of 1001 is refused, so the cap itself is allowed. The
// message gives the cap in megabytes, where this small one reads as 1 MB.
TEST_F(LocalFiles, OnlyRegularFilesWithinTheCapAreOpened) {
  struct Case {
    const char* what;
    std::string path;
    const char* reason;  // "" when the file opens
  };
  const std::uintmax_t cap = 1000;
  const std::string socketPath = unixSocket("s.csv");
  // The folder entry uses the comma operator to create the directory before its path is stored.
  const Case cases[] = {
      {"a regular file", writeTemp("ok.csv", "a,b\r\n"), ""},
      {"a file at the cap", sparse("full.csv", cap), ""},
      {"one byte past the cap", sparse("big.csv", cap + 1), "is larger than 1 MB"},
      {"a pipe nobody writes", fifo("pipe.csv"), "is not a regular file"},
      {"an endless device", linkTo("zero.csv", "/dev/zero"), "is not a regular file"},
      {"a random device", linkTo("random.ics", "/dev/urandom"), "is not a regular file"},
      {"a folder", (fs::create_directories(host("dir.csv")), windowsPath("dir.csv")), "is not a regular file"},
      {"a missing file", windowsPath("missing.csv"), "File not found"},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const std::string why = refusedInputFile(c.path, cap);
    // Refusing must not depend on the contents: reading `/dev/zero` to its end would not finish,
    // so a slow answer counts as a failure too.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.what;
    if (*c.reason == 0) {
      EXPECT_EQ(why, "") << c.what;
    } else {
      EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
  }
  // Kept out of the table because the path may be empty, and an empty path would test something
  // else.
  if (!socketPath.empty()) {
    EXPECT_NE(refusedInputFile(socketPath, cap).find("is not a regular file"), std::string::npos);
  }
}

// The size check at opening cannot see later growth, so `read` has to keep count as well. The file
// has 10 bytes when opened under a cap of 20, and 40 after the append.
TEST_F(LocalFiles, AFileThatGrowsPastTheCapWhileReadIsStopped) {
  const std::string path = writeTemp("grows.csv", std::string(10, 'a'));
  // Must be opened before the append; afterwards the size check itself would refuse the file.
  InputFile file(path, 20);
  std::ofstream(win::windowsToHost(path), std::ios::app) << std::string(30, 'b');
  char buffer[64];
  try {
    // Ends by an exception or at the end of the file. Reaching the end means all 40 bytes were
    // handed out, which is the failure.
    while (file.read(buffer, sizeof buffer) > 0) {
    }
    FAIL() << "read past the cap";
  } catch (const vb::Error& e) {
    EXPECT_NE(e.description().find("is larger than"), std::string::npos) << e.description();
  }
}

// The same refusal has to come through the calendar form: an empty file name as the result and one
// box giving the reason.
TEST_F(LocalFiles, AnICalFileRowRefusesDevicesAndOversizedFiles) {
  struct Case {
    const char* what;
    std::string path;
    const char* reason;
  };
  // The last size is 52,428,800 + 1 bytes, one past the 50 MB named in the message.
  const Case cases[] = {
      {"a pipe", fifo("feed.ics"), "is not a regular file"},
      {"/dev/zero", linkTo("zero.ics", "/dev/zero"), "is not a regular file"},
      {"a file past a download's cap", sparse("huge.ics", 50u * 1024 * 1024 + 1), "is larger than 50 MB"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    set("FormGoogleICAL", "Text_URL_or_FilenameE", c.path);
    FormHasGetGoogle form;
    EXPECT_EQ(form.ReadGoogleToFile(nullptr), "") << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_NE(boxes[0].prompt.find(c.reason), std::string::npos) << c.what << ": " << boxes[0].prompt;
    set("FormHasGetGoogle", "elapsedTimeBetweenErr", "0");
  }
  set("FormGoogleICAL", "Text_URL_or_FilenameE", writeTemp("fine.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
  FormHasGetGoogle form;
  // A small regular file goes through, which shows that the refusals above come from the files and
  // not from the settings.
  EXPECT_NE(form.ReadGoogleToFile(nullptr), "");
}

// The import adds its own "Unable to read import file" to the reason, so a refused file is told
// apart from a missing one.
TEST_F(LocalFiles, AnImportFileThatIsNotReadIsSaid) {
  struct Case {
    const char* what;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"over the import cap", sparse("huge.csv", kMaxImportFileBytes + 1), "is larger than 256 MB"},
      {"a pipe", fifo("pipe.csv"), "is not a regular file"},
      {"/dev/zero", linkTo("zero.csv", "/dev/zero"), "is not a regular file"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    set("FormImportFrom", "OptionFromFile", "True");
    set("FormImportFrom", "Text_ImportFileName", c.path);
    // A new importer for each case, so no state from the previous refusal can influence the
    // result.
    AptImport import;
    excel::Application* app = nullptr;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(import.getImportFile_RangeData(at(2027, 1, 1), at(2027, 12, 31), true, false, 0, 0, app).isEmpty()) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_NE(boxes[0].prompt.find("Unable to read import file"), std::string::npos) << boxes[0].prompt;
    EXPECT_NE(boxes[0].prompt.find(c.reason), std::string::npos) << c.what << ": " << boxes[0].prompt;
  }
}

}  // namespace
}  // namespace dayloom::test
