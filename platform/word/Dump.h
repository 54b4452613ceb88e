#pragma once
// The canonical text of a document, as golden files hold it: paragraphs with their runs and the
// runs' formatting, table cells with their shading, drawings with canvas items, and the page
// background. Two documents that dump the same show the same.
#include <string>

#include "platform/word/Document.h"

namespace word {

std::string dumpDocument(const Document& document);

}  // namespace word
