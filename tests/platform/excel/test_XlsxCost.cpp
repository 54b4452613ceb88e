// Files that are small but were costly to open or save: packages that inflate far, column elements
// that each span the whole sheet, drawings anchored far down. Each must cost what the file holds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/excel/Application.h"
#include "platform/excel/Shapes.h"
#include "platform/excel/XlsxPackage.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace fs = std::filesystem;
using namespace excel;

namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

const std::string kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const std::string kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A workbook of the given worksheet parts, as another writer would lay it out.
Parts workbookParts(const std::vector<std::string>& sheets) {
  std::string list, rels;
  for (std::size_t i = 1; i <= sheets.size(); ++i) {
    const std::string n = std::to_string(i);
    list += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelTypes + "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
  }
  Parts parts = {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
      {"xl/workbook.xml", "<workbook " + kMain + "><sheets>" + list + "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels + "</Relationships>"},
  };
  for (std::size_t i = 0; i < sheets.size(); ++i) parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", sheets[i]);
  return parts;
}

// The parts zipped by libzip at the strongest compression, as a crafted file would be.
std::string zipped(const Parts& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_source_keep(buffer);
  for (const auto& [name, content] : parts) {
    zip_int64_t index = zip_file_add(zip, name.c_str(), zip_source_buffer(zip, content.data(), content.size(), 0), 0);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  zip_close(zip);
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  std::string out(static_cast<std::size_t>(zip_source_tell(buffer)), '\0');
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, out.data(), out.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return out;
}

// Makes the zip claim `size` inflated bytes for a part, in its local header and in the central
// directory alike: a part that says it is far larger than its data.
void declareSize(std::string& zip, const std::string& part, std::uint32_t size) {
  auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1]) << 8); };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(v >> (8 * i));
  };
  std::size_t at = u32(zip.rfind("PK\x05\x06") + 16);  // the central directory
  while (zip.compare(at, 4, "PK\x01\x02") == 0) {
    const std::size_t nameLength = u16(at + 28);
    if (zip.compare(at + 46, nameLength, part) == 0) {
      put32(at + 24, size);
      put32(u32(at + 42) + 22, size);
    }
    at += 46 + nameLength + u16(at + 30) + u16(at + 32);
  }
}

std::string sheetWith(const std::string& inside, std::size_t padding = 0) {
  return "<worksheet " + kMain + ">" + inside + std::string(padding, ' ') + "</worksheet>";
}

double secondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opens a file with the address space held to what the process has now plus room: exits 0 and
// prints the message when the file is refused with a 1004, 2 when it opens, 3 when memory runs out.
[[noreturn]] void openWithin(const std::string& file, std::size_t room) {
  Application app;
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + room;
  ::setrlimit(RLIMIT_AS, &limit);
  try {
    app.Workbooks().Open(file);
  } catch (const vb::Error& e) {
    std::fprintf(stderr, "%s\n", e.description().c_str());
    std::_Exit(e.number() == 1004 ? 0 : 1);
  } catch (const std::bad_alloc&) {
    std::_Exit(3);
  }
  std::_Exit(2);
}

class XlsxCost : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("dayloom_cost_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string at(const std::string& file) const { return win::hostToWindows(dir / file); }
  std::string write(const std::string& file, const std::string& bytes) const {
    std::ofstream(dir / file, std::ios::binary) << bytes;
    return at(file);
  }
  std::string readPart(const std::string& file, const std::string& part) const {
    std::ifstream in(dir / file, std::ios::binary);
    return xlsx::PackageReader(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), file).read(part);
  }

  fs::path dir;
  Application app;
};

TEST_F(XlsxCost, PackagesThatInflateFarAreRefusedBeforeTheyInflate) {
  const std::string cell = "<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>";
  std::string declared = zipped(workbookParts({sheetWith(cell), sheetWith(cell)}));
  for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) declareSize(declared, part, 600u << 20);
  struct Case {
    std::string file, bytes;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      // One part of spaces, a thousand times its compressed size.
      {"bomb.xlsx", zipped(workbookParts({sheetWith(cell, 24 << 20)})), {"'bomb.xlsx'", "xl/worksheets/sheet1.xml", "times its size"}},
      // Parts each small enough to inflate freely, together far past the file.
      {"spread.xlsx", zipped(workbookParts(std::vector<std::string>(8, sheetWith(cell, 3 << 20)))), {"'spread.xlsx'", "times its size"}},
      // Parts that claim more than a workbook may hold, whatever their data.
      {"claims.xlsx", declared, {"'claims.xlsx'", "memory"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = write(c.file, c.bytes);
    std::string pattern;
    for (const auto& m : c.mentions) pattern += (pattern.empty() ? "" : ".*") + m;
    const double seconds = secondsOf([&] { EXPECT_EXIT(openWithin(path, 32 << 20), ::testing::ExitedWithCode(0), pattern); });
    EXPECT_LT(seconds, 1.0);
  }
  // A small part may inflate as far as it likes.
  Workbook& small = app.Workbooks().Open(write("small.xlsx", zipped(workbookParts({sheetWith(cell, 4 << 20)}))));
  EXPECT_EQ(small.Worksheets()(1).Range("A1").Value().numberValue(), 7);
}

TEST_F(XlsxCost, ColumnsSetAcrossTheSheetThousandsOfTimesOpenFastAndKeepTheirWidths) {
  // 5,000 elements over every column (the last one wins), then C:D hidden at another width.
  std::string cols = "<cols>";
  for (int i = 0; i < 5000; ++i)
    cols += "<col min=\"1\" max=\"16384\" width=\"" + std::to_string(10 + i % 7) + ".5\" customWidth=\"1\"" + (i % 2 ? " hidden=\"1\"" : "") + "/>";
  cols += "<col min=\"1\" max=\"16384\" width=\"12.7109375\" customWidth=\"1\"/>";  // 12 characters
  cols += "<col min=\"3\" max=\"4\" width=\"21.7109375\" customWidth=\"1\" hidden=\"1\"/></cols>";
  const std::string path = write("cols.xlsx", zipped(workbookParts({sheetWith(cols + "<sheetData/>")})));
  auto widthsOf = [](Worksheet ws) {
    std::string out;
    for (const char* column : {"A", "B", "C", "D", "E", "XFC", "XFD"}) out += std::to_string(ws.Range(std::string(column) + "1").ColumnWidth()) + " ";
    return out;
  };
  const std::string expected = "12.000000 12.000000 0.000000 0.000000 12.000000 12.000000 12.000000 ";

  Workbook* wb = nullptr;
  EXPECT_LT(secondsOf([&] { wb = &app.Workbooks().Open(path); }), 0.5);
  Worksheet ws = wb->Worksheets()(1);
  EXPECT_EQ(widthsOf(ws), expected);
  ws.Range("C:D").setHidden(false);
  EXPECT_EQ(ws.Range("C1").ColumnWidth(), 21);
  ws.Range("C:D").setHidden(true);
  wb->SaveAs(at("saved.xlsx"));
  wb->Close();

  // Saved as one element for each run of alike columns.
  const std::string saved = readPart("saved.xlsx", "xl/worksheets/sheet1.xml");
  std::size_t count = 0;
  for (std::size_t at = saved.find("<col "); at != std::string::npos; at = saved.find("<col ", at + 1)) ++count;
  EXPECT_EQ(count, 3u) << saved.substr(0, 600);
  Workbook& back = app.Workbooks().Open(at("saved.xlsx"));
  EXPECT_EQ(widthsOf(back.Worksheets()(1)), expected);
}

TEST_F(XlsxCost, DrawingsFarDownTheSheetOpenAndSaveFastInTheirPlace) {
  // Rows: 10 is 30 pt, 20 hidden, 5 holds a cell; columns B:C are 105 pt (140 px).
  Parts parts = workbookParts({sheetWith("<cols><col min=\"2\" max=\"3\" width=\"20\" customWidth=\"1\"/></cols><sheetData>"
                                         "<row r=\"5\"><c r=\"A5\"><v>1</v></c></row><row r=\"10\" ht=\"30\" customHeight=\"1\"/>"
                                         "<row r=\"20\" hidden=\"1\"/></sheetData><drawing r:id=\"rId1\"/>")});
  parts.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                     "Type=\"" + kRelTypes + "drawing\" Target=\"../drawings/drawing1.xml\"/></Relationships>");
  auto marker = [](const char* tag, int column, int row) {
    return std::string("<xdr:") + tag + "><xdr:col>" + std::to_string(column) + "</xdr:col><xdr:colOff>127000</xdr:colOff><xdr:row>" +
           std::to_string(row) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + tag + ">";
  };
  parts.emplace_back("xl/drawings/drawing1.xml",
                     "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                     "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:twoCellAnchor>" +
                         marker("from", 16000, 1000000) + marker("to", 16002, 1000002) +
                         "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"Far\"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp>"
                         "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>");
  const std::string path = write("far.xlsx", zipped(parts));
  // Rows 1 to 1,000,000 above it at 15 pt, one of them 30 and one hidden; columns at 48 pt, two at 105.
  const double top = 1000000 * 15.0 + 15 - 15, left = 16000 * 48.0 + 2 * (105 - 48) + 10;

  const double seconds = secondsOf([&] {
    Workbook& wb = app.Workbooks().Open(path);
    Shape far = wb.Worksheets()(1).Shapes()("Far");
    EXPECT_DOUBLE_EQ(far.Top(), top);
    EXPECT_DOUBLE_EQ(far.Left(), left);
    EXPECT_DOUBLE_EQ(far.Height(), 30);
    EXPECT_DOUBLE_EQ(far.Width(), 96);
    EXPECT_EQ(far.TopLeftCell().Address(false, false), columnLetters(16001) + "1000001");
    wb.SaveAs(at("back.xlsx"));
    wb.Close();
  });
  EXPECT_LT(seconds, 0.5);
  const std::string drawing = readPart("back.xlsx", "xl/drawings/drawing1.xml");
  EXPECT_NE(drawing.find(marker("from", 16000, 1000000)), std::string::npos) << drawing;
  EXPECT_NE(drawing.find(marker("to", 16002, 1000002)), std::string::npos) << drawing;
}

}  // namespace
