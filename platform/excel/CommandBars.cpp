#include "platform/excel/CommandBars.h"

#include <algorithm>
#include <array>

#include "platform/excel/Application.h"
#include "platform/excel/ExtrasModel.h"
#include "platform/excel/WorkbookModel.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace excel {

namespace {

[[noreturn]] void invalid() { vb::raise(vb::err::InvalidProcedureCall, "Invalid procedure call or argument"); }

struct BuiltIn {
  int id;
  int type;
  const char* caption;
};

// The entries Excel's bars start with, by bar name.
constexpr std::array kCell{BuiltIn{21, msoControlButton, "Cu&t"},
                           BuiltIn{19, msoControlButton, "&Copy"},
                           BuiltIn{22, msoControlButton, "&Paste"},
                           BuiltIn{755, msoControlButton, "Paste &Special..."},
                           BuiltIn{3181, msoControlButton, "&Insert..."},
                           BuiltIn{292, msoControlButton, "&Delete..."},
                           BuiltIn{3125, msoControlButton, "Clear Co&ntents"},
                           BuiltIn{2031, msoControlButton, "Insert Co&mment"},
                           BuiltIn{855, msoControlButton, "&Format Cells..."}};
constexpr std::array kMenuBar{BuiltIn{30002, msoControlPopup, "&File"},   BuiltIn{30003, msoControlPopup, "&Edit"},
                              BuiltIn{30004, msoControlPopup, "&View"},   BuiltIn{30005, msoControlPopup, "&Insert"},
                              BuiltIn{30006, msoControlPopup, "F&ormat"}, BuiltIn{30007, msoControlPopup, "&Tools"},
                              BuiltIn{30011, msoControlPopup, "&Data"},   BuiltIn{30009, msoControlPopup, "&Window"},
                              BuiltIn{30010, msoControlPopup, "&Help"}};

std::vector<BuiltIn> builtInsOf(std::string_view bar) {
  if (detail::sameText(bar, "cell")) return {kCell.begin(), kCell.end()};
  if (detail::sameText(bar, "Worksheet Menu Bar")) return {kMenuBar.begin(), kMenuBar.end()};
  return {};
}

constexpr std::array kBarNames{"Worksheet Menu Bar", "cell", "Row", "Column", "Ply", "Standard", "Formatting"};

std::shared_ptr<detail::CommandBarControlData> makeControl(const BuiltIn& b) {
  auto c = std::make_shared<detail::CommandBarControlData>();
  c->id = b.id;
  c->type = b.type;
  c->caption = b.caption;
  c->builtIn = true;
  return c;
}

void fillBuiltIns(detail::CommandBarData& bar) {
  bar.controls.clear();
  for (const auto& b : builtInsOf(bar.name)) bar.controls.push_back(makeControl(b));
}

std::shared_ptr<detail::CommandBarData> barNamed(detail::ApplicationData& app, std::string_view name) {
  auto& bars = detail::extrasOf(app).commandBars;
  if (bars.empty())
    for (const char* n : kBarNames) {
      auto bar = std::make_shared<detail::CommandBarData>();
      bar->name = n;
      fillBuiltIns(*bar);
      bars.push_back(bar);
    }
  for (const auto& b : bars)
    if (detail::sameText(b->name, name)) return b;
  return nullptr;
}

}  // namespace

// ---- CommandBarControl ----

detail::CommandBarControlData& CommandBarControl::data() const {
  if (!c_ || c_->deleted) vb::raise(-2147467259, "Method 'Caption' of object 'CommandBarButton' failed");
  return *c_;
}

int CommandBarControl::Type() const { return data().type; }
int CommandBarControl::Id() const { return data().id; }
bool CommandBarControl::BuiltIn() const { return data().builtIn; }
std::string CommandBarControl::Caption() const { return data().caption; }
void CommandBarControl::setCaption(std::string_view caption) { data().caption = std::string(caption); }
std::string CommandBarControl::OnAction() const { return data().onAction; }
void CommandBarControl::setOnAction(std::string_view macro) { data().onAction = std::string(macro); }
int CommandBarControl::FaceId() const { return data().faceId; }
void CommandBarControl::setFaceId(int id) { data().faceId = id; }
std::string CommandBarControl::Tag() const { return data().tag; }
void CommandBarControl::setTag(std::string_view tag) { data().tag = std::string(tag); }
std::string CommandBarControl::Parameter() const { return data().parameter; }
void CommandBarControl::setParameter(std::string_view parameter) { data().parameter = std::string(parameter); }
bool CommandBarControl::Enabled() const { return data().enabled; }
void CommandBarControl::setEnabled(bool on) { data().enabled = on; }
bool CommandBarControl::Visible() const { return data().visible; }
void CommandBarControl::setVisible(bool on) { data().visible = on; }
bool CommandBarControl::BeginGroup() const { return data().beginGroup; }
void CommandBarControl::setBeginGroup(bool on) { data().beginGroup = on; }

void CommandBarControl::Execute() const {
  const std::string macro = data().onAction;
  if (!c_->enabled) vb::raise(-2147467259, "Method 'Execute' of object 'CommandBarButton' failed");
  if (!macro.empty()) app_->owner->Run(macro);
}

void CommandBarControl::Delete() {
  data();
  for (const auto& bar : detail::extrasOf(*app_).commandBars) std::erase(bar->controls, c_);
  c_->deleted = true;
}

// ---- CommandBarControls ----

long CommandBarControls::Count() const { return static_cast<long>(bar_->controls.size()); }

CommandBarControl CommandBarControls::Item(long index) const {
  if (index < 1 || index > Count()) invalid();
  return CommandBarControl(app_, bar_->controls[static_cast<std::size_t>(index - 1)]);
}

CommandBarControl CommandBarControls::Item(std::string_view caption) const {
  for (const auto& c : bar_->controls)
    if (detail::sameText(c->caption, caption)) return CommandBarControl(app_, c);
  invalid();
}

CommandBarControl CommandBarControls::Add(int type, int id, const vb::Variant& parameter, long before, bool temporary) {
  if (type != msoControlButton && type != msoControlPopup && !(type >= 2 && type <= 4)) invalid();
  if (before < 0 || before > Count() + 1) invalid();
  std::shared_ptr<detail::CommandBarControlData> c;
  // An id other than 1 adds a copy of that built-in control.
  if (id != 1) {
    for (const auto& b : builtInsOf(bar_->name))
      if (b.id == id) c = makeControl(b);
    if (!c) invalid();
  } else {
    c = std::make_shared<detail::CommandBarControlData>();
    c->type = type;
  }
  if (!parameter.isEmpty() && !parameter.isMissing()) c->parameter = vb::CStr(parameter);
  c->temporary = temporary;
  auto at = before == 0 ? bar_->controls.end() : bar_->controls.begin() + (before - 1);
  bar_->controls.insert(at, c);
  return CommandBarControl(app_, c);
}

std::vector<CommandBarControl> CommandBarControls::items() const {
  std::vector<CommandBarControl> out;
  for (const auto& c : bar_->controls) out.emplace_back(app_, c);
  return out;
}

// ---- CommandBar and CommandBars ----

std::string CommandBar::Name() const { return bar_->name; }

std::optional<CommandBarControl> CommandBar::FindControl(int type, int id, std::string_view tag) const {
  for (const auto& c : bar_->controls)
    if ((type == 0 || c->type == type) && (id == 0 || c->id == id) && (tag.empty() || c->tag == tag)) return CommandBarControl(app_, c);
  return std::nullopt;
}

void CommandBar::Reset() {
  for (const auto& c : bar_->controls) c->deleted = true;
  fillBuiltIns(*bar_);
}

CommandBar CommandBars::operator()(std::string_view name) const {
  auto bar = barNamed(*app_, name);
  if (!bar) invalid();
  return CommandBar(app_, bar);
}

long CommandBars::Count() const {
  barNamed(*app_, {});
  return static_cast<long>(detail::extrasOf(*app_).commandBars.size());
}

void CommandBars::endSession() {
  for (const auto& bar : detail::extrasOf(*app_).commandBars)
    std::erase_if(bar->controls, [](const auto& c) { return c->temporary && (c->deleted = true); });
}

excel::CommandBars Application::CommandBars() const { return excel::CommandBars(*d_); }

}  // namespace excel
