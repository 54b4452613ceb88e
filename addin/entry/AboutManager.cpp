#include "addin/entry/AboutManager.h"

#include <memory>
#include <utility>

#include "addin/entry/AboutD.h"
#include "platform/forms/Constants.h"

namespace dayloom {

void AboutManager::About() {
  auto box = std::make_unique<AboutD>();
  box->show(forms::vbModal);
  if (box->isLoaded()) box->unload();
}

}  // namespace dayloom
