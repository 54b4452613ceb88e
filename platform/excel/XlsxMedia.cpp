#include "platform/excel/XlsxMedia.h"

#include <algorithm>

namespace excel::xlsx {

PictureDecodes::PictureDecodes(const ooxml::PackageReader& package) : package_(package) {
  // Read here: the package is not to be read from two threads.
  for (const std::string& name : package.partNames()) {
    if (!name.starts_with("xl/media/")) continue;
    std::string bytes = package.read(name);
    if (pictureExtension(bytes).empty()) continue;
    jobs_.push_back({name, std::move(bytes), std::nullopt, nullptr, false});
  }
  if (!jobs_.empty()) worker_ = std::thread([this] { run(); });
}

PictureDecodes::~PictureDecodes() {
  if (worker_.joinable()) worker_.join();
}

void PictureDecodes::run() {
  for (Job& job : jobs_) {
    std::optional<win::Picture> picture;
    std::exception_ptr error;
    try {
      picture = decodePicture(job.bytes);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      job.picture = std::move(picture);
      job.error = error;
      job.done = true;
      job.bytes = std::string();
    }
    decoded_.notify_all();
  }
}

std::optional<win::Picture> PictureDecodes::take(const std::string& part) {
  const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.part == part; });
  if (job == jobs_.end()) return decodePicture(package_.read(part));
  std::unique_lock lock(mutex_);
  decoded_.wait(lock, [&] { return job->done; });
  if (job->error) std::rethrow_exception(job->error);
  return job->picture;  // a copy: shapes on several sheets may show one part
}

}  // namespace excel::xlsx
