// libFuzzer target: any bytes opened as a document file must either read, write back and dump, or
// raise vb::Error with a message. Built by scripts/fuzz-docx, never by the normal build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vb/Error.h"
#include "platform/word/Application.h"
#include "platform/word/DocxFile.h"
#include "platform/word/Dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    ooxml::PackageReader package(std::string(reinterpret_cast<const char*>(data), size), "fuzz.docx", word::docx::documentKind());
    auto d = std::make_shared<word::detail::DocumentData>();
    word::docx::read(package, *d);
    word::Document doc(d);
    (void)word::dumpDocument(doc);
    (void)doc.Content().Text();
    (void)word::docx::write(*d, word::wdFormatXMLDocument);
  } catch (const vb::Error& e) {
    if (e.description().empty()) std::abort();  // every bad file is refused with a message
  }
  return 0;
}
