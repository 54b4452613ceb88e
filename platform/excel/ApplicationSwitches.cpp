// The application's switches and settings that code reads and sets around its work.
#include <algorithm>

#include "platform/excel/Application.h"
#include "platform/excel/Events.h"
#include "platform/excel/Errors.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Locale.h"
#include "platform/win/RegistrySeed.h"
#include "platform/win/Environment.h"
#include "platform/win/Windows.h"

namespace excel {

namespace detail {

void syncMainWindow(ApplicationData& app) {
  auto& extras = extrasOf(app);
  if (!extras.visible) return dropMainWindow(app);
  if (extras.window) {
    win::SetWindowText(extras.window, extras.caption);
    return;
  }
  win::WindowSpec spec;
  spec.className = "XLMAIN";
  spec.title = extras.caption;
  spec.visible = true;
  extras.window = win::createWindow(spec);
}

void dropMainWindow(ApplicationData& app) {
  auto& extras = extrasOf(app);
  if (!extras.window) return;
  win::DestroyWindow(extras.window);
  extras.window = 0;
}

}  // namespace detail

namespace {
detail::ApplicationExtras& x(const Application& app) { return detail::extrasOf(app.data()); }

[[noreturn]] void cannotSet(const char* property) {
  raiseApplicationError(std::string("Unable to set the ") + property + " property of the Application class");
}
}  // namespace

bool Application::EnableEvents() const { return x(*this).enableEvents; }
void Application::setEnableEvents(bool on) { x(*this).enableEvents = on; }
bool Application::DisplayAlerts() const { return x(*this).displayAlerts; }
void Application::setDisplayAlerts(bool on) { x(*this).displayAlerts = on; }
bool Application::ScreenUpdating() const { return x(*this).screenUpdating; }
void Application::setScreenUpdating(bool on) { x(*this).screenUpdating = on; }
bool Application::Interactive() const { return x(*this).interactive; }
void Application::setInteractive(bool on) { x(*this).interactive = on; }
bool Application::Visible() const { return x(*this).visible; }
void Application::setVisible(bool on) {
  x(*this).visible = on;
  detail::syncMainWindow(data());
}

vb::Variant Application::StatusBar() const {
  const auto& text = x(*this).statusBar;
  return text ? vb::Variant(*text) : vb::Variant(false);
}

void Application::setStatusBar(const vb::Variant& textOrFalse) {
  // False (and only a Boolean False) gives the bar back; anything else is shown as text.
  if (textOrFalse.isBool() && !textOrFalse.boolValue()) {
    x(*this).statusBar.reset();
    return;
  }
  if (textOrFalse.isArray() || textOrFalse.isObject()) cannotSet("StatusBar");
  x(*this).statusBar = vb::CStr(textOrFalse);
}

int Application::CutCopyMode() const {
  const detail::Clipboard& clip = d_->clipboard;
  if (clip.sheet.expired() || clip.sheet.lock()->deleted) return 0;
  return clip.cut ? 2 : 1;
}

void Application::setCutCopyMode(bool keep) {
  if (!keep) d_->clipboard = {};
}

int Application::DefaultSaveFormat() const { return x(*this).defaultSaveFormat; }

void Application::setDefaultSaveFormat(int format) {
  // The formats the Save As dialog offers; a few of Excel's numbers, the Open XML ones among them.
  static constexpr int known[] = {-4143, 6, 51, 52, 50, 56, 61, 62, 23, 24, 42, 44, 45, 46, 55, 57};
  if (std::find(std::begin(known), std::end(known), format) == std::end(known)) cannotSet("DefaultSaveFormat");
  x(*this).defaultSaveFormat = format;
}

std::string Application::Caption() const { return x(*this).caption; }
void Application::setCaption(std::string caption) {
  x(*this).caption = caption.empty() ? "Microsoft Excel" : std::move(caption);
  detail::syncMainWindow(data());
}

vb::Variant Application::International(int index) const {
  const vb::Locale& l = vb::currentLocale();
  switch (index) {
    case 3: return vb::Variant(l.decimal);
    case 4: return vb::Variant(l.thousands);
    case 5: return vb::Variant(l.listSeparator);
    case 17: return vb::Variant(l.dateSeparator);
    case 18: return vb::Variant(l.timeSeparator);
    case 32: return vb::Variant(l.dateOrder == vb::DateOrder::MDY ? 0 : l.dateOrder == vb::DateOrder::DMY ? 1 : 2);
    default: vb::raise(vb::err::InvalidProcedureCall, "International index not modelled: " + std::to_string(index));
  }
}

std::string Application::Path() const {
  const auto& p = x(*this).path;
  return p ? *p : win::Environ("ProgramFiles") + "\\Microsoft Office\\root\\Office16";
}

std::string Application::StartupPath() const {
  const auto& p = x(*this).startupPath;
  return p ? *p : win::Environ("APPDATA") + "\\Microsoft\\Excel\\XLSTART";
}

void Application::setPaths(std::string path, std::string startupPath) {
  x(*this).path = std::move(path);
  x(*this).startupPath = std::move(startupPath);
}

long Application::hInstance() const {
  // A 64-bit Excel's instance handle does not fit the 32-bit property: reading it overflows.
  if (win::seededOfficeBitness() == 64) vb::raise(vb::err::Overflow);
  return 0x30000000;  // where a 32-bit Excel's image loads
}

void Application::Quit() {
  for (Workbook* w : Workbooks().items()) {
    w->Close(false);
    if (!w->data().closed) return;  // a handler cancelled
  }
  x(*this).quit = true;
}

bool Application::HasQuit() const { return x(*this).quit; }

ApplicationEvents& Application::Events() { return x(*this).events; }

}  // namespace excel
