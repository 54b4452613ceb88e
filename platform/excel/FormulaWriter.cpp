#include "platform/excel/FormulaWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/excel/FormulaParser.h"

namespace excel {

namespace {

std::string_view opText(Op op) {
  switch (op) {
    case Op::Plus: return "+";
    case Op::Minus: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Pow: return "^";
    case Op::Concat: return "&";
    case Op::Eq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::Range: return ":";
  }
  return "?";
}

class Writer {
 public:
  explicit Writer(std::optional<CellAddress> r1c1Host) : host_(r1c1Host) {}

  void write(const Node& n) {
    switch (n.kind) {
      case NodeKind::Number:
        out_ += n.space;
        out_ += formulaNumberText(n.number);
        break;
      case NodeKind::Text:
        out_ += n.space;
        out_ += '"';
        for (char c : n.text) {
          if (c == '"') out_ += '"';
          out_ += c;
        }
        out_ += '"';
        break;
      case NodeKind::Bool:
        out_ += n.space;
        out_ += n.boolean ? "TRUE" : "FALSE";
        break;
      case NodeKind::Error:
        out_ += n.space;
        out_ += errorText(n.error);
        break;
      case NodeKind::Ref:
        out_ += n.space;
        writeReference(n.ref);
        break;
      case NodeKind::Name:
        out_ += n.space;
        if (!n.ref.sheet.empty()) out_ += quoteSheetName(n.ref.sheet) + "!";
        out_ += n.text;
        break;
      case NodeKind::Function:
        out_ += n.space;
        out_ += n.text;
        out_ += '(';
        for (std::size_t i = 0; i < n.args.size(); ++i) {
          if (i > 0) out_ += ',';
          write(n.args[i]);
          if (i < n.closeSpaces.size()) out_ += n.closeSpaces[i];
        }
        if (n.args.empty() && !n.closeSpaces.empty()) out_ += n.closeSpaces[0];
        out_ += ')';
        break;
      case NodeKind::Unary:
        out_ += n.space;
        out_ += opText(n.op);
        write(n.args[0]);
        break;
      case NodeKind::Percent:
        write(n.args[0]);
        out_ += n.space;
        out_ += '%';
        break;
      case NodeKind::Binary:
        write(n.args[0]);
        out_ += n.space;
        out_ += opText(n.op);
        write(n.args[1]);
        break;
      case NodeKind::Paren:
        out_ += n.space;
        out_ += '(';
        write(n.args[0]);
        if (!n.closeSpaces.empty()) out_ += n.closeSpaces[0];
        out_ += ')';
        break;
      case NodeKind::Missing:
        out_ += n.space;
        break;
      case NodeKind::Array: writeArray(n); break;
    }
  }

  std::string take() { return std::move(out_); }

 private:
  void writeArray(const Node& n) {
    out_ += n.space;
    out_ += '{';
    const std::size_t columns = static_cast<std::size_t>(std::max(n.arrayColumns, 1));
    for (std::size_t i = 0; i < n.args.size(); ++i) {
      if (i > 0) out_ += i % columns == 0 ? ';' : ',';
      write(n.args[i]);
    }
    out_ += '}';
  }

  void writeReference(const Reference& r) {
    if (!r.sheet.empty()) out_ += quoteSheetName(r.sheet) + "!";
    if (r.deleted) {
      out_ += "#REF!";
      if (!r.sheetDeleted) return;
    }
    if (host_) return writeR1C1(r);
    auto row = [&](int value, bool abs) { out_ += (abs ? "$" : "") + std::to_string(value); };
    auto col = [&](int value, bool abs) { out_ += (abs ? "$" : "") + columnLetters(value); };
    switch (r.form) {
      case Reference::Form::Cell:
        col(r.range.first.column, r.firstColAbs);
        row(r.range.first.row, r.firstRowAbs);
        break;
      case Reference::Form::Area:
        col(r.range.first.column, r.firstColAbs);
        row(r.range.first.row, r.firstRowAbs);
        out_ += ':';
        col(r.range.last.column, r.lastColAbs);
        row(r.range.last.row, r.lastRowAbs);
        break;
      case Reference::Form::Columns:
        col(r.range.first.column, r.firstColAbs);
        out_ += ':';
        col(r.range.last.column, r.lastColAbs);
        break;
      case Reference::Form::Rows:
        row(r.range.first.row, r.firstRowAbs);
        out_ += ':';
        row(r.range.last.row, r.lastRowAbs);
        break;
    }
  }

  void writeR1C1(const Reference& r) {
    auto part = [&](char letter, int value, bool abs, int hostValue) {
      out_ += letter;
      if (abs) out_ += std::to_string(value);
      else if (value != hostValue) out_ += "[" + std::to_string(value - hostValue) + "]";
    };
    auto rowPart = [&](int v, bool abs) { part('R', v, abs, host_->row); };
    auto colPart = [&](int v, bool abs) { part('C', v, abs, host_->column); };
    switch (r.form) {
      case Reference::Form::Cell:
        rowPart(r.range.first.row, r.firstRowAbs);
        colPart(r.range.first.column, r.firstColAbs);
        break;
      case Reference::Form::Area:
        rowPart(r.range.first.row, r.firstRowAbs);
        colPart(r.range.first.column, r.firstColAbs);
        out_ += ':';
        rowPart(r.range.last.row, r.lastRowAbs);
        colPart(r.range.last.column, r.lastColAbs);
        break;
      case Reference::Form::Columns:
        colPart(r.range.first.column, r.firstColAbs);
        if (r.range.last.column != r.range.first.column || r.lastColAbs != r.firstColAbs) {
          out_ += ':';
          colPart(r.range.last.column, r.lastColAbs);
        }
        break;
      case Reference::Form::Rows:
        rowPart(r.range.first.row, r.firstRowAbs);
        if (r.range.last.row != r.range.first.row || r.lastRowAbs != r.firstRowAbs) {
          out_ += ':';
          rowPart(r.range.last.row, r.lastRowAbs);
        }
        break;
    }
  }

  std::optional<CellAddress> host_;
  std::string out_;
};

bool isPlainNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string writeFormula(const Node& root) {
  Writer w(std::nullopt);
  w.write(root);
  return "=" + w.take();
}

std::string writeFormulaR1C1(const Node& root, const CellAddress& host) {
  Writer w(host);
  w.write(root);
  return "=" + w.take();
}

std::string quoteSheetName(std::string_view sheet) {
  bool plain = !sheet.empty() && !(sheet[0] >= '0' && sheet[0] <= '9') && sheet[0] != '.';
  for (char c : sheet)
    if (!isPlainNameChar(c)) plain = false;
  // A name that reads as a reference or an R1C1 form must be quoted too.
  if (plain && !isValidName(sheet)) plain = false;
  if (plain) return std::string(sheet);
  std::string out = "'";
  for (char c : sheet) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string formulaNumberText(double value) {
  if (value == 0 || !std::isfinite(value)) return "0";
  // Excel keeps 15 significant digits: the rounded mantissa decides the exponent (999999999999999.9
  // is 1E+15).
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  if (ec != std::errc()) return "0";
  std::string_view text(buf, static_cast<std::size_t>(end - buf));  // d.ddddddddddddddde[+-]dd
  std::size_t e = text.find('e');
  std::string digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  digits.erase(digits.find_last_not_of('0') + 1);
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

  std::string out = value < 0 ? "-" : "";
  if (exponent >= -5 && exponent <= 14) {
    if (exponent < 0) return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  std::string power = std::to_string(std::abs(exponent));
  return out + (exponent < 0 ? "E-" : "E+") + (power.size() < 2 ? "0" : "") + power;
}

}  // namespace excel
