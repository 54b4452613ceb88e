#pragma once
// Records for the uninstaller whether this user's Excel and Word run: "ExcelRunning" and
// "WordRunning" ("1" or "0") in the product key under HKEY_CURRENT_USER.
#include <string_view>

namespace dayloom::officerun {

// Whether a process's file name is the program's own, whatever the case ("EXCEL.EXE"); a name that
// merely contains it ("notexcel.exe") is another program.
bool isProgram(std::string_view imageName, std::string_view program);

// The whole run. Failures are ignored: a value that cannot be written keeps what it held.
void Main();

}  // namespace dayloom::officerun
