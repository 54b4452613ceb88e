#pragma once
// The main library's shared module state (part of the Globals module): one copy per process, empty
// at load, through which the entry classes, the date picker, the builders and the holiday reader
// share objects. ReleaseSharedForms drops the objects when the picker or an entry object ends; the
// lists, texts, numbers and flags keep their values.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/shared/ClassTimer.h"

namespace com {
class Dispatch;
}
namespace forms {
class Form;
}

namespace dayloom {

struct ModuleState {
  std::shared_ptr<forms::Form> OvulationForm;
  bool OvulationFormAccepted = false;
  std::vector<std::string> DateFormatNames;
  std::vector<std::string> CountryNames;
  std::vector<std::string> CountryDataFiles;
  std::vector<std::string> ReligionNames;
  std::string WordWindowCaption;
  std::string StyleSuffix;
  std::int32_t AptRowsPerDay = 0;
  std::shared_ptr<ClassTimer> PerfTimer;
  bool FollowExcelSelection = false;
  std::shared_ptr<com::Dispatch> HostApplication;
  std::shared_ptr<com::Dispatch> WordApplication;
  std::shared_ptr<forms::Form> DatePicker;
  std::int32_t StartPosition = 0;
  std::int32_t HostMode = 0;
};

ModuleState& Shared();

// The holiday reader's file cache lives with the reader; it makes its release known here, as it
// makes itself known through SetHolidayServiceFactory.
void SetHolidayFileCacheRelease(std::function<void()> release);

// Drops, in this order, the date picker, the holiday file cache, the ovulation options window, the
// stopwatch and the Excel and Word application objects. Re-entrant: an object whose end calls it
// again finds what is already dropped empty. Failures are ignored.
void ReleaseSharedForms() noexcept;

}  // namespace dayloom
