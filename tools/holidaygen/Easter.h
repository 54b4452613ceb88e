#pragma once
#include "tools/holidaygen/CivilDate.h"

namespace holidaygen {

// Easter Sunday of the Gregorian computus.
Day westernEaster(int year);
// Easter Sunday of the Julian computus, as a Gregorian date.
Day orthodoxEaster(int year);

}  // namespace holidaygen
