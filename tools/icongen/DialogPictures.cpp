#include "tools/icongen/DialogPictures.h"

#include <cstdint>

#include "tools/icongen/PixelCanvas.h"

namespace dayloom::icongen {

namespace {

constexpr std::uint32_t kFace = 0xECE9D8, kPressed = 0xC1D2EE, kEdge = 0x316AC5, kShadow = 0x808080, kInk = 0x202020,
                        kLight = 0xFFFFFF, kBucket = 0x707070, kPaint = 0x3C78D8;

// A button face: flat when off, pressed and outlined when on.
void face(PixelCanvas& c, bool on) {
  if (on) {
    c.framed(0, 0, kStateButtonWidth, kStateButtonHeight, kPressed, kEdge);
  } else {
    c.box(0, 0, kStateButtonWidth, kStateButtonHeight, kFace);
    c.box(0, kStateButtonHeight - 1, kStateButtonWidth, 1, kShadow);
    c.box(kStateButtonWidth - 1, 0, 1, kStateButtonHeight, kShadow);
    c.box(0, 0, kStateButtonWidth - 1, 1, kLight);
    c.box(0, 0, 1, kStateButtonHeight - 1, kLight);
  }
}

win::Picture bold(bool on) {
  PixelCanvas c(kStateButtonWidth, kStateButtonHeight);
  face(c, on);
  c.box(9, 5, 3, 15, kInk);    // stem
  c.box(9, 5, 7, 2, kInk);     // top
  c.box(15, 6, 3, 5, kInk);    // upper bowl
  c.box(9, 11, 8, 2, kInk);    // middle
  c.box(16, 12, 3, 7, kInk);   // lower bowl
  c.box(9, 18, 8, 2, kInk);    // foot
  return c.picture();
}

// The pressed bold face with a small clock in its corner: bold for the time only.
win::Picture boldTimeOnly() {
  PixelCanvas c(kStateButtonWidth, kStateButtonHeight);
  face(c, true);
  c.box(6, 5, 2, 15, kInk);
  c.box(6, 5, 6, 2, kInk);
  c.box(11, 6, 2, 5, kInk);
  c.box(6, 11, 6, 2, kInk);
  c.box(12, 12, 2, 7, kInk);
  c.box(6, 18, 6, 2, kInk);
  c.framed(16, 3, 8, 8, kLight, kEdge);  // the clock face
  c.box(19, 4, 1, 4, kInk);              // its hands
  c.box(19, 7, 3, 1, kInk);
  return c.picture();
}

win::Picture italic(bool on) {
  PixelCanvas c(kStateButtonWidth, kStateButtonHeight);
  face(c, on);
  c.box(11, 5, 8, 2, kInk);
  c.box(8, 18, 8, 2, kInk);
  for (int y = 7; y < 18; ++y) c.box(15 - (y - 7) * 4 / 11, y, 2, 1, kInk);  // the slanted stroke
  return c.picture();
}

win::Picture fillIcon() {
  PixelCanvas c(kColorIconWidth, kColorIconHeight);
  c.box(0, 0, kColorIconWidth, kColorIconHeight, kFace);
  // A tilted bucket: rows of a widening body, the handle, paint running off its lip.
  for (int row = 0; row < 10; ++row) c.box(12 - row / 3, 5 + row, 10 + row / 2, 1, kBucket);
  c.box(14, 1, 6, 1, kInk);
  c.box(13, 2, 1, 3, kInk);
  c.box(20, 2, 1, 3, kInk);
  c.box(24, 8, 3, 7, kPaint);
  c.box(25, 15, 2, 2, kPaint);
  return c.picture();
}

win::Picture textIcon() {
  PixelCanvas c(kColorIconWidth, kColorIconHeight);
  c.box(0, 0, kColorIconWidth, kColorIconHeight, kFace);
  // The letter A.
  for (int y = 2; y < 16; ++y) {
    const int half = (y - 2) * 5 / 14;
    c.box(17 - half, y, 2, 1, kInk);
    c.box(18 + half, y, 2, 1, kInk);
  }
  c.box(15, 11, 7, 2, kInk);
  return c.picture();
}

// A red cross on the button face.
win::Picture rowDelete() {
  PixelCanvas c(kSmallButtonSize, kSmallButtonSize);
  c.box(0, 0, kSmallButtonSize, kSmallButtonSize, kFace);
  for (int i = 0; i < 11; ++i) {
    c.box(5 + i, 5 + i, 2, 1, 0xC02020);
    c.box(15 - i, 5 + i, 2, 1, 0xC02020);
  }
  return c.picture();
}

// A clipboard with a sheet on it.
win::Picture paste() {
  PixelCanvas c(kSmallButtonSize, kSmallButtonSize);
  c.box(0, 0, kSmallButtonSize, kSmallButtonSize, kFace);
  c.framed(3, 3, 12, 15, 0xC08040, kInk);
  c.framed(6, 2, 6, 3, kShadow, kInk);
  c.framed(9, 8, 9, 11, kLight, kEdge);
  for (int y = 11; y < 17; y += 2) c.box(11, y, 5, 1, kShadow);
  return c.picture();
}

// A green plus.
win::Picture rowAdd() {
  PixelCanvas c(kSmallButtonSize, kSmallButtonSize);
  c.box(0, 0, kSmallButtonSize, kSmallButtonSize, kFace);
  c.box(9, 4, 3, 13, 0x2E9E3E);
  c.box(4, 9, 13, 3, 0x2E9E3E);
  return c.picture();
}

}  // namespace

std::vector<ToolbarPicture> dialogPictures() {
  return {{kBoldOnFile, bold(true)},     {kBoldOffFile, bold(false)}, {kBoldTimeFile, boldTimeOnly()}, {kItalicOnFile, italic(true)},
          {kItalicOffFile, italic(false)}, {kFillIconFile, fillIcon()}, {kTextIconFile, textIcon()},
          {kRowDeleteFile, rowDelete()},   {kPasteFile, paste()},       {kRowAddFile, rowAdd()}};
}

}  // namespace dayloom::icongen
