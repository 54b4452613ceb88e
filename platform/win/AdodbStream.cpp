#include "platform/win/AdodbStream.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/vb/Codepage.h"
#include "platform/vb/Error.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/Paths.h"
#include "platform/win/Files.h"

namespace fs = std::filesystem;

namespace win {
namespace {

constexpr int kBadArgument = 3001;
constexpr int kCannotOpenFile = 3002;
constexpr int kWriteFailed = 3004;
constexpr int kClosed = 3704;
constexpr int kAlreadyOpen = 3705;

[[noreturn]] void badArgument(const std::string& what) {
  vb::raise(kBadArgument,
            "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another. (" +
                what + ")");
}

[[noreturn]] void writeFailed(std::string_view path, const std::string& why) {
  vb::raise(kWriteFailed, "Write to file failed. (" + std::string(path) + (why.empty() ? "" : ": " + why) + ")");
}

const std::string kCrLf = "\r\n";

}  // namespace

void AdodbStream::setType(int type) {
  if (type != adTypeBinary && type != adTypeText) badArgument("Type " + std::to_string(type));
  if (open_ && pos_ != 0) badArgument("Type changes only at position 0");
  type_ = type;
}

void AdodbStream::setCharset(std::string_view charset) {
  if (sameFileName(charset, "utf-8"))
    encoding_ = Encoding::Utf8;
  else if (sameFileName(charset, "windows-1252") || sameFileName(charset, "iso-8859-1") ||
           sameFileName(charset, "us-ascii") || sameFileName(charset, "ascii"))
    encoding_ = Encoding::Cp1252;
  else if (sameFileName(charset, "unicode") || sameFileName(charset, "utf-16"))
    encoding_ = Encoding::Utf16le;
  else
    badArgument("Charset " + std::string(charset));
  charset_ = charset;
}

void AdodbStream::Open() {
  if (open_) vb::raise(kAlreadyOpen, "Operation is not allowed when the object is open.");
  open_ = true;
  bytes_.clear();
  pos_ = 0;
}

void AdodbStream::Close() {
  requireOpen();
  open_ = false;
  bytes_.clear();
  pos_ = 0;
}

void AdodbStream::requireOpen() const {
  if (!open_) vb::raise(kClosed, "Operation is not allowed when the object is closed.");
}

void AdodbStream::LoadFromFile(std::string_view path) {
  requireOpen();
  fs::path host;
  try {
    host = windowsToHost(path);
  } catch (const vb::Error& e) {
    vb::raise(kCannotOpenFile, "File could not be opened. (" + e.description() + ")");
  }
  std::error_code ec;
  std::ifstream in;
  if (!fs::is_directory(host, ec)) in.open(host, std::ios::binary);
  if (!in) vb::raise(kCannotOpenFile, "File could not be opened. (" + std::string(path) + ")");
  std::string bytes = readRest(in);
  if (in.bad()) vb::raise(kCannotOpenFile, "File could not be opened. (" + std::string(path) + ")");
  bytes_ = std::move(bytes);
  pos_ = 0;
}

void AdodbStream::SaveToFile(std::string_view path, int options) {
  requireOpen();
  if (options != adSaveCreateNotExist && options != adSaveCreateOverWrite) badArgument("SaveToFile options");
  try {
    const fs::path host = windowsToHost(path);
    std::error_code ec;
    if (options == adSaveCreateNotExist && fs::exists(fs::symlink_status(host, ec))) writeFailed(path, "the file exists");
    writeFileAtomically(host, bytes_, FileKind::Document);
  } catch (const vb::Error& e) {
    if (e.number() == kWriteFailed) throw;
    writeFailed(path, e.description());
  }
}

std::string AdodbStream::byteOrderMark() const {
  switch (encoding_) {
    case Encoding::Utf8: return "\xEF\xBB\xBF";
    case Encoding::Utf16le: return "\xFF\xFE";
    case Encoding::Cp1252: return {};
  }
  return {};
}

void AdodbStream::skipByteOrderMark() {
  const std::string bom = byteOrderMark();
  if (pos_ == 0 && !bom.empty() && std::string_view(bytes_).starts_with(bom)) pos_ = bom.size();
}

std::string AdodbStream::encode(std::string_view utf8) const {
  switch (encoding_) {
    case Encoding::Utf8: return std::string(utf8);
    case Encoding::Cp1252: return vb::encodeCp1252(utf8);
    case Encoding::Utf16le: {
      std::string out;
      for (char16_t u : vb::toUtf16(utf8)) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
      }
      return out;
    }
  }
  return {};
}

std::string AdodbStream::ReadText(int numChars) {
  requireOpen();
  if (type_ != adTypeText) badArgument("ReadText on a binary stream");
  if (numChars < adReadLine) badArgument("ReadText " + std::to_string(numChars));
  skipByteOrderMark();
  const std::string_view all(bytes_);
  std::string out;
  if (numChars == adReadAll && encoding_ == Encoding::Utf8) {
    // A whole file: what decodes is copied in runs, as it stands; only what does not is replaced.
    constexpr char32_t kReplacement = 0xFFFD;
    out.reserve(all.size() - pos_);
    std::size_t run = pos_;
    while (pos_ < all.size()) {
      if (static_cast<unsigned char>(all[pos_]) < 0x80) {
        ++pos_;
        continue;
      }
      const std::size_t at = pos_;
      if (vb::nextCodePoint(all, pos_) != kReplacement) continue;
      out.append(all.substr(run, at - run));
      vb::appendUtf8(out, kReplacement);
      run = pos_;
    }
    out.append(all.substr(run));
    return out;
  }
  long long taken = 0;
  while (pos_ < all.size() && (numChars < 0 || taken < numChars)) {
    if (numChars == adReadLine && all.substr(pos_).starts_with(encode(kCrLf))) {
      pos_ += encode(kCrLf).size();
      break;
    }
    switch (encoding_) {
      case Encoding::Utf8:
        vb::appendUtf8(out, vb::nextCodePoint(all, pos_));
        break;
      case Encoding::Cp1252:
        vb::appendUtf8(out, vb::cp1252Char(static_cast<unsigned char>(all[pos_++])));
        break;
      case Encoding::Utf16le: {
        std::u16string unit;
        while (pos_ + 1 < all.size()) {
          unit.push_back(static_cast<char16_t>(static_cast<unsigned char>(all[pos_]) |
                                               (static_cast<unsigned char>(all[pos_ + 1]) << 8)));
          pos_ += 2;
          if (unit.back() < 0xD800 || unit.back() > 0xDBFF) break;  // not the first half of a pair
        }
        if (pos_ + 1 == all.size() && unit.empty()) pos_ = all.size();  // a stray last byte
        out += vb::toUtf8(unit);
        break;
      }
    }
    ++taken;
  }
  return out;
}

void AdodbStream::WriteText(std::string_view text, int options) {
  requireOpen();
  if (type_ != adTypeText) badArgument("WriteText on a binary stream");
  if (options != adWriteChar && options != adWriteLine) badArgument("WriteText options");
  std::string bytes;
  if (pos_ == 0 && bytes_.empty() && writeBom_) bytes = byteOrderMark();
  bytes += encode(text);
  if (options == adWriteLine) bytes += encode(kCrLf);
  Write(bytes);
}

std::string AdodbStream::Read(int numBytes) {
  requireOpen();
  if (numBytes < adReadAll) badArgument("Read " + std::to_string(numBytes));
  const std::size_t n = numBytes == adReadAll ? bytes_.size() - pos_
                                              : std::min<std::size_t>(static_cast<std::size_t>(numBytes), bytes_.size() - pos_);
  std::string out = bytes_.substr(pos_, n);
  pos_ += n;
  return out;
}

void AdodbStream::Write(std::string_view bytes) {
  requireOpen();
  if (pos_ + bytes.size() > bytes_.size()) bytes_.resize(pos_ + bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_));
  pos_ += bytes.size();
}

long long AdodbStream::Size() const {
  requireOpen();
  return static_cast<long long>(bytes_.size());
}

long long AdodbStream::Position() const {
  requireOpen();
  return static_cast<long long>(pos_);
}

void AdodbStream::setPosition(long long position) {
  requireOpen();
  if (position < 0 || position > static_cast<long long>(bytes_.size())) badArgument("Position");
  pos_ = static_cast<std::size_t>(position);
}

void AdodbStream::SetEOS() {
  requireOpen();
  bytes_.resize(pos_);
}

}  // namespace win
