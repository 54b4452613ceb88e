// Writes the add-in workbook: make_addin_workbook OUT.xlam. Its sheets are the templates the calendar
// builders copy: very hidden, with the structure and windows protected by the template password.
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // In the order the add-in has always had them; each is very hidden once the Back sheet exists.
    const std::pair<std::string_view, void (*)(excel::Worksheet)> templates[] = {
        {addin_workbook::kMonthlySheet, addin_workbook::buildMonthlyTemplate},
        {addin_workbook::kWeeklySheet, addin_workbook::buildWeeklyTemplate},
        {addin_workbook::kAgendaSheet, addin_workbook::buildAgendaTemplate},
        {addin_workbook::kTableSheet, addin_workbook::buildTableTemplate},
        {addin_workbook::kScheduleSheet, addin_workbook::buildScheduleTemplate}};
    std::vector<excel::Worksheet> sheets;
    for (const auto& [name, build] : templates) {
      sheets.push_back(book.Worksheets().Add(std::nullopt, sheets.empty() ? book.Worksheets()(1) : sheets.back()));
      sheets.back().setName(std::string(name));
      build(sheets.back());
    }
    addin_workbook::addBackSheet(book, std::filesystem::absolute(argv[1]).parent_path());
    for (excel::Worksheet& sheet : sheets) sheet.setVisible(excel::xlSheetVeryHidden);
    book.Worksheets()(1).Activate();
    book.Protect(dayloom::kDefaultTemplatePassword, true, true);
    // Every build checks this password once. It ships as a default setting, so the rounds that slow
    // a guesser protect nothing here, while Excel's 100000 would cost each calendar ~0.1 s.
    book.setProtectionSpinCount(addin_workbook::kTemplateVerifierRounds);
    book.setIsAddin(true);
    book.SaveAs(win::hostToWindows(std::filesystem::absolute(argv[1])));
    return 0;
  } catch (const vb::Error& e) {
    std::cerr << "make_addin_workbook: " << vb::errorText(e) << "\n";
    return 1;
  }
}
