#pragma once
// .docx, .docm, .dotx and .dotm files. Reading fills a document's data and keeps every part and
// element the model does not know, which writing puts back unchanged. A damaged or hostile file
// raises vb::Error 5792 naming the file; nothing outside the package is read or fetched.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ooxml/Package.h"
#include "platform/word/Model.h"

namespace word::docx {

ooxml::PackageKind documentKind();

// The format an extension saves as, or 0 for one no document format has.
int formatOfExtension(const std::filesystem::path& file);
std::string_view extensionOf(int format);

void read(const ooxml::PackageReader& package, detail::DocumentData& d);
void readFile(const std::filesystem::path& file, detail::DocumentData& d);
// The package bytes of the document in the given format.
std::string write(const detail::DocumentData& d, int format);
// A new document's parts: one empty paragraph and the section properties of a Letter page.
void makeEmpty(detail::DocumentData& d);

}  // namespace word::docx
