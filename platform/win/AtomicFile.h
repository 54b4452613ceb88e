#pragma once
// Whole-file replacement that a crash cannot cut in half: the new content goes to a temporary file
// created exclusively in the same folder, is flushed to disk and renamed over the target, and the
// folder is flushed too. On any failure the old file stays as it was and the temporary file is gone.
// Paths here are host paths; Windows paths go through windowsToHost first.
// Failures raise vb::Error (76 folder missing, 75 not writable or a folder in the way, 70 permission
// denied, 61 disk full) with a description that names the file.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// Who may read what the writer leaves. Every caller says which: a wrong guess either hides a user's
// workbook from their group or shows our own state to other users.
enum class FileKind {
  // A file the user names (a workbook, an export, a copy): a new one gets 0666 less the umask, as
  // from any other program; one replaced keeps its mode.
  Document,
  // The prefix's own state (logs, settings, temporary pictures): 0600 whatever the umask or the mode
  // of the old file; a symbolic link at its name is replaced, never written through.
  PrivateState,
  // Scratch files of the prefix that the process writes and reads back at once (a picture handed from
  // one step to the next): as PrivateState, but not flushed to disk, since a crash loses the run that
  // would read them anyway and a flush costs more than the picture.
  Scratch,
};

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, FileKind kind);

// The temporary file is named ".NAME.STAMP.XXXXXX", STAMP being "PID-START-BOOT": the writer's pid,
// its start time (clock ticks after boot, as /proc shows it) and the first 8 digits of the boot id.
// Each writer removes the temporary files its user's processes of this boot left in the folder when
// they died before finishing, and never those of a process still running.
std::string temporaryStamp(pid_t pid);
// A process's start time in clock ticks after boot; nullopt when there is no such process.
std::optional<unsigned long long> processStartTime(pid_t pid);
// The first 8 hexadecimal digits of this boot's id ("0" when the system does not say).
std::string bootId();

// Appends the bytes with one write() on an O_APPEND descriptor (a new file is the owner's alone): the
// kernel puts the whole entry at the end at once, so the entries of processes logging together never
// interleave. False when the file cannot be opened or the bytes were not all written.
bool appendInOneWrite(const std::filesystem::path& file, std::string_view bytes);

// The same, fed in pieces (for copies of large files). Nothing replaces the target until commit();
// an object destroyed without commit() removes its temporary file.

class AtomicFileWriter {
 public:
  AtomicFileWriter(const std::filesystem::path& target, FileKind kind);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void write(std::string_view bytes);
  void commit();

 private:
  [[noreturn]] void fail(int errnoValue, const char* what);
  void discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool durable_ = true;
};

}  // namespace win
