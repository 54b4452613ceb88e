// icongen FOLDER: draws the toolbar pictures, the pictures of the about box and the welcome
// window and the format dialogs' button pictures, and writes them into FOLDER as GIF files, under
// the names the library loads them by.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/ooxml/Gif.h"
#include "tools/icongen/DialogPictures.h"
#include "tools/icongen/FormPictures.h"
#include "tools/icongen/ToolbarPictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: icongen FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    auto pictures = dayloom::icongen::toolbarPictures();
    for (auto& p : dayloom::icongen::formPictures()) pictures.push_back(std::move(p));
    for (auto& p : dayloom::icongen::dialogPictures()) pictures.push_back(std::move(p));
    for (const auto& p : pictures) {
      std::ofstream out(folder / p.file, std::ios::binary | std::ios::trunc);
      out << ooxml::encodeGif(p.picture);
      if (!out.flush()) {
        std::cerr << "icongen: cannot write " << (folder / p.file).string() << "\n";
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "icongen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
