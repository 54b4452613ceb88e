/*
 * Opens Word for the uninstaller and takes the product's menu entries out of it. A replaceable
 * factory makes the session; the default one needs Word's registry entry and a version, and
 * otherwise gives nullptr. The menu removal works only through the session interface, one guarded
 * call at a time, and leaves saving and quitting to the caller.
 */
#include "setup/uninstall/WordSession.h"

#include <exception>

#include "common/SetupHelpers.h"
#include "platform/vb/Error.h"
#include "platform/win/Environment.h"
#include "platform/win/Prefix.h"
#include "platform/win/RegistrySeed.h"
#include "platform/word/Application.h"
#include "platform/word/TemplateCode.h"

namespace dayloom::uninstall {
namespace {

constexpr const char* kWordAppPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winword.exe\\";

// The platform's Word: an in-process instance with the start-up templates' code loaded.
class PlatformWord : public WordSession {
 public:
  explicit PlatformWord(int version) {
    app_.setVersion(std::to_string(version) + ".0");
    word::loadStartupTemplates(app_);
  }
  std::string startupPath() override { return win::Environ("APPDATA") + "\\Microsoft\\Word\\STARTUP"; }
  std::string path() override {
    // Trailing backslashes go because the caller appends "\STARTUP": "C:\Office16\" becomes
    // "C:\Office16".
    std::string folder = setup::regRead(std::string(kWordAppPath) + "Path");
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
  }
  std::string userName() override { return win::userName(); }
  void run(const std::string& macro) override { app_.Run(macro); }
  void resetBar(const std::string& bar) override { app_.CommandBars()(bar).Reset(); }
  void deleteControl(const std::string& bar, const std::string& popup, const std::string& caption) override {
    word::CommandBarControls controls = app_.CommandBars()(bar).Controls();
    // With a popup named, the search moves one level down, to that popup's own controls.
    if (!popup.empty()) controls = controls(popup).Controls();
    controls(caption).Delete();
  }
  void saveNormalTemplate() override {
    // Alerts go off first, so the save can't stop at a box that nobody sees in the invisible
    // instance.
    app_.setDisplayAlerts(false);
    app_.NormalTemplate().Save();
  }
  // False drops unsaved changes, so the Normal template has to be saved before this.
  void quit() override { app_.Quit(false); }

 private:
  word::Application app_;
};

std::unique_ptr<WordSession> defaultWord() {
  if (setup::regRead(kWordAppPath).empty()) return nullptr;
  const int version = win::seededOfficeVersion();
  if (version == 0) return nullptr;
  return std::make_unique<PlatformWord>(version);
}

WordFactory& wordFactory() {
  static WordFactory factory = defaultWord;
  return factory;
}

template <class Body>
void skipMissing(Body&& body) {
  try {
    body();
  } catch (const std::exception&) {
    // a bar or control that is not there
  }
}

}  // namespace

std::unique_ptr<WordSession> openWord() { return wordFactory()(); }

void setWordFactory(WordFactory factory) { wordFactory() = factory ? std::move(factory) : WordFactory(defaultWord); }

void removeDayloomMenus(WordSession& word) {
  skipMissing([&] { word.resetBar("Menu Bar"); });
  skipMissing([&] { word.deleteControl("Menu Bar", "", "Dayloom"); });
  // An entry may be there twice and a delete takes one control, so the second pass gets the other
  // copy; when there is none, the error is swallowed and the loop goes on.
  for (const char* caption : {"&Show Dayloom", "&Insert Dayloom\u2026", "Dayloom &Help"})
    for (int twice = 0; twice < 2; ++twice) skipMissing([&] { word.deleteControl("Menu Bar", "Tools", caption); });
  for (const char* bar : {"Text", "Lists"}) {
    skipMissing([&] { word.resetBar(bar); });
    skipMissing([&] { word.deleteControl(bar, "", "&Show XXX in Dayloom      Ctrl+Shift+C"); });
  }
}

}  // namespace dayloom::uninstall
