#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/excel/NumberFormatSection.h"

namespace excel {

namespace {

using namespace numfmt;
using Section = NumberFormat::Section;

// What each character of a code means depends on its section and its neighbours: a first pass
// reads tokens, a second settles "m", ".", ",", "/" and digits.
struct CodeReader {
  static std::vector<Section> sections(const std::string& code) {
    std::vector<std::string> parts = splitSections(code);
    if (parts.size() > 4) throw FormatCodeError("more than four sections: " + code);
    std::vector<Section> out;
    // An empty section counts ("0;;" hides negatives and zeros); an empty code is General.
    if (parts.size() == 1 && parts[0].empty()) {
      Section general;
      general.tokens.push_back({T::General, {}, 0});
      general.hasNumber = true;
      out.push_back(std::move(general));
      return out;
    }
    for (const std::string& part : parts) out.push_back(compileSection(part, code));
    return out;
  }

  static std::vector<std::string> splitSections(const std::string& code) {
    std::vector<std::string> parts(1);
    bool quoted = false, bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
      char c = code[i];
      if (quoted) {
        if (c == '"') quoted = false;
      } else if (bracket) {
        if (c == ']') bracket = false;
      } else if (c == '"') {
        quoted = true;
      } else if (c == '[') {
        bracket = true;
      } else if (c == '\\' || c == '_' || c == '*') {
        parts.back() += c;
        if (i + 1 < code.size()) {
          std::string ch = utf8First(std::string_view(code).substr(i + 1));
          parts.back() += ch;
          i += ch.size();
        }
        continue;
      } else if (c == ';') {
        parts.emplace_back();
        continue;
      }
      parts.back() += c;
    }
    if (quoted) throw FormatCodeError("unclosed quote: " + code);
    if (bracket) throw FormatCodeError("unclosed bracket: " + code);
    return parts;
  }

  static void literal(Section& s, std::string text) {
    if (!s.tokens.empty() && s.tokens.back().t == T::Literal) s.tokens.back().text += text;
    else s.tokens.push_back({T::Literal, std::move(text), 0});
  }

  static void bracket(Section& s, std::string_view inner, const std::string& code) {
    static const char* const kColors[] = {"Black", "Blue", "Cyan", "Green", "Magenta", "Red", "White", "Yellow"};
    for (const char* c : kColors)
      if (equalsNoCase(inner, c)) {
        s.color = c;
        return;
      }
    if (startsWithNoCase(inner, 0, "Color")) {
      int n = std::atoi(std::string(inner.substr(5)).c_str());
      if (n < 1 || n > 56) throw FormatCodeError("bad colour: " + code);
      s.color = "Color" + std::to_string(n);
      return;
    }
    if (!inner.empty() && (inner[0] == '<' || inner[0] == '>' || inner[0] == '=')) {
      std::size_t opLen = (inner.size() > 1 && (inner[1] == '=' || inner[1] == '>')) ? 2 : 1;
      std::string_view op = inner.substr(0, opLen);
      CondOp o = op == "<" ? CondOp::Lt : op == "<=" ? CondOp::Le : op == ">" ? CondOp::Gt
               : op == ">=" ? CondOp::Ge : op == "=" ? CondOp::Eq : op == "<>" ? CondOp::Ne
               : throw FormatCodeError("bad condition: " + code);
      std::string number(inner.substr(opLen));
      char* end = nullptr;
      double v = std::strtod(number.c_str(), &end);
      if (number.empty() || *end != '\0') throw FormatCodeError("bad condition: " + code);
      s.condition = Condition{o, v};
      return;
    }
    if (!inner.empty() && inner[0] == '$') {
      // [$symbol-lcid]: a currency symbol shown as text, and a language for names.
      std::string_view rest = inner.substr(1);
      std::size_t dash = rest.find('-');
      std::string_view symbol = rest.substr(0, dash);
      if (!symbol.empty()) literal(s, std::string(symbol));
      if (dash == std::string_view::npos) return;
      std::string_view id = rest.substr(dash + 1);
      if (equalsNoCase(id, "x-sysdate")) {
        s.system = Section::System::LongDate;
        return;
      }
      if (equalsNoCase(id, "x-systime")) {
        s.system = Section::System::LongTime;
        return;
      }
      char* end = nullptr;
      std::string hex(id);
      unsigned long lcid = std::strtoul(hex.c_str(), &end, 16);
      if (hex.empty() || *end != '\0') throw FormatCodeError("bad locale: " + code);
      if ((lcid & 0xFFFF) == 0xF800) s.system = Section::System::LongDate;
      else if ((lcid & 0xFFFF) == 0xF400) s.system = Section::System::LongTime;
      else s.lcid = static_cast<unsigned>(lcid & 0xFFFF);
      return;
    }
    auto allOf = [&](char letter) {
      return !inner.empty() && std::all_of(inner.begin(), inner.end(), [&](char c) {
        return std::tolower(static_cast<unsigned char>(c)) == letter;
      });
    };
    int width = static_cast<int>(inner.size());
    if (allOf('h')) return s.tokens.push_back({T::ElapsedHours, {}, width});
    if (allOf('m')) return s.tokens.push_back({T::ElapsedMinutes, {}, width});
    if (allOf('s')) return s.tokens.push_back({T::ElapsedSeconds, {}, width});
    throw FormatCodeError("unknown [" + std::string(inner) + "]: " + code);
  }

  static Section compileSection(const std::string& src, const std::string& code) {
    Section s;
    std::size_t i = 0;
    auto run = [&](char letter) {
      std::size_t n = 0;
      while (i + n < src.size() && std::tolower(static_cast<unsigned char>(src[i + n])) == letter) ++n;
      return n;
    };
    while (i < src.size()) {
      char c = src[i];
      char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (c == '"') {
        std::size_t end = src.find('"', i + 1);
        literal(s, src.substr(i + 1, end - i - 1));
        i = end + 1;
      } else if (c == '\\' || c == '_' || c == '*') {
        std::string ch = utf8First(std::string_view(src).substr(i + 1));
        if (ch.empty()) throw FormatCodeError(std::string("nothing after ") + c + ": " + code);
        if (c == '\\') literal(s, ch);
        else if (c == '_') literal(s, " ");
        else s.tokens.push_back({T::Fill, ch, 0});
        i += 1 + ch.size();
      } else if (c == '[') {
        std::size_t end = src.find(']', i);
        bracket(s, std::string_view(src).substr(i + 1, end - i - 1), code);
        i = end + 1;
      } else if (startsWithNoCase(src, i, "General")) {
        s.tokens.push_back({T::General, {}, 0});
        i += 7;
      } else if (startsWithNoCase(src, i, "AM/PM")) {
        s.tokens.push_back({T::AmPm, "AM/PM", 0});
        i += 5;
      } else if (startsWithNoCase(src, i, "A/P")) {
        s.tokens.push_back({T::AmPm, src.substr(i, 3), 0});
        i += 3;
      } else if (c == '0' || c == '#' || c == '?') {
        s.tokens.push_back({T::Digit, std::string(1, c), 0});
        ++i;
      } else if (c == '.') {
        s.tokens.push_back({T::Point, {}, 0}), ++i;
      } else if (c == ',') {
        s.tokens.push_back({T::Comma, {}, 0}), ++i;
      } else if (c == '%') {
        s.tokens.push_back({T::Percent, {}, 0}), ++i;
      } else if (c == '@') {
        s.tokens.push_back({T::At, {}, 0}), ++i;
      } else if (c == '/') {
        s.tokens.push_back({T::Slash, {}, 0}), ++i;
      } else if (c == ':') {
        s.tokens.push_back({T::TimeSeparator, ":", 0}), ++i;
      } else if (lc == 'e' && i + 1 < src.size() && (src[i + 1] == '+' || src[i + 1] == '-')) {
        s.tokens.push_back({T::Exponent, {}, src[i + 1] == '+' ? 1 : 0});
        i += 2;
      } else if (lc == 'y' || lc == 'e') {
        std::size_t n = run(lc);
        s.tokens.push_back({lc == 'e' || n > 2 ? T::Year4 : T::Year2, {}, 0});
        i += n;
      } else if (lc == 'm') {
        std::size_t n = run('m');
        T t = n == 1 ? T::Month : n == 2 ? T::Month2 : n == 3 ? T::MonthShort : n == 5 ? T::MonthLetter : T::MonthLong;
        s.tokens.push_back({t, {}, static_cast<int>(n)});
        i += n;
      } else if (lc == 'd') {
        std::size_t n = run('d');
        s.tokens.push_back({n == 1 ? T::Day : n == 2 ? T::Day2 : n == 3 ? T::DayShort : T::DayLong, {}, 0});
        i += n;
      } else if (lc == 'h') {
        std::size_t n = run('h');
        s.tokens.push_back({n == 1 ? T::Hour : T::Hour2, {}, 0});
        i += n;
      } else if (lc == 's') {
        std::size_t n = run('s');
        s.tokens.push_back({n == 1 ? T::Second : T::Second2, {}, 0});
        i += n;
      } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        throw FormatCodeError(std::string("unknown code '") + c + "': " + code);
      } else {
        std::string ch = utf8First(std::string_view(src).substr(i));
        literal(s, ch);
        i += ch.size();
      }
    }
    resolve(s, code);
    return s;
  }

  // Second pass: what "m", ".", ",", "/" and digits mean depends on their neighbours.
  static void resolve(Section& s, const std::string& code) {
    auto& tk = s.tokens;
    for (const Tok& t : tk) {
      if (isDateToken(t.t)) s.isDate = true;
      if (t.t == T::At) s.isText = true;
      if (t.t == T::Digit || t.t == T::General) s.hasNumber = true;
      if (t.t == T::AmPm) s.twelveHour = true;
    }
    if (s.system != Section::System::None) s.isDate = true;
    if (s.isDate) resolveDate(s, code);
    else resolveNumber(s, code);
  }

  static void resolveDate(Section& s, const std::string& code) {
    auto& tk = s.tokens;
    auto isHour = [](T t) { return t == T::Hour || t == T::Hour2 || t == T::ElapsedHours; };
    auto isSecond = [](T t) { return t == T::Second || t == T::Second2 || t == T::ElapsedSeconds; };
    for (std::size_t i = 0; i < tk.size(); ++i) {
      if (tk[i].t != T::Month && tk[i].t != T::Month2) continue;
      // "m" right after an hour, or right before a second, is minutes.
      bool minutes = false;
      for (std::size_t j = i; j-- > 0;) {
        if (isDateToken(tk[j].t)) {
          minutes = isHour(tk[j].t);
          break;
        }
      }
      for (std::size_t j = i + 1; !minutes && j < tk.size(); ++j) {
        if (isDateToken(tk[j].t)) {
          minutes = isSecond(tk[j].t);
          break;
        }
      }
      if (minutes) tk[i].t = tk[i].t == T::Month ? T::Minute : T::Minute2;
    }
    std::vector<Tok> out;
    for (std::size_t i = 0; i < tk.size(); ++i) {
      Tok t = tk[i];
      bool afterSecond = !out.empty() && isSecond(out.back().t);
      if (t.t == T::Point && afterSecond && i + 1 < tk.size() && tk[i + 1].t == T::Digit && tk[i + 1].text == "0") {
        int n = 0;
        while (i + 1 < tk.size() && tk[i + 1].t == T::Digit && tk[i + 1].text == "0" && n < 3) ++i, ++n;
        out.push_back({T::SecondFraction, {}, n});
        s.secondDecimals = std::max(s.secondDecimals, n);
        continue;
      }
      switch (t.t) {
        case T::Point: t = {T::Literal, ".", 0}; break;
        case T::Comma: t = {T::Literal, ",", 0}; break;
        case T::Slash: t = {T::DateSeparator, "/", 0}; break;
        case T::Percent: t = {T::Literal, "%", 0}; break;
        case T::Digit:
        case T::Exponent:
        case T::General:
        case T::At: throw FormatCodeError("number codes in a date: " + code);
        default: break;
      }
      if (t.t == T::Literal && !out.empty() && out.back().t == T::Literal) out.back().text += t.text;
      else out.push_back(std::move(t));
    }
    tk = std::move(out);
  }

  static void resolveNumber(Section& s, const std::string& code) {
    auto& tk = s.tokens;
    auto isDigit = [&](std::size_t i) { return i < tk.size() && tk[i].t == T::Digit; };
    int pointAt = -1, expAt = -1, slashAt = -1;
    for (std::size_t i = 0; i < tk.size(); ++i) {
      if (tk[i].t == T::Point && pointAt < 0 && expAt < 0) pointAt = static_cast<int>(i);
      if (tk[i].t == T::Exponent && expAt < 0) expAt = static_cast<int>(i);
      if (tk[i].t == T::TimeSeparator) tk[i] = {T::Literal, ":", 0};
    }
    // A fraction bar has digit placeholders (or a fixed denominator) on both sides.
    for (std::size_t i = 0; i < tk.size(); ++i) {
      if (tk[i].t != T::Slash) continue;
      bool before = i > 0 && tk[i - 1].t == T::Digit;
      bool fixed = i + 1 < tk.size() && tk[i + 1].t == T::Literal && !tk[i + 1].text.empty() &&
                   tk[i + 1].text[0] >= '1' && tk[i + 1].text[0] <= '9';
      if (before && (isDigit(i + 1) || fixed) && slashAt < 0 && pointAt < 0 && expAt < 0) {
        slashAt = static_cast<int>(i);
        if (fixed) {
          std::string& lit = tk[i + 1].text;
          std::size_t n = 0;
          while (n < lit.size() && lit[n] >= '0' && lit[n] <= '9') ++n;
          std::string denominator = lit.substr(0, n);
          lit.erase(0, n);
          // "0" is a digit placeholder, so the zeros of ?/100 were read as such: they belong to the number.
          while (lit.empty() && i + 2 < tk.size() && tk[i + 2].t == T::Digit && tk[i + 2].text == "0") {
            denominator += '0';
            tk.erase(tk.begin() + static_cast<std::ptrdiff_t>(i) + 2);
          }
          s.fixedDenominator = std::atoi(denominator.c_str());
        }
      } else {
        tk[i] = {T::Literal, "/", 0};
      }
    }
    s.fraction = slashAt >= 0;
    s.scientific = expAt >= 0;
    // Commas: between digit placeholders of the whole part they group; right after the last
    // placeholder they divide by a thousand each.
    // Decided on the code as written, before any comma is rewritten: in 0.0,,"M" the second comma
    // still follows the digits through the first.
    const std::vector<Tok> written = tk;
    for (std::size_t i = 0; i < tk.size(); ++i) {
      if (tk[i].t != T::Comma) continue;
      bool digitBefore = false, digitAfter = false;
      for (std::size_t j = i; j-- > 0;) {
        if (written[j].t == T::Comma) continue;
        digitBefore = written[j].t == T::Digit;
        break;
      }
      std::size_t j = i + 1;
      while (j < tk.size() && tk[j].t == T::Comma) ++j;
      digitAfter = isDigit(j);
      bool inWholePart = pointAt < 0 || static_cast<int>(i) < pointAt;
      if (digitBefore && digitAfter && inWholePart) {
        s.grouping = true;
        tk[i].t = T::Literal, tk[i].text.clear();
      } else if (digitBefore && !digitAfter) {
        ++s.scaleThousands;
        tk[i].t = T::Literal, tk[i].text.clear();
      } else {
        tk[i] = {T::Literal, ",", 0};
      }
    }
    for (std::size_t i = 0; i < tk.size(); ++i) {
      if (tk[i].t == T::Percent) ++s.percents;
      if (tk[i].t != T::Digit) continue;
      int pos = static_cast<int>(i);
      bool beforeExp = expAt < 0 || pos < expAt;
      if (!beforeExp) continue;
      if (pointAt >= 0 && pos > pointAt) ++s.fracDigits;
      else ++s.intDigits;
    }
    // Drop the empty literals grouping and scaling commas left behind.
    tk.erase(std::remove_if(tk.begin(), tk.end(), [](const Tok& t) { return t.t == T::Literal && t.text.empty(); }),
             tk.end());
    if (s.scientific) {
      bool expDigits = false;
      for (std::size_t i = 0; i < tk.size(); ++i)
        if (tk[i].t == T::Exponent) expDigits = isDigit(i + 1);
      if (!expDigits) throw FormatCodeError("exponent without digits: " + code);
    }
  }
};

}  // namespace

std::shared_ptr<NumberFormat> FormatCompiler::compile(std::string code) {
  std::vector<Section> sections = CodeReader::sections(code);
  std::shared_ptr<NumberFormat> f(new NumberFormat(std::move(code)));
  f->sections_ = std::move(sections);
  return f;
}

}  // namespace excel
