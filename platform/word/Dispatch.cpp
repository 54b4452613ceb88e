/*
 * Lets callers that know only member names drive the typed Word handles. A face's constructor
 * registers lambdas under those names; they convert the Variant arguments, call the handle the
 * face holds and wrap the result as a Variant again. Objects that come back are wrapped in faces
 * of their own through dispatchOf or directly, so a caller can go from application to document to
 * range. documentOf takes the opposite way, from a face to its typed handle, and
 * registerWordApplicationClass makes the application face creatable by name.
 */
#include "platform/word/Dispatch.h"

#include "platform/com/Registration.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace word {

namespace {

using com::Args;

// Used as "return call(), none();": the comma operator runs the call first, then yields an empty
// Variant, which gives methods without a result the return value a lambda must have.
vb::Variant none() { return vb::Variant(); }

class RangeFace : public com::AutomationObject {
 public:
  // The type name is a parameter because Selection is served by this same class and differs only
  // in the name it reports.
  explicit RangeFace(Range r, const char* type = "Range") : AutomationObject(type), r_(std::move(r)) {
    property("Start", [this](Args&) { return vb::Variant(static_cast<std::int32_t>(r_.Start())); },
             [this](Args&, const vb::Variant& v) { r_.setStart(vb::CLng(v)); });
    property("End", [this](Args&) { return vb::Variant(static_cast<std::int32_t>(r_.End())); },
             [this](Args&, const vb::Variant& v) { r_.setEnd(vb::CLng(v)); });
    // DISPID_VALUE makes Text the default member, the one used when a caller names the object
    // alone. The value goes to setText as a Variant, without conversion here.
    property("Text", [this](Args&) { return vb::Variant(r_.Text()); }, [this](Args&, const vb::Variant& v) { r_.setText(v); },
             {}, com::DISPID_VALUE);
    method("InsertBefore", [this](Args& a) { return r_.InsertBefore(vb::CStr(a.required(0))), none(); });
    method("InsertAfter", [this](Args& a) { return r_.InsertAfter(vb::CStr(a.required(0))), none(); });
    method("InsertParagraphAfter", [this](Args&) { return r_.InsertParagraphAfter(), none(); });
    // Without an argument the range collapses to its start.
    method("Collapse", [this](Args& a) { return r_.Collapse(a.has(0) ? vb::CLng(a[0]) : wdCollapseStart), none(); });
    method("SetRange", [this](Args& a) { return r_.SetRange(vb::CLng(a.required(0)), vb::CLng(a.required(1))), none(); });
    method("CopyAsPicture", [this](Args&) { return r_.CopyAsPicture(), none(); });
    // Writing replaces what the range covers. Collapsing to the end afterwards leaves an empty
    // range behind the new text, so the next TypeText on this face adds to it instead of
    // overwriting it.
    method("TypeText", [this](Args& a) {
      r_.setText(a.required(0));
      r_.Collapse(wdCollapseEnd);
      return none();
    });
  }

 private:
  Range r_;
};

class ShapeFace : public com::AutomationObject {
 public:
  explicit ShapeFace(Shape s) : AutomationObject("Shape"), s_(std::move(s)) {
    property("Type", [this](Args&) { return vb::Variant(s_.Type()); });
    property("Name", [this](Args&) { return vb::Variant(s_.Name()); }, [this](Args&, const vb::Variant& v) { s_.setName(vb::CStr(v)); });
    property("Left", [this](Args&) { return vb::Variant(s_.Left()); }, [this](Args&, const vb::Variant& v) { s_.setLeft(vb::CDbl(v)); });
    property("Top", [this](Args&) { return vb::Variant(s_.Top()); }, [this](Args&, const vb::Variant& v) { s_.setTop(vb::CDbl(v)); });
    property("Width", [this](Args&) { return vb::Variant(s_.Width()); }, [this](Args&, const vb::Variant& v) { s_.setWidth(vb::CDbl(v)); });
    property("Height", [this](Args&) { return vb::Variant(s_.Height()); },
             [this](Args&, const vb::Variant& v) { s_.setHeight(vb::CDbl(v)); });
    property("Visible", [this](Args&) { return vb::Variant(s_.Visible()); },
             [this](Args&, const vb::Variant& v) { s_.setVisible(vb::CLng(v)); });
    // The anchor comes back as a Range face, built anew at each read.
    property("Anchor", [this](Args&) { return vb::Variant(dispatchOf(s_.Anchor())); });
    method("Delete", [this](Args&) { return s_.Delete(), none(); });
  }

 private:
  Shape s_;
};

class ShadingFace : public com::AutomationObject {
 public:
  explicit ShadingFace(Shading s) : AutomationObject("Shading"), s_(std::move(s)) {
    property("BackgroundPatternColor", [this](Args&) { return vb::Variant(s_.BackgroundPatternColor()); },
             [this](Args&, const vb::Variant& v) { s_.setBackgroundPatternColor(vb::CLng(v)); });
  }

 private:
  Shading s_;
};

class CellFace : public com::AutomationObject {
 public:
  explicit CellFace(Cell c) : AutomationObject("Cell"), c_(std::move(c)) {
    property("Range", [this](Args&) { return vb::Variant(dispatchOf(c_.Range())); });
    // Each read wraps the cell's shading in a new face; a colour set through it goes to the handle
    // and is not stored in the face.
    property("Shading", [this](Args&) { return vb::Variant(std::make_shared<ShadingFace>(c_.Shading())); });
    property("RowIndex", [this](Args&) { return vb::Variant(c_.RowIndex()); });
    property("ColumnIndex", [this](Args&) { return vb::Variant(c_.ColumnIndex()); });
    // Shading.BackgroundPatternColor in one step: Shading is no object of its own here.
    property("ShadingColor", [this](Args&) { return vb::Variant(c_.Shading().BackgroundPatternColor()); },
             [this](Args&, const vb::Variant& v) { c_.Shading().setBackgroundPatternColor(vb::CLng(v)); });
  }

 private:
  Cell c_;
};

class DocumentFace : public com::AutomationObject {
 public:
  explicit DocumentFace(Document d) : AutomationObject("Document"), d_(std::move(d)) {
    property("Name", [this](Args&) { return vb::Variant(d_.Name()); }, {}, {}, com::DISPID_VALUE);
    property("FullName", [this](Args&) { return vb::Variant(d_.FullName()); });
    property("Path", [this](Args&) { return vb::Variant(d_.Path()); });
    property("Saved", [this](Args&) { return vb::Variant(d_.Saved()); }, [this](Args&, const vb::Variant& v) { d_.setSaved(vb::CBool(v)); });
    property("Content", [this](Args&) { return vb::Variant(dispatchOf(d_.Content())); });
    // A missing bound is filled in: the start becomes 0 and the end becomes the end of the
    // content. Range(5) thus runs from position 5 to the end, and Range() is the whole content.
    method("Range", [this](Args& a) {
      if (!a.has(0) && !a.has(1)) return vb::Variant(dispatchOf(d_.Content()));
      return vb::Variant(dispatchOf(d_.Range(a.has(0) ? vb::CLng(a[0]) : 0, a.has(1) ? vb::CLng(a[1]) : d_.Content().End())));
    });
    // There is no collection object here: without an argument the call answers the number of
    // shapes, with an index it answers that shape.
    method("Shapes", [this](Args& a) {
      if (!a.has(0)) return vb::Variant(static_cast<std::int32_t>(d_.Shapes().Count()));
      return vb::Variant(dispatchOf(d_.Shapes()(vb::CLng(a[0]))));
    });
    method("Save", [this](Args&) { return d_.Save(), none(); });
    // Passing -1 for a missing format makes Document::SaveAs choose it from the file's extension.
    method("SaveAs", [this](Args& a) { return d_.SaveAs(vb::CStr(a.required(0)), a.has(1) ? vb::CLng(a[1]) : -1), none(); });
    // The has test must come first, as it guards the read of a[0]. A missing argument means
    // closing without saving.
    method("Close", [this](Args& a) { return d_.Close(a.has(0) && vb::CBool(a[0])), none(); });
    method("Activate", [this](Args&) { return d_.Activate(), none(); });
  }
  // Lets documentOf get at the typed handle once it has recognised the face.
  const Document& document() const { return d_; }

 private:
  Document d_;
};

// ActiveWindow as callers read its caption (the Word template hands it to the date picker).
class WindowFace : public com::AutomationObject {
 public:
  explicit WindowFace(Application& app) : AutomationObject("Window") {
    // The caption is asked for at each read, so it follows the active document instead of being
    // fixed when the face was made.
    property("Caption", [&app](Args&) { return vb::Variant(app.ActiveWindowCaption()); }, {}, {}, com::DISPID_VALUE);
  }
};

class ApplicationFace : public com::AutomationObject {
 public:
  // Serves two cases: for an application that lives elsewhere, owned is null and the face only
  // points at it; for one made by CreateObject, owned keeps it alive as long as the face exists.
  ApplicationFace(Application& app, std::shared_ptr<Application> owned)
      : AutomationObject("Application"), app_(&app), owned_(std::move(owned)) {
    property("Name", [this](Args&) { return vb::Variant(app_->Name()); }, {}, {}, com::DISPID_VALUE);
    property("Version", [this](Args&) { return vb::Variant(app_->Version()); });
    property("Visible", [this](Args&) { return vb::Variant(app_->Visible()); },
             [this](Args&, const vb::Variant& v) { app_->setVisible(vb::CBool(v)); });
    property("DisplayAlerts", [this](Args&) { return vb::Variant(app_->DisplayAlerts()); },
             [this](Args&, const vb::Variant& v) { app_->setDisplayAlerts(vb::CBool(v)); });
    property("ActiveDocument", [this](Args&) { return vb::Variant(dispatchOf(app_->ActiveDocument())); });
    property("Selection", [this](Args&) { return vb::Variant(std::make_shared<RangeFace>(app_->Selection(), "Selection")); });
    property("Caption", [this](Args&) { return vb::Variant(app_->ActiveWindowCaption()); });
    property("ActiveWindow", [this](Args&) { return vb::Variant(std::make_shared<WindowFace>(*app_)); });
    // A number is taken as a 1-based position; anything else is turned into a string and looked up
    // as a document name or full path. Without an argument the answer is the count.
    method("Documents", [this](Args& a) {
      if (!a.has(0)) return vb::Variant(static_cast<std::int32_t>(app_->Documents().Count()));
      const vb::Variant& which = a[0];
      return vb::Variant(dispatchOf(which.isNumber() ? app_->Documents()(vb::CLng(which)) : app_->Documents().Item(vb::CStr(which))));
    });
    method("AddDocument", [this](Args& a) { return vb::Variant(dispatchOf(app_->Documents().Add(a.has(0) ? vb::CStr(a[0]) : ""))); });
    method("OpenDocument", [this](Args& a) { return vb::Variant(dispatchOf(app_->Documents().Open(vb::CStr(a.required(0))))); });
    // Argument 0 is the macro's name, so the copy starts at 1: Run("M", 7, 8) passes on 7 and 8.
    // The macro's own result is returned, unlike the methods that end in none().
    method("Run", [this](Args& a) {
      std::vector<vb::Variant> rest;
      for (std::size_t i = 1; i < a.size(); ++i) rest.push_back(a[i]);
      return app_->Run(vb::CStr(a.required(0)), std::move(rest));
    });
    method("Quit", [this](Args& a) { return app_->Quit(a.has(0) && vb::CBool(a[0])), none(); });
  }

 private:
  Application* app_;
  std::shared_ptr<Application> owned_;
};

}  // namespace

std::shared_ptr<com::Dispatch> dispatchOf(Application& app) { return std::make_shared<ApplicationFace>(app, nullptr); }
// The face takes a copy of the handle, which shares the document's data. Two calls for one
// document give two faces, so compare documents through documentOf and not by face.
std::shared_ptr<com::Dispatch> dispatchOf(const Document& document) { return std::make_shared<DocumentFace>(document); }
std::shared_ptr<com::Dispatch> dispatchOf(const Range& range) { return std::make_shared<RangeFace>(range); }
std::shared_ptr<com::Dispatch> dispatchOf(const Shape& shape) { return std::make_shared<ShapeFace>(shape); }
std::shared_ptr<com::Dispatch> dispatchOf(const Cell& cell) { return std::make_shared<CellFace>(cell); }

Document documentOf(const vb::Variant& object) {
  const auto d = com::objectOf(object);
  // The cast tells a Document face from other objects; a face of another kind, such as a Range,
  // gives null and ends in the type mismatch below.
  if (const auto* face = dynamic_cast<const DocumentFace*>(d.get())) return face->document();
  vb::raise(vb::err::TypeMismatch);
}

void registerWordApplicationClass() {
  // The factory runs once per creation. It passes the new application twice, as the reference the
  // face works on and as the shared pointer that keeps it alive after the lambda returns.
  const com::CoClass app{"Application", "Word.Application", "{000209FF-0000-0000-C000-000000000046}", [] {
                           auto owned = std::make_shared<Application>();
                           return std::shared_ptr<com::Dispatch>(std::make_shared<ApplicationFace>(*owned, owned));
                         }};
  auto library = std::make_shared<com::ServerLibrary>("WINWORD.EXE", std::vector<com::CoClass>{app});
  com::loadLibrary(library);
  // Creation finds the program by its registration; this one serves the class in process.
  library->DllRegisterServer("C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE");
}

}  // namespace word
