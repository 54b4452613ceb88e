#include "addin/entry/AboutManager.h"

#include <utility>

namespace dayloom {

namespace {
std::function<void()>& aboutBox() {
  static std::function<void()> show;
  return show;
}
}  // namespace

void AboutManager::setAboutBox(std::function<void()> show) { aboutBox() = std::move(show); }

void AboutManager::About() {
  if (aboutBox()) aboutBox()();
}

}  // namespace dayloom
