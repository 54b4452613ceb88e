/*
 * Loads an icon file into a shared picture that owns its icon handle: the constructor creates the
 * handle, and the destructor destroys it once the last IconRef is gone.
 */
#include "tray/TrayIconPicture.h"

#include "platform/ooxml/PictureFile.h"
#include "platform/vb/Error.h"

namespace dayloom {

TrayIconPicture::TrayIconPicture(std::shared_ptr<const win::Picture> pixels, std::string source)
    : handle_(win::CreateIconFromPicture(std::move(pixels))), source_(std::move(source)) {}

TrayIconPicture::~TrayIconPicture() {
  // Handle 0, as in the empty picture, leaves nothing to destroy.
  if (handle_) win::DestroyIcon(handle_);
}

IconRef loadTrayIcon(std::string_view windowsPath) {
  try {
    auto pixels = std::make_shared<const win::Picture>(ooxml::LoadPicture(windowsPath));
    return std::make_shared<const TrayIconPicture>(std::move(pixels), std::string(windowsPath));
  } catch (const vb::Error&) {
    return nullptr;
  }
}

}  // namespace dayloom
