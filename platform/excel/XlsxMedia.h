#pragma once
// Pictures as a workbook file's media parts: the codecs every Office file shares.
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ooxml/Media.h"
#include "platform/ooxml/Package.h"

namespace excel::xlsx {

using ooxml::decodePicture;
using ooxml::encodePng;
using ooxml::pictureExtension;

// The pictures of a package's media parts, decoded on a thread of their own while the sheets are
// read: decoding is most of the cost of opening a workbook with a picture, and nothing else read
// from the file depends on it.
class PictureDecodes {
 public:
  explicit PictureDecodes(const ooxml::PackageReader& package);
  ~PictureDecodes();
  PictureDecodes(const PictureDecodes&) = delete;
  PictureDecodes& operator=(const PictureDecodes&) = delete;

  // What decodePicture gives for the part's bytes; raises as reading the part raises.
  std::optional<win::Picture> take(const std::string& part);

 private:
  struct Job {
    std::string part, bytes;
    std::optional<win::Picture> picture;
    std::exception_ptr error;
    bool done = false;
  };
  void run();

  const ooxml::PackageReader& package_;
  std::vector<Job> jobs_;  // fixed before the thread starts
  std::mutex mutex_;
  std::condition_variable decoded_;
  std::thread worker_;
};

}  // namespace excel::xlsx
