#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/excel/XlsxPackage.h"
#include "platform/vb/Error.h"

using namespace excel;

namespace {

// Text that deflates well but not trivially, long enough to cross many of the writer's pieces.
std::string xmlLike(std::size_t bytes) {
  std::string out;
  for (int i = 0; out.size() < bytes; ++i) out += "<c r=\"A" + std::to_string(i) + "\" s=\"" + std::to_string(i % 7) + "\"><v>" + std::to_string(i * 0.25) + "</v></c>";
  out.resize(bytes);
  return out;
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// The compressed size the central directory gives for a part.
std::uint32_t compressedSizeOf(const std::string& zip, const std::string& name) {
  for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
    const std::size_t nameLength = le32(zip, at + 28) & 0xFFFF;
    if (zip.compare(at + 46, nameLength, name) == 0) return le32(zip, at + 20);
  }
  return 0;
}

std::size_t rawDeflateSize(const std::string& text, int level) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  const std::size_t size = z.total_out;
  deflateEnd(&z);
  return size;
}

TEST(XlsxPackageWriter, PartsReadBackExactlyWhateverTheirSizeAndHowTheyArrive) {
  const std::string big = xmlLike(300'000);
  std::string zip;
  std::size_t largestHandOut = 0;
  {
    xlsx::PackageWriter package([&](std::string_view bytes) {
      largestHandOut = std::max(largestHandOut, bytes.size());
      zip += bytes;
    });
    package.add("[Content_Types].xml", "<Types/>");
    package.add("empty.xml", "");
    package.add("xl/große Tabelle.xml", "ü");
    package.add("whole.xml", big);
    // The same text made in small steps through the part's buffer.
    package.begin("made.xml");
    for (std::size_t at = 0; at < big.size(); at += 1000) {
      package.text() += big.substr(at, 1000);
      package.spill();
    }
    package.end();
    package.finish();
  }
  xlsx::PackageReader reader(zip, "test.xlsx");
  EXPECT_EQ(reader.partNames(), (std::vector<std::string>{"[Content_Types].xml", "empty.xml", "xl/große Tabelle.xml", "whole.xml", "made.xml"}));
  EXPECT_EQ(reader.read("[Content_Types].xml"), "<Types/>");
  EXPECT_EQ(reader.read("empty.xml"), "");
  EXPECT_EQ(reader.read("xl/große Tabelle.xml"), "ü");
  EXPECT_EQ(reader.read("whole.xml"), big);
  EXPECT_EQ(reader.read("made.xml"), big);
  // The file went out in pieces, never as one string.
  EXPECT_LE(largestHandOut, std::size_t{64 * 1024});
}

// Files come out within 5 % of other writers' that use zlib's default level.
TEST(XlsxPackageWriter, DeflatesNearlyAsSmallAsZlibsDefaultLevel) {
  const std::string text = xmlLike(200'000);
  const std::string zip = xlsx::buildPackage({{"sheet.xml", text}});
  EXPECT_LE(compressedSizeOf(zip, "sheet.xml"), rawDeflateSize(text, Z_DEFAULT_COMPRESSION) * 105 / 100);
  EXPECT_LT(compressedSizeOf(zip, "sheet.xml"), rawDeflateSize(text, 1));
}

// The sink runs on the writer's thread: its error must reach the caller, and a writer left
// half-way (the caller failed) must stop cleanly.
TEST(XlsxPackageWriter, SinkErrorsReachTheCallerAndAbandonedWritersStop) {
  int number = 0;
  try {
    xlsx::PackageWriter package([](std::string_view) { vb::raise(vb::err::DiskFull, "Disk full"); });
    package.add("a.xml", xmlLike(200'000));
    package.add("b.xml", xmlLike(200'000));
    package.finish();
  } catch (const vb::Error& e) {
    number = e.number();
  }
  EXPECT_EQ(number, vb::err::DiskFull);

  std::string partial;
  {
    xlsx::PackageWriter package([&](std::string_view bytes) { partial += bytes; });
    package.add("a.xml", "<a/>");
    package.begin("b.xml");
    package.write(xmlLike(500'000));
  }  // no end(), no finish(): what reached the sink is no workbook
  EXPECT_THROW(xlsx::PackageReader(partial, "partial.xlsx"), vb::Error);
}

}  // namespace
