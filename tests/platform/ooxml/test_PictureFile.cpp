// LoadPicture: picture files by their signature, and VB's errors for what it cannot show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ooxml/Gif.h"
#include "platform/ooxml/Limits.h"
#include "platform/ooxml/Media.h"
#include "platform/ooxml/PictureFile.h"
#include "platform/vb/Error.h"
#include "platform/win/Paths.h"
#include "platform/win/Prefix.h"

namespace {

namespace fs = std::filesystem;

class PictureFile : public ::testing::Test {
 protected:
  win::ScopedPrefix prefix;
  const win::Picture picture{2, 1, {0xFF102030, 0}};

  static std::string put(const std::string& name, const std::string& bytes) {
    const std::string path = "C:\\pictures\\" + name;
    const fs::path host = win::windowsToHost(path);
    fs::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
    return path;
  }
  static vb::Error errorOf(const std::string& path) {
    try {
      ooxml::LoadPicture(path);
    } catch (const vb::Error& e) {
      return e;
    }
    return vb::Error(0, "read");
  }
};

TEST_F(PictureFile, EachKindIsReadByItsSignatureNotItsName) {
  EXPECT_EQ(ooxml::LoadPicture(put("icon.gif", ooxml::encodeGif(picture))), picture);
  EXPECT_EQ(ooxml::LoadPicture(put("GIF-NAMED.png", ooxml::encodeGif(picture))), picture);
  const win::Picture opaque{1, 1, {0xFF102030}};
  EXPECT_EQ(ooxml::LoadPicture(put("a.bmp", ooxml::encodeBmp(opaque))), opaque);
  EXPECT_EQ(ooxml::LoadPicture(put("a.png", ooxml::encodePng(picture))), picture);
}

TEST_F(PictureFile, WhatCannotBeShownRaisesVbsErrorsSayingWhy) {
  const std::string gif = ooxml::encodeGif(picture);
  const std::string large = put("large.gif", "GIF89a");
  fs::resize_file(win::windowsToHost(large), ooxml::kMaxPictureFileBytes + 1);  // sparse: costs no disk
  fs::create_directories(win::windowsToHost("C:\\pictures\\folder.gif"));
  struct Case {
    std::string path;
    int number;
    const char* says;
  };
  const Case cases[] = {
      {"C:\\pictures\\missing.gif", 53, "File not found"},
      {"C:\\pictures\\folder.gif", 53, "File not found"},
      {put("cut.gif", gif.substr(0, gif.size() / 2)), 481, "Invalid picture (GIF: the data ends before the picture does)"},
      {put("text.gif", "not a picture"), 481, "not a GIF, BMP, PNG or ICO file"},
      {put("bad.bmp", "BM and nothing more"), 481, "BMP"},
      {large, 481, "larger than a picture this program reads"},
  };
  for (const Case& c : cases) {
    const vb::Error e = errorOf(c.path);
    EXPECT_EQ(e.number(), c.number) << c.path;
    EXPECT_NE(e.description().find(c.says), std::string::npos) << c.path << ": " << e.description();
  }
}

}  // namespace
