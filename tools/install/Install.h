#pragma once
// What the installer puts where the product reads it: the holiday data, the help pages, the Gantt
// template and the toolbar pictures into the program folder, the add-in workbook and its code into the user's Excel start-up folder. Each file
// is copied when missing there or older, so what is rebuilt reaches the prefix.
#include <filesystem>

namespace dayloom::install {

// Copies each .DAT file of `from` into `to` (created when missing) when `to` lacks it or holds an
// older one, so rules edited and rebuilt reach the prefix. Returns how many were copied.
int installHolidayData(const std::filesystem::path& from, const std::filesystem::path& to);

// The program folder's data folder in the prefix, as a host path.
std::filesystem::path installedHolidayDataFolder();

// The pictures the build drew (`from`: build/icons, GIF files: the toolbar's, the about box's and the
// welcome window's) into the program folder `to`, beside the library that loads them. Returns how
// many were copied.
int installToolbarPictures(const std::filesystem::path& from, const std::filesystem::path& to);

// The Gantt template the build wrote (`from`: build/data, gantt.xltx) into the program folder `to`, where
// the insertion looks for it. Returns 1 when it was copied, 0 when it was there already or not built.
int installGanttTemplate(const std::filesystem::path& from, const std::filesystem::path& to);

// The tray program's day icons the build drew (`from`: build/icons/tray) into the program folder's
// icons folder `to`. Returns how many were copied.
int installTrayIcons(const std::filesystem::path& from, const std::filesystem::path& to);

// The add-in workbook the build made (`from`: build/office/xlam) and its code go into the user's Excel
// start-up folder, where xlhost opens them. Returns how many files were copied; 0 when the build made
// no add-in.
int installAddinWorkbook(const std::filesystem::path& from);
std::filesystem::path installedAddinFolder();

// The Word template the build made (`from`: build/office/dotm) and its code go into the user's Word
// start-up folder, where wordhost loads them. Returns how many files were copied.
int installWordTemplate(const std::filesystem::path& from);
std::filesystem::path installedWordTemplateFolder();

// The help folders the build writes (`from`: build/help, one folder of pages a help file) into the
// program folder `to`, page by page. Returns how many pages were copied.
int installHelp(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace dayloom::install
