// libFuzzer target: any bytes opened as a workbook file must either read or raise vb::Error 1004.
// Built by scripts/fuzz-xlsx, never by the normal build.
//
// An input that starts as a zip does is opened as it stands. Any other input is a list of parts,
// "name\0content\0name\0content...", zipped before it is opened: mutations of a zip rarely get
// past its checksums, so this is how they reach the XML of the parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/excel/XlsxReader.h"
#include "platform/vb/Error.h"

namespace {

std::string packageOf(std::string_view input) {
  if (input.starts_with("PK")) return std::string(input);
  std::vector<std::pair<std::string, std::string>> parts;
  while (!input.empty()) {
    const std::size_t nameEnd = input.find('\0');
    if (nameEnd == std::string_view::npos) break;
    std::string name(input.substr(0, nameEnd));
    input.remove_prefix(nameEnd + 1);
    const std::size_t contentEnd = std::min(input.find('\0'), input.size());
    if (!name.empty()) parts.emplace_back(std::move(name), std::string(input.substr(0, contentEnd)));
    input.remove_prefix(std::min(contentEnd + 1, input.size()));
  }
  return excel::xlsx::buildPackage(parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes;
  try {
    bytes = packageOf({reinterpret_cast<const char*>(data), size});
  } catch (const vb::Error&) {
    return 0;  // parts the zip writer refuses (none at all, say): nothing to read
  }
  try {
    excel::xlsx::PackageReader package(std::move(bytes), "fuzz.xlsx");
    static excel::Application app;
    auto book = std::make_shared<excel::detail::WorkbookData>(app.data());
    excel::xlsx::readPackage(package, *book);
  } catch (const vb::Error& e) {
    if (e.number() != 1004) std::abort();  // every bad file is a 1004 with a message
  }
  return 0;
}
