#include <gtest/gtest.h>

#include "platform/ooxml/Media.h"
#include "platform/ooxml/PictureSurface.h"
#include "platform/ooxml/Package.h"
#include "platform/vb/Error.h"

namespace {

const ooxml::PackageKind kDocument{"Word", "document", nullptr};

TEST(Package, RelationshipTargetsResolveInsideThePackageOnly) {
  struct Case {
    const char* source;
    const char* target;
    const char* part;
  };
  const Case cases[] = {
      {"word/document.xml", "media/image1.png", "word/media/image1.png"},
      {"word/document.xml", "/customXml/item1.xml", "customXml/item1.xml"},
      {"word/document.xml", "../docProps/app.xml", "docProps/app.xml"},
      {"word/document.xml", "./styles.xml", "word/styles.xml"},
      {"word/document.xml", "../../etc/passwd", ""},
      {"word/document.xml", "http://example.com/a.png", ""},
      {"word/document.xml", "file:///etc/passwd", ""},
      {"word/document.xml", "C:\\x.png", ""},
      {"", "word/document.xml", "word/document.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(ooxml::resolvePartName(c.source, c.target), c.part) << c.source << " + " << c.target;
  EXPECT_EQ(ooxml::relationshipsPartOf("word/document.xml"), "word/_rels/document.xml.rels");
  EXPECT_EQ(ooxml::relationshipsPartOf("x.xml"), "_rels/x.xml.rels");
}

TEST(Package, BuiltPackageReadsBackAndDamageNamesTheFile) {
  const std::string bytes = ooxml::buildPackage({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w/>"}}, "document");
  ooxml::PackageReader reader(bytes, "a.docx", kDocument);
  EXPECT_EQ(reader.read("word/document.xml"), "<w/>");
  EXPECT_FALSE(reader.readIfPresent("word/styles.xml"));
  try {
    ooxml::PackageReader broken(bytes.substr(0, bytes.size() / 2), "cut.docx", kDocument);
    FAIL() << "a truncated zip opened";
  } catch (const vb::Error& e) {
    EXPECT_NE(e.description().find("Word cannot open the file 'cut.docx'"), std::string::npos) << e.description();
  }
}

TEST(Media, BitmapsRoundTripWithPaddedRowsAndRefuseDamage) {
  // 3 pixels wide: each 9-byte row is padded to 12.
  win::Picture p{3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0xFFFFFFFF, 0xFF000000}};
  const std::string bmp = ooxml::encodeBmp(p);
  EXPECT_EQ(bmp.size(), 54u + 2 * 12);
  EXPECT_EQ(ooxml::decodePicture(bmp), p);
  // A transparent pixel is written as the white a screen shows under it.
  EXPECT_EQ(ooxml::decodeBmp(ooxml::encodeBmp({1, 1, {0x00000000}}))->pixels[0], 0xFFFFFFFFu);
  EXPECT_FALSE(ooxml::decodeBmp(bmp.substr(0, bmp.size() - 1)));
  std::string huge = bmp;
  huge[18] = huge[19] = huge[20] = '\x7f';  // a width of millions in a tiny file
  EXPECT_FALSE(ooxml::decodeBmp(huge));
  EXPECT_FALSE(ooxml::decodePicture("GIF89a"));
  EXPECT_EQ(ooxml::decodePicture(ooxml::encodePng(p)), p);
}

// Partly transparent pixels, and a picture with fewer pixels than its size: a bitmap shows them over
// white, a cairo surface keeps their alpha and leaves the missing ones transparent.
TEST(Media, PartlyTransparentAndMissingPixelsThroughBitmapsAndSurfaces) {
  const win::Picture shortOne{2, 2, {0xFFFF0000, 0x80FF0000, 0xFF00FF00}};
  const auto bmp = ooxml::decodeBmp(ooxml::encodeBmp(shortOne));
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF7F7F, 0xFF00FF00, 0xFFFFFFFF}));
  const ooxml::Surface surface = ooxml::surfaceOf(shortOne);
  EXPECT_EQ(ooxml::pictureOf(surface.get()), (win::Picture{2, 2, {0xFFFF0000, 0x80FF0000, 0xFF00FF00, 0x00000000}}));
  // Wider rows than the 4-byte padding, so a row's missing tail is written apart from its start.
  win::Picture wide{5, 3, std::vector<std::uint32_t>(12, 0xFF102030)};
  wide.pixels[6] = 0x40FFFFFF;
  const auto wideBmp = ooxml::decodeBmp(ooxml::encodeBmp(wide));
  ASSERT_TRUE(wideBmp);
  for (std::size_t i = 0; i < 15; ++i) {
    const std::uint32_t expected = i >= 12 ? 0xFFFFFFFF : i == 6 ? 0xFFFFFFFF : 0xFF102030;
    EXPECT_EQ(wideBmp->pixels[i], expected) << i;
  }
  EXPECT_EQ(ooxml::pictureOf(ooxml::surfaceOf(wide).get()).pixels[6], 0x40FFFFFFu);
}

}  // namespace
