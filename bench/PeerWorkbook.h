#pragma once
// The sample workbook written through libxlsxwriter, the peer the saving benchmark measures us
// against. Building the workbook (its formats and cells) and saving it are separate steps so that
// the save can be timed alone, as ours is.
#include <string>

struct lxw_workbook;

namespace peer {

class SampleWorkbook {
 public:
  explicit SampleWorkbook(const std::string& file);
  ~SampleWorkbook();
  SampleWorkbook(const SampleWorkbook&) = delete;
  SampleWorkbook& operator=(const SampleWorkbook&) = delete;

  // Writes the file; throws std::runtime_error when libxlsxwriter reports an error.
  void save();

 private:
  lxw_workbook* workbook_;
};

}  // namespace peer
