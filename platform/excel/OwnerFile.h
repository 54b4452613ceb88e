#pragma once
// The owner file Excel keeps beside a workbook it has open for editing ("~$Book1.xlsx" beside
// "Book1.xlsx"): while one program holds it, another that wants to change the same workbook waits
// for it, then is refused. The hold is an advisory lock on that file, so it ends with its holder,
// however that ends; a file left behind by a killed holder is taken over.
#include <chrono>
#include <filesystem>
#include <memory>

namespace excel {

class OwnerFile {
 public:
  // The owner file of a workbook (a host path), held once no other holder has it; nullptr when
  // another still held it after `wait`. Where no owner file can be made (a folder the user may not
  // write), there is nothing to hold and nothing to wait for: a holder without a file.
  static std::unique_ptr<OwnerFile> take(const std::filesystem::path& workbook, std::chrono::milliseconds wait);
  ~OwnerFile();  // removes the file, then lets go
  OwnerFile(const OwnerFile&) = delete;
  OwnerFile& operator=(const OwnerFile&) = delete;

  static std::filesystem::path pathFor(const std::filesystem::path& workbook);

 private:
  OwnerFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::filesystem::path path_;
};

}  // namespace excel
