/*
 * Builds XML text by appending to a string the caller owns, so pieces of a part can follow one
 * another without temporary copies. Element text and attribute values go through one escaping
 * loop, which a flag tells how to treat tabs and line breaks. unescapeText undoes the _xHHHH_ form
 * alone; entities such as &amp; are left as they stand. Both directions share isEscapeAt, so what
 * one protects is just what the other would decode.
 */
#include "platform/excel/XlsxXml.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace excel::xlsx {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The length test comes first: an escape takes seven characters, and the indexes up to i + 6 are
// valid only after it.
bool isEscapeAt(std::string_view text, std::size_t i) {
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
  for (std::size_t k = 2; k < 6; ++k)
    if (!isHex(text[i + k])) return false;
  return true;
}

// inAttribute: a reader folds a tab or line break written as itself in an attribute into a blank,
// so there they go as character references.
void appendEscapedText(std::string& out, std::string_view text, bool inAttribute) {
  std::size_t plain = 0;  // start of the run of characters copied as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool blank = c == '\t' || c == '\n' || c == '\r';
    const bool control = static_cast<unsigned char>(c) < 0x20 && !blank;
    if (!control && !(blank && inAttribute) && c != '&' && c != '<' && c != '>' && c != '"' && c != '_') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // "_x0041_" goes out as "_x005F_x0041_"; on reading, "_x005F_" gives "_" and the rest,
      // "x0041_", no longer starts an escape.
      case '_':
        // A literal "_x0041_" would read back as "A": its underscore is escaped itself.
        out += isEscapeAt(text, i) ? "_x005F_" : "_";
        break;
      default: {
        // Seven characters and the terminating zero fill the buffer exactly.
        char buf[8];
        std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
        out += buf;
      }
    }
  }
  out.append(text.data() + plain, text.size() - plain);
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) { appendEscapedText(out, text, false); }

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscaped(out, text);
  return out;
}

std::string unescapeText(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (isEscapeAt(text, i)) {
      unsigned code = 0;
      // isEscapeAt has checked the four hex digits, so the conversion cannot fail and code is at
      // most FFFF.
      std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        // The code becomes UTF-8: _x00E9_ gives the bytes C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
      i += 7;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string numberText(double value) {
  std::string out;
  appendNumber(out, value);
  return out;
}

void appendNumber(std::string& out, double value) {
  char buf[32];
  // The shortest form of a double has at most 24 characters, so it fits; to_chars writes no
  // terminating zero, hence the append up to r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void appendTextElement(std::string& out, std::string_view tag, std::string_view text) {
  const bool keepBlanks = !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                                            std::isspace(static_cast<unsigned char>(text.back())) || text.find('\n') != std::string_view::npos);
  out += '<';
  out += tag;
  out += keepBlanks ? " xml:space=\"preserve\">" : ">";
  appendEscaped(out, text);
  out += "</";
  out += tag;
  out += '>';
}

std::string attribute(std::string_view name, std::string_view value) {
  std::string out = " ";
  out += name;
  out += "=\"";
  // Only the value is escaped; name must already be a valid XML name.
  appendEscapedText(out, value, true);
  out += '"';
  return out;
}

}  // namespace excel::xlsx
