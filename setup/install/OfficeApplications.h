#pragma once
// The Office applications the installer asks where their start-up folders are. Creating one by its
// ProgID gives a new, invisible instance in this process when the machine has that Office: the
// version-independent ProgID ("Excel.Application") the newest installed version, a versioned one
// ("Excel.Application.16") that version only. An Office is installed when its InstallRoot key names
// its program folder. A running Excel or Word of the user's is never bound to.
#include <memory>
#include <string_view>

#include "platform/excel/Application.h"
#include "platform/word/Application.h"

namespace dayloom::install {

// nullptr when the ProgID names no installed Office.
std::unique_ptr<excel::Application> createExcel(std::string_view progId);
std::unique_ptr<word::Application> createWord(std::string_view progId);

// The ProgIDs the installer tries, in order.
inline constexpr std::string_view kExcelProgIds[] = {"Excel.Application",    "Excel.Application.12", "Excel.Application.14",
                                                     "Excel.Application.15", "Excel.Application.16", "Excel.Application.17"};
inline constexpr std::string_view kWordProgIds[] = {"Word.Application",    "Word.Application.12", "Word.Application.14",
                                                    "Word.Application.15", "Word.Application.16", "Word.Application.17"};

}  // namespace dayloom::install
