#include "addin/shared/GoodAnyProject_Files.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>

#include "addin/shared/ErrorsAndLogger.h"
#include "addin/shared/Translation.h"
#include "platform/forms/Constants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "platform/win/AdodbStream.h"
#include "platform/win/FileSystemObject.h"
#include "platform/win/Files.h"

namespace dayloom {

namespace {

// The character the import's reader turns back into a double quote; a quote itself would be taken
// for the reader's text qualifier and dropped.
constexpr char kQuotePlaceholder = '\x1E';

using vb::describe;

void writeUtf8File(const std::string& text, const std::string& path) {
  win::AdodbStream stream;
  stream.setType(win::AdodbStream::adTypeText);
  stream.setCharset("utf-8");
  stream.Open();
  stream.WriteText(text);
  stream.SaveToFile(path, win::AdodbStream::adSaveCreateOverWrite);
  stream.Close();
}

std::string textOrEmpty(const vb::Variant& value) {
  try {
    return vb::CStr(value);
  } catch (const vb::Error&) {
    return {};
  }
}

std::string delimitedText(const vb::Variant& data, const std::string& delimiter) {
  if (!data.isArray()) return textOrEmpty(data) + "\r\n";
  const vb::Array& table = data.array();
  const long rows = table.UBound(1);
  const long columns = table.UBound(2);  // raises for a list of one dimension
  std::string text;
  for (long r = 1; r <= rows; ++r) {
    for (long c = 1; c <= columns; ++c) {
      appendDelimitedField(text, table(r, c), delimiter);
      if (c < columns) text += delimiter;
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string delimitedField(const vb::Variant& cell, const std::string& delimiter) {
  std::string field;
  appendDelimitedField(field, cell, delimiter);
  return field;
}

// The reader splits a file into lines at CR LF before it looks at quotes, so a CR LF cannot stand
// inside a field: it becomes LF (CRs right before an LF go with it). A lone LF or CR can stand
// there once the field is quoted.
void appendDelimitedField(std::string& out, const vb::Variant& cell, const std::string& delimiter) {
  const std::size_t start = out.size();
  // A text is read where it stands; other values need their text made.
  std::string made;
  if (!cell.isString()) made = textOrEmpty(cell);
  const std::string_view text = cell.isString() ? std::string_view(cell.stringValue()) : std::string_view(made);
  // One pass over the text for the characters that change it (find_first_of searches per character).
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '"' || c == '\n'; })) {
    out.append(text);
  } else {
    for (char c : text) {
      if (c == '"') c = kQuotePlaceholder;
      if (c == '\n')
        while (out.size() > start && out.back() == '\r') out.pop_back();
      out += c;
    }
  }
  const std::string_view field = std::string_view(out).substr(start);
  // A delimiter without letters (",", TAB, "|") needs no comparison that ignores case.
  const bool caseless = std::none_of(delimiter.begin(), delimiter.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  const bool holdsDelimiter = !delimiter.empty() && (caseless ? field.find(delimiter) != std::string_view::npos
                                                              : vb::InStr(field, delimiter, vb::Compare::Text) > 0);
  if (holdsDelimiter || std::any_of(field.begin(), field.end(), [](char c) { return c == '\r' || c == '\n'; })) {
    out.insert(start, 1, '"');
    out += '"';
  }
}

std::string addTrailingBackslash(const std::string& path) {
  return path.ends_with('\\') ? path : path + '\\';
}

std::string getParentFolder(const std::string& path, bool keepBackslash) {
  const std::size_t at = path.rfind('\\');
  if (at == std::string::npos) return {};
  return path.substr(0, keepBackslash ? at + 1 : at);
}

std::string getFileNameFromPath(const std::string& path) {
  const std::size_t at = path.rfind('\\');
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string createFolderPath(const std::string& folder) {
  try {
    const win::FileSystemObject fso;
    auto exists = [&fso](const std::string& p) { return p.empty() || fso.FolderExists(p) || fso.FileExists(p); };
    const std::string parent = getParentFolder(folder, false);
    if (!exists(parent)) createFolderPath(parent);
    if (!exists(folder)) win::MkDir(folder);
  } catch (const std::exception&) {
  }
  return {};
}

bool fileExistsNotFolder(const std::string& path) {
  if (path.find('\\') == std::string::npos || path.ends_with('\\')) return false;
  try {
    return (win::GetAttr(path) & win::attr::Directory) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool Save_As_Text_File(const std::string& path, const vb::Variant& data, const std::string& delimiter, bool silent,
                       std::int32_t /*reserved*/, std::string& errorText) {
  const std::string fieldDelimiter = (delimiter == "T" || delimiter == "t") ? "\t" : delimiter;
  try {
    writeUtf8File(delimitedText(data, fieldDelimiter), path);
    return true;
  } catch (const std::exception& e) {
    errorText = "Error in Save_As_Text_File: " + describe(e);
  }
  if (!silent) {
    try {
      MsgBoxLang(vb::Variant(errorText), forms::vbExclamation, vb::Variant("Dayloom"));
    } catch (const std::exception&) {
    }
  }
  return false;
}

std::string readUTF8File(const std::string& path) {
  try {
    win::AdodbStream stream;
    stream.setType(win::AdodbStream::adTypeText);
    stream.setCharset("utf-8");
    stream.Open();
    stream.LoadFromFile(path);
    std::string text = stream.ReadText();
    stream.Close();
    return text;
  } catch (const std::exception&) {
  }
  return ReadFileToString(path);
}

std::string ReadFileToString(const std::string& path) {
  std::string text;
  try {
    win::TextStream stream = win::FileSystemObject().OpenTextFile(path, win::FileSystemObject::ForReading);
    // ReadAll raises at the end of the stream; an empty file simply reads as "".
    if (!stream.AtEndOfStream()) text = stream.ReadAll();
    stream.Close();
  } catch (const std::exception& e) {
    ReportError("Read of file " + path + " Failed: " + describe(e), "ReadFileToString");
  }
  return text;
}

bool saveStringAsFileUTF8(const std::string& text, const std::string& path, std::string* error) {
  WriteLog("Writing to: " + path, "");
  try {
    writeUtf8File(text, path);
    return true;
  } catch (const std::exception&) {
  }
  // Another program (a virus scanner, an editor) may hold the file for a moment: give it time, take the
  // file away and try once more.
  vb::Sleep(300);
  KORVEL_Delete_File(path);
  vb::DoEvents();
  vb::Sleep(150);
  try {
    writeUtf8File(text, path);
    return true;
  } catch (const std::exception& e) {
    ReportError("saveStringAsFileUTF8 Error: " + path + " : " + describe(e), "saveStringAsFileUTF8");
    if (error) *error = describe(e);
    return false;
  }
}

void KORVEL_Delete_File(const std::string& path) {
  try {
    // One file only: a file name never holds a wildcard, so a pattern is refused, not expanded.
    if (path.find_first_of("*?") != std::string::npos) vb::raise(vb::err::BadFileNameOrNumber);
    win::FileSystemObject().DeleteFile(path, true);
  } catch (const vb::Error& e) {
    if (e.number() != vb::err::FileNotFound)
      ReportError("Delete file failed, filename: " + path + "   Err: " + e.description(), "KORVEL_Delete_File");
  } catch (const std::exception& e) {
    ReportError("Delete file failed, filename: " + path + "   Err: " + describe(e), "KORVEL_Delete_File");
  }
}

std::vector<std::string> splitLines(const std::string& text) {
  std::string_view rest(text);
  // Text that has CR LF line ends keeps a bare LF inside its lines (a feed's value may hold one).
  const std::string_view separator = rest.find("\r\n") != std::string_view::npos ? "\r\n"
                                     : rest.find('\n') != std::string_view::npos    ? "\n"
                                                                                     : "\r";
  if (rest.ends_with(separator)) rest.remove_suffix(separator.size());
  std::vector<std::string> lines;
  if (rest.empty()) return lines;
  while (true) {
    const std::size_t at = rest.find(separator);
    lines.emplace_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + separator.size());
  }
  return lines;
}

}  // namespace dayloom
