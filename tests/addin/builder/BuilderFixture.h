#pragma once
// A fresh machine for each builder test: its own prefix, the US locale, the generated add-in workbook
// opened in an Excel of our own, a target workbook, and holiday and appointment tables the test
// chooses. With DAYLOOM_CALENDAR_DIR set, saveCalendar keeps the finished workbooks there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addin/builder/AptGatherer.h"
#include "addin/builder/BuilderSteps.h"
#include "addin/builder/XLCalendarCreator.h"
#include "addin/holidays/HolidayFromFile.h"
#include "addin/shared/Globals_ModuleState.h"
#include "addin/shared/Settings.h"
#include "platform/excel/Application.h"
#include "platform/excel/CellExtras.h"
#include "platform/excel/Workbook.h"
#include "platform/excel/Worksheet.h"
#include "platform/vb/Locale.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"
#include "tests/addin/holidays/HolidayTestSupport.h"
#include "tests/support/GoldenText.h"

namespace dayloom::test {

// One row of an appointment table, by column meaning.
struct Apt {
  vb::Date start = 0;
  std::string subject;
  double lengthInDays = 0;  // column 5
  std::string location;
  vb::Variant source = vb::Variant(25);
  bool showEnd = false;
  bool boldTime = false;
  std::string fill;
  std::string text;
};

inline Apt apt(vb::Date start, std::string subject, double lengthInDays) {
  Apt a;
  a.start = start;
  a.subject = std::move(subject);
  a.lengthInDays = lengthInDays;
  return a;
}

inline HolidayRow holiday(vb::Date date, std::string name, bool bank) {
  HolidayRow row;
  row.date = static_cast<std::int32_t>(date);
  row.name = std::move(name);
  row.bankHoliday = bank ? 1 : 0;
  return row;
}

inline vb::Variant aptTable(const std::vector<Apt>& rows) {
  if (rows.empty()) return vb::Variant();
  vb::Array t(1, static_cast<long>(rows.size()), 1, 13);
  for (long r = 1; r <= static_cast<long>(rows.size()); ++r) {
    const Apt& a = rows[static_cast<std::size_t>(r - 1)];
    t(r, 1) = vb::Variant::date(a.start);
    t(r, 2) = vb::Variant(a.subject);
    t(r, 3) = vb::Variant(a.location);
    t(r, 4) = a.source;
    t(r, 5) = vb::Variant(a.lengthInDays);
    t(r, 8) = vb::Variant(a.showEnd);
    t(r, 11) = vb::Variant(a.boldTime);
    if (!a.fill.empty()) t(r, 12) = vb::Variant(a.fill);
    if (!a.text.empty()) t(r, 13) = vb::Variant(a.text);
  }
  return vb::Variant(std::move(t));
}

class FixedApts final : public AptGatherer {
 public:
  FixedApts(vb::Variant table, std::int32_t maxPerDay, AptRequest* seen) : table_(std::move(table)), max_(maxPerDay), seen_(seen) {}
  vb::Variant readInApts_Plus_Get_RowsPer(const AptRequest& request, std::int32_t& maxPerDay) override {
    if (seen_) *seen_ = request;
    maxPerDay = max_;
    return table_;
  }

 private:
  vb::Variant table_;
  std::int32_t max_;
  AptRequest* seen_;
};

// A fixed table for the agenda, table and schedule builds, which notes whether the build asked
// for one row per day of a long entry (1) or not (0).
class SplitNotingApts final : public AptGatherer {
 public:
  SplitNotingApts(vb::Variant table, int* split) : table_(std::move(table)), split_(split) {}
  vb::Variant readInApts_Plus_Get_RowsPer(const AptRequest&, std::int32_t& maxPerDay) override {
    maxPerDay = 0;
    return table_;
  }
  vb::Variant Get_Apts(const AptRequest&, bool repeatMultiDayEvents) override {
    *split_ = repeatMultiDayEvents ? 1 : 0;
    return table_;
  }

 private:
  vb::Variant table_;
  int* split_;
};

// The dump against its golden file; DAYLOOM_UPDATE_GOLDEN=1 writes the file afresh.
inline void expectGolden(const std::string& name, const std::string& seen) {
  const std::filesystem::path golden = std::filesystem::path(DAYLOOM_BUILDER_GOLDEN) / (name + ".txt");
  testsupport::expectGoldenText(golden, seen);
}

class BuilderTest : public HolidayPrefixTest {
 protected:
  BuilderTest() {
    Shared().AptRowsPerDay = 0;
    addin_ = &app_.Workbooks().Open(win::hostToWindows(DAYLOOM_ADDIN_WORKBOOK), true);
    target_ = &app_.Workbooks().Add();
    creator_.init(*addin_);
  }

  void useApts(const std::vector<Apt>& rows, std::int32_t maxPerDay) {
    creator_.setAptGatherer(std::make_unique<FixedApts>(aptTable(rows), maxPerDay, &request_));
  }

  std::optional<excel::Range> build(vb::Date month, MonthlyCalendarOptions& o, const std::string& at = "B2") {
    excel::Range topLeft = target_->ActiveSheet().Range(at);
    return creator_.insertMonthlyCalendar(topLeft, month, o);
  }

  // Keeps the target workbook as an .xlsx in DAYLOOM_CALENDAR_DIR, when set, for a look in other programs.
  void saveCalendar(const std::string& name) {
    const char* dir = std::getenv("DAYLOOM_CALENDAR_DIR");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    excel::PageSetup page = target_->ActiveSheet().PageSetup();
    page.setOrientation(2);
    page.setZoom(vb::Variant(false));
    page.setFitToPagesWide(vb::Variant(1));
    page.setFitToPagesTall(vb::Variant(1));
    target_->SaveAs(win::hostToWindows(std::filesystem::absolute(std::filesystem::path(dir) / (name + ".xlsx"))));
  }

  vb::ScopedLocale locale_{"en-US"};
  excel::Application app_;
  excel::Workbook* addin_ = nullptr;
  excel::Workbook* target_ = nullptr;
  XLCalendarCreator creator_;
  AptRequest request_;
};

}  // namespace dayloom::test
