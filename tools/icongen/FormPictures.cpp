#include "tools/icongen/FormPictures.h"

#include <cstdint>

#include "tools/icongen/PixelCanvas.h"

namespace dayloom::icongen {

namespace {

// The picker's own colours.
constexpr std::uint32_t kOutline = 0x404040, kPaper = 0xF7FAFC, kBand = 0x5585CC, kLine = 0x758CDC,
                        kWeekend = 0xF2F1D7, kHoliday = 0xC8302A, kNote = 0x0000FF, kDay = 0xA0A8B8,
                        kSheet = 0xFFFFFF, kGrid = 0xC8CCD4, kSelected = 0x2E9E3E, kBack = 0xE2E9EF;

// A calendar page: a band with the rings it hangs by, then five weeks of days, the weekend tinted,
// a holiday and a note marked.
void page(PixelCanvas& c, int x, int y, int width, int height) {
  c.framed(x, y, width, height, kPaper, kOutline, 2);
  const int band = height / 5;
  c.box(x + 2, y + 2, width - 4, band, kBand);
  for (int ring : {width / 4, 3 * width / 4}) c.box(x + ring - 2, y - height / 12, 4, height / 6, kOutline);
  const int cellW = (width - 8) / 7, cellH = (height - band - 8) / 5;
  const int left = x + (width - 7 * cellW) / 2, top = y + band + 5;
  for (int week = 0; week < 5; ++week)
    for (int day = 0; day < 7; ++day) {
      const int cx = left + day * cellW, cy = top + week * cellH;
      std::uint32_t fill = day >= 5 ? kWeekend : kPaper;
      if (week == 3 && day == 3) fill = kHoliday;
      if (week == 1 && day == 1) fill = kNote;
      c.framed(cx, cy, cellW - 1, cellH - 1, fill, kLine);
    }
}

// The picker window over a sheet whose selected cell takes the date.
void pickerOverSheet(PixelCanvas& c, int x, int y, int width, int height) {
  const int cellW = width / 5, cellH = height / 9;
  c.box(x, y, width, height, kSheet);
  for (int col = 0; col <= 5; ++col) c.box(x + col * cellW, y, 1, height, kGrid);
  for (int row = 0; row <= 9; ++row) c.box(x, y + row * cellH, width, 1, kGrid);
  c.framed(x + cellW, y + 2 * cellH, cellW + 1, cellH + 1, kSheet, kSelected, 2);
  c.box(x + cellW + 5, y + 2 * cellH + cellH / 2 - 1, cellW - 9, 3, kOutline);  // the date written
  const int px = x + 2 * cellW + cellW / 2, py = y + 3 * cellH, pw = 2 * cellW, ph = 5 * cellH;
  c.framed(px, py, pw, ph, kPaper, kOutline, 1);
  c.box(px + 1, py + 1, pw - 2, cellH / 2 + 2, kBand);  // its title bar
  const int dayW = (pw - 6) / 7, dayH = (ph - cellH) / 5;
  for (int week = 0; week < 4; ++week)
    for (int day = 0; day < 7; ++day)
      c.box(px + 3 + day * dayW, py + cellH / 2 + 6 + week * dayH, dayW - 2, dayH - 3, day >= 5 ? kWeekend : kDay);
  c.framed(px + 3 + 2 * dayW - 1, py + cellH / 2 + 5 + dayH, dayW, dayH - 1, kDay, kSelected, 2);  // the picked day
}

}  // namespace

win::Picture drawAboutPicture() {
  PixelCanvas c(kAboutPictureSize, kAboutPictureSize);
  page(c, 6, 10, 68, 64);
  return c.picture();
}

win::Picture drawWelcomePicture() {
  PixelCanvas c(kWelcomePictureWidth, kWelcomePictureHeight);
  c.box(0, 0, kWelcomePictureWidth, kWelcomePictureHeight, kBack);
  page(c, 20, 28, 130, 128);
  pickerOverSheet(c, 176, 20, 155, 138);
  return c.picture();
}

std::vector<ToolbarPicture> formPictures() {
  return {{"DayloomAbout.gif", drawAboutPicture()}, {"DayloomWelcome.gif", drawWelcomePicture()}};
}

}  // namespace dayloom::icongen
