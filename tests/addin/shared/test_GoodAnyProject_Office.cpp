#include "addin/shared/GoodAnyProject_Office.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "SharedServicesFixture.h"
#include "addin/shared/DayloSpecific_ExcelFns_Outlook.h"
#include "platform/com/AutomationObject.h"
#include "platform/com/Registration.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Label.h"
#include "platform/win/Environment.h"
#include "platform/win/Registry.h"

namespace dayloom {
namespace {

const std::string kFolder = "C:\\Program Files\\Korvel Works\\Dayloom V4\\";

// A class of a helper library that counts its objects and answers the shared-calendar call.
class Helper : public com::AutomationObject {
 public:
  static inline int created = 0;
  explicit Helper(std::string type) : AutomationObject(std::move(type)) {
    ++created;
    method("getSharedCalendarUserNames", [](com::Args&) { return vb::Variant("Shared,Anna|Anna's calendar|Calendar"); });
  }
};

class FakeOutlook : public com::AutomationObject {
 public:
  explicit FakeOutlook(std::string version) : AutomationObject("Application") {
    property("Version", [v = std::move(version)](com::Args&) { return vb::Variant(v); });
  }
};

class OfficeObjectsTest : public testing::SharedServicesTest {
 protected:
  OfficeObjectsTest() { Helper::created = 0; }

  // Registers the classes of a linked-in library under these ProgIDs.
  void registerClasses(const std::string& file, const std::vector<std::string>& progIds) {
    std::vector<com::CoClass> classes;
    int n = 0;
    for (const auto& id : progIds) {
      char clsid[64];
      std::snprintf(clsid, sizeof clsid, "{5B0C1D2E-3F40-4A5B-8C6D-7E8F9012%04X}", static_cast<unsigned>(libraries_.size() * 16 + ++n));
      classes.push_back({id, id, clsid, [id] { return std::make_shared<Helper>(id); }});
    }
    auto library = std::make_shared<com::ServerLibrary>(file, classes);
    com::loadLibrary(library);
    ASSERT_EQ(library->DllRegisterServer(kFolder + file), com::S_OK);
    libraries_.push_back(library);
  }

  std::vector<std::shared_ptr<com::ServerLibrary>> libraries_;
};

TEST_F(OfficeObjectsTest, RunningObjectFirstThenANewOne) {
  EXPECT_EQ(getOfficeAppObject(kOutlookInfoProgID), nullptr);
  registerClasses("GetSCUN.dll", {kOutlookInfoProgID});
  const auto fresh = getOfficeAppObject(kOutlookInfoProgID);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(Helper::created, 1);

  const auto running = std::make_shared<Helper>("running");
  com::ActiveObjectRegistration registration(running, kOutlookInfoProgID);
  ASSERT_TRUE(registration);
  EXPECT_EQ(getOfficeAppObject(kOutlookInfoProgID), running);
  EXPECT_EQ(Helper::created, 2) << "nothing new while one runs";
}

TEST_F(OfficeObjectsTest, VersionedIdentifiersOnlyForOfficeClasses) {
  registerClasses("Office.dll", {"Excel.Application.14", "Other.Thing.14"});
  const auto excel = getOfficeAppObject("Excel.Application");
  ASSERT_TRUE(excel);
  EXPECT_EQ(excel->typeName(), "Excel.Application.14");
  EXPECT_EQ(getOfficeAppObject("Other.Thing"), nullptr);
}

TEST_F(OfficeObjectsTest, SharedCalendarNamesThroughTheHelperByName) {
  registerClasses("GetSCUN.dll", {kOutlookInfoProgID});
  EXPECT_EQ(GetSharedCalendarUserNames(std::make_shared<FakeOutlook>("16.0.0.1234")), "Shared,Anna|Anna's calendar|Calendar");
  EXPECT_EQ(Helper::created, 1);

  for (const char* old : {"11.0.0.8", "9.0", "not a version"}) {
    EXPECT_EQ(GetSharedCalendarUserNames(std::make_shared<FakeOutlook>(old)), "") << old;
  }
  EXPECT_EQ(GetSharedCalendarUserNames(nullptr), "");
  EXPECT_EQ(Helper::created, 1) << "nothing created without Outlook or for an old one";
}

TEST_F(OfficeObjectsTest, SharedCalendarNamesWithoutTheHelperAreEmpty) {
  EXPECT_EQ(GetSharedCalendarUserNames(std::make_shared<FakeOutlook>("16.0")), "");
}

TEST_F(OfficeObjectsTest, CalendarsShowingAdditionalData) {
  EXPECT_FALSE(anyOutlookCalendarShowsAddData());
  WriteSetting("Dayloom", "FormOutlookOptions_Calendar", "CheckShowAddDataE", "1");
  EXPECT_TRUE(anyOutlookCalendarShowsAddData()) << "a missing list means the calendar \"Calendar\"";

  WriteSetting("Dayloom", "FormOutlookOptions", "List1E", "Team's Days|Home");
  EXPECT_FALSE(anyOutlookCalendarShowsAddData());
  WriteSetting("Dayloom", "FormOutlookOptions_Home", "CheckShowAddDataE", "1");
  EXPECT_TRUE(anyOutlookCalendarShowsAddData());
  WriteSetting("Dayloom", "FormOutlookOptions_Teams Days", "CheckShowAddDataE", "yes");
  EXPECT_FALSE(anyOutlookCalendarShowsAddData()) << "a value that is no number ends the search";
}

TEST(ControlTests, OptionButtonsAndTickedBoxes) {
  forms::CheckBox box;
  forms::OptionButton option;
  forms::Label label;
  EXPECT_FALSE(isOptionOrCheckedBox(box, 0));
  EXPECT_TRUE(isOptionOrCheckedBox(box, 1));
  EXPECT_TRUE(isOptionOrCheckedBox(box, 2)) << "greyed";
  EXPECT_TRUE(isOptionOrCheckedBox(option, 0));
  EXPECT_FALSE(isOptionOrCheckedBox(label, 1));
}

// ---- file associations ----

void setDefault(const std::string& path, const std::string& text) {
  auto reg = win::Registry::current();
  reg->setValue(reg->createKey(win::Hive::ClassesRoot, path), "", win::RegValue::sz(text));
}

TEST_F(OfficeObjectsTest, OfficeOpensItsFiles) {
  EXPECT_TRUE(isWordDefaultForDoc());
  EXPECT_TRUE(isExcelDefaultForXls());
  std::ifstream probe(win::windowsToHost(win::Environ("TEMP") + "\\OC_temp.doc"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(probe)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "OC\r\n");
}

class NoOfficeTest : public ::testing::Test {
 protected:
  win::ScopedEnv noOffice_{"DAYLOOM_OFFICE_VERSION", "none"};
  win::ScopedPrefix prefix_;
};

TEST_F(NoOfficeTest, NothingOpensThemWithoutOffice) {
  EXPECT_FALSE(isWordDefaultForDoc());
  EXPECT_FALSE(isExcelDefaultForXls());
}

TEST_F(NoOfficeTest, WordPadCountsAndXlsxAloneIsEnough) {
  setDefault(".doc", "WordPad.Document.1");
  setDefault("WordPad.Document.1\\shell\\open\\command", "\"C:\\Program Files\\Windows NT\\Accessories\\WORDPAD.EXE\" \"%1\"");
  EXPECT_TRUE(isWordDefaultForDoc());

  setDefault(".xls", "Calc.Sheet");
  setDefault("Calc.Sheet\\shell\\open\\command", "\"C:\\Program Files\\Calc\\scalc.exe\" \"%1\"");
  EXPECT_FALSE(isExcelDefaultForXls());
  setDefault(".xlsx", "Excel.Sheet.12");
  setDefault("Excel.Sheet.12\\shell\\open\\command", "\"C:\\Program Files\\Microsoft Office\\Office12\\EXCEL.EXE\" \"%1\"");
  EXPECT_TRUE(isExcelDefaultForXls());
}

TEST_F(NoOfficeTest, AnUnwritableTempGivesFalse) {
  win::ScopedEnv temp{"TEMP", "C:\\No Such Folder"};
  setDefault(".doc", "Word.Document.8");
  setDefault("Word.Document.8\\shell\\open\\command", "\"C:\\Office\\WINWORD.EXE\" \"%1\"");
  EXPECT_FALSE(isWordDefaultForDoc());
}

}  // namespace
}  // namespace dayloom
