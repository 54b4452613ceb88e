#include "platform/excel/FormulaParser.h"

#include <charconv>
#include <optional>

#include "platform/excel/FormulaFunctions.h"
#include "platform/excel/Limits.h"

namespace excel {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
// Characters of names, unquoted sheet names and A1 references.
bool isWordChar(char c) {
  return isAsciiLetter(c) || isDigit(c) || c == '_' || c == '.' || c == '\\' || c == '?' || c == '$' ||
         isNonAscii(c);
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// One corner of an A1 reference: "$A$1"; column-only "$A" and row-only "$1" for whole columns/rows.
struct RefPart {
  int row = 0, col = 0;
  bool rowAbs = false, colAbs = false;
};

std::optional<RefPart> parseA1Part(std::string_view w, bool wantRow, bool wantCol) {
  RefPart p;
  std::size_t i = 0;
  if (wantCol) {
    if (i < w.size() && w[i] == '$') p.colAbs = true, ++i;
    std::size_t start = i;
    while (i < w.size() && isAsciiLetter(w[i])) ++i;
    p.col = columnNumber(w.substr(start, i - start));
    if (p.col == 0) return std::nullopt;
  }
  if (wantRow) {
    if (i < w.size() && w[i] == '$') p.rowAbs = true, ++i;
    std::size_t start = i;
    long row = 0;
    while (i < w.size() && isDigit(w[i]) && row <= kMaxRows) row = row * 10 + (w[i++] - '0');
    if (i == start || w[start] == '0' || row > kMaxRows) return std::nullopt;
    p.row = static_cast<int>(row);
  }
  if (i != w.size()) return std::nullopt;
  return p;
}

// One R1C1 corner: "R2C3", "R[-1]C", "R" (a whole row), "C[2]" (a whole column).
struct R1C1Part {
  RefPart part;
  bool hasRow = false, hasCol = false;
};

class Parser {
 public:
  Parser(std::string_view text, const FormulaSyntax& syntax) : s_(text), syntax_(syntax) {}

  Node parse() {
    if (!s_.empty() && s_[0] == '=') ++pos_;
    // R1C1 text becomes A1 text before a cell stores it, and is measured then.
    if (!syntax_.r1c1 && s_.size() - pos_ > kMaxFormulaLength)
      throw FormulaTooComplex("longer than " + std::to_string(kMaxFormulaLength) + " characters", pos_);
    Node root = parseExpression();
    takeSpace();  // blanks at the end are dropped, as Excel drops them
    if (pos_ != s_.size()) fail("unexpected text");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw FormulaSyntaxError(what + " at position " + std::to_string(pos_ + 1), pos_);
  }

  // A parenthesis, sign or function open inside the others, for as long as it is parsed.
  class Level {
   public:
    Level(Parser& p, bool function) : p_(p), function_(function) {
      if (++p_.nesting_ > kMaxFormulaNesting)
        p_.tooComplex("more than " + std::to_string(kMaxFormulaNesting) + " levels of nesting");
      if (function_ && ++p_.functions_ > kMaxFunctionNesting)
        p_.tooComplex("more than " + std::to_string(kMaxFunctionNesting) + " levels of nested functions");
    }
    ~Level() {
      --p_.nesting_;
      if (function_) --p_.functions_;
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    Parser& p_;
    bool function_;
  };

  [[noreturn]] void tooComplex(const std::string& what) const {
    throw FormulaTooComplex(what + " at position " + std::to_string(pos_ + 1), pos_);
  }

  // One more binary operator or "%": each deepens the tree by one, nested or not.
  void countOperator() {
    if (++operators_ > kMaxFormulaOperators)
      tooComplex("more than " + std::to_string(kMaxFormulaOperators) + " operators");
  }

  char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }

  std::string takeSpace() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  Node parseExpression() { return parseBinary(1); }

  // Binding strength of the binary operators, loosest first; all associate to the left.
  static int precedence(Op op) {
    switch (op) {
      case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: return 1;
      case Op::Concat: return 2;
      case Op::Plus: case Op::Minus: return 3;
      case Op::Mul: case Op::Div: return 4;
      case Op::Pow: return 5;
      case Op::Range: return 6;
    }
    return 0;
  }

  std::optional<Op> matchBinary() {
    switch (peek()) {
      case '=': return ++pos_, Op::Eq;
      case '<':
        if (peek(1) == '>') return pos_ += 2, Op::Ne;
        if (peek(1) == '=') return pos_ += 2, Op::Le;
        return ++pos_, Op::Lt;
      case '>':
        if (peek(1) == '=') return pos_ += 2, Op::Ge;
        return ++pos_, Op::Gt;
      case '&': return ++pos_, Op::Concat;
      case '+': return ++pos_, Op::Plus;
      case '-': return ++pos_, Op::Minus;
      case '*': return ++pos_, Op::Mul;
      case '/': return ++pos_, Op::Div;
      case '^': return ++pos_, Op::Pow;
      default: return std::nullopt;
    }
  }

  // Precedence climbing over the operators that bind looser than "%" and negation.
  Node parseBinary(int minPrecedence) {
    Node left = parsePercent();
    for (;;) {
      std::size_t save = pos_;
      std::string space = takeSpace();
      std::optional<Op> op = matchBinary();
      if (!op || precedence(*op) < minPrecedence) {
        pos_ = save;
        return left;
      }
      countOperator();
      Node right = parseBinary(precedence(*op) + 1);
      left = binary(*op, std::move(space), std::move(left), std::move(right));
    }
  }

  static Node binary(Op op, std::string space, Node left, Node right) {
    Node n;
    n.kind = NodeKind::Binary;
    n.op = op;
    n.space = std::move(space);
    n.args.reserve(2);
    n.args.push_back(std::move(left));
    n.args.push_back(std::move(right));
    return n;
  }

  Node parsePercent() {
    Node operand = parseUnary();
    for (;;) {
      std::size_t save = pos_;
      std::string space = takeSpace();
      if (peek() != '%') {
        pos_ = save;
        return operand;
      }
      ++pos_;
      countOperator();
      Node n;
      n.kind = NodeKind::Percent;
      n.space = std::move(space);
      n.args.push_back(std::move(operand));
      operand = std::move(n);
    }
  }

  // Negation binds tighter than "^" and "%": -2^2 is 4.
  Node parseUnary() {
    std::size_t save = pos_;
    std::string space = takeSpace();
    if (peek() == '-' || peek() == '+') {
      Node n;
      n.kind = NodeKind::Unary;
      n.op = peek() == '-' ? Op::Minus : Op::Plus;
      n.space = std::move(space);
      ++pos_;
      Level level(*this, false);
      n.args.push_back(parseUnary());
      return n;
    }
    pos_ = save;
    return parseRangeOperator();
  }

  static bool canBeReference(const Node& n) {
    return n.kind == NodeKind::Ref || n.kind == NodeKind::Name || n.kind == NodeKind::Function ||
           n.kind == NodeKind::Paren || (n.kind == NodeKind::Binary && n.op == Op::Range);
  }

  // The range operator binds tightest: A1:INDEX(A1:A9,3), Start:Finish.
  Node parseRangeOperator() {
    Node left = parsePrimary();
    for (;;) {
      std::size_t save = pos_;
      std::string space = takeSpace();
      if (peek() != ':') {
        pos_ = save;
        return left;
      }
      ++pos_;
      countOperator();
      Node right = parsePrimary();
      if (!canBeReference(left) || !canBeReference(right)) fail("a range needs references on both sides");
      left = binary(Op::Range, std::move(space), std::move(left), std::move(right));
    }
  }

  Node parsePrimary() {
    Node n;
    n.space = takeSpace();
    char c = peek();
    if (c == '\0') fail("missing operand");
    if (c == '(') {
      ++pos_;
      Level level(*this, false);
      n.kind = NodeKind::Paren;
      n.args.push_back(parseExpression());
      n.closeSpaces.push_back(takeSpace());
      if (peek() != ')') fail("missing )");
      ++pos_;
      return n;
    }
    if (c == '"') return parseString(std::move(n));
    if (c == '#') return parseErrorLiteral(std::move(n), {});
    if (c == '{') return parseArray(std::move(n));
    if (isDigit(c) || c == '.') {
      if (tryRowRange(n, {})) return n;
      return parseNumber(std::move(n));
    }
    if (c == '\'' || isWordChar(c)) return parseWord(std::move(n));
    fail(std::string("unexpected '") + c + "'");
  }

  // {1,2;3,4}: constants only, "," between the items of a row and ";" between rows of equal length.
  Node parseArray(Node n) {
    ++pos_;  // "{"
    n.kind = NodeKind::Array;
    int column = 0;
    for (;;) {
      takeSpace();
      Node item = parseArrayItem();
      n.args.push_back(std::move(item));
      ++column;
      takeSpace();
      char c = peek();
      if (c == ',') {
        ++pos_;
      } else if (c == ';' || c == '}') {
        if (n.arrayColumns == 0) n.arrayColumns = column;
        else if (column != n.arrayColumns) fail("the rows of an array differ in length");
        column = 0;
        ++pos_;
        if (c == '}') return n;
      } else {
        fail("missing } after an array");
      }
    }
  }

  Node parseArrayItem() {
    Node item;
    char c = peek();
    if (c == '"') return parseString(std::move(item));
    if (c == '#') {
      item = parseErrorLiteral(std::move(item), {});
      if (item.kind != NodeKind::Error) fail("an array holds constants only");
      return item;
    }
    bool negative = false;
    if (c == '-' || c == '+') {
      negative = c == '-';
      ++pos_;
      c = peek();
    }
    if (isDigit(c) || c == '.') {
      item = parseNumber(std::move(item));
      if (negative) item.number = -item.number;
      return item;
    }
    std::string_view w = readRun();
    if (!negative && (equalsNoCase(w, "TRUE") || equalsNoCase(w, "FALSE"))) {
      item.kind = NodeKind::Bool;
      item.boolean = equalsNoCase(w, "TRUE");
      return item;
    }
    fail("an array holds constants only");
  }

  Node parseString(Node n) {
    ++pos_;
    std::string value;
    for (;;) {
      if (pos_ >= s_.size()) fail("unterminated text");
      char c = s_[pos_++];
      if (c == '"') {
        if (peek() == '"') {
          value += '"';
          ++pos_;
          continue;
        }
        break;
      }
      value += c;
    }
    n.kind = NodeKind::Text;
    n.text = std::move(value);
    return n;
  }

  Node parseErrorLiteral(Node n, std::string sheet) {
    for (ErrorCode e : {ErrorCode::Null, ErrorCode::Div0, ErrorCode::Value, ErrorCode::Ref, ErrorCode::Name,
                        ErrorCode::Num, ErrorCode::NA}) {
      std::string_view t = errorText(e);
      if (equalsNoCase(s_.substr(pos_, t.size()), t)) {
        pos_ += t.size();
        if (e == ErrorCode::Ref && sheet.empty() && (peek() == '$' || isWordChar(peek()))) {
          // #REF!A1: a reference whose sheet was deleted.
          Node ref = parseWord(std::move(n));
          if (ref.kind != NodeKind::Ref) fail("a sheet reference needs a cell");
          ref.ref.deleted = ref.ref.sheetDeleted = true;
          return ref;
        }
        if (e == ErrorCode::Ref && !sheet.empty()) {
          n.kind = NodeKind::Ref;
          n.ref.sheet = std::move(sheet);
          n.ref.deleted = true;
          return n;
        }
        if (!sheet.empty()) fail("a sheet reference needs a cell");
        n.kind = NodeKind::Error;
        n.error = e;
        return n;
      }
    }
    fail("unknown error value");
  }

  Node parseNumber(Node n) {
    std::size_t start = pos_;
    while (isDigit(peek())) ++pos_;
    if (peek() == '.') {
      ++pos_;
      while (isDigit(peek())) ++pos_;
    }
    if ((peek() == 'E' || peek() == 'e') &&
        (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
      pos_ += 2;
      while (isDigit(peek())) ++pos_;
    }
    std::string_view lexeme = s_.substr(start, pos_ - start);
    if (lexeme == ".") fail("bad number");
    double value = 0;
    auto [end, ec] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), value);
    if (ec != std::errc() || end != lexeme.data() + lexeme.size()) fail("bad number");
    if (isWordChar(peek()) || peek() == '(') fail("bad number");
    n.kind = NodeKind::Number;
    n.number = value;
    return n;
  }

  std::string_view readRun() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && isWordChar(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  std::string readQuotedSheet() {
    ++pos_;
    std::string name;
    for (;;) {
      if (pos_ >= s_.size()) fail("unterminated sheet name");
      char c = s_[pos_++];
      if (c == '\'') {
        if (peek() == '\'') {
          name += '\'';
          ++pos_;
          continue;
        }
        break;
      }
      name += c;
    }
    if (peek() != '!') fail("a quoted sheet name needs '!'");
    ++pos_;
    if (name.empty()) fail("empty sheet name");
    return name;
  }

  // "1:3", "$2:$2": whole rows. Leaves pos_ alone when the text is something else.
  bool tryRowRange(Node& n, const std::string& sheet) {
    std::size_t save = pos_;
    auto readRowPart = [&]() -> std::optional<RefPart> {
      std::size_t start = pos_;
      if (peek() == '$') ++pos_;
      while (isDigit(peek())) ++pos_;
      return parseA1Part(s_.substr(start, pos_ - start), true, false);
    };
    auto first = readRowPart();
    if (first && peek() == ':') {
      ++pos_;
      auto last = readRowPart();
      if (last && !isWordChar(peek()) && peek() != '(') {
        n.kind = NodeKind::Ref;
        n.ref.sheet = sheet;
        n.ref.form = Reference::Form::Rows;
        n.ref.range = RangeRef::rows(first->row, last->row);
        bool swap = first->row > last->row;
        n.ref.firstRowAbs = swap ? last->rowAbs : first->rowAbs;
        n.ref.lastRowAbs = swap ? first->rowAbs : last->rowAbs;
        return true;
      }
    }
    pos_ = save;
    return false;
  }

  Node parseWord(Node n) {
    std::string sheet;
    std::size_t wordStart = pos_;
    if (peek() == '\'') {
      sheet = readQuotedSheet();
    } else {
      std::string_view run = readRun();
      if (peek() == '!') {
        if (run.empty() || run.find('$') != std::string_view::npos) fail("bad sheet name");
        sheet = std::string(run);
        ++pos_;
      } else {
        pos_ = wordStart;
      }
    }
    bool qualified = !sheet.empty();
    if (qualified && peek() == '#') return parseErrorLiteral(std::move(n), sheet);
    if ((isDigit(peek()) || peek() == '$') && tryRowRange(n, sheet)) return n;
    if (syntax_.r1c1 && (peek() == 'R' || peek() == 'r' || peek() == 'C' || peek() == 'c')) {
      if (tryR1C1(n, sheet)) return n;
    }
    std::size_t runStart = pos_;
    std::string_view w = readRun();
    if (w.empty()) fail("a sheet reference needs a cell");

    if (!qualified && peek() == '(') return parseFunction(std::move(n), w);
    if (!qualified && (equalsNoCase(w, "TRUE") || equalsNoCase(w, "FALSE"))) {
      n.kind = NodeKind::Bool;
      n.boolean = equalsNoCase(w, "TRUE");
      return n;
    }
    if (!syntax_.r1c1) {
      if (auto cell = parseA1Part(w, true, true)) {
        n.kind = NodeKind::Ref;
        n.ref.sheet = sheet;
        setCorners(n.ref, *cell, *cell);
        n.ref.form = Reference::Form::Cell;
        std::size_t save = pos_;
        if (peek() == ':') {
          ++pos_;
          std::string_view w2 = readRun();
          if (auto other = parseA1Part(w2, true, true); other && peek() != '(' && peek() != '!') {
            setCorners(n.ref, *cell, *other);
            n.ref.form = Reference::Form::Area;
            return n;
          }
          pos_ = save;  // A1:INDEX(...) and the like: the range operator takes it
        }
        return n;
      }
      if (auto col = parseA1Part(w, false, true); col && peek() == ':') {
        std::size_t save = pos_;
        ++pos_;
        std::string_view w2 = readRun();
        if (auto other = parseA1Part(w2, false, true); other && peek() != '(') {
          n.kind = NodeKind::Ref;
          n.ref.sheet = sheet;
          n.ref.form = Reference::Form::Columns;
          n.ref.range = RangeRef::columns(col->col, other->col);
          bool swap = col->col > other->col;
          n.ref.firstColAbs = swap ? other->colAbs : col->colAbs;
          n.ref.lastColAbs = swap ? col->colAbs : other->colAbs;
          return n;
        }
        pos_ = save;
      }
    }
    if (w.find('$') == std::string_view::npos && isValidName(w)) {
      n.kind = NodeKind::Name;
      n.text = std::string(w);
      n.ref.sheet = sheet;
      return n;
    }
    pos_ = runStart;
    fail("not a reference or name: " + std::string(w));
  }

  static void setCorners(Reference& r, const RefPart& a, const RefPart& b) {
    // Excel writes a reversed area in order (B2:A1 becomes A1:B2); each corner keeps its own $ marks.
    bool swapRows = a.row > b.row, swapCols = a.col > b.col;
    const RefPart& top = swapRows ? b : a;
    const RefPart& bottom = swapRows ? a : b;
    const RefPart& left = swapCols ? b : a;
    const RefPart& right = swapCols ? a : b;
    r.range = {{top.row, left.col}, {bottom.row, right.col}};
    r.firstRowAbs = top.rowAbs;
    r.lastRowAbs = bottom.rowAbs;
    r.firstColAbs = left.colAbs;
    r.lastColAbs = right.colAbs;
  }

  // R1C1 corners: "R2C3", "R[-1]C[2]", "RC", "R2" (row), "C[1]" (column).
  std::optional<R1C1Part> readR1C1Part() {
    R1C1Part p;
    auto readIndex = [&](bool& absolute, int& value, int hostValue, int max) -> bool {
      if (peek() == '[') {
        ++pos_;
        std::size_t start = pos_;
        if (peek() == '-' || peek() == '+') ++pos_;
        while (isDigit(peek())) ++pos_;
        int offset = 0;
        auto [e, ec] = std::from_chars(s_.data() + start + (s_[start] == '+' ? 1 : 0), s_.data() + pos_, offset);
        (void)e;
        if (ec != std::errc() || peek() != ']') return false;
        ++pos_;
        absolute = false;
        value = hostValue + offset;
      } else if (isDigit(peek())) {
        std::size_t start = pos_;
        while (isDigit(peek())) ++pos_;
        auto [e, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, value);
        (void)e;
        if (ec != std::errc()) return false;
        absolute = true;
      } else {
        absolute = false;
        value = hostValue;
      }
      return value >= 1 && value <= max;
    };
    if (peek() == 'R' || peek() == 'r') {
      ++pos_;
      p.hasRow = true;
      if (!readIndex(p.part.rowAbs, p.part.row, syntax_.host.row, kMaxRows)) return std::nullopt;
    }
    if (peek() == 'C' || peek() == 'c') {
      ++pos_;
      p.hasCol = true;
      if (!readIndex(p.part.colAbs, p.part.col, syntax_.host.column, kMaxColumns)) return std::nullopt;
    }
    if (!p.hasRow && !p.hasCol) return std::nullopt;
    if (isWordChar(peek()) || peek() == '(') return std::nullopt;
    return p;
  }

  bool tryR1C1(Node& n, const std::string& sheet) {
    std::size_t save = pos_;
    auto a = readR1C1Part();
    if (!a) {
      pos_ = save;
      return false;
    }
    n.kind = NodeKind::Ref;
    n.ref.sheet = sheet;
    std::size_t beforeColon = pos_;
    std::optional<R1C1Part> b;
    if (peek() == ':') {
      ++pos_;
      b = readR1C1Part();
      if (!b || b->hasRow != a->hasRow || b->hasCol != a->hasCol) {
        b.reset();
        pos_ = beforeColon;
      }
    }
    const R1C1Part& last = b ? *b : *a;
    if (a->hasRow && a->hasCol) {
      setCorners(n.ref, a->part, last.part);
      n.ref.form = b ? Reference::Form::Area : Reference::Form::Cell;
    } else if (a->hasRow) {
      n.ref.form = Reference::Form::Rows;
      n.ref.range = RangeRef::rows(a->part.row, last.part.row);
      n.ref.firstRowAbs = a->part.row <= last.part.row ? a->part.rowAbs : last.part.rowAbs;
      n.ref.lastRowAbs = a->part.row <= last.part.row ? last.part.rowAbs : a->part.rowAbs;
    } else {
      n.ref.form = Reference::Form::Columns;
      n.ref.range = RangeRef::columns(a->part.col, last.part.col);
      n.ref.firstColAbs = a->part.col <= last.part.col ? a->part.colAbs : last.part.colAbs;
      n.ref.lastColAbs = a->part.col <= last.part.col ? last.part.colAbs : a->part.colAbs;
    }
    return true;
  }

  Node parseFunction(Node n, std::string_view name) {
    n.kind = NodeKind::Function;
    n.text = upper(name);
    ++pos_;  // "("
    Level level(*this, true);
    std::size_t save = pos_;
    std::string space = takeSpace();
    if (peek() == ')') {
      ++pos_;
      n.closeSpaces.push_back(std::move(space));
    } else {
      pos_ = save;
      for (;;) {
        std::size_t argStart = pos_;
        std::string lead = takeSpace();
        if (peek() == ',' || peek() == ')') {
          Node missing;
          missing.kind = NodeKind::Missing;
          missing.space = std::move(lead);
          n.args.push_back(std::move(missing));
        } else {
          pos_ = argStart;
          n.args.push_back(parseExpression());
        }
        n.closeSpaces.push_back(takeSpace());
        if (peek() == ',') {
          ++pos_;
          continue;
        }
        if (peek() == ')') {
          ++pos_;
          break;
        }
        fail("missing ) after the arguments of " + n.text);
      }
    }
    if (const FunctionSpec* spec = findFunction(n.text)) {
      int count = static_cast<int>(n.args.size());
      if (count < spec->minArgs || count > spec->maxArgs) fail("wrong number of arguments for " + n.text);
    }
    return n;
  }

  std::string_view s_;
  FormulaSyntax syntax_;
  std::size_t pos_ = 0;
  int nesting_ = 0, functions_ = 0, operators_ = 0;
};

}  // namespace

Node parseFormula(std::string_view text, const FormulaSyntax& syntax) {
  Parser parser(text, syntax);
  return parser.parse();
}

bool isValidName(std::string_view w) {
  if (w.empty() || w.size() > 255) return false;
  char first = w[0];
  if (!(isAsciiLetter(first) || first == '_' || first == '\\' || isNonAscii(first))) return false;
  for (char c : w)
    if (!(isWordChar(c)) || c == '$') return false;
  if (parseA1Part(w, true, true)) return false;
  if (equalsNoCase(w, "TRUE") || equalsNoCase(w, "FALSE")) return false;
  // R1C1 look-alikes: R, C, R12, C3, R1C1, RC.
  std::size_t i = 0;
  auto letter = [&](char c) { return i < w.size() && (w[i] == c || w[i] == c - 'A' + 'a'); };
  auto digits = [&]() {
    while (i < w.size() && isDigit(w[i])) ++i;
  };
  if (letter('R')) ++i, digits();
  if (letter('C')) ++i, digits();
  if (i == w.size()) return false;
  return true;
}

}  // namespace excel
