#pragma once
// The late-bound faces of the object model: Application, Document, Range (and Selection), Shape and
// Cell answer by member name, as callers that hold them as Object reach them (the Word template
// passes its document to the main library this way). Each face holds a handle, so a face of a
// closed document raises as the handle does.
#include <memory>

#include "platform/com/AutomationObject.h"
#include "platform/word/Application.h"

namespace word {

std::shared_ptr<com::Dispatch> dispatchOf(Application& app);
std::shared_ptr<com::Dispatch> dispatchOf(const Document& document);
std::shared_ptr<com::Dispatch> dispatchOf(const Range& range);
std::shared_ptr<com::Dispatch> dispatchOf(const Shape& shape);
std::shared_ptr<com::Dispatch> dispatchOf(const Cell& cell);

// The typed handle behind a face; raises 13 (type mismatch) for any other object, 91 for Nothing.
Document documentOf(const vb::Variant& object);

// Makes "Word.Application" creatable by ProgID in this process: each CreateObject gives a new
// application that the caller's reference keeps alive.
void registerWordApplicationClass();

}  // namespace word
