// xlhost: plays Excel for the add-in. For now it reads and writes workbook files:
//   xlhost dump FILE      the canonical dump of every sheet, then the text each cell shows
//   xlhost copy IN OUT    opens IN and saves it as OUT in the format of OUT's extension
#include <iostream>
#include <string>
#include <string_view>

#include "platform/excel/Application.h"
#include "platform/excel/XlsxDump.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

namespace {

int usage() {
  std::cerr << "usage: xlhost dump FILE\n       xlhost copy IN OUT\n";
  return 2;
}

std::string windowsPath(const char* hostPath) { return win::hostToWindows(std::filesystem::absolute(hostPath)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string_view command = argv[1];
  try {
    excel::Application app;
    if (command == "dump" && argc == 3) {
      excel::Workbook& book = app.Workbooks().Open(windowsPath(argv[2]), true);
      std::cout << excel::dumpWorkbook(book) << excel::dumpShownTexts(book);
      return 0;
    }
    if (command == "copy" && argc == 4) {
      excel::Workbook& book = app.Workbooks().Open(windowsPath(argv[2]), true);
      book.SaveAs(windowsPath(argv[3]));
      return 0;
    }
    return usage();
  } catch (const vb::Error& e) {
    std::cerr << "xlhost: " << (e.description().empty() ? vb::errorText(e.number()) : e.description()) << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "xlhost: " << e.what() << "\n";
    return 1;
  }
}
