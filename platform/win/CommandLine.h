#pragma once
// Windows command lines: one text that the started program splits into arguments itself.
// We never hand such a text to a shell; we split it the way Windows programs do and start the
// program with the argument vector.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// Splits by the rules Windows programs use for their arguments: blanks (space, tab) separate;
// a double quote toggles quoting; inside quotes "" is a literal quote; 2n backslashes before a quote
// give n backslashes and the quote acts, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal. Leading blanks are skipped. The first argument, the program, ends at
// the closing quote or the first blank, without backslash rules.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// The arguments after the program, split by the same rules (what a started program receives).
std::vector<std::string> splitArguments(std::string_view arguments);

// The inverse: each argument quoted where needed so that splitArguments gives it back.
std::string joinArguments(const std::vector<std::string>& arguments);

// The program of a command line and the text after it. An unquoted program path may hold blanks
// ("C:\Program Files\App\Prog.exe /x"): as Windows does, the candidates ending at each blank are
// tried from the shortest on, and the first for which isProgram says yes is taken (it is given the
// candidate as written and the candidate with ".exe" added when it has no extension, in that order).
// When none says yes (matched false), the first blank ends the program. A quoted program is taken
// as it stands (matched true when isProgram accepts it).
struct ProgramCommand {
  std::string program;    // as written (quotes removed), ".exe" added when that was what matched
  std::string arguments;  // the rest, leading blanks removed
  bool matched = false;
};
ProgramCommand splitProgram(std::string_view commandLine,
                            const std::function<bool(const std::string& candidate)>& isProgram);

}  // namespace win
