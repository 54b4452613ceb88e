#include "platform/win/NotifyIcon.h"

#include <algorithm>
#include <utility>
#include <map>

#include "platform/win/Messages.h"

namespace win {

void setTip(NOTIFYICONDATA& data, std::string_view text) {
  std::size_t n = std::min(text.size(), kTipField - 1);
  // Never end inside a UTF-8 sequence: back up to the start of a character.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  data.szTip.fill(' ');
  std::copy_n(text.data(), n, data.szTip.data());
  data.szTip[n] = '\0';
}

std::string tipOf(const NOTIFYICONDATA& data) {
  const auto end = std::find(data.szTip.begin(), data.szTip.end(), '\0');
  return {data.szTip.begin(), end};
}

namespace {

struct IconHandles {
  std::mutex mutex;
  std::map<HICON, std::shared_ptr<const Picture>> pictures;
  HICON next = 0x10000;
};

IconHandles& iconHandles() {
  static IconHandles h;
  return h;
}

struct Area {
  std::mutex mutex;
  std::shared_ptr<NotificationArea> area;
};

class TableArea : public NotificationArea {
 public:
  bool notify(UINT message, const NOTIFYICONDATA& data) override { return table_.apply(message, data); }

 private:
  IconTable table_;
};

Area& area() {
  static Area a{{}, std::make_shared<TableArea>()};
  return a;
}

// The area in use, taken under the lock and called outside it: an area may call back in.
std::shared_ptr<NotificationArea> currentArea() {
  auto& a = area();
  std::lock_guard lock(a.mutex);
  return a.area;
}

}  // namespace

HICON CreateIconFromPicture(std::shared_ptr<const Picture> picture) {
  if (!picture) return 0;
  auto& h = iconHandles();
  std::lock_guard lock(h.mutex);
  const HICON handle = h.next++;
  h.pictures[handle] = std::move(picture);
  return handle;
}

std::shared_ptr<const Picture> iconPicture(HICON icon) {
  auto& h = iconHandles();
  std::lock_guard lock(h.mutex);
  const auto it = h.pictures.find(icon);
  return it == h.pictures.end() ? nullptr : it->second;
}

bool DestroyIcon(HICON icon) {
  auto& h = iconHandles();
  std::lock_guard lock(h.mutex);
  return h.pictures.erase(icon) > 0;
}

bool IconTable::apply(UINT message, const NOTIFYICONDATA& data) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(icons_.begin(), icons_.end(),
                         [&](const Icon& i) { return i.hWnd == data.hWnd && i.uID == data.uID; });
  if (data.cbSize < sizeof(NOTIFYICONDATA)) return false;
  switch (message) {
    case NIM_ADD:
      if (it != icons_.end()) return false;
      icons_.push_back({data.hWnd, data.uID, 0, 0, {}});
      it = icons_.end() - 1;
      break;
    case NIM_MODIFY:
      if (it == icons_.end()) return false;
      break;
    case NIM_DELETE:
      if (it == icons_.end()) return false;
      icons_.erase(it);
      return true;
    default:
      return false;
  }
  if (data.uFlags & NIF_MESSAGE) it->callbackMessage = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON) it->hIcon = data.hIcon;
  if (data.uFlags & NIF_TIP) it->tip = tipOf(data);
  return true;
}

std::vector<IconTable::Icon> IconTable::icons() const {
  std::lock_guard lock(mutex_);
  return icons_;
}

std::optional<IconTable::Icon> IconTable::find(HWND hWnd, std::uint32_t uID) const {
  std::lock_guard lock(mutex_);
  for (const auto& i : icons_)
    if (i.hWnd == hWnd && i.uID == uID) return i;
  return std::nullopt;
}

bool NotifyIconRecorder::notify(UINT message, const NOTIFYICONDATA& data) {
  const bool accepted = table_.apply(message, data);
  std::lock_guard lock(mutex_);
  calls_.push_back({message, data, accepted});
  return accepted;
}

std::vector<NotifyIconRecorder::Call> NotifyIconRecorder::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void NotifyIconRecorder::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::shared_ptr<NotificationArea> setNotificationArea(std::shared_ptr<NotificationArea> next) {
  auto& a = area();
  std::lock_guard lock(a.mutex);
  if (!next) next = std::make_shared<TableArea>();
  return std::exchange(a.area, std::move(next));
}

bool Shell_NotifyIcon(UINT message, const NOTIFYICONDATA& data) { return currentArea()->notify(message, data); }

void setNotifyIconMenu(HWND hWnd, IconMenu menu) { currentArea()->setMenu(hWnd, std::move(menu)); }

bool deliverIconCallback(HWND hWnd, UINT callbackMessage, UINT mouseMessage) {
  return callWindowProc(hWnd, callbackMessage, 0, static_cast<LPARAM>(mouseMessage));
}

}  // namespace win
