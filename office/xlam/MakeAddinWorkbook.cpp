// Writes the add-in workbook: make_addin_workbook OUT.xlam. Its sheets are the templates the calendar
// builders copy; they arrive with the builders.
#include <filesystem>
#include <iostream>

#include "platform/excel/Application.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_addin_workbook OUT.xlam\n";
    return 2;
  }
  try {
    excel::Application app;
    excel::Workbook& book = app.Workbooks().Add();
    book.Worksheets()(1).setName("Dayloom");
    book.setIsAddin(true);
    book.SaveAs(win::hostToWindows(std::filesystem::absolute(argv[1])));
    return 0;
  } catch (const vb::Error& e) {
    std::cerr << "make_addin_workbook: " << (e.description().empty() ? vb::errorText(e.number()) : e.description()) << "\n";
    return 1;
  }
}
