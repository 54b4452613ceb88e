/*
 * Turns a condition text into a tree of comparisons, then tests items against that tree.
 * Filter::parse runs a recursive-descent Parser once, which converts each value to its property's
 * kind up front, so bad values are raised there and not during matching. From the finished tree it
 * also derives time bounds, which may let through too much but never exclude a match. Matching
 * walks the immutable tree for each item and keeps no state between calls.
 */
#include "platform/outlook/Filter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ical/Civil.h"
#include "platform/outlook/Limits.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"

namespace outlook {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// Not uses left alone, And and Or use both children, and Compare uses prop, op and whichever one
// value field fits the property's kind. Nodes are const once linked, so copies of a Filter can
// share one tree.
struct Filter::Node {
  enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
  std::shared_ptr<const Node> left, right;
  Prop prop = Prop::Subject;
  Op op = Op::Eq;
  std::string text;          // text values
  double number = 0;         // bool and number values
  std::int64_t seconds = 0;  // date values
};

namespace {

using Node = Filter::Node;
using NodePtr = std::shared_ptr<const Node>;


// Holds only a view of the text, which must outlive the parser; the nodes copy what they keep.
// Each parse step starts at pos_ and leaves it just past what it consumed, so fail() can quote the
// unread rest.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  NodePtr parseAll() {
    if (text_.size() > limits::kMaxFilterBytes) fail();
    NodePtr n = parseOr(0);
    skipBlanks();
    if (pos_ != text_.size()) fail();
    return n;
  }

 private:
  [[noreturn]] void fail() const {
    vb::raise(kCannotParse, "Cannot parse condition. Error at \"" + std::string(text_.substr(std::min(pos_, text_.size()))) + "\".");
  }
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
  }
  // A keyword followed by a blank or a parenthesis.
  bool keyword(std::string_view word) {
    skipBlanks();
    if (text_.size() - pos_ < word.size()) return false;
    if (vb::StrComp(text_.substr(pos_, word.size()), word, vb::Compare::Text) != 0) return false;
    const std::size_t after = pos_ + word.size();
    // Without this check a longer word such as ORDER would be taken as OR. When refused, pos_ has
    // moved past blanks only.
    if (after < text_.size() && text_[after] != ' ' && text_[after] != '(' && text_[after] != '\t') return false;
    pos_ = after;
    return true;
  }
  NodePtr join(Node::Kind kind, NodePtr a, NodePtr b) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->left = std::move(a);
    n->right = std::move(b);
    return n;
  }
  // OR binds loosest: a OR b AND c becomes a OR (b AND c), since each operand is a whole AND
  // chain.
  NodePtr parseOr(int depth) {
    NodePtr n = parseAnd(depth);
    while (keyword("OR")) n = join(Node::Kind::Or, n, parseAnd(depth));
    return n;
  }
  NodePtr parseAnd(int depth) {
    NodePtr n = parseFactor(depth);
    while (keyword("AND")) n = join(Node::Kind::And, n, parseFactor(depth));
    return n;
  }
  NodePtr parseFactor(int depth) {
    // Only NOT and parentheses raise the depth, so this caps the recursion that nested input can
    // cause.
    if (depth > limits::kMaxFilterDepth) fail();
    // NOT takes just the next factor: NOT a AND b reads as (NOT a) AND b.
    if (keyword("NOT")) return join(Node::Kind::Not, parseFactor(depth + 1), nullptr);
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '(') {
      ++pos_;
      NodePtr n = parseOr(depth + 1);
      skipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ')') fail();
      ++pos_;
      return n;
    }
    return parseComparison();
  }
  NodePtr parseComparison() {
    skipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != '[') fail();
    const std::size_t close = text_.find(']', pos_);
    if (close == std::string_view::npos) fail();
    const std::string_view name = text_.substr(pos_ + 1, close - pos_ - 1);
    const auto prop = propertyNamed(name);
    if (!prop) vb::raise(kCannotParse, "The property \"" + std::string(name) + "\" in the condition is not valid.");
    pos_ = close + 1;
    auto n = std::make_shared<Node>();
    n->prop = *prop;
    n->op = parseOperator();
    const std::size_t valueAt = pos_;
    const std::string value = parseValue();
    try {
      switch (kindOf(*prop)) {
        case PropKind::Date: n->seconds = ical::fromSerial(vb::CDate(vb::Variant(value))); break;
        case PropKind::Text: n->text = value; break;
        case PropKind::Bool: n->number = vb::CBool(vb::Variant(value)) ? -1 : 0; break;
        case PropKind::Number: n->number = vb::CDbl(vb::Variant(value)); break;
      }
    } catch (const vb::Error&) {
      // Conversion fails after the value was consumed, so step back to make the message quote the
      // value itself.
      pos_ = valueAt;
      skipBlanks();
      fail();
    }
    return n;
  }
  Op parseOperator() {
    skipBlanks();
    auto take = [&](std::string_view op) {
      if (text_.substr(pos_, op.size()) != op) return false;
      pos_ += op.size();
      return true;
    };
    // Two-character operators go first; otherwise "<=" would match as "<" and leave "=" to start
    // the value.
    if (take("<=")) return Op::Le;
    if (take(">=")) return Op::Ge;
    if (take("<>")) return Op::Ne;
    if (take("=")) return Op::Eq;
    if (take("<")) return Op::Lt;
    if (take(">")) return Op::Gt;
    fail();
  }
  std::string parseValue() {
    skipBlanks();
    if (pos_ >= text_.size()) fail();
    const char quote = text_[pos_];
    std::string out;
    if (quote == '\'' || quote == '"') {
      std::size_t i = pos_ + 1;
      for (;; ++i) {
        if (i >= text_.size()) fail();
        if (text_[i] == quote) {
          // A doubled quote yields one and the scan goes on: 'it''s' gives it's. The other quote
          // character is ordinary text here.
          if (i + 1 < text_.size() && text_[i + 1] == quote) {
            out += quote;
            ++i;
            continue;
          }
          break;
        }
        out += text_[i];
      }
      pos_ = i + 1;
      return out;
    }
    // A bare value ends at a space or parenthesis, so a date with a time needs quotes: from
    // 1/2/2024 10:00 only the date is taken, and parseAll then fails on the rest.
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != ')' && text_[pos_] != '(') ++pos_;
    if (pos_ == start) fail();
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

template <typename T>
bool compare(T a, Op op, T b) {
  switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Lt: return a < b;
    case Op::Gt: return a > b;
    case Op::Le: return a <= b;
    case Op::Ge: return a >= b;
  }
  return false;
}

bool evaluate(const Node& n, const ItemOccurrence& o) {
  switch (n.kind) {
    case Node::Kind::And: return evaluate(*n.left, o) && evaluate(*n.right, o);
    case Node::Kind::Or: return evaluate(*n.left, o) || evaluate(*n.right, o);
    case Node::Kind::Not: return !evaluate(*n.left, o);
    case Node::Kind::Compare: break;
  }
  switch (kindOf(n.prop)) {
    case PropKind::Date: return compare(n.prop == Prop::Start ? o.start : o.end, n.op, n.seconds);
    case PropKind::Bool:
    case PropKind::Number: return compare(numberOf(o, n.prop), n.op, n.number);
    case PropKind::Text: break;
  }
  // With categories Red and Blue, = 'red' holds and <> 'red' does not; = 'Green' fails and <>
  // 'Green' holds. Without a match and with at most one category, the text comparison below
  // decides.
  if (n.prop == Prop::Categories && (n.op == Op::Eq || n.op == Op::Ne) && !o.hidden) {
    const auto& list = o.entry->categories;
    const bool any = std::any_of(list.begin(), list.end(),
                                 [&](const std::string& c) { return vb::StrComp(c, n.text, vb::Compare::Text) == 0; });
    if (any || list.size() > 1) return any == (n.op == Op::Eq);
  }
  // StrComp's sign stands in for the order of the texts, so comparing it with 0 serves all six
  // operators.
  return compare(vb::StrComp(textOf(o, n.prop), n.text, vb::Compare::Text), n.op, 0);
}

// Strict operators give inclusive bounds, so matches() must still test each item within them.
TimeBounds boundsOf(const Node& n) {
  TimeBounds b;
  switch (n.kind) {
    case Node::Kind::And: {
      const TimeBounds l = boundsOf(*n.left), r = boundsOf(*n.right);
      // Both sides must hold, so the ranges intersect: Start >= 100 AND Start < 200 gives startMin
      // 100 and startMax 200.
      return {std::max(l.startMin, r.startMin), std::min(l.startMax, r.startMax), std::max(l.endMin, r.endMin)};
    }
    case Node::Kind::Or: {
      const TimeBounds l = boundsOf(*n.left), r = boundsOf(*n.right);
      // Either side may hold, so the range spans both; a side that says nothing about time leaves
      // it unlimited.
      return {std::min(l.startMin, r.startMin), std::max(l.startMax, r.startMax), std::min(l.endMin, r.endMin)};
    }
    // The child's bounds can't simply be negated, as they are only an outer limit, so nothing is
    // claimed.
    case Node::Kind::Not: return b;
    case Node::Kind::Compare: break;
  }
  if (n.prop == Prop::Start) {
    if (n.op == Op::Eq || n.op == Op::Ge || n.op == Op::Gt) b.startMin = n.seconds;
    if (n.op == Op::Eq || n.op == Op::Le || n.op == Op::Lt) b.startMax = n.seconds;
  } else if (n.prop == Prop::End) {
    if (n.op == Op::Eq || n.op == Op::Ge || n.op == Op::Gt) b.endMin = n.seconds;
    // An item starts no later than it ends.
    if (n.op == Op::Eq || n.op == Op::Le || n.op == Op::Lt) b.startMax = n.seconds;
  }
  return b;
}

}  // namespace

Filter Filter::parse(std::string_view text) {
  Filter f;
  f.root_ = Parser(text).parseAll();
  f.bounds_ = boundsOf(*f.root_);
  return f;
}

// Needs a filter made by parse(); a default-constructed one has no root_ to follow.
bool Filter::matches(const ItemOccurrence& o) const { return evaluate(*root_, o); }

}  // namespace outlook
