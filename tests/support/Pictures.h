#pragma once
// Pictures in tests: golden PNGs compared with a tolerance for text rasterisation, and every
// picture a test takes also saved under build/screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/forms/Render.h"
#include "platform/win/Input.h"

namespace forms::testing {

// A pixel matches when no channel differs by more than 16; a picture when at most 0.5 % do not.
struct PictureDifference {
  bool sameSize = false;
  long mismatched = 0;
  long total = 0;
  win::Picture diff;  // mismatched pixels red over a faded copy of the expected picture
  bool matches() const { return sameSize && mismatched * 200 <= total; }
};

inline PictureDifference comparePictures(const win::Picture& expected, const win::Picture& actual) {
  PictureDifference d;
  d.sameSize = expected.width == actual.width && expected.height == actual.height;
  if (!d.sameSize) return d;
  d.total = static_cast<long>(expected.pixels.size());
  d.diff = expected;
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    const std::uint32_t a = expected.pixels[i], b = actual.pixels[i];
    bool differs = false;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
      if (std::abs(ca - cb) > 16) differs = true;
    }
    const std::uint32_t grey = (((a >> 16) & 0xFF) + ((a >> 8) & 0xFF) + (a & 0xFF)) / 3 / 2 + 128;
    d.diff.pixels[i] = differs ? 0xFFFF0000u : (0xFF000000u | grey << 16 | grey << 8 | grey);
    if (differs) ++d.mismatched;
  }
  return d;
}

inline void saveScreenshot(const win::Picture& picture, const std::string& name) {
  savePng(picture, std::filesystem::path(DAYLOOM_SCREENSHOTS) / (name + ".png"));
}

// Checks a picture against <the test's golden folder>/<name>.png; DAYLOOM_UPDATE_GOLDENS=1 writes it instead.
inline void expectMatchesGolden(const win::Picture& actual, const std::string& name) {
  saveScreenshot(actual, name);
  const std::filesystem::path golden = std::filesystem::path(DAYLOOM_GOLDEN_FOLDER) / (name + ".png");
  const char* update = std::getenv("DAYLOOM_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    savePng(actual, golden);
    return;
  }
  const auto expected = loadPng(golden);
  ASSERT_TRUE(expected) << "no golden picture " << golden << " (DAYLOOM_UPDATE_GOLDENS=1 writes it)";
  const PictureDifference d = comparePictures(*expected, actual);
  if (d.matches()) return;
  const std::filesystem::path base = golden.parent_path() / name;
  savePng(actual, base.string() + ".actual.png");
  if (d.sameSize) savePng(d.diff, base.string() + ".diff.png");
  ADD_FAILURE() << name << ": " << (d.sameSize ? std::to_string(d.mismatched) + " of " + std::to_string(d.total) + " pixels differ"
                                               : "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                                                     " instead of " + std::to_string(expected->width) + "x" +
                                                     std::to_string(expected->height))
                << "; see " << base.string() << ".actual.png";
}

}  // namespace forms::testing
