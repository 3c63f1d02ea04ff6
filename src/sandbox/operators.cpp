#include "sandbox/operators.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace varonte::sandbox {
namespace {

bool is_arithmetic(const Node& n) { return n.is_symbol("+") || n.is_symbol("-") || n.is_symbol("*") || n.is_symbol("/"); }

bool is_comparison(const Node& n) {
  for (const char* op : {"=", "<>", "!=", "<", ">", "<=", ">="})
    if (n.is_symbol(op)) return true;
  return false;
}

// End (one past) of the primary operand starting at i: a literal, a bind, a (qualified) name or
// call (with OVER (...) and the (+) marker), a group, or CASE ... END; i when none starts there.
std::size_t primary_end(const Nodes& nodes, std::size_t i) {
  if (i >= nodes.size()) return i;
  const Node& n = nodes[i];
  if (n.group) return i + 1;
  switch (n.token.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Bind:
      return i + 1;
    case TokenKind::Word:
    case TokenKind::QuotedIdentifier:
      break;
    default:
      return i;
  }
  if (n.is_word("CASE")) {
    for (std::size_t k = i, depth = 0; k < nodes.size(); ++k) {
      if (nodes[k].is_word("CASE")) ++depth;
      if (nodes[k].is_word("END") && --depth == 0) return k + 1;
    }
    return i;
  }
  if (n.is_word("NULL")) return i + 1;
  if (n.is_kind(TokenKind::Word) && is_reserved(n.token.upper())) return i;
  std::size_t end = i + 1;
  while (end + 1 < nodes.size() && nodes[end].is_symbol(".") &&
         (nodes[end + 1].is_kind(TokenKind::Word) || nodes[end + 1].is_kind(TokenKind::QuotedIdentifier) ||
          nodes[end + 1].is_symbol("*")))
    end += 2;
  if (end < nodes.size() && nodes[end].group) {
    ++end;
    if (end + 1 < nodes.size() && nodes[end].is_word("OVER") && nodes[end + 1].group) end += 2;
  }
  if (end < nodes.size() && nodes[end].is_symbol("(+)")) ++end;
  return end;
}

// A unary operand: any number of signs, then a primary.
std::size_t unary_end(const Nodes& nodes, std::size_t i) {
  std::size_t k = i;
  while (k < nodes.size() && (nodes[k].is_symbol("-") || nodes[k].is_symbol("+"))) ++k;
  std::size_t end = primary_end(nodes, k);
  return end == k ? i : end;
}

Nodes call(const char* function, Nodes left, const Nodes& right) {
  left.push_back(symbol_node(","));
  append(left, right);
  return {word_node(function), group_node(std::move(left))};
}

// Parses `unary ((* | /) unary)*` and `term ((+ | -) term)*` from i, leaving i after the run.
class Run {
 public:
  Run(const Nodes& nodes, std::size_t& i) : nodes_(nodes), i_(i) {}

  Nodes sum() {
    Nodes left = product();
    while (next_operator("+", "-")) {
      bool plus = nodes_[i_].is_symbol("+");
      ++i_;
      left = call(plus ? "ORA_ADD" : "ORA_SUB", std::move(left), product());
    }
    return left;
  }

 private:
  Nodes product() {
    Nodes left = operand();
    while (next_operator("*", "/")) {
      bool times = nodes_[i_].is_symbol("*");
      ++i_;
      left = call(times ? "ORA_MUL" : "ORA_DIV", std::move(left), operand());
    }
    return left;
  }

  Nodes operand() {
    std::size_t end = unary_end(nodes_, i_);
    Nodes out(nodes_.begin() + i_, nodes_.begin() + end);
    i_ = end;
    // CASE ... END stands at this level: its conditions and results are rewritten inside.
    auto start = std::find_if(out.begin(), out.end(), [](const Node& n) { return !n.is_symbol("-") && !n.is_symbol("+"); });
    if (start != out.end() && start->is_word("CASE")) {
      Nodes inner = oracle_operators(Nodes(start + 1, out.end() - 1));
      Nodes whole(out.begin(), start + 1);
      append(whole, inner);
      whole.push_back(out.back());
      return whole;
    }
    return out;
  }

  // An operator of the pair at i that an operand follows.
  bool next_operator(std::string_view a, std::string_view b) const {
    if (i_ >= nodes_.size() || !(nodes_[i_].is_symbol(a) || nodes_[i_].is_symbol(b))) return false;
    return unary_end(nodes_, i_ + 1) > i_ + 1;
  }

  const Nodes& nodes_;
  std::size_t& i_;
};

constexpr std::array<std::string_view, 19> kNumericFunctions = {
    "ORA_MUL", "ORA_DIV", "COUNT", "SUM",  "AVG",   "LENGTH", "INSTR",          "TO_NUMBER",   "MOD", "ABS",
    "FLOOR",   "CEIL",    "SIGN",  "POWER", "SQRT", "ORA_EXTRACT", "MONTHS_BETWEEN", "ORA_LENGTH", "ORA_FIT_NUMBER"};
// Functions whose result is numeric when one of their arguments is.
constexpr std::array<std::string_view, 11> kPassingFunctions = {"NVL",   "NVL2",  "COALESCE", "DECODE", "GREATEST", "LEAST",
                                                                "ROUND", "TRUNC", "MIN",      "MAX",    "ABS"};
constexpr std::array<std::string_view, 6> kDateFunctions = {"ORA_SYSDATE", "TO_DATE",  "ADD_MONTHS",
                                                            "LAST_DAY",    "NEXT_DAY", "ORA_FIT_DATE"};

bool mentions_date(const Nodes& nodes) {
  for (const auto& n : nodes) {
    if (n.group ? mentions_date(n.children)
                : n.is_kind(TokenKind::Word) &&
                      std::find(kDateFunctions.begin(), kDateFunctions.end(), n.token.upper()) != kDateFunctions.end())
      return true;
  }
  return false;
}

// Whether an operand is known to be a number whatever the data: a numeric literal, arithmetic,
// or a function of numbers.
bool numeric(const Nodes& operand) {
  std::size_t k = 0;
  while (k < operand.size() && (operand[k].is_symbol("-") || operand[k].is_symbol("+"))) ++k;
  if (k + 1 == operand.size()) return operand[k].is_kind(TokenKind::Number);
  if (k + 2 != operand.size() || !operand[k].is_kind(TokenKind::Word) || !operand[k + 1].group) return false;
  std::string name = operand[k].token.upper();
  if (name == "ORA_ADD" || name == "ORA_SUB") return !mentions_date(operand[k + 1].children);
  if (std::find(kNumericFunctions.begin(), kNumericFunctions.end(), name) != kNumericFunctions.end()) return true;
  if (std::find(kPassingFunctions.begin(), kPassingFunctions.end(), name) == kPassingFunctions.end()) return false;
  for (const auto& argument : split_at_symbol(operand[k + 1].children, ","))
    if (numeric(argument)) return true;
  return false;
}

// A text literal or a bind marker (?n).
bool text_or_bind(const Nodes& operand) {
  if (operand.size() != 1) return false;
  const Node& n = operand[0];
  return n.is_kind(TokenKind::String) || (n.is_kind(TokenKind::Word) && n.token.text.front() == '?');
}

Nodes as_number(const Nodes& operand) { return {word_node("TO_NUMBER"), group_node(operand)}; }

}  // namespace

Nodes oracle_operators(const Nodes& nodes) {
  Nodes out;
  std::size_t i = 0;
  std::size_t last_operand = std::string::npos;  // where in `out` the operand before a comparison starts
  bool compared = false;                         // the node before the current one was a comparison
  while (i < nodes.size()) {
    std::size_t end = unary_end(nodes, i);
    if (end == i) {
      compared = is_comparison(nodes[i]) && last_operand != std::string::npos;
      if (!compared) last_operand = std::string::npos;
      out.push_back(nodes[i++]);
      continue;
    }
    Nodes operand = Run(nodes, i).sum();
    if (compared) {
      Nodes left(out.begin() + static_cast<std::ptrdiff_t>(last_operand), out.end() - 1);
      if (text_or_bind(operand) && numeric(left)) operand = as_number(operand);
      else if (text_or_bind(left) && numeric(operand)) {
        Node op = out.back();
        out.resize(last_operand);
        append(out, as_number(left));
        out.push_back(op);
      }
      compared = false;
    }
    last_operand = out.size();
    append(out, operand);
  }
  return out;
}

}  // namespace varonte::sandbox
