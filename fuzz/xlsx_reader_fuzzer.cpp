// libFuzzer target: any bytes opened as a workbook file must either read or raise vb::Error 1004.
// Built by scripts/fuzz-xlsx, never by the normal build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/excel/Application.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxReader.h"
#include "platform/vb/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    excel::xlsx::PackageReader package(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xlsx");
    static excel::Application app;
    auto book = std::make_shared<excel::detail::WorkbookData>(app.data());
    excel::xlsx::readPackage(package, *book);
  } catch (const vb::Error& e) {
    if (e.number() != 1004) std::abort();  // every bad file is a 1004 with a message
  }
  return 0;
}
