#pragma once
// .reg files as regedit writes and reads them: "Windows Registry Editor Version 5.00" in UTF-16LE
// with a byte-order mark, or "REGEDIT4" in the ANSI code page (Windows-1252).
//
// Export writes one block per key, the key first and then its subkeys in name order, values in
// their order. REG_SZ is written as "text" (text with line breaks or NULs as hex(1) so that it
// survives), REG_DWORD as dword:, everything else as hex(type): bytes, wrapped to 80 columns; the
// text types (hex(1), hex(2), hex(7)) hold UTF-16LE bytes in version 5 and ANSI bytes in REGEDIT4.
//
// Import understands the same, plus "[-key]" (delete the key and everything below it),
// "name"=- (delete the value), comments (";") and continuation lines; roots may be abbreviated
// (HKCU ...). A file without a byte-order mark is read as UTF-8 when it is valid UTF-8, else as ANSI.
// It is applied in one transaction: a syntax error or a refused write changes nothing.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace win {

enum class RegFileFormat { Version5, Regedit4 };

// A .reg file that cannot be read; what() names the line.
class RegFileError : public std::runtime_error {
 public:
  RegFileError(std::size_t line, const std::string& message);
  std::size_t line() const noexcept { return line_; }

 private:
  std::size_t line_;
};

// The text of a key ("HKEY_CURRENT_USER\Software\..."; HKCU ... accepted) as UTF-8 with CR LF line
// ends, with its subkeys when recursive. An empty key is the whole registry (HKEY_LOCAL_MACHINE and
// HKEY_USERS, which hold the other roots). RegistryError(ERROR_FILE_NOT_FOUND) for a missing key,
// RegFileError for an unknown root.
std::string exportRegistryText(std::string_view key, RegFileFormat format, bool recursive = true);
// The same as file bytes (byte-order mark and UTF-16LE, or ANSI).
std::string exportRegistry(std::string_view key, RegFileFormat format);
// Writes the file atomically (host path).
void exportRegistryFile(const std::filesystem::path& file, std::string_view key, RegFileFormat format);

// Applies the bytes of a .reg file.
void importRegistry(std::string_view fileBytes);
void importRegistryFile(const std::filesystem::path& file);

}  // namespace win
