#pragma once
// The uninstaller's steps in Excel and Word: the user closes running Excel and Word (they are never
// quit or ended for the user), the add-in leaves every user's Excel add-in list and Excel's start-up
// folders, and Word's menus and template go from every profile.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace excel {
class Application;
}

namespace dayloom::uninstall {

// True when Excel is closed, or still open after the user was asked on each of 11 looks; false when
// the user cancelled. Nothing is asked when silent.
bool closeExcel(bool silent);
// The same for Word, looked at through the Office-running check (run and waited for each time);
// after five looks that find it open the user is told to clean up by hand and the run goes on.
bool closeWord(bool silent);

// A top-level window of Excel's class.
bool isExcelWindowOpen();
// Whether this user's Excel runs: a running application object, its window, or its process.
bool excelRuns();

// Ends the Word processes the product started itself (a user's Word is never ended), logging each.
void terminateWord();
// Runs the Office-running check and waits for it to end (bounded); false when it did not run or end.
bool runOfficeRunCheck();

void RemoveFromExcel();
void UNRegisterExcelRegistry_All_Users();
void Remove_From_Excel_Startup();
void removeDayloomFromWord();

// How Remove_From_Excel_Startup gets an Excel by ProgID: a new, invisible instance, or nullptr when
// the class cannot be created. Tests replace it.
using ExcelFactory = std::function<std::unique_ptr<excel::Application>(std::string_view progId)>;
void setExcelFactory(ExcelFactory factory);  // an empty one restores the default

}  // namespace dayloom::uninstall
