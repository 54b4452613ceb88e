#include "platform/win/CommandLine.h"

namespace win {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && isBlank(s[i])) ++i;
  return i;
}

bool hasExtension(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  const auto dot = path.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

}  // namespace

std::vector<std::string> splitArguments(std::string_view s) {
  std::vector<std::string> args;
  std::size_t i = skipBlanks(s, 0);
  while (i < s.size()) {
    std::string arg;
    bool quoted = false;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '\\') {
        std::size_t n = 0;
        for (; i < s.size() && s[i] == '\\'; ++i) ++n;
        if (i < s.size() && s[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {  // an escaped quote; an unescaped one acts in the next round
            arg += '"';
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else if (!quoted && isBlank(c)) {
        break;
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(std::move(arg));
    i = skipBlanks(s, i);
  }
  return args;
}

std::vector<std::string> splitCommandLine(std::string_view s) {
  std::size_t i = skipBlanks(s, 0);
  if (i == s.size()) return {};
  std::string program;
  if (s[i] == '"') {
    const auto end = s.find('"', i + 1);
    program = std::string(s.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
    i = end == std::string_view::npos ? s.size() : end + 1;
  } else {
    const auto start = i;
    while (i < s.size() && !isBlank(s[i])) ++i;
    program = std::string(s.substr(start, i - start));
  }
  std::vector<std::string> args{std::move(program)};
  for (auto& a : splitArguments(s.substr(i))) args.push_back(std::move(a));
  return args;
}

std::string joinArguments(const std::vector<std::string>& arguments) {
  std::string out;
  for (const auto& arg : arguments) {
    if (!out.empty()) out += ' ';
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
      out += arg;
      continue;
    }
    out += '"';
    std::size_t backslashes = 0;
    for (const char c : arg) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      // Backslashes before a quote are doubled, and the quote escaped.
      out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
      backslashes = 0;
      out += c;
    }
    out.append(backslashes * 2, '\\');  // before the closing quote
    out += '"';
  }
  return out;
}

ProgramCommand splitProgram(std::string_view s, const std::function<bool(const std::string&)>& isProgram) {
  std::size_t i = skipBlanks(s, 0);
  if (i < s.size() && s[i] == '"') {
    const auto end = s.find('"', i + 1);
    ProgramCommand pc;
    pc.program = std::string(s.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
    pc.matched = isProgram(pc.program);
    if (!pc.matched && !hasExtension(pc.program) && isProgram(pc.program + ".exe")) {
      pc.program += ".exe";
      pc.matched = true;
    }
    pc.arguments = end == std::string_view::npos ? "" : std::string(s.substr(skipBlanks(s, end + 1)));
    return pc;
  }
  const std::string_view rest = s.substr(i);
  std::size_t firstBlank = std::string_view::npos;
  for (std::size_t pos = 0; pos <= rest.size(); ++pos) {
    if (pos < rest.size() && !isBlank(rest[pos])) continue;
    if (firstBlank == std::string_view::npos) firstBlank = pos;
    const std::string candidate(rest.substr(0, pos));
    const std::string tail(rest.substr(skipBlanks(rest, pos)));
    if (isProgram(candidate)) return {candidate, tail, true};
    if (!hasExtension(candidate) && isProgram(candidate + ".exe")) return {candidate + ".exe", tail, true};
  }
  return {std::string(rest.substr(0, firstBlank)),
          firstBlank >= rest.size() ? std::string() : std::string(rest.substr(skipBlanks(rest, firstBlank))), false};
}

}  // namespace win
