#pragma once
// The data behind the object model. A document's story is a flat list of paragraphs in reading
// order; table cells are runs of paragraphs tagged with their table, row and column, each row
// closed by an end-of-row mark. Positions count as Word's: every character and every paragraph,
// cell and row mark is one. A Fenwick tree over the paragraphs' lengths finds a position's
// paragraph without a walk over the document.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vb/Variant.h"
#include "platform/win/Input.h"

namespace word {

class Application;

// wdColorAutomatic; also "no shading" for BackgroundPatternColor.
inline constexpr std::int32_t wdColorAutomatic = -16777216;

inline constexpr int msoAutoShape = 1;
inline constexpr int msoPicture = 13;
inline constexpr int msoTextEffect = 15;
inline constexpr int msoCanvas = 20;

// The file formats (WdSaveFormat).
inline constexpr int wdFormatXMLDocument = 12;
inline constexpr int wdFormatXMLDocumentMacroEnabled = 13;
inline constexpr int wdFormatXMLTemplate = 14;
inline constexpr int wdFormatXMLTemplateMacroEnabled = 15;

namespace detail {

// Children of a properties element the model does not know, by qualified name, as XML; written
// back among the known ones in the schema's order.
using XmlChildren = std::vector<std::pair<std::string, std::string>>;

// Character formatting; a property left unset is inherited from the styles, which pass through.
struct RunFormat {
  std::optional<std::string> name;
  std::optional<double> size;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<int> underline;        // WdUnderline: 0 none, 1 single ...
  std::optional<std::int32_t> color;   // 0xBBGGRR
  std::optional<std::int32_t> shading; // 0xBBGGRR
  XmlChildren extra;
  friend bool operator==(const RunFormat&, const RunFormat&) = default;
};

struct ShapeData {
  int type = msoAutoShape;
  std::string name;
  int id = 0;
  double left = 0, top = 0, width = 0, height = 0;  // points; canvas items from the canvas's corner
  bool visible = true;
  std::optional<win::Picture> picture;  // msoPicture
  std::string pictureBytes;             // as the file holds it (PNG or BMP)
  std::string text;                     // msoTextEffect
  std::string fontName = "Arial Black";
  double fontSize = 36;
  bool fontBold = false;
  std::int32_t fontColor = 0x000000;
  std::vector<std::shared_ptr<ShapeData>> items;  // msoCanvas
  bool deleted = false;
};

struct CellData {
  std::optional<std::int32_t> shading;
  XmlChildren tcPr;  // other cell properties
};

// Elements among a table's rows or a row's cells that the model does not know (bookmarks, content
// controls, row exceptions) are kept whole, by the index of the row or cell they stand before;
// those after the last stand under its count.
using KeptBefore = std::map<int, std::string>;

struct RowData {
  std::string trPr;
  std::vector<CellData> cells;
  KeptBefore kept;
};

struct TableData {
  std::string tblPr, tblGrid;
  std::vector<RowData> rows;
  KeptBefore kept;
  bool deleted = false;
};

// One piece of a paragraph: text of one format, or XML the model keeps whole (fields, bookmarks,
// comments, pictures of other writers), or a drawing the model knows.
struct Inline {
  enum Kind { Text, Opaque, Drawing } kind = Text;
  std::u16string text;
  RunFormat format;
  std::string xml;
  std::shared_ptr<ShapeData> shape;
};

struct Paragraph {
  // Block: a body element kept whole (section properties, content controls ...); it has no length.
  enum Kind { Normal, CellEnd, RowEnd, Block } kind = Normal;
  std::vector<Inline> inlines;
  XmlChildren pPr;  // paragraph properties without the mark's run properties
  RunFormat markFormat;
  std::string blockXml;
  std::shared_ptr<TableData> table;
  int row = 0, col = 0;  // 0-based, within table

  long length() const;  // characters and the mark
  long textLength() const;
};

class PositionIndex {
 public:
  void rebuild(const std::vector<Paragraph>& paragraphs);
  void add(std::size_t paragraph, long delta);
  long startOf(std::size_t paragraph) const;  // sum of the lengths before it
  // The paragraph holding position p (the one whose text or mark p is); paragraphs.size() past the end.
  std::size_t paragraphAt(long p) const;
  long total() const { return total_; }

 private:
  std::vector<long> tree_;  // 1-based Fenwick tree
  long total_ = 0;
  int top_ = 0;
};

struct Relationship {
  std::string id, type, target, mode;
};

struct DocumentData {
  Application* app = nullptr;
  std::vector<Paragraph> paragraphs;
  PositionIndex index;
  bool indexStale = true;
  std::vector<std::shared_ptr<ShapeData>> shapes;  // floating drawings in anchor order
  std::optional<std::int32_t> backgroundColor;
  std::optional<win::Picture> backgroundTexture;
  std::string backgroundBytes;
  std::string fullName;  // Windows path; empty until saved
  std::string name;      // "Document1" until saved
  int format = wdFormatXMLDocument;
  bool saved = true;
  bool closed = false;
  int nextShapeId = 1;
  // What the file held beyond the model, written back as it came.
  std::map<std::string, std::string> otherParts;
  std::vector<Relationship> relationships;  // of word/document.xml, less the ones the model owns
  std::string mainPart = "word/document.xml";
  std::vector<std::pair<std::string, std::string>> rootAttributes;  // of w:document: its namespaces
  std::string bodyPrefix;  // w:document's children before w:body other than w:background, as XML
  std::string settingsXml;                  // word/settings.xml
  std::string contentTypes;                 // [Content_Types].xml

  void reindex();
  const PositionIndex& positions();
  void changed() { saved = false; }
};

// Raises 5825 ("Object has been deleted.") for a document that was closed.
DocumentData& live(const std::shared_ptr<DocumentData>& d);

// Text is kept in UTF-16, so that positions count as Word's (a character beyond the basic plane is two).
std::u16string utf16(std::string_view text);
std::string utf8(std::u16string_view text);

}  // namespace detail
}  // namespace word
