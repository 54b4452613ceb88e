#include "addin/entry/UserNotesWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "addin/shared/Settings.h"
#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"

namespace dayloom {

namespace {

namespace fs = std::filesystem;

// Held while one writer works on the file.
class NotesLock {
 public:
  explicit NotesLock(const fs::path& notes) {
    const fs::path lock = notes.string() + ".lock";
    fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw std::runtime_error(lock.string() + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int e = errno;
        ::close(fd_);
        throw std::runtime_error(lock.string() + ": " + std::strerror(e));
      }
    }
  }
  ~NotesLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  NotesLock(const NotesLock&) = delete;
  NotesLock& operator=(const NotesLock&) = delete;

 private:
  int fd_ = -1;
};

std::string dayDigits(vb::Date day) {
  const vb::DateFields f = vb::dateFields(std::floor(day));
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", f.year, f.month, f.day);
  return text;
}

// The date of a line, or -1 when its first eight characters are no yyyymmdd.
long lineDay(const std::string& line) {
  if (line.size() < 8) return -1;
  for (int i = 0; i < 8; ++i)
    if (line[i] < '0' || line[i] > '9') return -1;
  const int y = std::stoi(line.substr(0, 4)), m = std::stoi(line.substr(4, 2)), d = std::stoi(line.substr(6, 2));
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > 31) return -1;
  try {
    const vb::Date date = vb::DateSerial(y, m, d);
    return vb::Day(date) == d ? static_cast<long>(date) : -1;
  } catch (...) {
    return -1;
  }
}

// Why an existing notes file cannot take a write, or "" when it can. The read-only attribute
// refuses the write as it does on Windows, also to a user whose rights would pass it.
std::string refusesWrite(const fs::path& file, const std::string& windowsPath) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return "";
  if (!fs::is_regular_file(file, ec)) return "Path/File access error: not a file";
  if (::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
  if (win::GetAttr(windowsPath) & win::attr::ReadOnly) return std::strerror(EACCES);
  return "";
}

}  // namespace

std::string NoteLineText(const std::string& text) {
  std::string clean = text;
  for (char& c : clean)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return clean;
}

NotesWriteFailure AppendNote(vb::Date day, const std::string& text) {
  const std::string folder = UserDataFolder();
  const std::string file = UserNotesFile();
  try {
    const fs::path hostFolder = win::windowsToHost(folder);
    std::error_code ec;
    if (!fs::is_directory(hostFolder)) {
      fs::create_directory(hostFolder, ec);
      if (ec) return {true, folder, ec.message()};
    }
    const fs::path hostFile = win::windowsToHost(file);
    if (const std::string refused = refusesWrite(hostFile, file); !refused.empty()) return {false, file, refused};
    NotesLock lock(hostFile);
    const std::string line = dayDigits(day) + "\t" + vb::encodeCp1252(NoteLineText(text)) + "\r\n";
    if (!win::appendInOneWrite(hostFile, line)) return {false, file, std::strerror(errno)};
    return {};
  } catch (const std::exception& e) {
    return {false, file, e.what()};
  }
}

NotesWriteFailure RemoveNotesOfDay(vb::Date day) {
  const std::string file = UserNotesFile();
  try {
    const fs::path hostFile = win::windowsToHost(file);
    std::error_code ec;
    if (!fs::exists(hostFile, ec)) return {};
    // A file that cannot be read or written is reported, never taken as empty: the rewrite would
    // drop every other note, or say it saved what it did not.
    if (const std::string refused = refusesWrite(hostFile, file); !refused.empty()) return {false, file, refused};
    NotesLock lock(hostFile);
    std::ifstream in(hostFile, std::ios::binary);
    if (!in) return {false, file, std::strerror(errno)};
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return {false, file, "Input past end of file"};
    const std::string content = bytes.str();
    const long target = static_cast<long>(std::floor(day));
    std::string kept;
    bool first = true;
    std::size_t pos = 0;
    while (pos < content.size()) {
      std::size_t end = content.find_first_of("\r\n", pos);
      if (end == std::string::npos) end = content.size();
      const std::string line = content.substr(pos, end - pos);
      // CR LF, CR alone and LF alone each end one line.
      pos = end + 1;
      if (end < content.size() && content[end] == '\r' && pos < content.size() && content[pos] == '\n') ++pos;
      if (line.empty() || lineDay(line) == target) continue;
      if (!first) kept += '\r';
      kept += line;
      first = false;
    }
    win::writeFileAtomically(hostFile, kept + "\r\n", win::FileKind::Document);
    return {};
  } catch (const std::exception& e) {
    return {false, file, e.what()};
  }
}

}  // namespace dayloom
