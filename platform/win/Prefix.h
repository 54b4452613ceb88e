#pragma once
// The prefix: the one folder that holds every piece of the Windows state we emulate
// (registry.sqlite, drive_c/ ...). Created on first use, readable by its user only.
#include <filesystem>
#include <string>

namespace win {

// $DAYLOOM_PREFIX, else $XDG_DATA_HOME/dayloom, else ~/.local/share/dayloom; created (0700) with
// its drive_c tree on first use. Read afresh on every call, so a test can point it elsewhere.
std::filesystem::path prefixRoot();

// Where the prefix is, without creating it.
std::filesystem::path prefixLocation();

// <prefix>/drive_c
std::filesystem::path driveC();

// The Windows user name the prefix models: $USER (else "user").
std::string userName();

// Test helper: a fresh temporary prefix for the lifetime of the object ($DAYLOOM_PREFIX points to
// it; the previous value comes back and the folder is removed on destruction). The current folder
// goes back to the user's folder at both ends.
class ScopedPrefix {
 public:
  ScopedPrefix();
  ~ScopedPrefix();
  ScopedPrefix(const ScopedPrefix&) = delete;
  ScopedPrefix& operator=(const ScopedPrefix&) = delete;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace win
