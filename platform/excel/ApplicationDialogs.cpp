#include "platform/excel/ApplicationDialogs.h"

#include "platform/excel/Application.h"
#include "platform/excel/Errors.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/Paths.h"

#include <cctype>

namespace excel {

namespace {

std::optional<std::string> ask(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  forms::InputBoxRequest request;
  request.prompt = std::string(prompt);
  request.title = std::string(title);
  request.defaultText = std::string(defaultText);
  return forms::Runtime::instance().backend().inputBox(request);
}

// What a reference can point at, for a box that shows no sheet: each sheet of the active workbook
// with the cells it uses.
std::string sheetOverview(Application& app) {
  std::string text;
  try {
    if (app.Workbooks().Count() == 0) return text;
    const Sheets sheets = app.ActiveWorkbook().Worksheets();
    for (long i = 1; i <= sheets.Count(); ++i) {
      const Worksheet sheet = sheets(i);
      const Range used = sheet.UsedRange();
      const bool empty = used.Count() == 1 && vb::IsEmpty(used.Value());
      // Written as a reference is typed: the name quoted, a quote in it doubled.
      std::string name = sheet.Name();
      for (std::size_t at = name.find('\''); at != std::string::npos; at = name.find('\'', at + 2)) name.insert(at, 1, '\'');
      text += "\n'" + name + "'!" + (empty ? std::string("(empty)") : used.Address(false, false));
    }
  } catch (const vb::Error&) {
  }
  return text.empty() ? text : "\n\nSheets and the cells they use:" + text;
}

// A path as Windows names it: one already in that form (a drive letter, or a server share) as it
// is, a host path through the prefix's drives (C: inside drive_c, Z: elsewhere).
std::string windowsPathOf(const std::string& path) {
  const bool drive = path.size() > 1 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  if (drive || path.starts_with("\\\\") || path.find('/') == std::string::npos) return path;
  return win::hostToWindows(path);
}

}  // namespace

vb::Variant Application::InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText, int type) {
  if (type == 8) {
    const std::optional<Range> r = InputBoxRange(prompt, title, defaultText);
    return r ? vb::Variant(r->Address(true, true, true)) : vb::Variant(false);
  }
  std::optional<std::string> answer = ask(prompt, title, defaultText);
  return answer ? vb::Variant(*answer) : vb::Variant(false);
}

std::optional<Range> Application::InputBoxRange(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  const std::string fullPrompt = std::string(prompt) + sheetOverview(*this);
  for (;;) {
    std::optional<std::string> answer = ask(fullPrompt, title, defaultText);
    if (!answer) return std::nullopt;
    std::string text = *answer;
    if (!text.empty() && text.front() == '=') text.erase(0, 1);
    try {
      return EvaluateRange(text);
    } catch (const vb::Error&) {
      // Excel says so and asks again.
      forms::MessageBoxRequest warning;
      warning.prompt = "The reference that you typed isn't valid, or you didn't provide a reference where one was required.";
      warning.buttons = 48;  // exclamation
      forms::Runtime::instance().backend().messageBox(warning);
    }
  }
}

vb::Variant Application::GetOpenFilename(std::string_view fileFilter, int /*filterIndex*/, std::string_view title,
                                         std::string_view /*buttonText*/, bool multiSelect) {
  forms::OpenFileRequest request;
  request.title = title.empty() ? std::string("Open") : std::string(title);
  request.filter = std::string(fileFilter);
  try {
    request.folder = win::windowsToHost(win::currentFolder()).string();
  } catch (const vb::Error&) {
  }
  std::optional<std::string> answer = forms::Runtime::instance().backend().openFileName(request);
  if (!answer || answer->empty()) return vb::Variant(false);
  // The chooser names files of this machine; the workbook's code gets them as Windows paths.
  answer = windowsPathOf(*answer);
  if (!multiSelect) return vb::Variant(*answer);
  // Several files: one answer of paths separated by "|".
  std::vector<std::string> paths;
  for (std::string_view rest = *answer; !rest.empty();) {
    const auto bar = rest.find('|');
    paths.emplace_back(rest.substr(0, bar));
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  }
  vb::Array out(1, static_cast<long>(paths.size()));
  for (std::size_t i = 0; i < paths.size(); ++i) out(static_cast<long>(i + 1)) = vb::Variant(windowsPathOf(paths[i]));
  return vb::Variant(std::move(out));
}

Dialog Application::Dialogs(int index) const {
  if (index != xlDialogOpen && index != xlDialogSaveAs) raiseApplicationError("Dialog not available: " + std::to_string(index));
  return Dialog(*d_->owner, index);
}

bool Dialog::Show() {
  std::optional<std::string> answer = ask({}, index_ == xlDialogOpen ? "Open" : "Save As", {});
  if (!answer || answer->empty()) return false;
  answer_ = *answer;
  return true;
}

}  // namespace excel
