#include "addin/shared/Globals_ModuleState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/AutomationObject.h"
#include "platform/forms/Form.h"

namespace dayloom {
namespace {

std::vector<std::string> ended;

// A form of the library whose end may run the release routine again, as the picker's does.
class EndingForm : public forms::Form {
 public:
  EndingForm(std::string name, bool releasesAtEnd) : name_(std::move(name)), releasesAtEnd_(releasesAtEnd) {}
  ~EndingForm() override {
    ended.push_back(name_);
    if (releasesAtEnd_) ReleaseSharedForms();
  }

 private:
  std::string name_;
  bool releasesAtEnd_;
};

class EndingHost : public com::AutomationObject {
 public:
  explicit EndingHost(std::string name) : AutomationObject("Application"), name_(std::move(name)) {}
  ~EndingHost() override { ended.push_back(name_); }

 private:
  std::string name_;
};

class ModuleStateTest : public ::testing::Test {
 protected:
  ModuleStateTest() {
    ended.clear();
    SetHolidayFileCacheRelease([] { ended.push_back("HolidayFileCache"); });
  }
  ~ModuleStateTest() override {
    SetHolidayFileCacheRelease({});
    Shared() = ModuleState();
  }

  void fill(bool pickerReleasesAtEnd) {
    ModuleState& s = Shared();
    s.DatePicker = std::make_shared<EndingForm>("DatePicker", pickerReleasesAtEnd);
    s.OvulationForm = std::make_shared<EndingForm>("OvulationForm", false);
    s.PerfTimer = std::make_shared<ClassTimer>();
    s.HostApplication = std::make_shared<EndingHost>("HostApplication");
    s.WordApplication = std::make_shared<EndingHost>("WordApplication");
    s.HostMode = 4;
    s.StartPosition = 1;
    s.DateFormatNames = {"Long Date", "Short Date"};
    s.WordWindowCaption = "Report.docx - Word";
    s.StyleSuffix = "_7";
    s.FollowExcelSelection = true;
    s.OvulationFormAccepted = true;
  }

  static void expectKept() {
    const ModuleState& s = Shared();
    EXPECT_EQ(s.HostMode, 4);
    EXPECT_EQ(s.StartPosition, 1);
    EXPECT_EQ(s.DateFormatNames, (std::vector<std::string>{"Long Date", "Short Date"}));
    EXPECT_EQ(s.WordWindowCaption, "Report.docx - Word");
    EXPECT_EQ(s.StyleSuffix, "_7");
    EXPECT_TRUE(s.FollowExcelSelection);
    EXPECT_TRUE(s.OvulationFormAccepted);
  }
  static void expectDropped() {
    const ModuleState& s = Shared();
    EXPECT_EQ(s.DatePicker, nullptr);
    EXPECT_EQ(s.OvulationForm, nullptr);
    EXPECT_EQ(s.PerfTimer, nullptr);
    EXPECT_EQ(s.HostApplication, nullptr);
    EXPECT_EQ(s.WordApplication, nullptr);
  }
};

TEST_F(ModuleStateTest, TheReleaseDropsTheObjectsInItsOrderAndKeepsTheRest) {
  fill(false);
  ReleaseSharedForms();
  EXPECT_EQ(ended, (std::vector<std::string>{"DatePicker", "HolidayFileCache", "OvulationForm", "HostApplication",
                                             "WordApplication"}));
  expectDropped();
  expectKept();
  ReleaseSharedForms();  // nothing left to drop
  EXPECT_EQ(ended.size(), 6u);
  EXPECT_EQ(ended.back(), "HolidayFileCache");
}

TEST_F(ModuleStateTest, ThePickersEndRunningTheReleaseAgainEndsEachObjectOnce) {
  fill(true);
  ReleaseSharedForms();
  expectDropped();
  expectKept();
  for (const char* name : {"DatePicker", "OvulationForm", "HostApplication", "WordApplication"})
    EXPECT_EQ(std::count(ended.begin(), ended.end(), name), 1) << name;
  EXPECT_EQ(ended.front(), "DatePicker");
}

TEST_F(ModuleStateTest, AnObjectHeldElsewhereOutlivesTheRelease) {
  fill(false);
  const auto excel = Shared().HostApplication;
  ReleaseSharedForms();
  EXPECT_EQ(Shared().HostApplication, nullptr);
  EXPECT_EQ(std::count(ended.begin(), ended.end(), "HostApplication"), 0);
  EXPECT_EQ(excel->typeName(), "Application");
}

}  // namespace
}  // namespace dayloom
