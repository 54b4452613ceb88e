#include "platform/win/WmiProcess.h"

#include <signal.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/vb/Error.h"
#include "platform/win/FileNameMatch.h"
#include "platform/win/ProcessTable.h"

namespace win {
namespace {

[[noreturn]] void invalidQuery() { vb::raise(kWbemInvalidQuery, "Invalid query"); }

struct Token {
  enum Kind { Word, Text, Number, Symbol, End } kind = End;
  std::string value;
};

std::vector<Token> tokenize(std::string_view q) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < q.size()) {
    const char c = q[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '\'' || c == '"') {
      const auto end = q.find(c, i + 1);
      if (end == std::string_view::npos) invalidQuery();
      out.push_back({Token::Text, std::string(q.substr(i + 1, end - i - 1))});
      i = end + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < q.size() && std::isdigit(static_cast<unsigned char>(q[j]))) ++j;
      out.push_back({Token::Number, std::string(q.substr(i, j - i))});
      i = j;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i;
      while (j < q.size() && (std::isalnum(static_cast<unsigned char>(q[j])) || q[j] == '_')) ++j;
      out.push_back({Token::Word, std::string(q.substr(i, j - i))});
      i = j;
    } else if (c == '*' || c == ',' || c == '=') {
      out.push_back({Token::Symbol, std::string(1, c)});
      ++i;
    } else {
      invalidQuery();
    }
  }
  out.push_back({Token::End, {}});
  return out;
}

bool isWord(const Token& t, std::string_view word) { return t.kind == Token::Word && sameFileName(t.value, word); }

std::optional<std::string> property(const Win32Process& p, std::string_view name) {
  if (sameFileName(name, "Name") || sameFileName(name, "Caption")) return p.Name;
  if (sameFileName(name, "ProcessId") || sameFileName(name, "Handle")) return std::to_string(p.ProcessId);
  if (sameFileName(name, "ParentProcessId")) return std::to_string(p.ParentProcessId);
  if (sameFileName(name, "ExecutablePath")) return p.ExecutablePath;
  if (sameFileName(name, "CommandLine")) return p.CommandLine;
  return std::nullopt;
}

struct Condition {
  std::string property;
  std::string value;
};

}  // namespace

std::uint32_t Win32Process::Terminate(std::uint32_t) const {
  if (!startedByProduct) return 2;
  if (!signalProcess(stamp, SIGKILL)) return 8;
  // Ended when this returns, as the caller's next query assumes: a busy machine can take a while to
  // finish off a killed process, and a second look would try to end it again and fail.
  for (int look = 0; look < 200 && isAlive(stamp); ++look) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return 0;
}

std::vector<Win32Process> queryWin32Process(std::string_view wql) {
  const auto tokens = tokenize(wql);
  std::size_t i = 0;
  const Win32Process probe;
  if (!isWord(tokens[i++], "SELECT")) invalidQuery();
  if (tokens[i].kind == Token::Symbol && tokens[i].value == "*") {
    ++i;
  } else {
    for (;;) {
      if (tokens[i].kind != Token::Word || !property(probe, tokens[i].value)) invalidQuery();
      ++i;
      if (tokens[i].kind != Token::Symbol || tokens[i].value != ",") break;
      ++i;
    }
  }
  if (!isWord(tokens[i++], "FROM") || !isWord(tokens[i++], "Win32_Process")) invalidQuery();
  std::vector<Condition> conditions;
  if (isWord(tokens[i], "WHERE")) {
    ++i;
    for (;;) {
      const Token& name = tokens[i++];
      if (name.kind != Token::Word || !property(probe, name.value)) invalidQuery();
      if (tokens[i].kind != Token::Symbol || tokens[i].value != "=") invalidQuery();
      const Token& value = tokens[++i];
      if (value.kind != Token::Text && value.kind != Token::Number) invalidQuery();
      ++i;
      conditions.push_back({name.value, value.value});
      if (!isWord(tokens[i], "AND")) break;
      ++i;
    }
  }
  if (tokens[i].kind != Token::End) invalidQuery();

  std::vector<Win32Process> out;
  for (const auto& r : runningProcesses()) {
    Win32Process p{r.imageName, r.stamp.pid, r.parentPid, r.executablePath, r.commandLine, r.stamp, r.startedByProduct};
    bool all = true;
    for (const auto& c : conditions) all = all && sameFileName(*property(p, c.property), c.value);
    if (all) out.push_back(std::move(p));
  }
  return out;
}

}  // namespace win
