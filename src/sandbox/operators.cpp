#include "sandbox/operators.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace varonte::sandbox {
namespace {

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

constexpr std::array<std::string_view, 19> kNumericFunctions = {
    "ORA_MUL", "ORA_DIV", "COUNT", "SUM",  "AVG",   "LENGTH", "INSTR",          "TO_NUMBER",   "MOD", "ABS",
    "FLOOR",   "CEIL",    "SIGN",  "POWER", "SQRT", "ORA_EXTRACT", "MONTHS_BETWEEN", "ORA_LENGTH", "ORA_FIT_NUMBER"};
// Functions whose result has the type of the argument that gives it (NVL's first, NVL2's second,
// DECODE's third), or else, but for DECODE and NVL2, is numeric when one of their arguments is.
constexpr std::array<std::string_view, 11> kPassingFunctions = {"NVL",   "NVL2",  "COALESCE", "DECODE", "GREATEST", "LEAST",
                                                                "ROUND", "TRUNC", "MIN",      "MAX",    "ABS"};
constexpr std::array<std::string_view, 8> kDateFunctions = {"ORA_SYSDATE", "ORA_CURRENT_DATE", "TO_DATE",
                                                            "ADD_MONTHS",  "LAST_DAY",         "NEXT_DAY",
                                                            "ORA_FIT_DATE", "TO_TIMESTAMP"};
constexpr std::array<std::string_view, 21> kTextFunctions = {"ORA_CAST_TEXT",
    "TO_CHAR", "SUBSTR",  "UPPER",          "LOWER",          "TRIM",         "LTRIM",    "RTRIM",
    "LPAD",    "RPAD",    "REPLACE",        "TRANSLATE",      "INITCAP",      "CHR",      "REGEXP_SUBSTR",
    "REGEXP_REPLACE",     "SYS_CONTEXT",    "ORA_USER",       "ORA_CONCAT",   "ORA_TRIM", "ORA_FIT_TEXT"};
// Functions whose result is a number whatever type their argument has.
constexpr std::array<std::string_view, 3> kNumberOfAnyArgument = {"ROUND", "TRUNC", "ABS"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The argument whose type a passing function's result takes: NVL2's second, DECODE's third.
std::size_t typing_argument(const std::string& function) {
  if (function == "NVL2") return 1;
  if (function == "DECODE") return 2;
  return 0;
}

// A text literal or a bind marker (?n).
bool text_or_bind(const Nodes& operand) {
  if (operand.size() != 1) return false;
  const Node& n = operand[0];
  return n.is_kind(TokenKind::String) || (n.is_kind(TokenKind::Word) && n.token.text.front() == '?');
}

class Rewriter {
 public:
  explicit Rewriter(const ColumnTypes& column_type) : column_type_(column_type) {}

  Nodes rewrite(const Nodes& nodes) {
    Nodes out;
    std::size_t i = 0;
    std::size_t last_operand = std::string::npos;  // where in `out` the operand before a comparison starts
    bool compared = false;                         // the node before the current one was a comparison
    while (i < nodes.size()) {
      std::size_t end = unary_end(nodes, i);
      if (end == i) {
        if (last_operand != std::string::npos && between_or_in(nodes, i, out, last_operand)) {
          last_operand = std::string::npos;
          continue;
        }
        compared = is_comparison(nodes[i]) && last_operand != std::string::npos;
        if (!compared) last_operand = std::string::npos;
        out.push_back(nodes[i++]);
        continue;
      }
      Nodes operand = sum(nodes, i);
      if (compared) {
        Nodes left(out.begin() + static_cast<std::ptrdiff_t>(last_operand), out.end() - 1);
        Node op = out.back();
        out.resize(last_operand);
        convert_pair(left, operand);
        append(out, left);
        out.push_back(op);
        compared = false;
      }
      last_operand = out.size();
      append(out, operand);
    }
    return out;
  }

 private:
  // Parses `term ((+ | -) term)*` from i, leaving i after the run.
  Nodes sum(const Nodes& nodes, std::size_t& i) {
    Nodes left = product(nodes, i);
    while (next_operator(nodes, i, "+", "-")) {
      bool plus = nodes[i].is_symbol("+");
      ++i;
      left = call(plus ? "ORA_ADD" : "ORA_SUB", std::move(left), product(nodes, i));
    }
    return left;
  }

  // Parses `unary ((* | /) unary)*` from i.
  Nodes product(const Nodes& nodes, std::size_t& i) {
    Nodes left = operand(nodes, i);
    while (next_operator(nodes, i, "*", "/")) {
      bool times = nodes[i].is_symbol("*");
      ++i;
      left = call(times ? "ORA_MUL" : "ORA_DIV", std::move(left), operand(nodes, i));
    }
    return left;
  }

  Nodes operand(const Nodes& nodes, std::size_t& i) {
    std::size_t end = unary_end(nodes, i);
    Nodes out(nodes.begin() + i, nodes.begin() + end);
    i = end;
    // CASE ... END stands at this level: its conditions and results are rewritten inside.
    auto start = std::find_if(out.begin(), out.end(), [](const Node& n) { return !n.is_symbol("-") && !n.is_symbol("+"); });
    if (start != out.end() && start->is_word("CASE")) {
      Nodes inner = rewrite(Nodes(start + 1, out.end() - 1));
      Nodes whole(out.begin(), start + 1);
      append(whole, inner);
      whole.push_back(out.back());
      return whole;
    }
    return out;
  }

  // An operator of the pair at i that an operand follows.
  static bool next_operator(const Nodes& nodes, std::size_t i, std::string_view a, std::string_view b) {
    if (i >= nodes.size() || !(nodes[i].is_symbol(a) || nodes[i].is_symbol(b))) return false;
    return unary_end(nodes, i + 1) > i + 1;
  }

  // `[NOT] BETWEEN low AND high` or `[NOT] IN (list)` at i after the operand that starts at
  // out[subject]: written to `out` with the texts among them converted; false when none is there.
  bool between_or_in(const Nodes& nodes, std::size_t& i, Nodes& out, std::size_t subject_start) {
    std::size_t k = i + (nodes[i].is_word("NOT") ? 1 : 0);
    if (k + 1 >= nodes.size()) return false;
    Nodes subject(out.begin() + static_cast<std::ptrdiff_t>(subject_start), out.end());
    Nodes words(nodes.begin() + i, nodes.begin() + k + 1);
    if (nodes[k].is_word("IN") && nodes[k + 1].group && !nodes[k + 1].children.empty() &&
        !nodes[k + 1].children[0].is_word("SELECT") && !nodes[k + 1].children[0].is_word("WITH")) {
      auto members = split_at_symbol(nodes[k + 1].children, ",");
      for (auto& member : members) convert_pair(subject, member);
      Nodes list;
      for (std::size_t m = 0; m < members.size(); ++m) {
        if (m) list.push_back(symbol_node(","));
        append(list, members[m]);
      }
      out.resize(subject_start);
      append(out, subject);
      append(out, words);
      out.push_back(group_node(std::move(list)));
      i = k + 2;
      return true;
    }
    if (!nodes[k].is_word("BETWEEN")) return false;
    std::size_t j = k + 1;
    if (unary_end(nodes, j) == j) return false;
    Nodes low = sum(nodes, j);
    if (j >= nodes.size() || !nodes[j].is_word("AND") || unary_end(nodes, j + 1) == j + 1) return false;
    ++j;
    Nodes high = sum(nodes, j);
    convert_pair(subject, low);
    convert_pair(subject, high);
    out.resize(subject_start);
    append(out, subject);
    append(out, words);
    append(out, low);
    out.push_back(word_node("AND"));
    append(out, high);
    i = j;
    return true;
  }

  // Two compared operands: a text literal or bind facing a number or a date becomes one; a
  // text-valued expression facing a number becomes a number.
  void convert_pair(Nodes& left, Nodes& right) const {
    if (text_or_bind(right)) return convert_text(right, kind_of(left));
    if (text_or_bind(left)) return convert_text(left, kind_of(right));
    KnownType left_kind = kind_of(left), right_kind = kind_of(right);
    if (left_kind == KnownType::Number && right_kind == KnownType::Text) convert_text(right, KnownType::Number);
    if (right_kind == KnownType::Number && left_kind == KnownType::Text) convert_text(left, KnownType::Number);
  }

  static void convert_text(Nodes& text, KnownType kind) {
    if (kind == KnownType::Number) text = {word_node("TO_NUMBER"), group_node(text)};
    if (kind == KnownType::Date) text = {word_node("TO_DATE"), group_node(text)};
  }

  KnownType kind_of(const Nodes& operand) const {
    std::size_t k = 0;
    while (k < operand.size() && (operand[k].is_symbol("-") || operand[k].is_symbol("+"))) ++k;
    if (k == operand.size()) return KnownType::Unknown;
    const Node& head = operand[k];
    if (k + 1 == operand.size()) {
      if (head.is_kind(TokenKind::Number)) return KnownType::Number;
      if (head.is_kind(TokenKind::String)) return k == 0 ? KnownType::Text : KnownType::Number;
      if (head.group) {
        bool query = !head.children.empty() && head.children[0].is_word("SELECT");
        return query ? KnownType::Unknown : kind_of(head.children);
      }
    }
    if (k == 0 && (operand.size() == 1 || (operand.size() == 3 && operand[1].is_symbol(".")))) {
      if (head.is_name() && operand.back().is_name()) return column_type_(operand);
    }
    if (k + 2 != operand.size() || !head.is_kind(TokenKind::Word) || !operand[k + 1].group) return KnownType::Unknown;
    std::string name = head.token.upper();
    auto arguments = split_at_symbol(operand[k + 1].children, ",");
    auto argument = [&](std::size_t n) { return n < arguments.size() ? kind_of(arguments[n]) : KnownType::Unknown; };
    if (name == "ORA_ADD" || name == "ORA_SUB") {
      KnownType left = argument(0), right = argument(1);
      bool date = name == "ORA_ADD" ? left == KnownType::Date || right == KnownType::Date
                                    : left == KnownType::Date && right != KnownType::Date;
      return date ? KnownType::Date : KnownType::Number;
    }
    if (listed(kNumericFunctions, name)) return KnownType::Number;
    if (listed(kDateFunctions, name)) return KnownType::Date;
    if (listed(kTextFunctions, name)) return KnownType::Text;
    if (!listed(kPassingFunctions, name)) return KnownType::Unknown;
    KnownType typing = argument(typing_argument(name));
    if (typing == KnownType::Text && listed(kNumberOfAnyArgument, name)) return KnownType::Number;
    if (typing != KnownType::Unknown || name == "DECODE" || name == "NVL2") return typing;
    for (std::size_t n = 0; n < arguments.size(); ++n)
      if (argument(n) == KnownType::Number) return KnownType::Number;
    return KnownType::Unknown;
  }

  const ColumnTypes& column_type_;
};

}  // namespace

Nodes oracle_operators(const Nodes& nodes, const ColumnTypes& column_type) { return Rewriter(column_type).rewrite(nodes); }

}  // namespace varonte::sandbox
