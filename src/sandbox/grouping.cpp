/*
 * Checks a parsed select list against Oracle's grouping rules and throws the matching Oracle
 * error. check_grouping first decides whether the rules apply at all: they apply when there is a
 * GROUP BY clause or has_aggregate finds an aggregate call. It then builds a Grouping from the
 * GROUP BY expressions and asks it whether each select item is allowed. Grouping compares items by
 * their compact text and descends recursively into parentheses. While doing so it skips
 * subqueries, keywords, aggregate calls and sequence pseudo-columns.
 */
#include "sandbox/grouping.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "db/driver.h"

namespace varonte::sandbox {
namespace {

// A word counts as an aggregate only as a single-word name followed by a parenthesised group, so
// the arguments of COUNT(*) are never examined.
constexpr std::array<std::string_view, 10> kAggregates = {"COUNT",  "SUM",      "AVG",    "MIN",    "MAX",
                                                          "LISTAGG", "STDDEV", "VARIANCE", "MEDIAN", "COLLECT"};
// Words inside expressions that name no column: TRIM's and EXTRACT's keywords, CAST's types,
// datetime literals' and functions' names.
constexpr std::array<std::string_view, 26> kKeywords = {
    "LEADING", "TRAILING", "BOTH",    "YEAR",     "MONTH",        "DAY",           "HOUR",
    "MINUTE",  "SECOND",   "DATE",    "TIMESTAMP", "INTERVAL",    "SYSTIMESTAMP",  "CURRENT_DATE",
    "CURRENT_TIMESTAMP",   "LOCALTIMESTAMP",      "DBTIMEZONE",  "SESSIONTIMEZONE", "KEEP",
    "DENSE_RANK", "FIRST", "LAST",    "TRUE",     "FALSE",        "ZONE",          "LOCAL"};

bool listed(std::string_view word, const auto& list) { return std::find(list.begin(), list.end(), word) != list.end(); }

bool starts_query(const Nodes& nodes) { return !nodes.empty() && (nodes[0].is_word("SELECT") || nodes[0].is_word("WITH")); }

bool is_name_token(const Node& n) { return n.is_kind(TokenKind::Word) || n.is_kind(TokenKind::QuotedIdentifier); }

// End (one past) of the dotted name starting at i.
std::size_t chain_end(const Nodes& nodes, std::size_t i) {
  // Example: for the nodes a . b . c with i at 0, the result is 5; a trailing dot with no name
  // after it is left outside the chain.
  std::size_t end = i + 1;
  while (end + 1 < nodes.size() && nodes[end].is_symbol(".") && is_name_token(nodes[end + 1])) end += 2;
  return end;
}

class Grouping {
 public:
  explicit Grouping(const Nodes& group_by) {
    for (const auto& expression : split_at_symbol(group_by, ",")) {
      if (expression.empty()) continue;
      grouped_.insert(compact_text(expression));
      // Only a plain dotted name counts as a column here: "t.a" records "a", so a select item "a"
      // or "x.a" is then allowed by its last name alone, while "a + 1" records nothing in this
      // set.
      if (chain_end(expression, 0) == expression.size() && is_name_token(expression[0]))
        grouped_columns_.insert(expression.back().name());
    }
  }

  // Whether an expression is built from grouped expressions, aggregates and constants only.
  bool allows(const Nodes& expression) const {
    // The whole-item match is tried first, so if "a + 1" is grouped, the item "a + 1" passes even
    // though a itself is not grouped.
    if (expression.empty() || grouped_.count(compact_text(expression))) return true;
    for (std::size_t i = 0; i < expression.size(); ++i) {
      const Node& n = expression[i];
      // A parenthesised group must be allowed part by part at its commas; a subquery is skipped,
      // so its own columns are never checked.
      if (n.group) {
        if (!starts_query(n.children) && !allows_each(n.children)) return false;
        continue;
      }
      // A name after a dot was already covered by the chain that began before it, and a name after
      // AS is an alias or a CAST type.
      if (!is_name_token(n) || (i > 0 && (expression[i - 1].is_symbol(".") || expression[i - 1].is_word("AS")))) continue;
      if (n.is_kind(TokenKind::Word) && (is_reserved(n.token.upper()) || listed(n.token.upper(), kKeywords))) continue;
      std::size_t end = chain_end(expression, i);
      if (end < expression.size() && expression[end].group) {  // a function call
        bool analytic = end + 2 < expression.size() && expression[end + 1].is_word("OVER");
        if (end == i + 1 && listed(n.token.upper(), kAggregates)) {
          // Moves past the aggregate's arguments and, for an analytic call, past OVER and its
          // window, so nothing inside them is checked.
          i = analytic ? end + 2 : end;
          // LISTAGG(...) WITHIN GROUP (ORDER BY ...), MAX(...) KEEP (DENSE_RANK ...): the aggregate's own
          if (i + 3 < expression.size() && expression[i + 1].is_word("WITHIN") && expression[i + 2].is_word("GROUP"))
            i += 3;
          else if (i + 2 < expression.size() && expression[i + 1].is_word("KEEP") && expression[i + 2].group)
            i += 2;
          continue;
        }
        // The call spans the name chain and its argument group; when that exact text is grouped,
        // its arguments are not checked.
        Nodes call(expression.begin() + static_cast<std::ptrdiff_t>(i), expression.begin() + static_cast<std::ptrdiff_t>(end) + 1);
        if (!grouped_.count(compact_text(call)) && !allows_each(expression[end].children)) return false;
        i = end;
        continue;
      }
      std::string last = expression[end - 1].name();
      Nodes column(expression.begin() + static_cast<std::ptrdiff_t>(i), expression.begin() + static_cast<std::ptrdiff_t>(end));
      // Leaves i on the chain's last node so that the loop's increment resumes just after the
      // chain.
      i = end - 1;
      if (last == "NEXTVAL" || last == "CURRVAL") continue;
      if (!grouped_.count(compact_text(column)) && !grouped_columns_.count(last)) return false;
    }
    return true;
  }

 private:
  bool allows_each(const Nodes& list) const {
    for (const auto& part : split_at_symbol(list, ","))
      if (!allows(part)) return false;
    return true;
  }

  std::set<std::string> grouped_;          // compact text of each GROUP BY expression
  std::set<std::string> grouped_columns_;  // names of the GROUP BY expressions that are columns
};

}  // namespace

bool has_aggregate(const Nodes& nodes) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (n.group) {
      if (!starts_query(n.children) && has_aggregate(n.children)) return true;
      continue;
    }
    // A name after a dot is a qualified call such as pkg.SUM(...), not the built-in aggregate.
    bool call = i + 1 < nodes.size() && nodes[i + 1].group && !(i > 0 && nodes[i - 1].is_symbol("."));
    bool analytic = i + 2 < nodes.size() && nodes[i + 2].is_word("OVER");
    if (call && !analytic && n.is_kind(TokenKind::Word) && listed(n.token.upper(), kAggregates)) return true;
  }
  return false;
}

void check_grouping(const std::vector<Nodes>& items, const Nodes& group_by) {
  bool grouped = !group_by.empty();
  if (!grouped) {
    bool aggregated = std::any_of(items.begin(), items.end(), [](const Nodes& item) { return has_aggregate(item); });
    if (!aggregated) return;
  }
  Grouping grouping(group_by);
  for (const auto& item : items) {
    // A star item (* or t.*) is refused whenever the grouping rules apply.
    bool star = !item.empty() && item.back().is_symbol("*");
    if (star || !grouping.allows(item)) {
      // Which error is thrown depends only on whether a GROUP BY clause exists.
      if (grouped) throw db::DatabaseError("ORA-00979: not a GROUP BY expression", 979);
      throw db::DatabaseError("ORA-00937: not a single-group group function", 937);
    }
  }
}

}  // namespace varonte::sandbox
