#pragma once
// Excel's run-time error 1004, the one error its object model raises for nearly everything, with the
// texts Excel gives it.
#include <string_view>

namespace excel {

// "Application-defined or object-defined error" when no description is given.
[[noreturn]] void raiseApplicationError(std::string_view description = {});
// "Unable to set the Width property" or, with a class, "... property of the Range class".
[[noreturn]] void raiseUnableToSet(std::string_view property, std::string_view ofClass = {});
// "Unable to get the Match property of the WorksheetFunction class".
[[noreturn]] void raiseUnableToGet(std::string_view property, std::string_view ofClass);

}  // namespace excel
