#include "platform/win/RegFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/vb/Codepage.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Registry.h"
#include "platform/win/Files.h"

namespace win {
namespace {

constexpr std::string_view kVersion5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRegedit4 = "REGEDIT4";
constexpr std::size_t kLineWidth = 80;

bool isTextType(std::uint32_t type) {
  return type == static_cast<std::uint32_t>(RegType::Sz) || type == static_cast<std::uint32_t>(RegType::ExpandSz) ||
         type == static_cast<std::uint32_t>(RegType::MultiSz);
}

// ---- export ----

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// The bytes a hex() form holds for a value: text types in the file's encoding.
std::string fileBytes(const RegValue& v, RegFileFormat format) {
  if (!isTextType(static_cast<std::uint32_t>(v.type))) return v.data;
  if (format == RegFileFormat::Regedit4) return vb::encodeCp1252(v.data);
  const std::u16string u = vb::toUtf16(v.data);
  std::string bytes;
  bytes.reserve(u.size() * 2);
  for (char16_t c : u) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::string hexForm(std::string line, std::string_view bytes) {
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
    std::string token = buf;
    if (i + 1 < bytes.size()) token += ',';
    const auto lineStart = line.rfind('\n');
    const std::size_t width = line.size() - (lineStart == std::string::npos ? 0 : lineStart + 1);
    if (width + token.size() + 1 > kLineWidth) line += "\\\r\n  ";
    line += token;
  }
  return line;
}

std::string valueLine(const std::string& name, const RegValue& v, RegFileFormat format) {
  std::string line = (name.empty() ? std::string("@") : quote(name)) + "=";
  const std::string& d = v.data;
  if (v.type == RegType::Sz && !d.empty() && d.find('\0') == d.size() - 1 && d.find_first_of("\r\n") == std::string::npos) {
    return line + quote(d.substr(0, d.size() - 1));
  }
  if (v.type == RegType::Dword && d.size() == 4) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "dword:%08x", v.dword());
    return line + buf;
  }
  if (v.type == RegType::Binary) return hexForm(line + "hex:", d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
  return hexForm(line + buf, fileBytes(v, format));
}

void exportKey(Registry& reg, KeyId key, const std::string& path, RegFileFormat format, bool recursive, std::string& out) {
  out += "[" + path + "]\r\n";
  for (const auto& [name, v] : reg.values(key)) out += valueLine(name, v, format) + "\r\n";
  out += "\r\n";
  if (!recursive) return;
  for (const auto& sub : reg.subkeyNames(key))
    if (auto child = reg.openKey(key, sub)) exportKey(reg, *child, path + "\\" + sub, format, recursive, out);
}

std::string header(RegFileFormat format) {
  return std::string(format == RegFileFormat::Version5 ? kVersion5 : kRegedit4) + "\r\n\r\n";
}

// ---- import ----

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size() || (len == 2 && c < 0xC2)) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

std::string decodeFile(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    std::u16string u;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      u += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return vb::toUtf8(u);
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  return validUtf8(bytes) ? std::string(bytes) : vb::decodeCp1252(bytes);
}

std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

struct Op {
  enum Kind { Key, DeleteKey, Value, DeleteValue } kind;
  Hive hive = Hive::CurrentUser;
  std::string path;  // Key, DeleteKey
  std::string name;  // Value, DeleteValue
  RegValue value;
};

class Parser {
 public:
  explicit Parser(std::string text) : text_(std::move(text)) {
    std::size_t start = 0;
    while (start <= text_.size()) {
      auto end = text_.find('\n', start);
      if (end == std::string::npos) end = text_.size();
      std::string_view line(text_.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
    }
  }

  std::vector<Op> parse() {
    std::size_t i = 0;
    while (i < lines_.size() && trim(lines_[i]).empty()) ++i;
    if (i == lines_.size()) fail(1, "the file is empty");
    const auto first = trim(lines_[i]);
    if (first == kVersion5) version5_ = true;
    else if (first != kRegedit4) fail(i + 1, "not a registry file (it should start with \"" + std::string(kVersion5) + "\")");
    for (++i; i < lines_.size(); ++i) {
      const auto line = trim(lines_[i]);
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') keyLine(line, i + 1);
      else if (line.front() == '"' || line.front() == '@') valueLine(i);
      else fail(i + 1, "unexpected text \"" + std::string(line.substr(0, 40)) + "\"");
    }
    return std::move(ops_);
  }

 private:
  [[noreturn]] static void fail(std::size_t line, const std::string& message) { throw RegFileError(line, message); }

  void keyLine(std::string_view line, std::size_t n) {
    if (line.back() != ']') fail(n, "a key line must end with \"]\"");
    std::string_view inner = line.substr(1, line.size() - 2);
    const bool remove = !inner.empty() && inner.front() == '-';
    if (remove) inner.remove_prefix(1);
    const auto slash = inner.find('\\');
    const auto hive = hiveFromName(inner.substr(0, slash), true);
    if (!hive) fail(n, "unknown root in \"" + std::string(inner) + "\"");
    std::string path(slash == std::string_view::npos ? std::string_view() : inner.substr(slash + 1));
    if (remove && path.empty()) fail(n, "a root cannot be deleted");
    ops_.push_back({remove ? Op::DeleteKey : Op::Key, *hive, std::move(path), {}, {}});
    inKey_ = true;
    keyDeleted_ = remove;
  }

  // A quoted string from pos (at the opening quote); pos ends after the closing quote.
  static std::optional<std::string> quotedText(std::string_view s, std::size_t& pos) {
    std::string out;
    for (++pos; pos < s.size(); ++pos) {
      if (s[pos] == '"') {
        ++pos;
        return out;
      }
      if (s[pos] == '\\' && pos + 1 < s.size()) ++pos;
      out += s[pos];
    }
    return std::nullopt;
  }

  void valueLine(std::size_t& i) {
    const std::size_t n = i + 1;
    if (!inKey_) fail(n, "a value before any key");
    std::string_view line = trim(lines_[i]);
    std::size_t pos = 0;
    std::string name;
    if (line.front() == '@') {
      pos = 1;
    } else {
      auto q = quotedText(line, pos);
      if (!q) fail(n, "the value name has no closing quote");
      name = std::move(*q);
    }
    std::string_view rest = trim(line.substr(pos));
    if (rest.empty() || rest.front() != '=') fail(n, "\"=\" expected after the value name");
    std::string data(trim(rest.substr(1)));
    if (data.rfind("hex", 0) == 0) {
      // Continuation lines of a long hex form.
      while (!data.empty() && data.back() == '\\' && i + 1 < lines_.size()) {
        data.pop_back();
        data += trim(lines_[++i]);
      }
    }
    if (keyDeleted_) return;  // values of a deleted key are ignored, as regedit does
    Op op{Op::Value, Hive::CurrentUser, {}, std::move(name), {}};
    if (data == "-") {
      op.kind = Op::DeleteValue;
    } else if (!data.empty() && data.front() == '"') {
      std::size_t p = 0;
      auto text = quotedText(data, p);
      if (!text || !trim(std::string_view(data).substr(p)).empty()) fail(n, "bad quoted text");
      op.value = RegValue::sz(*text);
    } else if (data.rfind("dword:", 0) == 0) {
      const std::string digits = data.substr(6);
      if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        fail(n, "a dword needs up to 8 hex digits");
      op.value = RegValue::dword(static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
    } else if (data.rfind("hex", 0) == 0) {
      op.value = hexValue(data, n);
    } else {
      fail(n, "unknown value data \"" + data.substr(0, 40) + "\"");
    }
    ops_.push_back(std::move(op));
  }

  RegValue hexValue(std::string_view data, std::size_t n) {
    std::uint32_t type = static_cast<std::uint32_t>(RegType::Binary);
    data.remove_prefix(3);
    if (!data.empty() && data.front() == '(') {
      const auto close = data.find(')');
      const std::string digits(data.substr(1, close == std::string_view::npos ? 0 : close - 1));
      if (close == std::string_view::npos || digits.empty() || digits.size() > 8 ||
          digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        fail(n, "bad hex(type)");
      type = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
      data.remove_prefix(close + 1);
    }
    if (data.empty() || data.front() != ':') fail(n, "\":\" expected after hex");
    data.remove_prefix(1);
    std::string bytes;
    while (!trim(data).empty()) {
      const auto comma = data.find(',');
      const auto item = trim(data.substr(0, comma));
      if (item.empty() && comma == std::string_view::npos) break;
      if (item.empty() || item.size() > 2 || item.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        fail(n, "bad byte \"" + std::string(item) + "\"");
      bytes += static_cast<char>(std::stoul(std::string(item), nullptr, 16));
      if (comma == std::string_view::npos) break;
      data.remove_prefix(comma + 1);
    }
    if (isTextType(type)) {
      if (!version5_) {
        bytes = vb::decodeCp1252(bytes);
      } else {
        if (bytes.size() % 2) fail(n, "UTF-16 text with an odd number of bytes");
        std::u16string u;
        for (std::size_t k = 0; k < bytes.size(); k += 2)
          u += static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) | (static_cast<unsigned char>(bytes[k + 1]) << 8));
        bytes = vb::toUtf8(u);
      }
    }
    return RegValue{static_cast<RegType>(type), std::move(bytes)};
  }

  std::string text_;
  std::vector<std::string_view> lines_;
  std::vector<Op> ops_;
  bool version5_ = false;
  bool inKey_ = false;
  bool keyDeleted_ = false;
};

}  // namespace

RegFileError::RegFileError(std::size_t line, const std::string& message)
    : std::runtime_error(".reg file, line " + std::to_string(line) + ": " + message), line_(line) {}

std::string exportRegistryText(std::string_view key, RegFileFormat format, bool recursive) {
  auto reg = Registry::current();
  Registry::Transaction snapshot(*reg);  // one consistent view; nothing is written
  std::string out = header(format);
  if (key.empty()) {
    for (Hive h : {Hive::LocalMachine, Hive::Users}) exportKey(*reg, reg->root(h), hiveName(h), format, recursive, out);
    return out;
  }
  const auto slash = key.find('\\');
  const auto hive = hiveFromName(key.substr(0, slash), true);
  if (!hive) throw RegFileError(0, "unknown root in \"" + std::string(key) + "\"");
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : key.substr(slash + 1);
  if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  const auto id = reg->openKey(*hive, rest);
  if (!id) throw RegistryError(ERROR_FILE_NOT_FOUND, "the key " + std::string(key) + " does not exist");
  // The path with each name as stored.
  std::string path = hiveName(*hive);
  for (std::size_t pos = 0; pos < rest.size();) {
    auto end = rest.find('\\', pos);
    if (end == std::string_view::npos) end = rest.size();
    path += "\\" + reg->keyName(*reg->openKey(*hive, rest.substr(0, end)));
    pos = end + 1;
  }
  exportKey(*reg, *id, path, format, recursive, out);
  return out;
}

std::string exportRegistry(std::string_view key, RegFileFormat format) {
  const std::string text = exportRegistryText(key, format);
  if (format == RegFileFormat::Regedit4) return vb::encodeCp1252(text);
  std::string bytes = "\xFF\xFE";
  for (char16_t c : vb::toUtf16(text)) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

void exportRegistryFile(const std::filesystem::path& file, std::string_view key, RegFileFormat format) {
  writeFileAtomically(file, exportRegistry(key, format), FileKind::Document);
}

void importRegistry(std::string_view fileBytes) {
  const auto ops = Parser(decodeFile(fileBytes)).parse();
  auto reg = Registry::current();
  Registry::Transaction t(*reg);
  KeyId key = 0;  // a value line always follows a key line (the parser sees to it)
  for (const auto& op : ops) {
    switch (op.kind) {
      case Op::Key: key = reg->createKey(op.hive, op.path); break;
      case Op::DeleteKey: {
        const auto slash = op.path.rfind('\\');
        const std::string parentPath = slash == std::string::npos ? std::string() : op.path.substr(0, slash);
        const std::string name = slash == std::string::npos ? op.path : op.path.substr(slash + 1);
        const auto parent = reg->openKey(op.hive, parentPath);
        if (parent && reg->openKey(*parent, name)) reg->deleteKey(*parent, name, true);
        break;
      }
      case Op::Value: reg->setValue(key, op.name, op.value); break;
      case Op::DeleteValue: reg->deleteValue(key, op.name); break;
    }
  }
  t.commit();
}

void importRegistryFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RegistryError(ERROR_FILE_NOT_FOUND, "cannot read the file " + file.string());
  const std::string bytes = readRest(in);
  importRegistry(bytes);
}

}  // namespace win
