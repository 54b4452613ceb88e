/*
 * Keeps a tree of menu controls whose nodes are shared by the handles that point at them. A handle
 * carries two shared pointers, one to the root that holds the changed flag and one to the node it
 * works on, so a change made through one handle shows through the others. Delete only marks a
 * node; lookups and counts pass over marked nodes, and Reset walks the tree to drop added controls
 * and revive deleted built-in ones.
 */
#include "platform/word/CommandBars.h"

#include <algorithm>

#include "platform/vb/Error.h"

namespace word {
namespace detail {

struct ControlData {
  std::string caption;
  bool builtIn = false;
  bool popup = false;
  bool deleted = false;
  bool temporary = false;
  std::vector<std::shared_ptr<ControlData>> controls;
};

struct CommandBarsData {
  std::vector<std::shared_ptr<ControlData>> bars;
  bool changed = false;
};

}  // namespace detail

namespace {

std::shared_ptr<detail::ControlData> builtIn(std::string caption, bool popup = false,
                                             std::vector<std::shared_ptr<detail::ControlData>> controls = {}) {
  auto c = std::make_shared<detail::ControlData>();
  c->caption = std::move(caption);
  c->builtIn = true;
  c->popup = popup;
  c->controls = std::move(controls);
  return c;
}

// The entries a bar starts with; only those the product's code reaches are modelled.
std::vector<std::shared_ptr<detail::ControlData>> builtInBars() {
  return {builtIn("Menu Bar", true,
                  {builtIn("&File", true), builtIn("&Edit", true), builtIn("&View", true), builtIn("&Insert", true),
                   builtIn("F&ormat", true), builtIn("&Tools", true, {builtIn("&Spelling and Grammar..."), builtIn("&Options...")}),
                   builtIn("T&able", true), builtIn("&Window", true), builtIn("&Help", true)}),
          builtIn("Text", true, {builtIn("Cu&t"), builtIn("&Copy"), builtIn("&Paste")}),
          builtIn("Lists", true, {builtIn("Cu&t"), builtIn("&Copy"), builtIn("&Paste")})};
}

// Word finds "Tools" for "&Tools": a caption matches with or without its accelerator marks.
std::string plain(std::string_view caption) {
  std::string out;
  for (char ch : caption)
    if (ch != '&') out += ch;
  return out;
}

// Case still counts: "F&ormat" equals "Format" but not "format".
bool sameCaption(std::string_view a, std::string_view b) { return a == b || plain(a) == plain(b); }

// True when something a template keeps changed (temporary controls are not kept).
bool restore(detail::ControlData& c) {
  // Taken before the erase below, which removes the very controls it looks for. An added control
  // counts here even when it was deleted again.
  bool changed = std::any_of(c.controls.begin(), c.controls.end(), [](const auto& child) { return !child->builtIn && !child->temporary; });
  std::erase_if(c.controls, [](const auto& child) { return !child->builtIn; });
  for (auto& child : c.controls) {
    changed = changed || child->deleted;
    child->deleted = false;
    // The recursive call stands left of the ||, so it runs even when changed is already true; the
    // other way round, deeper menus would stay unrestored after the first change found.
    changed = restore(*child) || changed;
  }
  return changed;
}

}  // namespace

std::string CommandBarControl::Caption() const { return c_->caption; }
bool CommandBarControl::BuiltIn() const { return c_->builtIn; }

CommandBarControls CommandBarControl::Controls() const {
  if (!c_->popup) vb::raise(vb::err::ObjectDoesntSupport);
  return CommandBarControls(bars_, c_);
}

void CommandBarControl::Delete() {
  // Handles share the node, so a second Delete raises even through another handle to the same
  // control.
  if (c_->deleted) vb::raise(vb::err::InvalidProcedureCall);
  c_->deleted = true;
  if (!c_->temporary) bars_->changed = true;
}

long CommandBarControls::Count() const {
  return static_cast<long>(std::count_if(owner_->controls.begin(), owner_->controls.end(), [](const auto& c) { return !c->deleted; }));
}

CommandBarControl CommandBarControls::Item(std::string_view caption) const {
  // The first live match in list order wins. Skipping deleted nodes lets a control that was added
  // again under an old caption be found.
  for (const auto& c : owner_->controls)
    if (!c->deleted && sameCaption(c->caption, caption)) return CommandBarControl(bars_, c);
  vb::raise(vb::err::InvalidProcedureCall);
}

CommandBarControl CommandBarControls::Add(std::string_view caption, bool popup, bool temporary) {
  auto c = std::make_shared<detail::ControlData>();
  c->caption = std::string(caption);
  c->popup = popup;
  c->temporary = temporary;
  // Goes to the end without a check for duplicates, so Item keeps finding an earlier live control
  // with the same caption.
  owner_->controls.push_back(c);
  if (!temporary) bars_->changed = true;
  return CommandBarControl(bars_, c);
}

std::vector<std::string> CommandBarControls::captions() const {
  std::vector<std::string> out;
  for (const auto& c : owner_->controls)
    if (!c->deleted) out.push_back(c->caption);
  return out;
}

std::string CommandBar::Name() const { return bar_->caption; }

void CommandBar::Reset() {
  // Reset can only raise the flag; lowering it is left to setChanged.
  if (restore(*bar_)) bars_->changed = true;
}

CommandBars::CommandBars() : d_(std::make_shared<detail::CommandBarsData>()) { d_->bars = builtInBars(); }

// Bar names must match to the letter, without the accelerator rule used for controls.
CommandBar CommandBars::Item(std::string_view name) const {
  for (const auto& b : d_->bars)
    if (b->caption == name) return CommandBar(d_, b);
  vb::raise(vb::err::InvalidProcedureCall);
}

bool CommandBars::changed() const { return d_->changed; }
void CommandBars::setChanged(bool changed) { d_->changed = changed; }

}  // namespace word
