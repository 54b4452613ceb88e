#pragma once
// The set-up dialogs the gatherer's openers show, reached through one small interface so that the
// dialogs' own library (or a test's headless form) supplies them.
#include <functional>
#include <memory>

#include "platform/vb/Variant.h"

namespace dayloom {

enum class SetupDialogKind { GoogleICAL, Common, OutlookOptions, DayloAptOptions, ImportFrom };

class SetupDialog {
 public:
  virtual ~SetupDialog() = default;
  // Hands the dialog its host application (and, for the common format, which set it edits).
  virtual void init(vb::Variant& appObj, bool isForSchedule) = 0;
  // Modal: returns when the user has closed the dialog.
  virtual void showModal() = 0;
  // True only when the user confirmed with OK.
  virtual bool confirmed() const = 0;
  virtual void unload() = 0;
};

using SetupDialogFactory = std::function<std::unique_ptr<SetupDialog>(SetupDialogKind)>;

// Replaces the maker of the dialogs; returns the previous one. Without one, an opener fails with
// Can't create object (429).
SetupDialogFactory SetSetupDialogFactory(SetupDialogFactory factory);
std::unique_ptr<SetupDialog> CreateSetupDialog(SetupDialogKind kind);

}  // namespace dayloom
