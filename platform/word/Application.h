#pragma once
// Application: the root of the object model. Owns the open documents, the selection of the active
// one and the macros the host registers, which Run calls by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/Variant.h"
#include "platform/word/CommandBars.h"
#include "platform/word/Document.h"
#include "platform/win/WinTypes.h"

namespace word {

using Macro = std::function<vb::Variant(std::vector<vb::Variant>& args)>;

class Application;

// Application.NormalTemplate: the user's "%APPDATA%\Microsoft\Templates\Normal.dotm". The command
// bars' customisations belong to it; this model keeps them in the running instance only, so Save has
// nothing of them to write into an existing file and never rewrites a user's template.
class NormalTemplate {
 public:
  explicit NormalTemplate(Application& app) : app_(&app) {}
  std::string FullName() const;
  bool Saved() const;  // nothing changed since the last save
  // Only when something changed: creates the file when it is missing; marks the template saved.
  void Save();

 private:
  Application* app_;
};

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  word::Documents Documents() { return word::Documents(*this); }
  Document ActiveDocument() const;  // raises 4248 when no document is open
  word::Selection Selection() const;
  // ActiveWindow.Caption: the active document's name.
  std::string ActiveWindowCaption() const;
  std::string Version() const { return version_; }
  void setVersion(std::string version) { version_ = std::move(version); }
  std::string Name() const { return "Microsoft Word"; }
  // While visible, a window of class "OpusApp" titled "<caption> - Word" stands in the window list.
  bool Visible() const { return window_ != 0; }
  void setVisible(bool on);
  bool DisplayAlerts() const { return displayAlerts_; }
  void setDisplayAlerts(bool on) { displayAlerts_ = on; }
  // Where Word's program lies, its start-up folder for this user and the user's name, as its options
  // show them; by default those of a Word 2016 and the prefix's user.
  std::string Path() const;
  std::string StartupPath() const;
  std::string UserName() const;
  void setPaths(std::string path, std::string startupPath);

  // Macros by name, compared without regard to case; Run raises "Unable to run the specified macro"
  // for a name none has.
  void addMacro(std::string name, Macro macro);
  // Their names as registered, in order without regard to case.
  std::vector<std::string> macroNames() const;
  vb::Variant Run(std::string_view name, std::vector<vb::Variant> args = {});
  void Quit(bool saveChanges = false);

  word::CommandBars& CommandBars() { return commandBars_; }
  word::NormalTemplate NormalTemplate() { return word::NormalTemplate(*this); }

  // A global template (Word's add-ins): opened from its file, kept out of Documents, closed with
  // the application. Its macros come from its code (TemplateCode.h).
  Document loadGlobalTemplate(std::string_view fileName);

  // The model's side.
  std::vector<std::shared_ptr<detail::DocumentData>>& documents() { return documents_; }
  void activate(const std::shared_ptr<detail::DocumentData>& d);
  void closed(const std::shared_ptr<detail::DocumentData>& d);
  std::shared_ptr<std::pair<long, long>> selectionOf(const std::shared_ptr<detail::DocumentData>& d);
  int nextDocumentNumber() { return ++documentNumber_; }

 private:
  void refreshWindow();
  std::vector<std::shared_ptr<detail::DocumentData>> documents_;
  std::vector<std::shared_ptr<detail::DocumentData>> templates_;
  std::shared_ptr<detail::DocumentData> active_;
  std::map<const detail::DocumentData*, std::shared_ptr<std::pair<long, long>>> selections_;
  std::map<std::string, std::pair<std::string, Macro>> macros_;
  std::string version_ = "16.0";
  std::string path_;
  std::string startupPath_;
  bool displayAlerts_ = true;
  win::HWND window_ = 0;
  word::CommandBars commandBars_;
  int documentNumber_ = 0;
};

}  // namespace word
