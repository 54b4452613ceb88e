#include "platform/word/Application.h"

#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Environment.h"
#include "platform/win/Paths.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Windows.h"

#include <filesystem>

namespace word {

Application::Application() = default;

Application::~Application() {
  for (auto& d : documents_) d->closed = true;
  for (auto& d : templates_) d->closed = true;
  if (window_) win::DestroyWindow(window_);
}

Document Application::ActiveDocument() const {
  if (!active_ || active_->closed) vb::raise(4248, "This command is not available because no document is open.");
  return Document(active_);
}

std::shared_ptr<std::pair<long, long>> Application::selectionOf(const std::shared_ptr<detail::DocumentData>& d) {
  auto& s = selections_[d.get()];
  if (!s) s = std::make_shared<std::pair<long, long>>(0, 0);
  return s;
}

Selection Application::Selection() const {
  const Document doc = ActiveDocument();
  return word::Selection(doc.data(), const_cast<Application*>(this)->selectionOf(doc.data()));
}

std::string Application::ActiveWindowCaption() const { return ActiveDocument().Name(); }

void Application::activate(const std::shared_ptr<detail::DocumentData>& d) {
  active_ = d;
  refreshWindow();
}

void Application::closed(const std::shared_ptr<detail::DocumentData>& d) {
  std::erase(documents_, d);
  selections_.erase(d.get());
  if (active_ == d) active_ = documents_.empty() ? nullptr : documents_.back();
  refreshWindow();
}

std::string Application::Path() const {
  return path_.empty() ? win::Environ("ProgramFiles") + "\\Microsoft Office\\root\\Office16" : path_;
}

std::string Application::StartupPath() const {
  return startupPath_.empty() ? win::Environ("APPDATA") + "\\Microsoft\\Word\\STARTUP" : startupPath_;
}

std::string Application::UserName() const { return win::GetUserName(); }

void Application::setPaths(std::string path, std::string startupPath) {
  path_ = std::move(path);
  startupPath_ = std::move(startupPath);
}

void Application::setVisible(bool on) {
  if (on == Visible()) return;
  if (on) {
    win::WindowSpec spec;
    spec.className = "OpusApp";
    spec.visible = true;
    window_ = win::createWindow(spec);
    refreshWindow();
  } else {
    win::DestroyWindow(window_);
    window_ = 0;
  }
}

void Application::refreshWindow() {
  if (!window_) return;
  win::SetWindowText(window_, active_ ? active_->name + " - Word" : "Word");
}

void Application::addMacro(std::string name, Macro macro) {
  std::string key = vb::foldCase(name);
  macros_[key] = {std::move(name), std::move(macro)};
}

std::vector<std::string> Application::macroNames() const {
  std::vector<std::string> names;
  for (const auto& [key, macro] : macros_) names.push_back(macro.first);
  return names;
}

vb::Variant Application::Run(std::string_view name, std::vector<vb::Variant> args) {
  // "Module.Macro" and "Project.Module.Macro" name the same macro as its bare name.
  std::string_view bare = name;
  if (const auto dot = bare.rfind('.'); dot != std::string_view::npos) bare = bare.substr(dot + 1);
  auto it = macros_.find(vb::foldCase(name));
  if (it == macros_.end()) it = macros_.find(vb::foldCase(bare));
  if (it == macros_.end()) vb::raise(-2147352573, "Unable to run the specified macro");
  return it->second.second(args);
}

Document Application::loadGlobalTemplate(std::string_view fileName) {
  // Opened as a document, then taken out of the list a user sees.
  const std::shared_ptr<detail::DocumentData> d = Documents().Open(fileName).data();
  std::erase(documents_, d);
  selections_.erase(d.get());
  if (active_ == d) active_ = documents_.empty() ? nullptr : documents_.back();
  refreshWindow();
  templates_.push_back(d);
  return Document(d);
}

void Application::Quit(bool saveChanges) {
  while (!documents_.empty()) Document(documents_.back()).Close(saveChanges);
  setVisible(false);
}

std::string NormalTemplate::FullName() const { return win::Environ("APPDATA") + "\\Microsoft\\Templates\\Normal.dotm"; }

bool NormalTemplate::Saved() const { return !app_->CommandBars().changed(); }

void NormalTemplate::Save() {
  if (Saved()) return;
  const std::string file = FullName();
  std::error_code ec;
  if (!std::filesystem::exists(win::windowsToHost(file), ec)) {
    std::filesystem::create_directories(win::windowsToHost(file).parent_path(), ec);
    Document made = app_->Documents().Add();
    made.SaveAs(file);
    made.Close(false);
  }
  app_->CommandBars().setChanged(false);
}

}  // namespace word
