#include "platform/ical/ContentLines.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/ical/Limits.h"

namespace ical {

namespace {

// ASCII only, inline: names are read for every line, and the C library's calls cost more than the
// comparisons (bytes above 127 are never letters here).
char upperOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void upperInPlace(std::string& s) {
  for (char& c : s) c = upperOf(c);
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The name a content line starts with (possibly empty).
std::string_view leadingName(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isNameChar(line[i])) ++i;
  return line.substr(0, i);
}

std::string_view stripBom(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

}  // namespace

const std::string* Property::parameter(std::string_view upperName) const {
  for (const auto& p : parameters)
    if (p.name == upperName) return &p.value;
  return nullptr;
}

const Property* Component::property(std::string_view upperName) const {
  for (const auto& p : properties)
    if (p.name == upperName) return &p;
  return nullptr;
}

namespace {

// Where the next line end ('\r' or '\n') at or after a position lies, found with memchr. The last
// hit of each byte is kept, so a file without one of them is searched for it once, not per line.
class LineEnds {
 public:
  explicit LineEnds(std::string_view text) : text_(text) {}
  std::size_t from(std::size_t i) {
    return std::min(next(i, '\r', cr_), next(i, '\n', lf_));
  }

 private:
  std::size_t next(std::size_t i, char c, std::size_t& cached) {
    if (cached == kUnknown || (cached < i && cached != text_.size())) {
      const void* hit = std::memchr(text_.data() + i, c, text_.size() - i);
      cached = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : text_.size();
    }
    return cached;
  }
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::string_view text_;
  std::size_t cr_ = kUnknown, lf_ = kUnknown;
};

}  // namespace

void forEachUnfoldedLine(std::string_view text, void (*line)(void*, std::string_view), void* context) {
  text = stripBom(text);
  LineEnds ends(text);
  std::string joined;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // One physical line.
    const std::size_t end = ends.from(i);
    std::size_t next = end;
    if (next < n && text[next] == '\r') ++next;
    if (next < n && text[next] == '\n' && (next == end || text[next - 1] == '\r')) ++next;
    if (next < n && (text[next] == ' ' || text[next] == '\t')) {
      // Folded: gather the continuation pieces into one buffer.
      joined.assign(text.substr(i, end - i));
      i = next;
      while (i < n && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
        const std::size_t e = ends.from(i);
        if (joined.size() + (e - i) <= limits::kMaxLineBytes) joined.append(text.substr(i, e - i));
        std::size_t nx = e;
        if (nx < n && text[nx] == '\r') ++nx;
        if (nx < n && text[nx] == '\n' && (nx == e || text[nx - 1] == '\r')) ++nx;
        i = nx;
      }
      line(context, joined);
    } else {
      line(context, text.substr(i, end - i));
      i = next;
    }
  }
}

namespace {

// parseContentLine for a line whose name (nameLength bytes) the caller has already found.
bool parseAfterName(std::string_view line, std::size_t nameLength, Property& out) {
  std::size_t i = nameLength;
  if (i == 0 || i >= line.size() || (line[i] != ';' && line[i] != ':')) return false;
  out.name.assign(line.substr(0, i));
  upperInPlace(out.name);
  out.parameters.clear();
  while (i < line.size() && line[i] == ';') {
    ++i;
    const std::size_t nameStart = i;
    while (i < line.size() && isNameChar(line[i])) ++i;
    Parameter p;
    p.name.assign(line.substr(nameStart, i - nameStart));
    upperInPlace(p.name);
    if (i < line.size() && line[i] == '=') {
      ++i;
      // Values, comma separated, each possibly quoted; quotes protect ';' ':' ','.
      while (i < line.size()) {
        if (line[i] == '"') {
          const std::size_t close = line.find('"', i + 1);
          if (close == std::string_view::npos) return false;
          p.value.append(line.substr(i + 1, close - i - 1));
          i = close + 1;
        } else {
          const std::size_t start = i;
          while (i < line.size() && line[i] != ';' && line[i] != ':' && line[i] != ',') ++i;
          p.value.append(line.substr(start, i - start));
        }
        if (i < line.size() && line[i] == ',') {
          p.value.push_back(',');
          ++i;
          continue;
        }
        break;
      }
    }
    if (out.parameters.size() < limits::kMaxParameters) out.parameters.push_back(std::move(p));
  }
  if (i >= line.size() || line[i] != ':') return false;
  out.value.assign(line.substr(i + 1));
  return true;
}

}  // namespace

bool parseContentLine(std::string_view line, Property& out) { return parseAfterName(line, leadingName(line).size(), out); }

namespace {

bool isBeginOrEnd(std::string_view name) {
  return (name.size() == 5 && equalsAscii(name, "BEGIN")) || (name.size() == 3 && equalsAscii(name, "END"));
}

bool isTopLevelItem(const std::string& name) { return name == "VEVENT" || name == "VTODO" || name == "VJOURNAL"; }

struct Builder {
  std::vector<Component> roots;
  std::vector<Component> stack;
  ParseReport report;
  Property scratch;

  void close() {
    Component done = std::move(stack.back());
    stack.pop_back();
    if (stack.empty())
      roots.push_back(std::move(done));
    else
      stack.back().children.push_back(std::move(done));
  }

  void take(std::string_view line) {
    ++report.lines;
    if (line.size() > limits::kMaxLineBytes) {
      ++report.skippedLines;
      return;
    }
    // An ordinary property is read straight into its component, without a copy.
    const std::string_view lead = leadingName(line);
    if (!line.empty() && !stack.empty() && !isBeginOrEnd(lead)) {
      auto& properties = stack.back().properties;
      if (properties.empty()) properties.reserve(8);  // an event's usual few, without regrowing
      if (!parseAfterName(line, lead.size(), properties.emplace_back())) {
        properties.pop_back();
        ++report.skippedLines;
      }
      return;
    }
    if (!parseContentLine(line, scratch)) {
      if (!line.empty()) ++report.skippedLines;
      return;
    }
    if (scratch.name == "BEGIN") {
      if (stack.size() >= limits::kMaxComponentDepth) {
        ++report.skippedLines;
        return;
      }
      Component c;
      c.name = scratch.value;
      upperInPlace(c.name);
      while (!c.name.empty() && std::isspace(static_cast<unsigned char>(c.name.back()))) c.name.pop_back();
      // Events, to-dos and journals never nest, nor hold a zone: such a BEGIN inside one means its
      // END was lost or misspelled ("END:VTOOD"), so it closes there instead of swallowing the rest.
      if (isTopLevelItem(c.name) || c.name == "VTIMEZONE") {
        const auto open = std::find_if(stack.rbegin(), stack.rend(), [](const Component& o) { return isTopLevelItem(o.name); });
        if (open != stack.rend()) {
          const std::size_t keep = static_cast<std::size_t>(stack.rend() - open) - 1;
          while (stack.size() > keep) {
            ++report.unclosed;
            close();
          }
        }
      }
      stack.push_back(std::move(c));
      return;
    }
    if (scratch.name == "END") {
      std::string name = scratch.value;
      upperInPlace(name);
      while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
      // Close up to the matching component; an END that matches nothing open is skipped.
      const auto match = std::find_if(stack.rbegin(), stack.rend(), [&](const Component& c) { return c.name == name; });
      if (match == stack.rend()) {
        ++report.skippedLines;
        return;
      }
      const std::size_t keep = static_cast<std::size_t>(stack.rend() - match) - 1;
      while (stack.size() > keep) {
        if (stack.size() > keep + 1) ++report.unclosed;
        close();
      }
      return;
    }
    if (stack.empty()) {
      ++report.skippedLines;
      return;
    }
    stack.back().properties.push_back(scratch);
  }
};

}  // namespace

std::vector<Component> parseComponents(std::string_view text, ParseReport* report) {
  Builder b;
  forEachUnfoldedLine(
      text, [](void* ctx, std::string_view line) { static_cast<Builder*>(ctx)->take(line); }, &b);
  while (!b.stack.empty()) {
    ++b.report.unclosed;
    b.close();
  }
  if (report) *report = b.report;
  return std::move(b.roots);
}

std::string unescapeText(std::string_view value, std::string_view newline) {
  std::string out;
  out.reserve(value.size());
  // Runs between backslashes are copied whole; most texts have none.
  std::size_t from = 0;
  for (std::size_t i = value.find('\\'); i != std::string_view::npos; i = value.find('\\', i)) {
    if (i + 1 >= value.size()) break;
    const char e = value[i + 1];
    if (e == '\\' || e == ';' || e == ',') {
      out.append(value.substr(from, i - from));
      out.push_back(e);
    } else if (e == 'n' || e == 'N') {
      out.append(value.substr(from, i - from));
      out.append(newline);
    } else {
      ++i;  // stays as written
      continue;
    }
    i += 2;
    from = i;
  }
  out.append(value.substr(from));
  return out;
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  upperInPlace(out);
  return out;
}

bool equalsAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperOf(a[i]) != upperOf(b[i])) return false;
  return true;
}

std::vector<std::string_view> splitList(std::string_view value) {
  std::vector<std::string_view> parts;
  forEachListItem(value, [&](std::string_view part) {
    parts.push_back(part);
    return true;
  });
  return parts;
}

}  // namespace ical
