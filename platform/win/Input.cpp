#include "platform/win/Input.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace win {
namespace {

constexpr int kKeys = 256;

bool validKey(int vk) { return vk >= 0 && vk < kKeys; }

bool isToggleKey(int vk) { return vk == VK_CAPITAL || vk == 0x90 /* Num Lock */ || vk == 0x91 /* Scroll Lock */; }

struct Slot {
  std::mutex mutex;
  std::shared_ptr<InputDevices> devices;
};

Slot& slot() {
  static Slot s;
  return s;
}

std::int64_t distanceSquared(const RECT& r, POINT p) {
  const std::int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  const std::int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

}  // namespace

ScriptedInput::ScriptedInput()
    : down_(kKeys), toggled_(kKeys), pressedSinceQuery_(kKeys), cursor_{960, 540},
      monitors_{{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}} {}

std::int16_t ScriptedInput::keyState(int vk) {
  if (!validKey(vk)) return 0;
  return static_cast<std::int16_t>((down_[vk] ? 0x8000 : 0) | (toggled_[vk] ? 1 : 0));
}

std::int16_t ScriptedInput::asyncKeyState(int vk) {
  if (!validKey(vk)) return 0;
  const int state = (down_[vk] ? 0x8000 : 0) | (pressedSinceQuery_[vk] ? 1 : 0);
  pressedSinceQuery_[vk] = false;
  return static_cast<std::int16_t>(state);
}

std::optional<Picture> ScriptedInput::clipboardPicture() {
  if (!picture_) return std::nullopt;
  return *picture_;
}

void ScriptedInput::clearClipboard() {
  text_.reset();
  picture_.reset();
}

void ScriptedInput::press(int vk) {
  if (!validKey(vk)) return;
  if (!down_[vk] && isToggleKey(vk)) toggled_[vk] = !toggled_[vk];
  down_[vk] = true;
  pressedSinceQuery_[vk] = true;
}

void ScriptedInput::release(int vk) {
  if (validKey(vk)) down_[vk] = false;
}

void ScriptedInput::setMonitors(std::vector<Monitor> monitors) {
  std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
  monitors_ = std::move(monitors);
}

InputDevices& input() {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  if (!s.devices) s.devices = std::make_shared<ScriptedInput>();
  return *s.devices;
}

std::shared_ptr<InputDevices> setInput(std::shared_ptr<InputDevices> devices) {
  auto& s = slot();
  std::lock_guard lock(s.mutex);
  auto previous = std::move(s.devices);
  s.devices = std::move(devices);
  return previous;
}

std::int16_t GetKeyState(int virtualKey) { return input().keyState(virtualKey); }

std::int16_t GetAsyncKeyState(int virtualKey) { return input().asyncKeyState(virtualKey); }

bool GetCursorPos(POINT& point) {
  point = input().cursorPos();
  return true;
}

bool SetCursorPos(int x, int y) {
  input().setCursorPos({x, y});
  return true;
}

int GetSystemMetrics(int index) {
  const auto monitors = input().monitors();
  if (monitors.empty()) return 0;
  if (index == SM_CXSCREEN) return monitors.front().bounds.width();
  if (index == SM_CYSCREEN) return monitors.front().bounds.height();
  return 0;
}

HMONITOR MonitorFromPoint(POINT point, std::uint32_t flags) {
  const auto monitors = input().monitors();
  if (monitors.empty()) return 0;
  for (std::size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].bounds.contains(point)) return static_cast<HMONITOR>(i + 1);
  if (flags == MONITOR_DEFAULTTOPRIMARY) return 1;
  if (flags != MONITOR_DEFAULTTONEAREST) return 0;
  std::size_t best = 0;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < monitors.size(); ++i)
    if (const auto d = distanceSquared(monitors[i].bounds, point); d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  return static_cast<HMONITOR>(best + 1);
}

bool GetMonitorInfo(HMONITOR monitor, MONITORINFO& info) {
  const auto monitors = input().monitors();
  if (monitor < 1 || static_cast<std::size_t>(monitor) > monitors.size()) return false;
  const Monitor& m = monitors[static_cast<std::size_t>(monitor - 1)];
  info.rcMonitor = m.bounds;
  info.rcWork = m.workArea;
  info.dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  return true;
}

RECT primaryWorkArea() {
  const auto monitors = input().monitors();
  return monitors.empty() ? RECT{} : monitors.front().workArea;
}

}  // namespace win
