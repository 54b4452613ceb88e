// Where the add-in workbook and the Word template land, over Office versions, users and damaged
// folders; a missing or failed copy never takes away what an earlier install placed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/forms/Constants.h"
#include "platform/vb/Strings.h"
#include "platform/win/Files.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/VbSettings.h"
#include "setup/install/OfficeApplications.h"
#include "tests/setup/install/InstallFixture.h"

namespace dayloom::install {
namespace {

namespace fs = std::filesystem;

// Calls the functions that place the workbook and the template on a test machine, then reads back
// the copies, the log, the recorded boxes and the list of failed copies. machine sets up an Office
// version, after which makeFile and fileInPlaceOf add or spoil folders before the call under test.
// Most tests call the Excel or Word step directly; the one that cares about the run's result goes
// through Main.
const std::string kX86 = "C:\\Program Files (x86)\\Microsoft Office\\";

std::string me() { return win::GetUserName(); }

// Makes the parent folders first, since ofstream creates none, and replaces the text of a file
// that is already there.
void makeFile(const std::string& windowsPath, const std::string& text = "x") {
  fs::create_directories(win::windowsToHost(windowsPath).parent_path());
  std::ofstream(win::windowsToHost(windowsPath)) << text;
}

// A folder replaced by a file of the same name.
void fileInPlaceOf(const std::string& folder) {
  // The whole tree has to go before a file can take its name. A later copy into the folder then
  // fails, because its parent is no longer a directory.
  fs::remove_all(win::windowsToHost(folder));
  makeFile(folder, "not a folder");
}

TEST_F(InstallTest, ExcelAddinReachesTheAllUsersFoldersOfEachOfficeVersion) {
  struct Case {
    const char* name;
    const char* version;
    std::vector<std::string> x86Folders;     // other Offices' start-up folders on the machine
    bool ownFolderIsAFile;
    std::vector<std::string> expectCopies;   // besides Excel's own folder, when that one is a folder
    // True only where Excel's own folder refuses the workbook: the user's folder is the fallback,
    // not a second target.
    bool userFolderGetsCopy;
    const char* boxStart;                    // nullptr: no box
  };
  // Six folders exist but the first case expects four copies: Office16, which has the running
  // version's own number, and Office13 get none.
  const std::vector<std::string> others = {kX86 + "Office12\\XLSTART", kX86 + "Office 14\\XLSTART", kX86 + "root\\Office15\\XLSTART",
                                           kX86 + "root\\Office16\\XLSTART", kX86 + "Office13\\XLSTART", kX86 + "root\\Office 17\\XLSTART"};
  const Case cases[] = {
      {"2016 beside other versions", "16", others, false,
       {kX86 + "Office12\\XLSTART", kX86 + "Office 14\\XLSTART", kX86 + "root\\Office15\\XLSTART", kX86 + "root\\Office 17\\XLSTART"}, false, nullptr},
      {"2007 alone", "12", {}, false, {}, false, nullptr},
      {"2016 whose own folder is a file", "16", {}, true, {}, true, nullptr},
      {"2003 beside a 2010 folder", "11", {kX86 + "Office14\\XLSTART"}, false, {kX86 + "Office14\\XLSTART"}, false, nullptr},
      {"2003 alone", "11", {}, false, {}, false, "Install has detected a very old verison of Microsoft Office (version 11).  "},
      {"no Office", "none", {}, false, {}, false, "Install has detected a very old verison of Microsoft Office (version 0).  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine(c.version);
    for (const auto& folder : c.x86Folders) fs::create_directories(host(folder));
    const bool hasOffice = std::string(c.version) != "none";
    if (c.ownFolderIsAFile) fileInPlaceOf(excelOwnStartup());
    put_in_Excel_Startup();

    const std::string addin = "\\DayloomV4.xlam";
    if (hasOffice && !c.ownFolderIsAFile) {
      // The workbook needs version 12 or later: "12" expects it in Excel's own folder, "11"
      // expects that folder to stay without it.
      EXPECT_EQ(exists(excelOwnStartup() + addin), std::atoi(c.version) >= 12);
    }
    for (const auto& folder : c.x86Folders) {
      // Folders that are not listed are checked as well, so a copy that lands in one too many
      // fails the test.
      const bool expected = std::find(c.expectCopies.begin(), c.expectCopies.end(), folder) != c.expectCopies.end();
      EXPECT_EQ(exists(folder + addin), expected) << folder;
      if (expected) {
        EXPECT_EQ(contents(folder + addin), "add-in workbook");
      }
    }
    EXPECT_EQ(exists(userFolder(me(), "Excel\\XLSTART") + addin), c.userFolderGetsCopy);
    if (c.userFolderGetsCopy) {
      EXPECT_NE(logText().find("Copy to XLAM to All Users' startup failed so put to User Startup, passed:True"), std::string::npos);
    }
    if (c.ownFolderIsAFile) {
      EXPECT_NE(logText().find("FAILED File copy of "), std::string::npos) << "Excel's own folder logs its failure";
    }
    if (c.boxStart) {
      ASSERT_EQ(boxes_.size(), 1u);
      // rfind with position 0 can match only at the start, which makes this a prefix test; the
      // rest of the prompt is left open.
      EXPECT_EQ(boxes_[0].prompt.rfind(c.boxStart, 0), 0u) << boxes_[0].prompt;
      EXPECT_EQ(boxes_[0].title, "Dayloom Installer");
      EXPECT_EQ(boxes_[0].buttons, forms::vbOKOnly | forms::vbExclamation);
      EXPECT_NE(logText().find("Old Excel version so not contuinuing with Excel install.\tput_in_Excel_Startup"), std::string::npos);
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
    // This holds even where Excel's own folder is a file: the failure is logged, but the fallback
    // took the workbook and no failed copy is listed. A folder standing at the workbook's own path
    // is treated differently, as a later test shows.
    EXPECT_TRUE(copyFailures().empty());
  }
}

// With the own folder and the fallback both blocked no copy can succeed. The box then carries
// vbInformation and its own text, not the vbExclamation used for versions below 12.
TEST_F(InstallTest, ExcelOfThisCenturyThatTakesTheAddinNowhereSaysSo) {
  fileInPlaceOf(excelOwnStartup());
  fileInPlaceOf(userFolder(me(), "Excel\\XLSTART"));
  put_in_Excel_Startup();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].prompt, "Install could not find a local installation of Microsoft Excel.  Calendar Maker features in Excel will NOT be Setup.");
  EXPECT_EQ(boxes_[0].buttons, forms::vbOKOnly | forms::vbInformation);
  EXPECT_NE(logText().find("passed:False"), std::string::npos);
  EXPECT_NE(logText().find("Excel not supported or not found.\tput_in_Excel_Startup"), std::string::npos);
}

TEST_F(InstallTest, AFailedOrSourcelessCopyKeepsTheEarlierAddinAndFailsTheRun) {
  const std::string placed = excelOwnStartup() + "\\DayloomV4.xlam";
  makeFile(placed, "earlier add-in");
  // No workbook to copy: nothing anywhere is removed.
  fs::remove(host(programFolder() + "\\DayloomV4.xlam"));
  // Main is called here instead of the Excel step because the run's result is part of the check.
  EXPECT_EQ(Main(""), kFailed);
  EXPECT_EQ(contents(placed), "earlier add-in");
  // A missing source must not leave an empty or partial workbook in the fallback folder either.
  EXPECT_FALSE(exists(userFolder(me(), "Excel\\XLSTART\\DayloomV4.xlam")));
  ASSERT_FALSE(copyFailures().empty());
  EXPECT_NE(copyFailures()[0].find("DayloomV4.xlam"), std::string::npos);

  // A folder in the way of the copy: the user's folder still gets the workbook, and the run fails.
  resetRun();
  // Relies on resetRun having cleared the earlier workbook from this path, since
  // create_directories fails on a file of that name, and having put the source workbook back,
  // since the user's folder is expected to receive it.
  fs::create_directories(host(placed));
  EXPECT_EQ(Main(""), kFailed);
  EXPECT_TRUE(fs::is_directory(host(placed)));
  EXPECT_NE(logText().find("FAILED File copy of "), std::string::npos);
  EXPECT_EQ(contents(userFolder(me(), "Excel\\XLSTART\\DayloomV4.xlam")), "add-in workbook");
  // One entry, naming Excel's own folder: the successful fallback does not cancel the failure, and
  // so the run reports kFailed.
  ASSERT_EQ(copyFailures().size(), 1u);
  EXPECT_NE(copyFailures()[0].find(excelOwnStartup()), std::string::npos);
}

TEST_F(InstallTest, WordTemplateReachesEveryProfileThatHasAWordStartupFolder) {
  auto reg = win::Registry::current();
  for (const char* user : {"ana", "ben", "eve"}) reg->addUser(user);
  fs::remove_all(host(userFolder("ben", "Word\\STARTUP")));  // ben never ran Word
  fileInPlaceOf(userFolder("eve", "Word\\STARTUP"));
  // A profile whose folder lies outside the machine.
  reg->setValue(reg->createKey(win::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-7-7-7-1999"),
                "ProfileImagePath", win::RegValue::expandSz("C:\\..\\..\\..\\..\\..\\..\\..\\..\\tmp\\outside"));
  // An older copy here would be a second template beside the users' ones, so a successful run is
  // expected to remove it.
  makeFile(win::officeProgramFolder(16) + "\\STARTUP\\Dayloom.dotm", "copy in Word's own folder");

  putInWordStartup();
  EXPECT_EQ(contents(userFolder(me(), "Word\\STARTUP\\Dayloom.dotm")), "word template");
  EXPECT_EQ(contents(userFolder("ana", "Word\\STARTUP\\Dayloom.dotm")), "word template");
  // The absent folder is skipped and not created; the empty failure list below shows that skipping
  // does not count as a failed copy.
  EXPECT_FALSE(exists(userFolder("ben", "Word\\STARTUP")));
  EXPECT_EQ(contents(userFolder("eve", "Word\\STARTUP")), "not a folder");
  EXPECT_FALSE(exists(win::officeProgramFolder(16) + "\\STARTUP\\Dayloom.dotm"));
  // The path is remembered in lower case, so the expected value has to be lowered too.
  EXPECT_EQ(win::GetSetting("Dayloom", "Installer", "RemeberWordPathForUninstall"),
            vb::LCase(win::officeProgramFolder(16) + "\\STARTUP"));
  // The log line holds the lowered folder with a closing backslash, then a tab and a location
  // number; the same folder is logged at all three locations.
  const std::string line = "Setting up Dayloom in Word: " + vb::LCase(userFolder(me(), "Word\\STARTUP")) + "\\";
  for (const char* location : {"\t21", "\t22", "\t23"}) EXPECT_NE(logText().find(line + location), std::string::npos) << location;
  EXPECT_TRUE(copyFailures().empty());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(InstallTest, WordVersionsAndWordThatCannotBeAsked) {
  struct Case {
    const char* name;
    const char* version;
    std::vector<std::string> plantedFiles;  // before the run
    // Empty means that no template may be placed: for Word 2003 the test expects the old
    // Dayloom.Dot to be gone and no Dayloom.dotm in its stead.
    std::string templateFolder;             // where Dayloom.dotm is expected
    // The ending depends on how Word was found: by automation the path has no closing backslash,
    // by its program file it has one.
    std::string remembered;                 // RemeberWordPathForUninstall
  };
  const std::string office14 = "C:\\Program Files\\Microsoft Office\\Office14";
  const Case cases[] = {
      {"Word 2003 by automation", "11", {userFolder(me(), "Word\\STARTUP\\Dayloom.Dot")}, "",
       vb::LCase(win::officeProgramFolder(11) + "\\STARTUP")},
      {"Word 2010 known by its program file", "none", {office14 + "\\WINWORD.EXE", office14 + "\\Startup\\keep"}, office14 + "\\Startup",
       vb::LCase(office14 + "\\Startup\\")},
      {"no Word anywhere", "none", {}, userFolder(me(), "Word\\STARTUP"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine(c.version);
    // The file named keep matters only for its folder: makeFile creates Startup on the way, which
    // gives the template a place to land.
    for (const auto& file : c.plantedFiles) makeFile(file);
    putInWordStartup();
    if (c.templateFolder.empty()) {
      EXPECT_FALSE(exists(userFolder(me(), "Word\\STARTUP\\Dayloom.Dot")));
      EXPECT_FALSE(exists(userFolder(me(), "Word\\STARTUP\\Dayloom.dotm")));
      EXPECT_NE(logText().find("\t30"), std::string::npos);
      EXPECT_NE(logText().find("\t32"), std::string::npos);
    } else {
      EXPECT_EQ(contents(c.templateFolder + "\\Dayloom.dotm"), "word template");
    }
    // The default "absent" tells a setting that was never written from one written empty; without
    // any Word the run must still write it, as an empty text.
    EXPECT_EQ(win::GetSetting("Dayloom", "Installer", "RemeberWordPathForUninstall", "absent"), c.remembered);
    EXPECT_TRUE(copyFailures().empty());
  }
}

TEST_F(InstallTest, TheTemplateComesFromTheMachineKeyOnly) {
  auto reg = win::Registry::current();
  // With the machine's value gone, the only Directory left is the user's, so any new template
  // could come only from the planted folder.
  reg->deleteValue(*reg->openKey(win::Hive::LocalMachine, setup::kProductKey), "Directory");
  makeFile("C:\\Users\\Public\\Planted\\Dayloom.dotm", "planted by a user");
  reg->setValue(reg->createKey(win::Hive::CurrentUser, setup::kProductKey), "Directory", win::RegValue::sz("C:\\Users\\Public\\Planted"));
  const std::string placed = userFolder(me(), "Word\\STARTUP\\Dayloom.dotm");
  makeFile(placed, "earlier template");
  makeFile(win::officeProgramFolder(16) + "\\STARTUP\\Dayloom.dotm", "earlier template");

  putInWordStartup();
  EXPECT_EQ(contents(placed), "earlier template");
  // The removal of the copy in Word's own folder depends on a template having been placed; here
  // none was, so it stays.
  EXPECT_EQ(contents(win::officeProgramFolder(16) + "\\STARTUP\\Dayloom.dotm"), "earlier template");
  EXPECT_FALSE(copyFailures().empty());
  EXPECT_NE(logText().find("FAILED File copy of "), std::string::npos);
}

TEST_F(InstallTest, FolderHelpers) {
  // The second argument asks for a closing backslash. Without any backslash in the input the
  // result is empty, whatever that argument says.
  EXPECT_EQ(parentPath("C:\\a\\b\\c", false), "C:\\a\\b");
  EXPECT_EQ(parentPath("C:\\a\\b\\c", true), "C:\\a\\b\\");
  EXPECT_EQ(parentPath("nothing", true), "");
  std::string empty;
  EXPECT_FALSE(folderExists(empty));
  EXPECT_EQ(empty, "");
  // A named string, because folderExists takes its argument by reference and adds the closing
  // backslash to it, as the check below shows; an empty string stays empty.
  std::string made = "C:\\Deep\\er\\still";
  EXPECT_EQ(makePath(made + "\\"), made + "\\");
  EXPECT_TRUE(folderExists(made));
  EXPECT_EQ(made, "C:\\Deep\\er\\still\\");
  makeFile("C:\\Blocked", "a file");
  // A file in the middle of the path cannot hold a folder, and makePath reports that by an empty
  // result where success returns the path it was given.
  EXPECT_EQ(makePath("C:\\Blocked\\inner\\"), "");
}

}  // namespace
}  // namespace dayloom::install

namespace dayloom::install {
namespace {

TEST_F(InstallTest, OfficeByProgIdIsANewInstanceOfAnInstalledVersion) {
  machine("14");
  // A null version means that createExcel must return nothing. On a machine with 14, the bare name
  // and ".14" work, while ".16", a bare closing dot, a longer name and Word's name are refused.
  const std::pair<const char*, const char*> cases[] = {{"Excel.Application", "14.0"}, {"Excel.Application.14", "14.0"},
                                                       {"Excel.Application.16", nullptr}, {"Excel.Application.", nullptr},
                                                       {"Excel.ApplicationX", nullptr}, {"Word.Application", nullptr}};
  for (const auto& [progId, version] : cases) {
    SCOPED_TRACE(progId);
    const auto excel = createExcel(progId);
    // Stops at a mismatch, so the lines below never compare against a null version or use a
    // missing object.
    ASSERT_EQ(excel != nullptr, version != nullptr);
    if (!excel) continue;
    EXPECT_EQ(excel->Version(), version);
    EXPECT_FALSE(excel->Visible());
    EXPECT_EQ(excel->Path(), win::officeProgramFolder(14));
    EXPECT_EQ(excel->StartupPath(), userFolder(me(), "Excel\\XLSTART"));
  }
  const auto word = createWord("Word.Application.14");
  ASSERT_TRUE(word);
  EXPECT_EQ(word->Path(), win::officeProgramFolder(14));
  EXPECT_EQ(word->StartupPath(), userFolder(me(), "Word\\STARTUP"));
  EXPECT_FALSE(createWord("Word.Application.12"));
}

}  // namespace
}  // namespace dayloom::install
