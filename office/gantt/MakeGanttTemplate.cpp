// Writes the Gantt template: make_gantt_template OUT.xltx.
#include <filesystem>
#include <iostream>

#include "office/gantt/GanttTemplate.h"
#include "platform/excel/Application.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"

// Takes exactly one path, builds the template in a new workbook and saves it there. The path is
// made absolute before conversion to Windows form. Exit 0 is saved, 1 a vb::Error, 2 a wrong
// argument count.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_gantt_template OUT.xltx\n";
    return 2;
  }
  try {
    excel::Application app;
    excel::Workbook& book = app.Workbooks().Add();
    gantt_template::buildGanttTemplate(book);
    book.SaveAs(win::hostToWindows(std::filesystem::absolute(argv[1])));
    return 0;
  } catch (const vb::Error& e) {
    std::cerr << "make_gantt_template: " << vb::errorText(e) << "\n";
    return 1;
  }
}
