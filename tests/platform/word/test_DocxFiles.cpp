/*
 * Checks what survives when documents go through a package file and back. Some tests build a
 * document through the model, save it and open it in a second application; others assemble a
 * package by hand from the XML helpers, edit it through the model and look at the saved parts as
 * raw text. The remaining tests feed in damaged files and failing saves. The fixture supplies the
 * application, a working directory and the helpers that turn a file name there into a path for the
 * model or read and write its bytes.
 */
#include "WordTestSupport.h"

#include "platform/ooxml/Media.h"
#include "platform/ooxml/Package.h"
#include "platform/word/Dump.h"

namespace {

using wordtest::errorOf;
using wordtest::WordTest;

// Declares the main part as a macro-enabled document whatever file name a test gives the package,
// and covers the macro project through the bin extension.
const char* kTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"bin\" "
    "ContentType=\"application/vnd.ms-office.vbaProject\"/><Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.ms-word.document.macroEnabled.main+xml\"/></Types>";
// Leads from the package to its main part. The norels.docx case below leaves this part out, and
// nomain.docx keeps it but has no part at its target.
const char* kRootRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
    "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
// Begins with a space because it is pasted straight after the element name in documentXml.
const char* kNs =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// The before text lands between the opening tag and the body, which is where a page background
// element stands.
std::string documentXml(const std::string& body, const std::string& before = "") {
  return std::string("<?xml version=\"1.0\"?><w:document") + kNs + ">" + before + "<w:body>" + body + "</w:body></w:document>";
}

std::string relsXml(const std::string& inner) {
  return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + inner +
         "</Relationships>";
}

// A small package of another writer: a bookmark, a field, a language tag, a custom part and a macro project.
std::string foreignPackage(const std::string& body, const std::string& rels = "", const std::string& before = "") {
  // The macro project holds a zero byte, so its length of 11 is given outright; built from the
  // literal alone, the string would stop after VBA. The caller's relationships are added after the
  // one for the macro project.
  return ooxml::buildPackage({{"[Content_Types].xml", kTypes},
                              {"_rels/.rels", kRootRels},
                              {"word/document.xml", documentXml(body, before)},
                              {"word/_rels/document.xml.rels",
                               relsXml("<Relationship Id=\"rIdV\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\" "
                                       "Target=\"vbaProject.bin\"/>" + rels)},
                              {"word/vbaProject.bin", std::string("VBA\0project", 11)},
                              {"customXml/item1.xml", "<custom a=\"1\">kept &amp; exact</custom>"}},
                             "document");
}

// The visible text is split into two runs, with a bookmark end and a field start between them.
// Neither has a position of its own in the text, so an insert at position 4 falls just where these
// elements have to be preserved.
const char* kForeignBody =
    "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"here\"/><w:r><w:rPr><w:b/><w:lang "
    "w:val=\"de-DE\"/></w:rPr><w:t>Bold</w:t></w:r><w:bookmarkEnd w:id=\"0\"/><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:t "
    "xml:space=\"preserve\"> tail</w:t></w:r></w:p><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";

TEST_F(WordTest, EveryFeatureSavesOpensAndDumpsTheSame) {
  writeBytes("tile.png", ooxml::encodePng(wordtest::testPicture(8, 6)));
  word::Document doc = app.Documents().Add();
  doc.Content().setText(vb::Variant(std::string("Title\rBody text\twith tab")));
  // Title covers 0 to 5 with its mark at 5, so Body is 6 to 10 and text is 11 to 15.
  doc.Range(0, 5).Font().setBold(true);
  doc.Range(0, 5).Font().setSize(20);
  doc.Range(6, 10).Font().setItalic(true);
  doc.Range(6, 10).Font().setUnderline(1);
  doc.Range(6, 10).Font().setColor(0x0000C0);
  doc.Range(11, 15).Shading().setBackgroundPatternColor(0x00FFFF);
  doc.Range(0, 0).Font().setName("Liberation Serif");
  word::Table t = doc.Tables().Add(doc.Paragraphs()(2), 2, 3);
  t.Cell(2, 3).Range().setText(vb::Variant(std::string("cell")));
  t.Cell(1, 2).Shading().setBackgroundPatternColor(0xC0FFC0);
  word::Shape canvas = doc.Shapes().AddCanvas(10, 20, 300, 150);
  word::Shapes items = canvas.CanvasItems();
  items.AddPicture(win("tile.png"), 0, 0, 300, 150);
  // A hidden item still has to be written, otherwise the WordArt would come back as item 2 instead
  // of 3.
  items.AddShape(1, 10, 10, 50, 30).setVisible(word::msoFalse);
  word::Shape art = items.AddTextEffect(0, "Dayloom", "Arial Black", 24, true, false, 50, 60);
  art.setWidth(0);
  doc.Background().Fill().UserTextured(win("tile.png"));
  // Taken before the first save and used for both formats, so the dump must not depend on the
  // file's name or type.
  const std::string expected = word::dumpDocument(doc);
  for (const char* name : {"all.docx", "all.dotm"}) {
    doc.SaveAs(win(name));
    EXPECT_EQ(doc.Name(), name);
    // A second application reads the file, so the comparison rests on what was written and not on
    // the state of the first one.
    word::Application other;
    word::Document back = other.Documents().Open(win(name));
    EXPECT_EQ(word::dumpDocument(back), expected) << name;
    EXPECT_EQ(back.Shapes()(1).CanvasItems()(3).TextEffect().Text(), "Dayloom");
    EXPECT_EQ(back.Shapes()(1).CanvasItems()(2).Visible(), word::msoFalse);
  }
  // Equal dumps would prove little if the dump left features out, so two of them are looked up by
  // value. The texture's 8x6 is the size of the picture written at the start.
  EXPECT_NE(expected.find("cell-shading=C0FFC0"), std::string::npos) << expected;
  EXPECT_NE(expected.find("background texture 8x6"), std::string::npos);
  // The canvas is written with a picture for readers that do not know canvases.
  ooxml::PackageReader package(dir / "all.docx", {"Word", "document", nullptr});
  const std::string xml = package.read("word/document.xml");
  EXPECT_NE(xml.find("mc:Fallback"), std::string::npos);
  EXPECT_NE(xml.find("wpc:wpc"), std::string::npos);
  // Word shows a page background only when this setting is present, so a background in the
  // document part alone would not be seen.
  EXPECT_NE(package.read("word/settings.xml").find("displayBackgroundShape"), std::string::npos);
}

// Parts and elements the model has no use for must come out of an edit unchanged, and a format
// without macros must drop the macro project together with its relationship.
TEST_F(WordTest, AnotherWritersPartsAndElementsPassThroughAnEdit) {
  writeBytes("in.docm", foreignPackage(kForeignBody));
  word::Document doc = app.Documents().Open(win("in.docm"));
  EXPECT_EQ(doc.Content().Text(), "Bold tail\r");
  EXPECT_TRUE(doc.Range(0, 1).Font().Bold());
  // Inserts at the end of Bold, in front of the bookmark end and the field start, which gives
  // Bolder tail.
  doc.Range(4, 4).setText(vb::Variant(std::string("er")));
  // Save comes first because it writes back to in.docm; SaveAs then gives the document its new
  // name.
  doc.Save();
  doc.SaveAs(win("out.docx"));
  ooxml::PackageReader docm(dir / "in.docm", {"Word", "document", nullptr});
  EXPECT_EQ(docm.read("customXml/item1.xml"), "<custom a=\"1\">kept &amp; exact</custom>");
  EXPECT_EQ(docm.read("word/vbaProject.bin"), std::string("VBA\0project", 11));
  const std::string xml = docm.read("word/document.xml");
  // The search is for literal text, so attributes and their order have to be kept as well as the
  // elements.
  for (const char* kept : {"<w:bookmarkStart w:id=\"0\" w:name=\"here\"/>", "<w:lang w:val=\"de-DE\"/>", "w:fldCharType=\"begin\"",
                           "<w:jc w:val=\"center\"/>", "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"})
    EXPECT_NE(xml.find(kept), std::string::npos) << kept;
  // A macro-free format keeps no macro project.
  ooxml::PackageReader docx(dir / "out.docx", {"Word", "document", nullptr});
  EXPECT_FALSE(docx.has("word/vbaProject.bin"));
  EXPECT_EQ(docx.read("word/_rels/document.xml.rels").find("vbaProject"), std::string::npos);
  EXPECT_TRUE(docx.has("customXml/item1.xml"));
  word::Application other;
  EXPECT_EQ(other.Documents().Open(win("in.docm")).Content().Text(), "Bolder tail\r");
}

// Builds a file in which two pictures share one relationship: one that the model reads as a shape
// and one inside XML it only carries along. When the model writes its own picture anew, the shared
// relationship and its target must remain for the other.
TEST_F(WordTest, APictureTheModelTakesOverStaysForXmlItKeepsThatNamesItToo) {
  // One of our pictures, and a picture of another writer naming the same relationship.
  word::Document ours = app.Documents().Add();
  writeBytes("p.png", ooxml::encodePng(wordtest::testPicture(4, 4)));
  ours.Shapes().AddPicture(win("p.png"), 0, 0);
  ours.SaveAs(win("ours.docx"));
  ooxml::PackageReader saved(dir / "ours.docx", {"Word", "document", nullptr});
  std::string xml = saved.read("word/document.xml");
  const auto at = xml.find("r:embed=\"");
  ASSERT_NE(at, std::string::npos);
  // Cuts out the id between the quotes: 9 is the length of the search text up to and including its
  // opening quote.
  const std::string ourId = xml.substr(at + 9, xml.find('"', at + 9) - at - 9);
  const std::string id = "rIdShared";  // a name the writer would not give again
  // Searching with the quotes included keeps an id such as rId1 from matching the front of rId10.
  // Replacement starts one past the opening quote, so both quotes stay. Each search starts again
  // from the front and ends once the old id is gone.
  auto rename = [&](std::string text) {
    for (auto p = text.find('"' + ourId + '"'); p != std::string::npos; p = text.find('"' + ourId + '"')) text.replace(p + 1, ourId.size(), id);
    return text;
  };
  // The document part and its relationships part have to be renamed alike, or the id in the
  // picture would lead nowhere. The relationships part follows when the parts are collected below.
  xml = rename(xml);
  const std::string inlinePicture = "<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"" + id +
                                    "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
  // The 8 is the length of the body tag, so the foreign picture becomes the first paragraph.
  xml.insert(xml.find("<w:body>") + 8, inlinePicture);
  std::vector<std::pair<std::string, std::string>> parts;
  for (const auto& name : saved.partNames())
    parts.emplace_back(name, name == "word/document.xml" ? xml : name == "word/_rels/document.xml.rels" ? rename(saved.read(name)) : saved.read(name));
  writeBytes("shared.docx", ooxml::buildPackage(parts, "document"));
  word::Document doc = app.Documents().Open(win("shared.docx"));
  doc.SaveAs(win("again.docx"));
  ooxml::PackageReader again(dir / "again.docx", {"Word", "document", nullptr});
  const std::string rels = again.read("word/_rels/document.xml.rels");
  const auto rel = rels.find("Id=\"" + id + "\"");
  ASSERT_NE(rel, std::string::npos) << rels;
  // Searches on from the Id, so it relies on Id being written before Target within a relationship.
  // The target is relative to the word folder, hence the prefix on the part name below.
  const auto target = rels.find("Target=\"", rel) + 8;
  EXPECT_TRUE(again.has("word/" + rels.substr(target, rels.find('"', target) - target))) << rels;
  // Just our own picture counts as a shape; the foreign one stayed plain XML.
  EXPECT_EQ(doc.Shapes().Count(), 1);
}

TEST_F(WordTest, TablesKeepWhatStandsAmongTheirRowsAndCells) {
  // The first table has a bookmark that starts before its row and ends between two cells,
  // exceptions on the row and a foreign element after it. The second table has its only row
  // wrapped in a content control.
  const std::string body =
      "<w:tbl><w:tblPr/><w:tblGrid/><w:bookmarkStart w:id=\"1\" w:name=\"rows\"/><w:tr><w:tblPrEx><w:jc w:val=\"center\"/></w:tblPrEx>"
      "<w:trPr/><w:tc><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc><w:bookmarkEnd w:id=\"1\"/><w:tc><w:p/></w:tc></w:tr>"
      "<w:customXml w:element=\"after\"/></w:tbl>"
      "<w:tbl><w:sdt><w:sdtContent><w:tr><w:tc><w:p><w:r><w:t>hidden</w:t></w:r></w:p></w:tc></w:tr></w:sdtContent></w:sdt></w:tbl><w:p/>";
  writeBytes("tables.docm", foreignPackage(body));
  word::Document doc = app.Documents().Open(win("tables.docm"));
  EXPECT_EQ(doc.Tables().Count(), 1);  // the second stays whole, out of reach
  // Edits the empty cell right after the bookmark end, so the table has to be written with a
  // change among the elements that must be kept.
  doc.Tables()(1).Cell(1, 2).Shading().setBackgroundPatternColor(0x00FF00);
  doc.Tables()(1).Cell(1, 2).Range().setText(vb::Variant(std::string("B")));
  doc.Save();
  const std::string xml = ooxml::PackageReader(dir / "tables.docm", {"Word", "document", nullptr}).read("word/document.xml");
  // These pieces reach across neighbouring elements, so they check the order around rows and cells
  // and not merely that each element is still there.
  for (const char* kept : {"<w:tblGrid/><w:bookmarkStart w:id=\"1\" w:name=\"rows\"/><w:tr><w:tblPrEx><w:jc w:val=\"center\"/></w:tblPrEx><w:trPr/>",
                           "</w:tc><w:bookmarkEnd w:id=\"1\"/><w:tc>", "</w:tr><w:customXml w:element=\"after\"/></w:tbl>",
                           "<w:t>hidden</w:t>", "w:fill=\"00FF00\""})
    EXPECT_NE(xml.find(kept), std::string::npos) << kept << "\n" << xml;
  word::Application other;
  EXPECT_EQ(other.Documents().Open(win("tables.docm")).Tables()(1).Cell(1, 2).Range().Text(), "B\r\a");
}

TEST_F(WordTest, BadFilesFailNamingTheFileAndReachNothingOutside) {
  const std::string good = foreignPackage(kForeignBody);
  // Well-formed XML nested 300 levels deep: the reader has to refuse it with an ordinary error and
  // not run on down the nesting.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<w:sdt>";
  for (int i = 0; i < 300; ++i) deep += "</w:sdt>";
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each case breaks at another stage. Half a zip lacks the directory at its end, brokenxml.docx
  // opens as a package but its main part stops in mid-element, and the next two lack the main part
  // or the relationship to it.
  const Case cases[] = {
      {"truncated.docx", good.substr(0, good.size() / 2)},
      {"notzip.docx", "plain text"},
      {"old.docx", std::string("\xD0\xCF\x11\xE0", 4) + std::string(600, '\0')},
      {"brokenxml.docx", ooxml::buildPackage({{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRootRels},
                                              {"word/document.xml", "<w:document><w:body><w:p>"}}, "document")},
      {"nomain.docx", ooxml::buildPackage({{"[Content_Types].xml", kTypes}, {"_rels/.rels", kRootRels}}, "document")},
      {"norels.docx", ooxml::buildPackage({{"[Content_Types].xml", kTypes}, {"word/document.xml", documentXml("")}}, "document")},
      {"deep.docx", foreignPackage(deep + "<w:p/>")},
  };
  for (const auto& c : cases) {
    writeBytes(c.name, c.bytes);
    std::string why;
    EXPECT_NE(errorOf([&] { app.Documents().Open(win(c.name)); }, &why), 0) << c.name;
    // With several documents in play a bare error number helps nobody, so the message has to name
    // the file.
    EXPECT_NE(why.find(c.name), std::string::npos) << c.name << ": " << why;
  }
  // A failed open must not leave a half-read document in the list.
  EXPECT_EQ(app.Documents().Count(), 0);
  // A background outside the package or on the web is neither read nor fetched: the page has none.
  for (const char* target : {"../../../../../../etc/hostname", "http://127.0.0.1:9/x.png"}) {
    // The path climbs out of the package as an internal target, while the web address is marked
    // external as the format requires. Both must end the same way: the document opens and its dump
    // shows no background.
    const std::string rel = std::string("<Relationship Id=\"rIdB\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"") +
                            target + "\"" + (std::string(target).starts_with("http") ? " TargetMode=\"External\"" : "") + "/>";
    writeBytes("outside.docx", foreignPackage("<w:p/>", rel, "<w:background><v:background><v:fill r:id=\"rIdB\" type=\"tile\"/></v:background></w:background>"));
    word::Document doc = app.Documents().Open(win("outside.docx"));
    EXPECT_EQ(word::dumpDocument(doc).find("background"), std::string::npos) << target;
    doc.Close();
  }
}

// A save that fails must leave earlier files as they were and no remains in the directory.
TEST_F(WordTest, SavingReplacesTheFileWholeOrNotAtAll) {
  word::Document doc = app.Documents().Add();
  doc.Content().setText(vb::Variant(std::string("first")));
  doc.SaveAs(win("a.docx"));
  const std::string before = readBytes("a.docx");
  std::filesystem::create_directories(dir / "sub");
  // Without write permission no file can be created in the directory, which makes the save fail.
  std::filesystem::permissions(dir / "sub", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // The superuser is not held back by permissions, so the save would succeed and the check is left
  // out.
  if (::geteuid() != 0) {
    EXPECT_NE(errorOf([&] { doc.SaveAs(win("sub/b.docx")); }), 0);
  }
  // Given back so the directory can be removed again after the test.
  std::filesystem::permissions(dir / "sub", std::filesystem::perms::owner_all);
  EXPECT_EQ(readBytes("a.docx"), before);
  // The two entries are a.docx and sub.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);  // no temporary file left
  // The extension picks the format, and one without a known format is refused with Word's error
  // number.
  EXPECT_EQ(errorOf([&] { doc.SaveAs(win("a.txt")); }), 5152);
}

}  // namespace
