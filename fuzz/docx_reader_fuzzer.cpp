// libFuzzer target: any bytes opened as a document file must either read, write back and dump, or
// raise vb::Error with a message. Bytes that are no zip file stand for the main part of a small
// package, so the mutations reach the XML reader instead of dying in the zip container. Built by
// scripts/fuzz-docx, never by the normal build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"
#include "platform/word/Application.h"
#include "platform/word/DocxFile.h"
#include "platform/word/Dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.starts_with("PK"))
      bytes = ooxml::buildPackage(
          {{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
           {"_rels/.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
            "</Relationships>"},
           {"word/_rels/document.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/a.png\"/></Relationships>"},
           {"word/media/a.png", ooxml::encodePng(win::Picture{2, 2, {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}})},
           {"word/document.xml", bytes}},
          "document");
    ooxml::PackageReader package(std::move(bytes), "fuzz.docx", word::docx::documentKind());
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
