/*
 * Rewrites Oracle (+) outer-join predicates as LEFT JOIN clauses. split_conjuncts breaks a
 * condition into its top-level AND terms. join_outer_tables keeps unmarked terms for WHERE and
 * gives each marked term to the one FROM item its (+) points at, which becomes optional. It then
 * writes the other items separated by commas, followed by one LEFT JOIN ... ON for each optional
 * item once every alias named in its conditions has been written.
 */
#include "sandbox/outer_join.h"

#include <algorithm>
#include <set>

#include "db/driver.h"

namespace varonte::sandbox {
namespace {

// Aliases named as qualifiers ("alias.column") anywhere in the nodes.
void qualifiers(const Nodes& nodes, std::set<std::string>& out) {
  // Recurses into groups. Only a name that is followed by "." and not preceded by one counts, so
  // in "s.t.c" only s is taken.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].group) {
      qualifiers(nodes[i].children, out);
      continue;
    }
    bool after_dot = i > 0 && nodes[i - 1].is_symbol(".");
    if (!after_dot && nodes[i].is_name() && i + 1 < nodes.size() && nodes[i + 1].is_symbol("."))
      out.insert(nodes[i].name());
  }
}

// The alias owning the column marked by the (+) at `marker`.
std::string marked_alias(const Nodes& nodes, std::size_t marker, const std::vector<FromItem>& items) {
  // "a.col(+)" gives a. A bare "col(+)" gives the first FROM item whose table has that column, or
  // ORA-00904; anything else gives ORA-00936.
  if (marker >= 3 && nodes[marker - 2].is_symbol(".") && nodes[marker - 3].is_name())
    return nodes[marker - 3].name();
  if (marker >= 1 && nodes[marker - 1].is_name()) {
    std::string column = nodes[marker - 1].name();
    for (const auto& item : items)
      if (item.table && item.table->column(column)) return item.alias;
    throw db::DatabaseError("ORA-00904: \"" + column + "\": invalid identifier", 904);
  }
  throw db::DatabaseError("ORA-00936: missing expression", 936);
}

}  // namespace

bool has_outer_join_marker(const Nodes& nodes) {
  for (const auto& n : nodes)
    if (n.is_symbol("(+)") || (n.group && has_outer_join_marker(n.children))) return true;
  return false;
}

// Only top-level nodes are seen, so ANDs inside parentheses stay in their term. An AND after
// BETWEEN is kept, so "a BETWEEN 1 AND 2 AND b = 3" gives two terms.
std::vector<Nodes> split_conjuncts(const Nodes& condition) {
  std::vector<Nodes> terms(1);
  int pending_between = 0;
  for (const auto& n : condition) {
    if (n.is_word("BETWEEN")) ++pending_between;
    if (n.is_word("AND")) {
      if (pending_between > 0) {
        --pending_between;
      } else {
        terms.emplace_back();
        continue;
      }
    }
    terms.back().push_back(n);
  }
  return terms;
}

JoinedFrom join_outer_tables(const std::vector<FromItem>& items, const std::vector<Nodes>& conjuncts) {
  std::vector<std::vector<Nodes>> conditions(items.size());  // ON terms per optional item
  // Other FROM aliases named in an item's ON terms; they must be placed before that item.
  std::vector<std::set<std::string>> needs(items.size());
  std::vector<bool> optional(items.size(), false);
  JoinedFrom out;
  auto index_of = [&](const std::string& alias) {
    for (std::size_t k = 0; k < items.size(); ++k)
      if (items[k].alias == alias) return k;
    throw db::DatabaseError("ORA-00904: \"" + alias + "\": invalid identifier", 904);
  };
  for (const auto& term : conjuncts) {
    if (!has_outer_join_marker(term)) {
      out.where.push_back(term);
      continue;
    }
    std::set<std::string> marked;
    Nodes cleaned;
    for (std::size_t i = 0; i < term.size(); ++i) {
      // The (+) nodes are removed, so cleaned is the plain ON condition.
      if (term[i].is_symbol("(+)")) marked.insert(marked_alias(term, i, items));
      else cleaned.push_back(term[i]);
    }
    // A (+) found only inside parentheses is never seen by the loop above, so marked stays empty.
    if (marked.empty())
      throw db::DatabaseError("ORA-01416: two tables cannot be outer-joined to each other", 1416);
    // The set merges repeats, so marking the same alias twice is allowed.
    if (marked.size() > 1)
      throw db::DatabaseError("ORA-01468: a predicate may reference only one outer-joined table", 1468);
    std::size_t k = index_of(*marked.begin());
    optional[k] = true;
    conditions[k].push_back(cleaned);
    std::set<std::string> named;
    qualifiers(cleaned, named);
    // Qualifiers that are not FROM aliases are ignored.
    for (const auto& alias : named)
      if (alias != items[k].alias) {
        for (const auto& item : items)
          if (item.alias == alias) needs[k].insert(alias);
      }
  }

  std::set<std::string> placed;
  // Non-optional items keep their FROM order and are joined by commas.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (optional[k]) continue;
    if (!out.from.empty()) out.from.push_back(symbol_node(","));
    append(out.from, items[k].nodes);
    placed.insert(items[k].alias);
  }
  // Each round places the first optional item in FROM order whose needs are all placed. FROM a, b,
  // c with b.x(+) = a.x and c.y(+) = b.y gives "a LEFT JOIN b ON (...) LEFT JOIN c ON (...)".
  for (std::size_t remaining = std::count(optional.begin(), optional.end(), true); remaining > 0; --remaining) {
    std::size_t next = items.size();
    for (std::size_t k = 0; k < items.size() && next == items.size(); ++k) {
      if (!optional[k] || placed.count(items[k].alias)) continue;
      bool ready = true;
      for (const auto& alias : needs[k]) ready = ready && placed.count(alias);
      if (ready) next = k;
    }
    // No item is ready, for example when two optional items need each other.
    if (next == items.size())
      throw db::DatabaseError("ORA-01416: two tables cannot be outer-joined to each other", 1416);
    // Every item is optional, so nothing is placed for the first LEFT JOIN to attach to.
    if (out.from.empty()) throw db::DatabaseError("ORA-01417: a table may be outer joined to at most one other table", 1417);
    out.from.push_back(word_node("LEFT"));
    out.from.push_back(word_node("JOIN"));
    append(out.from, items[next].nodes);
    out.from.push_back(word_node("ON"));
    for (std::size_t c = 0; c < conditions[next].size(); ++c) {
      if (c) out.from.push_back(word_node("AND"));
      // Each term is wrapped in parentheses, so an OR inside it cannot bind to the AND between
      // terms.
      out.from.push_back(group_node(conditions[next][c]));
    }
    placed.insert(items[next].alias);
  }
  return out;
}

}  // namespace varonte::sandbox
