#pragma once
// Whether calendar folders changed since they were last listed, from the kernel's change
// notification (inotify), so that an unchanged calendar of thousands of files is not stat'ed file
// by file on every Items call.
//
// A folder counts as unchanged only while all of these hold; otherwise changed() says true and the
// caller lists and stats every file as before:
//  - it is watched: the watch was set on the very folder that was then listed, before the listing;
//  - it is on a local disk filesystem (ext2/3/4, XFS, Btrfs, F2FS, tmpfs), where every change passes
//    through this kernel (a network or FUSE filesystem may change under it unseen);
//  - its path still names that folder (a folder renamed away and replaced is a new one);
//  - no event came for it: creating, writing, truncating, touching, renaming in or out, or deleting
//    any file in it, or the folder itself being moved or deleted. A sync tool that writes a temp
//    file and renames it over the item, and an editor that rewrites the file in place, both raise one;
//  - the events were not lost (queue overflow marks every folder changed).
// Changes that reach a file without passing through the folder (a symlinked item's target, another
// hard link to an item) raise no event: the caller forgets folders holding such files.
#include <sys/types.h>

#include <map>
#include <set>
#include <string>

namespace outlook {

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Whether the folder `key` at `path` may have changed since watch() was last called for it.
  bool changed(int key, const std::string& path);
  // Called with the open folder just before listing it: watches it from now on. False when it
  // cannot be watched; changed() then stays true.
  bool watch(int key, int dirFd);
  // Stops trusting the watch of `key`: changed() is true until the next watch().
  void forget(int key);
  // The names of the files written, touched or moved in since the last call, which a listing
  // reads again even where size and time look the same (a rewrite within the clock's tick);
  // `all` when the names were lost.
  std::set<std::string> takeWritten(int key, bool& all);

 private:
  struct Watched {
    int wd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    bool dirty = true;
    std::set<std::string> written;
    bool allWritten = false;
  };
  void takeEvents();

  int fd_ = -1;
  std::map<int, Watched> folders_;  // by key
  std::map<int, int> keys_;         // watch descriptor → key
};

}  // namespace outlook
