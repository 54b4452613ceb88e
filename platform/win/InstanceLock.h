#pragma once
// One running instance of a program per user and prefix: an advisory lock on a file in the prefix's
// run folder, released by the kernel when the process ends however it ends.
#include <string>

namespace win {

class InstanceLock {
 public:
  explicit InstanceLock(const std::string& name);  // tries once, never waits
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // False when another process holds the lock.
  bool acquired() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
};

}  // namespace win
