#pragma once
// A picture the tray icon shows, with the icon handle the shell is given for it. The handle lives as
// long as the picture.
#include <memory>
#include <string>
#include <string_view>

#include "platform/win/NotifyIcon.h"

namespace dayloom {

class TrayIconPicture {
 public:
  // The empty picture: handle 0, which still counts as a picture.
  TrayIconPicture() = default;
  TrayIconPicture(std::shared_ptr<const win::Picture> pixels, std::string source);
  ~TrayIconPicture();
  TrayIconPicture(const TrayIconPicture&) = delete;
  TrayIconPicture& operator=(const TrayIconPicture&) = delete;

  win::HICON Handle() const { return handle_; }
  const std::string& source() const { return source_; }

 private:
  win::HICON handle_ = 0;
  std::string source_;
};

using IconRef = std::shared_ptr<const TrayIconPicture>;  // null is Nothing

// LoadPicture of an icon file (a Windows path); null when it cannot be read.
IconRef loadTrayIcon(std::string_view windowsPath);

}  // namespace dayloom
