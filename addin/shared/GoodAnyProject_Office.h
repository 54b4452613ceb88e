#pragma once
// What Windows and Office say about themselves: which programs open Word and Excel files, the
// automation object of an application or helper class, and small tests on form controls. None of
// these logs or shows anything; every failure is a false or empty answer.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace forms {
class Control;
}

namespace dayloom {

// Whether the program that opens "OC_temp.doc" (a probe written into %TEMP%) has "WORD" in its path.
bool isWordDefaultForDoc();
// The same for "OC_temp.xls" and "EXCEL", and then for "OC_temp.xlsx".
bool isExcelDefaultForXls();

// The running object of the class, else a new one, else the object the text names as a path; for
// Excel, Word and Outlook classes then new and running objects of the ".12", ".14" and ".15"
// versioned identifiers. nullptr when every attempt failed. wasRunning, when given, tells whether the
// object came from the running object table (one the caller did not start, so must not quit).
std::shared_ptr<com::Dispatch> getOfficeAppObject(std::string_view progID, bool* wasRunning = nullptr);

// An option button whatever its value, or a check box whose value is not 0 (greyed, 2, counts).
bool isOptionOrCheckedBox(const forms::Control& control, std::int16_t value);

}  // namespace dayloom
