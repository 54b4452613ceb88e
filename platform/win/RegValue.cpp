#include "platform/win/RegValue.h"

namespace win {

RegValue RegValue::sz(std::string_view text) { return {RegType::Sz, std::string(text) + '\0'}; }
RegValue RegValue::expandSz(std::string_view text) { return {RegType::ExpandSz, std::string(text) + '\0'}; }

RegValue RegValue::multiSz(const std::vector<std::string>& entries) {
  RegValue v{RegType::MultiSz, {}};
  for (const auto& e : entries) {
    v.data += e;
    v.data += '\0';
  }
  v.data += '\0';
  return v;
}

RegValue RegValue::dword(std::uint32_t n) {
  RegValue v{RegType::Dword, std::string(4, '\0')};
  for (int i = 0; i < 4; ++i) v.data[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return v;
}

RegValue RegValue::qword(std::uint64_t n) {
  RegValue v{RegType::Qword, std::string(8, '\0')};
  for (int i = 0; i < 8; ++i) v.data[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return v;
}

RegValue RegValue::binary(std::string_view bytes) { return {RegType::Binary, std::string(bytes)}; }

std::string RegValue::text() const { return data.substr(0, data.find('\0')); }

std::vector<std::string> RegValue::strings() const {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < data.size()) {
    auto end = data.find('\0', start);
    if (end == std::string::npos) end = data.size();
    if (end == start) break;  // the empty entry that closes the list
    out.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::uint64_t RegValue::qword() const {
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < 8 && i < data.size(); ++i) n |= std::uint64_t(static_cast<unsigned char>(data[i])) << (8 * i);
  return n;
}

std::uint32_t RegValue::dword() const { return static_cast<std::uint32_t>(RegValue{type, data.substr(0, 4)}.qword()); }

}  // namespace win
