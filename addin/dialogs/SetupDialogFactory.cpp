/*
 * Gives forms that have different start methods and result flags the one interface SetupDialog.
 * registerSetupDialogs installs a callback that turns a kind into a new FormDialog around the
 * matching form. That wrapper forwards showing and unloading directly, and goes through the
 * initForm and confirmedOf overloads where the forms differ. The callback has to be installed
 * before an opener asks for one of these dialogs.
 */
#include "addin/dialogs/SetupDialogFactory.h"

#include "addin/appointments/SetupDialogs.h"
#include "addin/dialogs/FormCommon.h"
#include "addin/dialogs/FormDayloAptOptions.h"
#include "addin/dialogs/FormGoogleICAL.h"
#include "addin/dialogs/FormImportFrom.h"
#include "addin/dialogs/FormOutlookOptions.h"
#include "platform/forms/Constants.h"

namespace dayloom {

namespace {

// The form's type selects its overloads at compile time, so a form wrapped in FormDialog needs
// both an initForm and a confirmedOf. Only FormCommon receives isForSchedule; the other overloads
// drop it.
void initForm(FormCommon& f, vb::Variant& app, bool isForSchedule) { f.init(app, isForSchedule); }
bool confirmedOf(const FormCommon& f) { return f.okFlag; }
void initForm(FormDayloAptOptions& f, vb::Variant& app, bool) { f.init(app); }
bool confirmedOf(const FormDayloAptOptions& f) { return f.success; }
void initForm(FormOutlookOptions& f, vb::Variant& app, bool) { f.init(app); }
bool confirmedOf(const FormOutlookOptions& f) { return f.okFlag; }
void initForm(FormGoogleICAL& f, vb::Variant& app, bool) { f.init(app); }
bool confirmedOf(const FormGoogleICAL& f) { return f.OKClicked; }
void initForm(FormImportFrom& f, vb::Variant& app, bool) { f.Initialize(app); }
bool confirmedOf(const FormImportFrom& f) { return f.OKClicked; }

// One of this library's forms as the openers see it.
template <class F>
class FormDialog : public SetupDialog {
 public:
  void init(vb::Variant& appObj, bool isForSchedule) override { initForm(form_, appObj, isForSchedule); }
  void showModal() override { form_.show(forms::vbModal); }
  bool confirmed() const override { return confirmedOf(form_); }
  void unload() override { form_.unload(); }

 private:
  // Held by value: the form lives as long as its wrapper, so confirmed() can still read the flag
  // after the modal show has returned.
  F form_;
};


}  // namespace

void registerSetupDialogs() {
  SetSetupDialogFactory([](SetupDialogKind kind) -> std::unique_ptr<SetupDialog> {
    switch (kind) {
      case SetupDialogKind::Common: return std::make_unique<FormDialog<FormCommon>>();
      case SetupDialogKind::DayloAptOptions: return std::make_unique<FormDialog<FormDayloAptOptions>>();
      case SetupDialogKind::OutlookOptions: return std::make_unique<FormDialog<FormOutlookOptions>>();
      case SetupDialogKind::GoogleICAL: return std::make_unique<FormDialog<FormGoogleICAL>>();
      case SetupDialogKind::ImportFrom: return std::make_unique<FormDialog<FormImportFrom>>();
      default: return nullptr;  // built elsewhere, or not yet
    }
  });
}

}  // namespace dayloom
