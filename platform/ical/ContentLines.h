#pragma once
// RFC 5545 content lines and components: unfolding, names and parameters, the BEGIN/END tree.
//
// Unfolding works on bytes, so a fold that splits a UTF-8 sequence joins back into it. Lines may
// end in CR LF, LF or CR. Names of properties, parameters and components compare without regard
// to case (they are stored upper-cased); a value starts after the first ':' outside a quoted
// parameter value. Lines without a ':' are counted and skipped, END lines that close nothing are
// skipped, and components still open at the end of the text are closed there. A BEGIN of an event,
// to-do, journal or zone inside an open event, to-do or journal closes that one first.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ical/Limits.h"

namespace ical {

struct Parameter {
  std::string name;   // upper-cased
  std::string value;  // quotes removed; a list keeps its commas
};

struct Property {
  std::string name;  // upper-cased
  std::vector<Parameter> parameters;
  std::string value;  // raw, still escaped
  // The first parameter of that (upper-case) name, or nullptr.
  const std::string* parameter(std::string_view upperName) const;
};

struct Component {
  std::string name;  // upper-cased ("VCALENDAR", "VEVENT" ...)
  std::vector<Property> properties;
  std::vector<Component> children;

  const Property* property(std::string_view upperName) const;  // the first, or nullptr
};

struct ParseReport {
  std::size_t lines = 0;           // unfolded lines read
  std::size_t skippedLines = 0;    // lines without a name or ':', over-long or too deep
  std::size_t unclosed = 0;        // components closed without their own END
};

// The top-level components of the text (normally one VCALENDAR). Never throws for bad input.
std::vector<Component> parseComponents(std::string_view text, ParseReport* report = nullptr);

// Calls line(unfolded) for each unfolded line, without its line end. Used by the parser; public for
// readers that only scan.
void forEachUnfoldedLine(std::string_view text, void (*line)(void*, std::string_view), void* context);

// Parses one unfolded line; false when it has no name or no ':'.
bool parseContentLine(std::string_view line, Property& out);

// TEXT value unescaping in one pass: "\\" "\;" "\," and "\n"/"\N" (to newline); a backslash before
// anything else stays as written.
std::string unescapeText(std::string_view value, std::string_view newline = "\n");

// ASCII upper case, for names and codes that compare without regard to case.
std::string upperAscii(std::string_view text);
// Whether two texts are equal without regard to ASCII case.
bool equalsAscii(std::string_view a, std::string_view b);

// Splits a list value at commas that are not escaped (for TEXT lists) or at every comma.
std::vector<std::string_view> splitList(std::string_view value);
// The same parts, at most limits::kMaxListValues, handed to item(part) in order until it returns
// false: no list is built, since most values hold one part.
template <class Item>
void forEachListItem(std::string_view value, Item&& item) {
  std::size_t start = 0, items = 0;
  while (start <= value.size() && items < limits::kMaxListValues) {
    std::size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    ++items;
    if (!item(value.substr(start, comma - start))) return;
    start = comma + 1;
  }
}

}  // namespace ical
