// Runs a fuzz target over files instead of under libFuzzer, so the target builds with the normal
// compiler and its seeds and saved crash inputs run as an ordinary test:
//   <target>_replay PATH...   each PATH a file, or a folder whose files (not its subfolders) all run
// An input that crashes the target ends the run as it would end the fuzzer; the file is named first
// so the log says which one. No input at all is a failure too: a corpus that moved would otherwise
// pass unnoticed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsOf(const fs::path& path) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    for (const auto& entry : fs::directory_iterator(path, ec))
      if (entry.is_regular_file(ec) && !entry.path().filename().string().starts_with(".")) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
  } else if (fs::is_regular_file(path, ec)) {
    out.push_back(path);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " FILE-OR-FOLDER...\n";
    return 2;
  }
  std::size_t ran = 0;
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& file : inputsOf(argv[i])) {
      std::ifstream in(file, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) {
        std::cerr << "cannot read " << file << "\n";
        return 1;
      }
      std::cout << file.string() << std::endl;  // flushed: a crash leaves the culprit on screen
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++ran;
    }
  }
  std::cout << ran << " inputs ran\n";
  if (ran == 0) {
    std::cerr << "no input found\n";
    return 1;
  }
  return 0;
}
