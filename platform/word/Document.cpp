/*
 * Carries out what document handles promise: finding, creating, opening, saving and closing
 * documents, and changing the page background. Handles share one DocumentData and reach it through
 * detail::live, which raises once the document is closed. Documents builds that data from a file
 * or an empty model, fills in its name, format and saved state, then adds it to the application's
 * list and activates it. Close goes the other way: it saves if asked, marks the data closed and
 * tells the application.
 */
#include "platform/word/Document.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/ooxml/Media.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Paths.h"
#include "platform/word/Application.h"
#include "platform/word/DocxFile.h"
#include "platform/win/Files.h"

namespace word {

namespace {

std::string readAll(std::string_view windowsPath, const char* what) {
  const auto host = win::windowsToHost(windowsPath);
  std::ifstream in(host, std::ios::binary);
  // The message quotes the Windows path the caller gave, not the host path it was mapped to.
  if (!in) vb::raise(5152, std::string("This is not a valid file name. ") + what + " '" + std::string(windowsPath) + "'");
  return win::readRest(in);
}

}  // namespace

// ---- Document ----

std::string Document::Name() const { return detail::live(d_).name; }

std::string Document::FullName() const {
  const auto& d = detail::live(d_);
  return d.fullName.empty() ? d.name : d.fullName;
}

std::string Document::Path() const {
  const auto& d = detail::live(d_);
  // "C:\Docs\a.docx" gives "C:\Docs", without the closing backslash; an unsaved document has no
  // backslash to find and gives "".
  const auto slash = d.fullName.rfind('\\');
  return slash == std::string::npos ? std::string() : d.fullName.substr(0, slash);
}

Range Document::Content() const { return word::Range(d_, 0, detail::live(d_).positions().total()); }

Range Document::Range(long start, long end) const {
  // Starts empty and goes through SetRange, so the bounds are treated just as in a later SetRange
  // call.
  word::Range r(d_, 0, 0);
  r.SetRange(start, end);
  return r;
}

bool Document::Saved() const { return detail::live(d_).saved; }
void Document::setSaved(bool saved) { detail::live(d_).saved = saved; }
int Document::SaveFormat() const { return detail::live(d_).format; }

void Document::Save() {
  auto& d = detail::live(d_);
  if (d.fullName.empty()) vb::raise(4198, "Command failed: the document has no file yet; use SaveAs.");
  SaveAs(d.fullName, d.format);
}

void Document::SaveAs(std::string_view fileName, int fileFormat) {
  auto& d = detail::live(d_);
  const auto host = win::windowsToHost(fileName);
  const int format = fileFormat >= 0 ? fileFormat : docx::formatOfExtension(host);
  // An extension no document format has yields 0, which lies below the lowest format and is
  // refused here, before anything is written. A format given by the caller wins over the
  // extension.
  if (format < wdFormatXMLDocument || format > wdFormatXMLTemplateMacroEnabled)
    vb::raise(5152, "This is not a valid file name or format: '" + std::string(fileName) + "'.");
  const std::string bytes = docx::write(d, format);
  win::writeFileAtomically(host, bytes, win::FileKind::Document);
  // The document takes its new name and saved state only after the write has returned; if that
  // raises, it keeps the old ones.
  d.fullName = win::hostToWindows(std::filesystem::absolute(host));
  d.name = host.filename().string();
  d.format = format;
  d.saved = true;
  // Done only when this document is already the active one, so saving another in the background
  // does not bring it to the front.
  if (d.app && d.app->ActiveDocument() == *this) d.app->activate(d_);  // the caption follows the name
}

void Document::Close(bool saveChanges) {
  auto& d = detail::live(d_);
  // Must run before the closed mark is set, because Save would raise on a closed document. A
  // document without a file is not saved here.
  if (saveChanges && !d.saved && !d.fullName.empty()) Save();
  d.closed = true;
  if (d.app) d.app->closed(d_);
}

void Document::Activate() {
  auto& d = detail::live(d_);
  if (d.app) d.app->activate(d_);
}

// ---- Paragraphs ----

int Paragraphs::Count() const {
  const auto& d = detail::live(d_);
  // Row ends and raw blocks are left out. A 2 by 2 table with one paragraph per cell and one
  // paragraph after it counts 5.
  return static_cast<int>(std::count_if(d.paragraphs.begin(), d.paragraphs.end(), [](const detail::Paragraph& p) {
    return p.kind == detail::Paragraph::Normal || p.kind == detail::Paragraph::CellEnd;
  }));
}

Range Paragraphs::Item(int index) const {
  auto& d = detail::live(d_);
  int seen = 0;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    const auto kind = d.paragraphs[i].kind;
    if (kind != detail::Paragraph::Normal && kind != detail::Paragraph::CellEnd) continue;
    // Counting starts at 1, so an index of 0 or less matches nothing and ends in the error below,
    // like one that is too large.
    if (++seen == index) {
      const long s = d.positions().startOf(i);
      return Range(d_, s, s + d.paragraphs[i].length());
    }
  }
  vb::raise(5941, "The requested member of the collection does not exist.");
}

// ---- Background ----

void FillFormat::UserTextured(std::string_view fileName) {
  auto& d = detail::live(d_);
  std::string bytes = readAll(fileName, "Picture file");
  auto picture = ooxml::decodePicture(bytes);
  if (!picture) vb::raise(5152, "The picture '" + std::string(fileName) + "' is not a PNG or BMP file this program reads.");
  // Kept as PNG: it is smaller, and every reader of the file shows it.
  d.backgroundBytes = ooxml::encodePng(*picture);
  // The move comes after the encoding, which still needs the picture. A file that cannot be
  // decoded has raised before either field is touched.
  d.backgroundTexture = std::move(*picture);
  d.changed();
}

std::int32_t FillFormat::ForeColorRGB() const { return detail::live(d_).backgroundColor.value_or(wdColorAutomatic); }

void FillFormat::setForeColorRGB(std::int32_t bgr) {
  auto& d = detail::live(d_);
  if (bgr == wdColorAutomatic) d.backgroundColor.reset();
  else d.backgroundColor = bgr & 0xFFFFFF;
  // A colour and a texture exclude each other, so setting the colour, even to automatic, drops the
  // picture and its bytes.
  d.backgroundTexture.reset();
  d.backgroundBytes.clear();
  d.changed();
}

// ---- Documents ----

int Documents::Count() const { return static_cast<int>(app_->documents().size()); }

Document Documents::Item(int index) const {
  auto& list = app_->documents();
  if (index < 1 || index > static_cast<int>(list.size())) vb::raise(5941, "The requested member of the collection does not exist.");
  return Document(list[static_cast<std::size_t>(index - 1)]);
}

Document Documents::Item(std::string_view name) const {
  for (auto& d : app_->documents())
    if (vb::foldCase(d->name) == vb::foldCase(name) || vb::foldCase(d->fullName) == vb::foldCase(name)) return Document(d);
  vb::raise(5941, "The requested member of the collection does not exist.");
}

Document Documents::Add(std::string_view templateFile) {
  auto d = std::make_shared<detail::DocumentData>();
  if (templateFile.empty()) docx::makeEmpty(*d);
  else docx::readFile(win::windowsToHost(templateFile), *d);
  // These fields are set after the read, since docx::read replaces the whole data and keeps only
  // app. The cleared fullName makes Save raise instead of overwriting the template.
  d->app = app_;
  d->name = "Document" + std::to_string(app_->nextDocumentNumber());
  d->fullName.clear();
  d->format = wdFormatXMLDocument;
  d->saved = true;
  app_->documents().push_back(d);
  app_->activate(d);
  return Document(d);
}

Document Documents::Open(std::string_view fileName) {
  const auto host = win::windowsToHost(fileName);
  for (auto& open : app_->documents())
    if (!open->fullName.empty() && win::windowsToHost(open->fullName) == host) {
      // An open file is not read again: the caller gets a handle to the same data, with its
      // unsaved edits.
      app_->activate(open);
      return Document(open);
    }
  auto d = std::make_shared<detail::DocumentData>();
  docx::readFile(host, *d);
  d->app = app_;
  d->name = host.filename().string();
  d->fullName = win::hostToWindows(std::filesystem::absolute(host));
  d->format = docx::formatOfExtension(host);
  if (d->format == 0) d->format = wdFormatXMLDocument;
  d->saved = true;
  // Listed only once the read has succeeded, so a file that fails to open leaves the list as it
  // was.
  app_->documents().push_back(d);
  app_->activate(d);
  return Document(d);
}

}  // namespace word
