#pragma once
// Whole-file replacement that a crash cannot cut in half: the new content goes to a temporary file
// created exclusively in the same folder, is flushed to disk and renamed over the target, and the
// folder is flushed too. On any failure the old file stays as it was and the temporary file is gone.
// Paths here are host paths; Windows paths go through windowsToHost first.
// Failures raise vb::Error (76 folder missing, 75 not writable or a folder in the way, 70 permission
// denied, 61 disk full) with a description that names the file.
#include <filesystem>
#include <string_view>

namespace win {

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// The same, fed in pieces (for copies of large files). Nothing replaces the target until commit();
// an object destroyed without commit() removes its temporary file.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::filesystem::path& target);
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
};

}  // namespace win
