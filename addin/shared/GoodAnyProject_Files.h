#pragma once
// Windows paths, folders and whole text files: the delimited files of the import (the hand-over file
// and the rejected-rows file), the UTF-8 copies of iCal feeds, and the line splitter of the feed
// parser. Paths are Windows paths with "\" as the separator.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vb/Variant.h"

namespace dayloom {

// The path with "\" at the end ("" gives "\").
std::string addTrailingBackslash(const std::string& path);
// The part before the last "\", with that "\" when keepBackslash; "" for a path without "\".
std::string getParentFolder(const std::string& path, bool keepBackslash);
// The part after the last "\"; a path without "\" comes back whole.
std::string getFileNameFromPath(const std::string& path);
// Creates the folder and every missing folder above it. Failures are silent; the result is always "".
std::string createFolderPath(const std::string& folder);
// True for an existing file; a folder never counts, whatever its other attributes.
// The path must hold a "\" and must not end with one. Never fails.
bool fileExistsNotFolder(const std::string& path);

// Writes data as a delimited text file, one line per row of a two-dimensional table (rows and columns
// from 1; a single value gives one line), each line ended by CR LF, in UTF-8 with a byte-order mark so
// that every character survives. A delimiter "T" or "t" means TAB. A literal double quote in a field
// is written as character 30, and a field holding the delimiter or a line break is enclosed in double
// quotes; a CR LF inside a field is written as LF. That is the form the import's delimited reader
// takes back field for field. The file is replaced atomically.
// On failure: false, errorText "Error in Save_As_Text_File: " + the reason, and unless silent a
// warning box. reserved is not read.
bool Save_As_Text_File(const std::string& path, const vb::Variant& data, const std::string& delimiter, bool silent,
                       std::int32_t reserved, std::string& errorText);

// One field of such a file: the value as text (empty when it has none), double quotes as character
// 30, CR LF as LF, enclosed in double quotes when it holds the delimiter or a line break.
std::string delimitedField(const vb::Variant& cell, const std::string& delimiter);
// The same field added to the end of out, for writers that build a whole file in one text.
void appendDelimitedField(std::string& out, const vb::Variant& cell, const std::string& delimiter);

// The whole file as UTF-8 text (a byte-order mark is dropped); when it cannot be read that way, the
// ANSI reading of ReadFileToString. "" on failure, which is logged.
std::string readUTF8File(const std::string& path);
// The whole file as ANSI (Windows-1252) text; "" on failure, which is logged.
std::string ReadFileToString(const std::string& path);
// Writes the text as UTF-8 with a byte-order mark, replacing the file atomically. After a failure it
// waits, deletes the file and tries once more; a second failure is logged and gives false, with its
// description in *error when asked.
bool saveStringAsFileUTF8(const std::string& text, const std::string& path, std::string* error = nullptr);
// Deletes one file, read-only or not. A missing file is fine; other failures are logged.
void KORVEL_Delete_File(const std::string& path);

// The lines of the text, without their line ends. Lines end at CR LF; in a text without CR LF, at LF;
// in a text without either, at CR. So a bare LF or CR inside CR LF text stays in its line. One final
// line end does not start another line; "" gives no lines.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace dayloom
