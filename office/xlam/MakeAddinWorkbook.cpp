// Writes the add-in workbook: make_addin_workbook OUT.xlam. Its sheets are the templates the calendar
// builders copy: very hidden, with the structure and windows protected by the template password.
#include <filesystem>
#include <iostream>

#include "addin/builder/TemplatePassword.h"
#include "office/xlam/AddinWorkbookTable.h"
#include "office/xlam/AgendaTemplate.h"
#include "office/xlam/BackTemplate.h"
#include "office/xlam/MonthlyTemplate.h"
#include "office/xlam/ScheduleTemplate.h"
#include "office/xlam/TableTemplate.h"
#include "office/xlam/WeeklyTemplate.h"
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
    excel::Worksheet monthly = book.Worksheets().Add(std::nullopt, book.Worksheets()(1));
    monthly.setName(addin_workbook::kMonthlySheet);
    addin_workbook::buildMonthlyTemplate(monthly);
    excel::Worksheet weekly = book.Worksheets().Add(std::nullopt, monthly);
    weekly.setName(addin_workbook::kWeeklySheet);
    addin_workbook::buildWeeklyTemplate(weekly);
    excel::Worksheet agenda = book.Worksheets().Add(std::nullopt, weekly);
    agenda.setName(addin_workbook::kAgendaSheet);
    addin_workbook::buildAgendaTemplate(agenda);
    excel::Worksheet table = book.Worksheets().Add(std::nullopt, agenda);
    table.setName(addin_workbook::kTableSheet);
    addin_workbook::buildTableTemplate(table);
    excel::Worksheet schedule = book.Worksheets().Add(std::nullopt, table);
    schedule.setName(addin_workbook::kScheduleSheet);
    addin_workbook::buildScheduleTemplate(schedule);
    addin_workbook::addBackSheet(book, std::filesystem::absolute(argv[1]).parent_path());
    monthly.setVisible(excel::xlSheetVeryHidden);
    weekly.setVisible(excel::xlSheetVeryHidden);
    agenda.setVisible(excel::xlSheetVeryHidden);
    table.setVisible(excel::xlSheetVeryHidden);
    schedule.setVisible(excel::xlSheetVeryHidden);
    book.Worksheets()(1).Activate();
    book.Protect(dayloom::kDefaultTemplatePassword, true, true);
    book.setIsAddin(true);
    book.SaveAs(win::hostToWindows(std::filesystem::absolute(argv[1])));
    return 0;
  } catch (const vb::Error& e) {
    std::cerr << "make_addin_workbook: " << (e.description().empty() ? vb::errorText(e.number()) : e.description()) << "\n";
    return 1;
  }
}
