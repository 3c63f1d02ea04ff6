/*
 * Rewrites one Oracle SQL statement, parsed into a tree of nodes, into SQL that the SQLite engine
 * runs with the sandbox's ORA_ functions. translate tokenizes, builds the tree, resets the
 * per-statement state (binds list, common table names, scopes, sequences drawn) and dispatches
 * through statement to query, insert, update or remove. These cut the statement into clauses and
 * pass each expression to expression, which recurses into groups and subqueries and ends with
 * concatenations and oracle_operators. Scopes pushed by ScopeGuard let column_type see the tables
 * of enclosing blocks. Each refusal throws db::DatabaseError carrying an Oracle error text and its
 * code.
 */
#include "sandbox/translator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <stdexcept>

#include "db/driver.h"
#include "db/names.h"
#include "sandbox/column_rules.h"
#include "sandbox/grouping.h"
#include "sandbox/oracle_text.h"
#include "sandbox/outer_join.h"
#include "sandbox/result_set.h"

namespace varonte::sandbox {
namespace {

// Every refusal goes through here, so callers always get a DatabaseError carrying the ORA text and
// its number.
[[noreturn]] void fail(const std::string& text, int code) { throw db::DatabaseError(text, code); }

[[noreturn]] void table_missing() { fail("ORA-00942: table or view does not exist", 942); }

// Oracle functions whose result is text or a date whatever their arguments.
constexpr std::array<std::string_view, 18> kTextFunctions = {
    "TO_CHAR", "LPAD",    "RPAD",      "SUBSTR",        "UPPER",          "LOWER",         "TRIM",
    "LTRIM",   "RTRIM",   "REPLACE",   "CONCAT",        "CHR",            "INITCAP",       "SYS_CONTEXT",
    "LISTAGG", "TRANSLATE", "REGEXP_SUBSTR", "REGEXP_REPLACE"};
// SYSDATE and the other clock words are in this list because value_class_of also accepts them
// bare, without an argument group.
constexpr std::array<std::string_view, 10> kDateFunctions = {"TO_DATE",      "ADD_MONTHS",   "LAST_DAY",
                                                             "NEXT_DAY",     "SYSDATE",      "SYSTIMESTAMP",
                                                             "CURRENT_DATE", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP",
                                                             "TO_TIMESTAMP"};

// Functions of the SQLite engine underneath that Oracle does not have: refused as Oracle would,
// never answered with the engine's own result.
constexpr std::array<std::string_view, 31> kEngineOnlyFunctions = {
    "IFNULL",   "IIF",       "TOTAL",       "GROUP_CONCAT", "PRINTF",      "FORMAT",       "JULIANDAY",  "STRFTIME",
    "DATETIME", "TIME",      "DATE",        "UNIXEPOCH",    "RANDOM",      "RANDOMBLOB",   "ZEROBLOB",   "HEX",
    "UNHEX",    "QUOTE",     "TYPEOF",      "UNICODE",      "CHAR",        "LIKELIHOOD",   "LIKELY",     "UNLIKELY",
    "GLOB",     "CHANGES",   "TOTAL_CHANGES", "LAST_INSERT_ROWID", "SQLITE_VERSION", "SUBSTRING", "OCTET_LENGTH"};

// Works on any container of string_view. Words are compared exactly as given, so callers pass
// upper-case text.
bool in(std::string_view word, auto const& list) { return std::find(list.begin(), list.end(), word) != list.end(); }

// Only the first node is tested; a parenthesised query is checked through its group's children by
// the callers.
bool starts_query(const Nodes& nodes) { return !nodes.empty() && (nodes[0].is_word("SELECT") || nodes[0].is_word("WITH")); }

// Words that stand where an expression may start but cannot end one.
bool ends_expression(const Node& n) {
  // Returns true when the node can be the last node of an operand. That covers a group, a literal,
  // a bind, a quoted name, one of the listed keywords, or any unreserved word. Callers use it to
  // tell whether a word stands between two operands.
  if (n.group) return true;
  switch (n.token.kind) {
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Bind:
    case TokenKind::QuotedIdentifier:
      return true;
    case TokenKind::Word:
      for (const char* value : {"END", "NULL", "USER", "SYSDATE", "ROWNUM", "LEVEL"})
        if (n.is_word(value)) return true;
      return !is_reserved(n.token.upper());
    default:
      // A symbol ends an operand only when it is a positional marker starting with '?', the form
      // bind_marker produces.
      return n.token.text.front() == '?';
  }
}

// Operators of the SQLite engine underneath that Oracle does not have (`5 % 3`, `~1`, `a & b`,
// `a | b`, `x IS 1`, `a GLOB b`...): refused with Oracle's error for them, never evaluated.
void refuse_engine_operator(const Nodes& nodes, std::size_t i) {
  // Called for every symbol, and for every word that does not follow a dot.
  const Node& n = nodes[i];
  for (const char* symbol : {"%", "~", "&", "|"})
    if (n.is_symbol(symbol)) fail("ORA-00911: invalid character", 911);
  if (n.is_word("IS")) {
    // IS must be followed by NULL or NOT NULL. x IS 1 or x IS NOT 1 fails with ORA-00908 instead
    // of reaching the engine's IS comparison.
    std::size_t k = i + 1 < nodes.size() && nodes[i + 1].is_word("NOT") ? i + 2 : i + 1;
    if (k >= nodes.size() || !nodes[k].is_word("NULL")) fail("ORA-00908: missing NULL keyword", 908);
  }
  // GLOB, REGEXP and MATCH are refused only between two operands, so a column or alias with one of
  // those names elsewhere passes.
  bool between_operands = i > 0 && ends_expression(nodes[i - 1]) && i + 1 < nodes.size() && ends_expression(nodes[i + 1]);
  if ((n.is_word("GLOB") || n.is_word("REGEXP") || n.is_word("MATCH")) && between_operands)
    fail("ORA-00920: invalid relational operator", 920);
}

// The dotted name starting at i: name ("." name)*.
std::vector<std::string> chain_at(const Nodes& nodes, std::size_t i, std::size_t& end) {
  // end is left one past the last name. A dot followed by anything but a name ends the chain, so
  // for a.* only a is taken.
  std::vector<std::string> parts{nodes[i].name()};
  end = i + 1;
  while (end + 1 < nodes.size() && nodes[end].is_symbol(".") &&
         (nodes[end + 1].is_kind(TokenKind::Word) || nodes[end + 1].is_kind(TokenKind::QuotedIdentifier))) {
    parts.push_back(nodes[end + 1].name());
    end += 2;
  }
  return parts;
}

// Joins with dots: the parts PKG and F give PKG.F, the key looked up in packages_.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ".") + p;
  return out;
}

// Start of the operand of `||` that ends just before `end`.
std::size_t operand_start(const Nodes& nodes, std::size_t end) {
  // Walks back from the node before `||`. A CASE ... END is taken whole by counting nested END and
  // CASE words, and reaching the start returns 0. For T . COL || x the operand starts at T.
  std::size_t i = end - 1;
  if (nodes[i].is_word("END")) {
    for (int depth = 0;; --i) {
      if (nodes[i].is_word("END")) ++depth;
      if (nodes[i].is_word("CASE") && --depth == 0) return i;
      if (i == 0) return 0;
    }
  }
  // A group after an unreserved word is a call, so the operand takes in the function name:
  // UPPER(a) || b starts at UPPER. A dotted chain is then followed back to its first name.
  if (nodes[i].group && i > 0 && nodes[i - 1].is_kind(TokenKind::Word) && !is_reserved(nodes[i - 1].token.upper())) --i;
  while (i >= 2 && nodes[i - 1].is_symbol(".")) i -= 2;
  return i;
}

// End (one past) of the operand of `||` that starts at `start`.
std::size_t operand_end(const Nodes& nodes, std::size_t start) {
  std::size_t i = start;
  // A leading sign belongs to the operand: a || -1 takes -1.
  if (i < nodes.size() && (nodes[i].is_symbol("-") || nodes[i].is_symbol("+"))) ++i;
  if (i >= nodes.size()) fail("ORA-00936: missing expression", 936);
  if (nodes[i].is_word("CASE")) {
    // A CASE runs to its matching END; a CASE without one fails with ORA-00905.
    for (int depth = 0; i < nodes.size(); ++i) {
      if (nodes[i].is_word("CASE")) ++depth;
      if (nodes[i].is_word("END") && --depth == 0) return i + 1;
    }
    fail("ORA-00905: missing keyword", 905);
  }
  // Any other operand is one node, plus any .name pairs, plus an argument group when the last node
  // is a word: t.col, f(x) and pkg.f(x) are each one operand.
  ++i;
  while (i + 1 < nodes.size() && nodes[i].is_symbol(".")) i += 2;
  if (i < nodes.size() && nodes[i].group && nodes[i - 1].is_kind(TokenKind::Word)) ++i;
  return i;
}

// Replaces "alias.x" qualifiers by "storage.x" (UPDATE and DELETE cannot alias their table in
// every place SQLite runs them).
void requalify(Nodes& nodes, const std::string& alias, const std::string& storage) {
  // Recurses into every group, subqueries included.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].group) {
      requalify(nodes[i].children, alias, storage);
      continue;
    }
    // Only a name that heads a chain and is followed by a dot is replaced. E.SAL becomes
    // storage.SAL, while a bare column named like the alias, or x.E, stays as written.
    bool after_dot = i > 0 && nodes[i - 1].is_symbol(".");
    if (!after_dot && nodes[i].is_name() && nodes[i].name() == alias && i + 1 < nodes.size() &&
        nodes[i + 1].is_symbol("."))
      nodes[i] = word_node(storage);
  }
}

// Classifies a select item by its shape alone. Any || makes it text, as does a lone string literal
// or a call of a listed text function. A date function, called or bare, makes it a date, and so
// does TRUNC or ROUND whose first argument starts with SYSDATE or a date function. Everything else
// is Unknown.
ValueClass value_class_of(const Nodes& expr) {
  for (const auto& n : expr)
    if (n.is_symbol("||")) return ValueClass::Text;
  if (expr.size() == 1 && expr[0].is_kind(TokenKind::String)) return ValueClass::Text;
  if (expr.empty() || !expr[0].is_kind(TokenKind::Word)) return ValueClass::Unknown;
  std::string head = expr[0].token.upper();
  // A call is exactly a name and one group: TO_CHAR(x) is a call, TO_CHAR(x) + 1 is not.
  bool call = expr.size() == 2 && expr[1].group;
  if (call && in(head, kTextFunctions)) return ValueClass::Text;
  if ((call || expr.size() == 1) && in(head, kDateFunctions)) return ValueClass::Date;
  if (call && (head == "TRUNC" || head == "ROUND") && !expr[1].children.empty() && expr[1].children[0].is_kind(TokenKind::Word) &&
      (expr[1].children[0].is_word("SYSDATE") || in(expr[1].children[0].token.upper(), kDateFunctions)))
    return ValueClass::Date;
  return ValueClass::Unknown;
}

// Number of nodes of a select item before its alias.
std::size_t expression_length(const Nodes& item) {
  // An item has an alias when its last node is a name not after a dot and the node before it ends
  // an expression or is AS. SAL * 12 ANNUAL gives 3 of 4 nodes, SAL AS S gives 1 of 3, and T.SAL
  // keeps all 3.
  std::size_t n = item.size();
  bool aliased = n >= 2 && item[n - 1].is_name() && !item[n - 2].is_symbol(".") &&
                 (ends_expression(item[n - 2]) || item[n - 2].is_word("AS"));
  if (!aliased) return n;
  return item[n - 2].is_word("AS") ? n - 2 : n - 1;
}

// A query whose select list is one item that is not "*": what a scalar subquery must be.
bool single_column(const Nodes& query) {
  // The select list runs from SELECT to FROM, or to the end when there is no FROM. A leading
  // DISTINCT, UNIQUE or ALL is dropped before splitting at commas.
  std::size_t select = find_word(query, "SELECT");
  if (select == std::string::npos) return false;
  std::size_t from = find_word(query, "FROM", select);
  Nodes items(query.begin() + static_cast<std::ptrdiff_t>(select) + 1,
              from == std::string::npos ? query.end() : query.begin() + static_cast<std::ptrdiff_t>(from));
  if (!items.empty() && (items[0].is_word("DISTINCT") || items[0].is_word("UNIQUE") || items[0].is_word("ALL")))
    items.erase(items.begin());
  auto list = split_at_symbol(items, ",");
  // A single item ending in * (t.* or *) does not count, as it can give many columns.
  return list.size() == 1 && !list[0].empty() && !list[0].back().is_symbol("*");
}

// A scalar subquery gives its only row's value, NULL without rows and ORA-01427 with several:
// (WITH "ORA_ROWS"("V") AS (<query>) SELECT ORA_SCALAR("V") FROM "ORA_ROWS").
Nodes single_row(Nodes translated_query) {
  // The translated query is named ORA_ROWS with one column V, so whatever the query names its
  // item, ORA_SCALAR reads it as V.
  return {word_node("WITH"), quoted_identifier_node("ORA_ROWS"), group_node({quoted_identifier_node("V")}),
          word_node("AS"), group_node(std::move(translated_query)), word_node("SELECT"), word_node("ORA_SCALAR"),
          group_node({quoted_identifier_node("V")}), word_node("FROM"), quoted_identifier_node("ORA_ROWS")};
}

// Takes a DML statement's RETURNING list off its end (the list is empty without one).
Nodes take_returning(Nodes& statement) {
  // RETURNING takes everything after it, so it must be the last clause. RETURNING with nothing
  // after it fails with ORA-00936.
  std::size_t at = find_word(statement, "RETURNING");
  if (at == std::string::npos) return {};
  Nodes items(statement.begin() + static_cast<std::ptrdiff_t>(at) + 1, statement.end());
  statement.resize(at);
  if (items.empty()) fail("ORA-00936: missing expression", 936);
  return items;
}

// Whether the group at i is the operand of IN, EXISTS, ANY, SOME or ALL (a set of rows).
bool takes_rows(const Nodes& nodes, std::size_t i) {
  // expression uses this to leave a row-set subquery as a plain query instead of wrapping it in
  // single_row.
  if (i == 0) return false;
  for (const char* word : {"IN", "EXISTS", "ANY", "SOME", "ALL"})
    if (nodes[i - 1].is_word(word)) return true;
  return false;
}

}  // namespace

// Holds the FROM items of one SELECT block as table_factor records them. select_block reads them
// for ROWNUM limits and (+) joins.
struct Translator::Scope {
  std::vector<FromItem> items;
};

// The tables of one statement block, seen by the expressions translated while it lives.
class Translator::ScopeGuard {
 public:
  // Pushes an empty table list on construction and pops it on destruction. scopes_ therefore nests
  // with the C++ scopes of select_block, insert, update and remove, even when a refusal throws.
  explicit ScopeGuard(std::vector<std::vector<NamedTable>>& scopes) : scopes_(scopes) { scopes_.emplace_back(); }
  ~ScopeGuard() { scopes_.pop_back(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  std::vector<std::vector<NamedTable>>& scopes_;
};

// Searches the innermost scope first, so a column of the current block hides one of an enclosing
// block. A three-node operand (alias . column) tries only the table with that alias. The first
// table having the column decides, and a column type outside the listed ones gives Unknown.
KnownType Translator::column_type(const Nodes& operand) const {
  std::string column = operand.back().name();
  std::string qualifier = operand.size() == 3 ? operand[0].name() : std::string();
  for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
    for (const auto& named : *scope) {
      if (!qualifier.empty() && named.alias != qualifier) continue;
      const ColumnDef* def = named.table->column(column);
      if (!def) continue;
      switch (column_info_of_type(column, def->type).type) {
        case db::ColumnType::DateTime: return KnownType::Date;
        case db::ColumnType::Integer:
        case db::ColumnType::Decimal:
        case db::ColumnType::Float: return KnownType::Number;
        case db::ColumnType::String:
        case db::ColumnType::Memo: return KnownType::Text;
        default: return KnownType::Unknown;
      }
    }
  }
  return KnownType::Unknown;
}

// Numbers binds by first appearance of their name: :A, :B, :A gives ?1, ?2, ?1, so a name used
// twice shares one parameter. A null binds_ means binds are not allowed in this context.
std::string Translator::bind_marker(const std::string& name) {
  if (!binds_) fail("ORA-01027: bind variables not allowed for data definition operations", 1027);
  auto found = std::find(binds_->begin(), binds_->end(), name);
  // The index is taken before push_back, so a new name gets the list's old size, which is its
  // position after insertion.
  std::size_t index = found - binds_->begin();
  if (found == binds_->end()) binds_->push_back(name);
  // The marker is the positional form ?N, which ends_expression recognises by its leading '?'.
  return "?" + std::to_string(index + 1);
}

Translation Translator::translate(std::string_view oracle_sql) {
  Nodes nodes;
  try {
    nodes = build_tree(tokenize(oracle_sql));
  } catch (const std::invalid_argument& e) {
    std::string text = e.what();
    // An error text already in Oracle form keeps its number, read from the five characters after
    // ORA-: 00942 gives 942. Any other tokenizer failure is reported as an unterminated string.
    if (text.rfind("ORA-", 0) == 0) fail(text, std::stoi(text.substr(4, 5)));
    fail("ORA-01756: quoted string not properly terminated", 1756);
  }
  while (!nodes.empty() && nodes.back().is_symbol(";")) nodes.pop_back();
  // One statement only: text after a ';' is never run.
  for (const auto& n : nodes)
    if (n.is_symbol(";")) fail("ORA-00911: invalid character", 911);
  Translation out;
  binds_ = &out.binds;
  // The Translator is reused, so per-statement state is cleared before each translation. Each
  // statement therefore draws each sequence's NEXTVAL afresh.
  common_tables_.clear();
  scopes_.clear();
  drawn_sequences_.clear();
  calls_session_ = false;
  draws_sequence_ = false;
  // bind_marker fills out.binds through binds_ while the statement is translated. Only the
  // top-level statement names its select items.
  out.sql = render(statement(std::move(nodes), out, true));
  out.calls_session = calls_session_;
  out.draws_sequence = draws_sequence_;
  binds_ = nullptr;
  return out;
}

Nodes Translator::statement(Nodes nodes, Translation& out, bool name_columns) {
  if (nodes.empty()) fail("ORA-00900: invalid SQL statement", 900);
  // A parenthesised statement that holds a query is also a query.
  if (starts_query(nodes) || (nodes[0].group && starts_query(nodes[0].children))) {
    out.kind = StatementKind::Query;
    return query(nodes, name_columns ? &out : nullptr, true);
  }
  if (nodes[0].is_word("INSERT")) return insert(nodes, out);
  if (nodes[0].is_word("UPDATE")) return update(nodes, out);
  if (nodes[0].is_word("DELETE")) return remove(nodes, out);
  fail("ORA-00900: invalid SQL statement", 900);
}

// Translates one statement of a trigger body. :NEW and :OLD become NEW and OLD, and any other bind
// collects in a throwaway list and is refused with ORA-04076. Select items are not named.
std::string Translator::translate_trigger_statement(const Nodes& statement_nodes) {
  in_trigger_ = true;
  drawn_sequences_.clear();
  Translation out;
  std::vector<std::string> no_binds;
  binds_ = &no_binds;
  Nodes nodes = statement(statement_nodes, out, false);
  binds_ = nullptr;
  in_trigger_ = false;
  if (!no_binds.empty()) fail("ORA-04076: invalid NEW or OLD specification", 4076);
  return render(nodes);
}

// Translates a lone expression with no bind list. Any bind fails with ORA-01027, unless in_trigger
// is set and the bind is named NEW or OLD.
std::string Translator::translate_expression(const Nodes& nodes, bool in_trigger) {
  binds_ = nullptr;
  in_trigger_ = in_trigger;
  std::string out = render(expression(nodes));
  in_trigger_ = false;
  return out;
}

// ---- queries ---------------------------------------------------------------------------------

Nodes Translator::query(const Nodes& nodes, Translation* naming, bool limit_allowed_at_end) {
  std::size_t start = 0;
  Nodes out;
  // The WITH prefix is copied node by node, except that each parenthesised query in it is
  // translated. Each name followed by AS is recorded so that table_factor takes it as a common
  // table, not a catalog table.
  if (!nodes.empty() && nodes[0].is_word("WITH")) {
    std::size_t select = find_word(nodes, "SELECT");
    // A WITH with no SELECT after it fails with ORA-00928.
    if (select == std::string::npos) fail("ORA-00928: missing SELECT keyword", 928);
    out.push_back(nodes[0]);
    for (std::size_t i = 1; i < select; ++i) {
      if (nodes[i].group && starts_query(nodes[i].children)) {
        out.push_back(group_node(query(nodes[i].children, nullptr, true)));
      } else {
        if (nodes[i].is_name() && i + 1 < select && nodes[i + 1].is_word("AS")) common_tables_.push_back(nodes[i].name());
        out.push_back(nodes[i]);
      }
    }
    start = select;
  }
  // Members of UNION / UNION ALL / INTERSECT / MINUS.
  std::vector<Nodes> members(1);
  // Compound operators split the query into members at this level; operators[m-1] stands between
  // members m-1 and m.
  std::vector<Nodes> operators;
  for (std::size_t i = start; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (n.is_word("UNION") || n.is_word("MINUS") || n.is_word("INTERSECT") || n.is_word("EXCEPT")) {
      // MINUS becomes EXCEPT, and a following ALL stays with its operator.
      Nodes op{n.is_word("MINUS") ? word_node("EXCEPT") : n};
      if (i + 1 < nodes.size() && nodes[i + 1].is_word("ALL")) op.push_back(nodes[++i]);
      operators.push_back(op);
      members.emplace_back();
      continue;
    }
    members.back().push_back(n);
  }
  for (std::size_t m = 0; m < members.size(); ++m) {
    if (m) append(out, operators[m - 1]);
    const Nodes& member = members[m];
    bool last = m + 1 == members.size();
    if (member.size() == 1 && member[0].group) {
      // A parenthesised member: SQLite takes compound members without parentheses.
      Nodes inner = query(member[0].children, m == 0 ? naming : nullptr, false);
      // Inside a compound, the translated member is read as SELECT * FROM (member). On its own it
      // stays a parenthesised query.
      if (members.size() > 1) {
        out.push_back(word_node("SELECT"));
        out.push_back(symbol_node("*"));
        out.push_back(word_node("FROM"));
        out.push_back(group_node(inner));
      } else {
        out.push_back(group_node(inner));
      }
      continue;
    }
    // Only the first member names the result columns. A ROWNUM limit gets wrapped when its member
    // is not the last, or when the caller allows no LIMIT at the end.
    append(out, select_block(member, m == 0 ? naming : nullptr, !(last && limit_allowed_at_end)));
  }
  return out;
}

Nodes Translator::select_block(const Nodes& nodes, Translation* naming, bool wrap_limit) {
  // A block that does not begin with SELECT fails with ORA-00928.
  if (nodes.empty() || !nodes[0].is_word("SELECT")) fail("ORA-00928: missing SELECT keyword", 928);
  // Clause boundaries at this level.
  static constexpr std::array<std::string_view, 7> kClauses = {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "FOR", "CONNECT"};
  std::map<std::string, std::pair<std::size_t, std::size_t>> clauses;  // name -> [begin, end)
  std::string current = "SELECT";
  std::size_t begin = 1;
  // One pass marks the clause boundaries at this level. FOR counts only before UPDATE, GROUP after
  // WITHIN belongs to LISTAGG, and CONNECT is refused. Each range excludes its keyword and the BY
  // of GROUP BY or ORDER BY. For SELECT A FROM T WHERE X ORDER BY A: SELECT is [1,2), FROM [3,4),
  // WHERE [5,6), ORDER [8,9).
  for (std::size_t i = 1; i <= nodes.size(); ++i) {
    bool boundary = i == nodes.size();
    if (!boundary && nodes[i].is_kind(TokenKind::Word) && in(nodes[i].token.upper(), kClauses)) {
      std::string word = nodes[i].token.upper();
      boundary = word != "FOR" || (i + 1 < nodes.size() && nodes[i + 1].is_word("UPDATE"));
      if (word == "GROUP" && nodes[i - 1].is_word("WITHIN")) boundary = false;  // LISTAGG(...) WITHIN GROUP (...)
      if (word == "CONNECT") fail("ORA-00900: invalid SQL statement (CONNECT BY is not supported)", 900);
    }
    if (!boundary) continue;
    clauses[current] = {begin, i};
    if (i == nodes.size()) break;
    current = nodes[i].token.upper();
    begin = i + 1;
    if ((current == "GROUP" || current == "ORDER") && begin < nodes.size() && nodes[begin].is_word("BY")) ++begin;
  }
  auto part = [&](const std::string& name) {
    auto found = clauses.find(name);
    if (found == clauses.end()) return Nodes{};
    return Nodes(nodes.begin() + found->second.first, nodes.begin() + found->second.second);
  };

  Scope scope;
  // The guard opens this block's scope before FROM is translated. table_factor registers the
  // block's tables there, and every expression below sees them until select_block returns.
  ScopeGuard names(scopes_);
  Nodes from = clauses.count("FROM") ? from_clause(part("FROM"), scope) : Nodes{};

  // WHERE: ROWNUM limits and (+) joins are taken out, the rest is translated.
  std::string limit;
  std::vector<Nodes> conditions;
  bool outer = false;
  // WHERE is split into its AND terms. A ROWNUM term becomes the block's limit, with a later one
  // replacing an earlier one, and every other term is translated on its own.
  if (clauses.count("WHERE")) {
    for (auto& term : split_conjuncts(part("WHERE"))) {
      if (auto rows = rownum_limit(term)) {
        limit = *rows;
        continue;
      }
      outer = outer || has_outer_join_marker(term);
      conditions.push_back(expression(term));
    }
  }
  // from_clause clears every alias when an explicit JOIN appears, so an empty alias here means (+)
  // was mixed with JOIN syntax. Otherwise join_outer_tables rebuilds FROM and WHERE from the comma
  // join.
  if (outer) {
    for (const auto& item : scope.items)
      if (item.alias.empty()) fail("ORA-00900: invalid SQL statement ((+) with an explicit JOIN)", 900);
    JoinedFrom joined = join_outer_tables(scope.items, conditions);
    from = joined.from;
    conditions = joined.where;
  }

  Nodes out{nodes[0]};
  Nodes items = part("SELECT");
  // UNIQUE is written as DISTINCT.
  if (!items.empty() && items[0].is_word("UNIQUE")) items[0] = word_node("DISTINCT");
  bool distinct = !items.empty() && items[0].is_word("DISTINCT");
  if (!items.empty() && (items[0].is_word("DISTINCT") || items[0].is_word("ALL"))) {
    out.push_back(items[0]);
    items.erase(items.begin());
  }
  auto list = split_at_symbol(items, ",");
  std::vector<Nodes> item_expressions;
  for (const auto& item : list) item_expressions.emplace_back(item.begin(), item.begin() + static_cast<std::ptrdiff_t>(expression_length(item)));
  // check_grouping gets each item without its alias, along with the GROUP BY list.
  check_grouping(item_expressions, part("GROUP"));

  // ROWNUM numbers the rows of FROM and WHERE before grouping, DISTINCT and ORDER BY: the limit
  // goes on them, in a subquery that keeps the table's name for the rest of the block.
  bool aggregated = clauses.count("GROUP") || clauses.count("HAVING") || distinct || has_aggregate(items);
  // -1 from rownum_limit means every row passes, so no LIMIT is written.
  if (limit == "-1") limit.clear();
  if (!limit.empty() && (aggregated || clauses.count("ORDER"))) {
    // With one table and no (+) join, FROM and WHERE move into a limited subquery. SELECT * FROM
    // EMP WHERE ROWNUM <= 5 ORDER BY SAL becomes FROM (SELECT * FROM storage AS "EMP" ORDER BY
    // "EMP".ROWID LIMIT 5) AS "EMP" ORDER BY SAL.
    if (scope.items.size() == 1 && !outer) {
      Nodes inner{word_node("SELECT"), symbol_node("*"), word_node("FROM")};
      append(inner, from);
      for (std::size_t c = 0; c < conditions.size(); ++c) {
        inner.push_back(word_node(c ? "AND" : "WHERE"));
        inner.push_back(group_node(conditions[c]));
      }
      const std::string& alias = scope.items[0].alias;
      const TableDef* table = scope.items[0].table;
      if (table && !table->view)  // the rows as the table holds them, as Oracle reads a heap table
        append(inner, {word_node("ORDER"), word_node("BY"), quoted_identifier_node(alias), symbol_node("."), word_node("ROWID")});
      append(inner, {word_node("LIMIT"), word_node(limit)});
      from = {group_node(std::move(inner))};
      // The alias is restated outside the subquery so the select list and later clauses can still
      // qualify columns with it. An empty alias, or the "?" of a subquery without one, has nothing
      // to restate.
      if (!alias.empty() && alias != "?") append(from, {word_node("AS"), quoted_identifier_node(alias)});
      // The conditions now live inside the subquery and are not repeated outside it.
      conditions.clear();
      limit.clear();
    } else if (aggregated) {
      fail("ORA-00900: invalid SQL statement (ROWNUM with a join and GROUP BY, DISTINCT or an aggregate is not supported "
           "in the sandbox)", 900);
    }
  }
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (k) out.push_back(symbol_node(","));
    append(out, select_item(list[k], naming));
  }
  if (!from.empty()) {
    out.push_back(word_node("FROM"));
    append(out, from);
  }
  if (!conditions.empty()) {
    out.push_back(word_node("WHERE"));
    for (std::size_t c = 0; c < conditions.size(); ++c) {
      if (c) out.push_back(word_node("AND"));
      out.push_back(group_node(conditions[c]));
    }
  }
  // After WHERE, only GROUP BY, HAVING and ORDER BY are copied; a FOR UPDATE clause does not
  // appear in the output.
  for (const char* clause : {"GROUP", "HAVING", "ORDER"}) {
    if (!clauses.count(clause)) continue;
    out.push_back(word_node(clause));
    if (std::string(clause) != "HAVING") out.push_back(word_node("BY"));
    append(out, std::string(clause) == "ORDER" ? order_items(part(clause)) : expression(part(clause)));
  }
  if (!limit.empty()) {
    out.push_back(word_node("LIMIT"));
    out.push_back(word_node(limit));
    // The block's LIMIT is wrapped in SELECT * FROM (...) when it cannot end the query. SQLite
    // takes LIMIT only at the end of a compound.
    if (wrap_limit) {
      Nodes wrapped{word_node("SELECT"), symbol_node("*"), word_node("FROM"), group_node(out)};
      return wrapped;
    }
  }
  return out;
}

// `ROWNUM op n` or `n op ROWNUM` with a number or bind n: the LIMIT that gives the rows Oracle
// numbers. ROWNUM counts the rows that passed, so a condition the first row fails (ROWNUM > 1,
// ROWNUM = 2) passes none, and one every row meets (ROWNUM > 0) all: -1, no limit. Another
// condition is not a ROWNUM limit: nullopt.
std::optional<std::string> Translator::rownum_limit(const Nodes& term) {
  // Only a three-node term qualifies: ROWNUM, a comparison symbol, and a number or bind. ROWNUM <=
  // 10 + 1 and the like are left to expression.
  if (term.size() != 3 || !term[1].is_kind(TokenKind::Symbol)) return std::nullopt;
  bool rownum_first = term[0].is_word("ROWNUM");
  if (!rownum_first && !term[2].is_word("ROWNUM")) return std::nullopt;
  const Node& bound = rownum_first ? term[2] : term[0];
  if (!bound.is_kind(TokenKind::Number) && !bound.is_kind(TokenKind::Bind)) return std::nullopt;
  std::string op = term[1].token.text;
  if (op == "!=" || op == "^=") op = "<>";
  // With ROWNUM on the right, the operator is mirrored so the rest reads ROWNUM op n: 5 > ROWNUM
  // becomes ROWNUM < 5.
  if (!rownum_first) {
    static const std::map<std::string, std::string> kMirrored = {{"<", ">"}, {">", "<"}, {"<=", ">="}, {">=", "<="}};
    if (auto found = kMirrored.find(op); found != kMirrored.end()) op = found->second;
  }
  // A bind enters the LIMIT as its positional marker, so the engine works the count out from the
  // expression in rows.
  std::string n = bound.is_kind(TokenKind::Bind) ? bind_marker(db::upper_name(bound.token.bind_name())) : bound.token.text;
  std::string rows;
  // Worked counts: <= 3.7 gives 3 rows, and < 3.2 gives 3 (CEIL 4, less 1). = 1 gives 1 row and =
  // 2 none. > 0 means no limit, > 1 none. <> 5 gives 4 rows, <> 1 none, and <> 2.5 no limit.
  if (op == "<=") rows = "MAX(FLOOR(" + n + "), 0)";
  else if (op == "<") rows = "MAX(CEIL(" + n + ") - 1, 0)";
  else if (op == "=") rows = "CASE WHEN " + n + " = 1 THEN 1 ELSE 0 END";
  else if (op == ">") rows = "CASE WHEN " + n + " < 1 THEN -1 ELSE 0 END";
  else if (op == ">=") rows = "CASE WHEN " + n + " <= 1 THEN -1 ELSE 0 END";
  else if (op == "<>") rows = "CASE WHEN " + n + " = 1 THEN 0 WHEN " + n + " < 1 OR " + n + " <> FLOOR(" + n + ") THEN -1 ELSE " + n + " - 1 END";
  else return std::nullopt;
  if (bound.is_kind(TokenKind::Number)) {  // a constant: worked out here, so that the engine sees a plain LIMIT
    // std::stod reads the literal's text. The count is truncated to an integer string, so 3.0 is
    // written as 3.
    double value = std::stod(n);
    double count = op == "<=" ? std::max(std::floor(value), 0.0)
                   : op == "<" ? std::max(std::ceil(value) - 1, 0.0)
                   : op == "=" ? (value == 1 ? 1 : 0)
                   : op == ">" ? (value < 1 ? -1 : 0)
                   : op == ">=" ? (value <= 1 ? -1 : 0)
                   : value == 1 ? 0 : (value < 1 || value != std::floor(value)) ? -1 : value - 1;
    return std::to_string(static_cast<long long>(count));
  }
  // A NULL bind makes these expressions NULL or 0, and COALESCE turns either into 0 rows.
  return "COALESCE(" + rows + ", 0)";
}

// ORDER BY items with Oracle's place for NULLs: last ascending, first descending, unless NULLS
// FIRST or NULLS LAST says otherwise.
Nodes Translator::order_items(const Nodes& nodes) {
  Nodes out;
  auto items = split_at_symbol(nodes, ",");
  for (std::size_t k = 0; k < items.size(); ++k) {
    Nodes item = items[k];
    std::string nulls;
    // NULLS FIRST or NULLS LAST is taken off the end first, then ASC or DESC. Every item is
    // written with an explicit direction and NULLS clause: SAL DESC becomes SAL DESC NULLS FIRST,
    // and SAL becomes SAL ASC NULLS LAST.
    if (item.size() >= 2 && item[item.size() - 2].is_word("NULLS") && (item.back().is_word("FIRST") || item.back().is_word("LAST"))) {
      nulls = item.back().token.upper();
      item.resize(item.size() - 2);
    }
    bool descending = !item.empty() && item.back().is_word("DESC");
    if (!item.empty() && (descending || item.back().is_word("ASC"))) item.pop_back();
    // An item that was only ASC, DESC or NULLS words fails with ORA-00936.
    if (item.empty()) fail("ORA-00936: missing expression", 936);
    if (nulls.empty()) nulls = descending ? "FIRST" : "LAST";
    if (k) out.push_back(symbol_node(","));
    append(out, expression(item));
    append(out, {word_node(descending ? "DESC" : "ASC"), word_node("NULLS"), word_node(nulls)});
  }
  return out;
}

// An analytic function's window: PARTITION BY ... ORDER BY ... [ROWS | RANGE ...].
Nodes Translator::window(const Nodes& nodes) {
  std::size_t order = find_word(nodes, "ORDER");
  // A window without ORDER BY is translated as one expression.
  if (order == std::string::npos || order + 1 >= nodes.size() || !nodes[order + 1].is_word("BY")) return expression(nodes);
  // Taking the smaller of two finds works because a missing word gives npos, the largest size_t. A
  // ROWS or RANGE frame is copied untranslated after the order keys.
  std::size_t frame = std::min(find_word(nodes, "ROWS", order), find_word(nodes, "RANGE", order));
  Nodes out = expression(Nodes(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(order)));
  append(out, {word_node("ORDER"), word_node("BY")});
  auto end = frame == std::string::npos ? nodes.end() : nodes.begin() + static_cast<std::ptrdiff_t>(frame);
  append(out, order_items(Nodes(nodes.begin() + static_cast<std::ptrdiff_t>(order) + 2, end)));
  if (frame != std::string::npos) append(out, Nodes(end, nodes.end()));
  return out;
}

Nodes Translator::select_item(const Nodes& item, Translation* naming) {
  if (item.empty()) fail("ORA-00936: missing expression", 936);
  bool star = item.back().is_symbol("*");
  // Without naming (inner queries, later compound members), an item is translated with its alias
  // as written. A * item is returned untouched.
  if (!naming || star) return star ? item : expression(item);
  Nodes expr(item.begin(), item.begin() + static_cast<std::ptrdiff_t>(expression_length(item)));
  std::string name;
  // The name is the alias when there is one, else the column's own name, else compact_text of the
  // expression. The value class is recorded under that name, so a second item with the same name
  // replaces the first entry.
  if (expr.size() < item.size()) {
    name = item.back().name();
  } else if (expr.back().is_name()) {
    name = expr.back().name();  // a column, bare or qualified
  } else {
    name = compact_text(expr);
  }
  naming->value_classes[name] = value_class_of(expr);
  Nodes out = expression(expr);
  out.push_back(word_node("AS"));
  out.push_back(quoted_identifier_node(name));
  return out;
}

Nodes Translator::from_clause(const Nodes& nodes, Scope& scope) {
  Nodes out;
  auto items = split_at_symbol(nodes, ",");
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k) out.push_back(symbol_node(","));
    const Nodes& item = items[k];
    // A factor, then any number of "[kind] JOIN factor ON cond | USING (cols)".
    std::size_t i = 0;
    Nodes factor;
    // flush translates the factor gathered so far, registering it in scope, whenever a join
    // keyword, ON or USING arrives.
    auto flush = [&](Nodes& target) {
      if (factor.empty()) return;
      append(target, table_factor(factor, scope));
      factor.clear();
    };
    Nodes translated;
    bool explicit_join = false;
    while (i < item.size()) {
      const Node& n = item[i];
      if (n.is_word("JOIN") || n.is_word("LEFT") || n.is_word("RIGHT") || n.is_word("INNER") || n.is_word("CROSS") ||
          n.is_word("FULL") || n.is_word("NATURAL") || n.is_word("OUTER")) {
        flush(translated);
        explicit_join = true;
        translated.push_back(n);
        ++i;
        continue;
      }
      if (n.is_word("ON")) {
        flush(translated);
        translated.push_back(n);
        Nodes condition;
        // The ON condition runs to the next join keyword or the end of the item, and is translated
        // as a whole.
        for (++i; i < item.size() && !(item[i].is_kind(TokenKind::Word) &&
                                       in(item[i].token.upper(), std::array<std::string_view, 7>{
                                                                     "JOIN", "LEFT", "RIGHT", "INNER", "CROSS", "FULL", "NATURAL"}));
             ++i)
          condition.push_back(item[i]);
        append(translated, expression(condition));
        continue;
      }
      if (n.is_word("USING")) {
        flush(translated);
        translated.push_back(n);
        // USING keeps the following group of column names as written.
        translated.push_back(item[i + 1 < item.size() ? ++i : i]);
        ++i;
        continue;
      }
      factor.push_back(n);
      ++i;
    }
    flush(translated);
    if (explicit_join)
      for (auto& entry : scope.items) entry.alias.clear();  // marks the FROM as not a plain comma join
    append(out, translated);
  }
  return out;
}

Nodes Translator::table_factor(const Nodes& nodes, Scope& scope) {
  FromItem item;
  std::size_t end = 0;
  // A parenthesised factor must be a query, and is translated on its own.
  if (nodes[0].group) {
    if (!starts_query(nodes[0].children)) fail("ORA-00903: invalid table name", 903);
    item.nodes.push_back(group_node(query(nodes[0].children, nullptr, true)));
    end = 1;
  } else if (nodes[0].is_kind(TokenKind::Word) || nodes[0].is_kind(TokenKind::QuotedIdentifier)) {
    chain_at(nodes, 0, end);
    Nodes chain(nodes.begin(), nodes.begin() + end);
    // A single name that is DUAL or a WITH name is kept by name, with no catalog lookup and no
    // table for column_type. Anything else resolves through the catalog, is written by its storage
    // name, and takes the table's name as its default alias.
    if (end == 1 && (nodes[0].name() == "DUAL" || std::count(common_tables_.begin(), common_tables_.end(), nodes[0].name()))) {
      item.nodes.push_back(word_node(nodes[0].name()));
      item.alias = nodes[0].name();
    } else {
      const TableDef& table = resolve_table(chain);
      item.table = &table;
      item.alias = table.name;
      item.nodes = {word_node(table.storage)};
    }
  } else {
    fail("ORA-00903: invalid table name", 903);
  }
  // An optional AS and alias may follow. Anything after them fails with ORA-00933.
  if (end < nodes.size() && nodes[end].is_word("AS")) ++end;
  if (end < nodes.size() && nodes[end].is_name()) item.alias = nodes[end++].name();
  if (end != nodes.size()) fail("ORA-00933: SQL command not properly ended", 933);
  // Only catalog tables go into the open scope, under their alias.
  if (item.table && !scopes_.empty()) scopes_.back().push_back({item.alias, item.table});
  // Catalog tables and subqueries get AS "alias" in the output; DUAL and WITH names are written
  // without it.
  if (!item.alias.empty() && (item.table || item.nodes[0].group)) {
    item.nodes.push_back(word_node("AS"));
    item.nodes.push_back(quoted_identifier_node(item.alias));
  }
  // A subquery without alias records "?", so that an empty alias keeps meaning the explicit JOIN
  // mark set by from_clause.
  if (item.alias.empty()) item.alias = "?";
  scope.items.push_back(item);
  return item.nodes;
}

const TableDef& Translator::resolve_table(const Nodes& chain) {
  const TableDef* table = nullptr;
  // One name is looked up as a synonym, and a three-node schema . name as a table of that schema.
  // Any other length, or an unknown name, fails with ORA-00942.
  if (chain.size() == 1) table = catalog_.synonym(chain[0].name());
  else if (chain.size() == 3) table = catalog_.table(chain[0].name(), chain[2].name());
  if (!table) table_missing();
  return *table;
}

// ---- writes ----------------------------------------------------------------------------------

// RETURNING <expressions> of INSERT, UPDATE and DELETE, as the engine returns their rows.
Nodes Translator::returning(const Nodes& items) {
  // An empty list gives no clause. The items are translated together as one expression, commas
  // included.
  if (items.empty()) return {};
  Nodes out{word_node("RETURNING")};
  append(out, expression(items));
  return out;
}

Nodes Translator::insert(const Nodes& statement_nodes, Translation& out) {
  out.kind = StatementKind::Insert;
  Nodes nodes = statement_nodes;
  // RETURNING is cut off first, so it never reaches the value list or the source query.
  Nodes returned = take_returning(nodes);
  if (nodes.size() < 3 || !nodes[1].is_word("INTO")) fail("ORA-00925: missing INTO keyword", 925);
  std::size_t end = 0;
  chain_at(nodes, 2, end);
  const TableDef& table = resolve_table(Nodes(nodes.begin() + 2, nodes.begin() + end));
  // The storage name is what SQLite writes to, and it is also reported as the Translation's
  // target.
  out.target = table.storage;
  Nodes result{nodes[0], nodes[1], word_node(table.storage)};
  std::size_t i = end;
  // An alias after the table is skipped and not written out.
  if (i < nodes.size() && nodes[i].is_name()) ++i;  // an alias of the target
  std::vector<std::string> targets;  // the columns the values go to, in order
  // A group that is not a query lists the target columns, each named by its last node, so t.col
  // gives col. Without a list, the values go to all of the table's columns in catalog order.
  if (i < nodes.size() && nodes[i].group && !starts_query(nodes[i].children)) {
    for (const auto& part : split_at_symbol(nodes[i].children, ","))
      targets.push_back(part.empty() ? std::string() : part.back().name());
    result.push_back(nodes[i++]);
  } else {
    for (const auto& c : table.columns) targets.push_back(c.name);
  }
  if (i < nodes.size() && nodes[i].is_word("VALUES")) {
    result.push_back(nodes[i++]);
    if (i >= nodes.size() || !nodes[i].group) fail("ORA-00936: missing expression", 936);
    // The values are translated first, then split at commas, and their count must match the
    // targets. Each value is fitted to its column by fitted_to_column.
    auto values = split_at_symbol(expression(nodes[i++].children), ",");
    if (values.size() < targets.size()) fail("ORA-00947: not enough values", 947);
    if (values.size() > targets.size()) fail("ORA-00913: too many values", 913);
    Nodes fitted;
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (k) fitted.push_back(symbol_node(","));
      append(fitted, fitted_to_column(values[k], table, targets[k]));
    }
    result.push_back(group_node(fitted));
  } else if (i < nodes.size()) {
    Nodes rest(nodes.begin() + i, nodes.end());
    // INSERT ... SELECT, with or without parentheses, becomes a WITH whose columns are named "1",
    // "2", ... so that each source column is fitted to its target by position.
    if (rest.size() == 1 && rest[0].group) rest = rest[0].children;
    // WITH "ORA_SOURCE"("1", ...) AS (<query>) SELECT <fitted "1">, ... FROM "ORA_SOURCE"
    Nodes names, fitted;
    for (std::size_t k = 0; k < targets.size(); ++k) {
      if (k) names.push_back(symbol_node(",")), fitted.push_back(symbol_node(","));
      names.push_back(quoted_identifier_node(std::to_string(k + 1)));
      append(fitted, fitted_to_column({quoted_identifier_node(std::to_string(k + 1))}, table, targets[k]));
    }
    append(result, {word_node("WITH"), quoted_identifier_node("ORA_SOURCE"), group_node(names), word_node("AS"),
                    group_node(query(rest, nullptr, true)), word_node("SELECT")});
    append(result, fitted);
    append(result, {word_node("FROM"), quoted_identifier_node("ORA_SOURCE")});
    i = nodes.size();
  }
  // Anything left after VALUES (...) fails with ORA-00933.
  if (i != nodes.size()) fail("ORA-00933: SQL command not properly ended", 933);
  // The target table enters a scope only now, for RETURNING; the values and source query were
  // translated without it.
  ScopeGuard names(scopes_);
  scopes_.back().push_back({table.storage, &table});
  append(result, returning(returned));
  return result;
}

Nodes Translator::update(const Nodes& nodes, Translation& out) {
  out.kind = StatementKind::Update;
  std::size_t end = 0;
  if (nodes.size() < 2) fail("ORA-00903: invalid table name", 903);
  chain_at(nodes, 1, end);
  const TableDef& table = resolve_table(Nodes(nodes.begin() + 1, nodes.begin() + end));
  out.target = table.storage;
  std::string alias = table.name;
  std::size_t i = end;
  // The alias defaults to the table's name, so qualifiers using either the alias or the name are
  // rewritten to the storage name.
  if (i < nodes.size() && nodes[i].is_name()) alias = nodes[i++].name();
  if (i >= nodes.size() || !nodes[i].is_word("SET")) fail("ORA-00971: missing SET keyword", 971);
  Nodes rest(nodes.begin() + i + 1, nodes.end());
  // Requalifying runs before RETURNING is taken off, so qualifiers in RETURNING are rewritten too.
  requalify(rest, alias, table.storage);
  Nodes returned = take_returning(rest);
  ScopeGuard names(scopes_);
  scopes_.back().push_back({table.storage, &table});
  // The assignments run up to the first WHERE in the rest.
  std::size_t where = find_word(rest, "WHERE");
  Nodes assignments(rest.begin(), where == std::string::npos ? rest.end() : rest.begin() + where);
  Nodes result{nodes[0], word_node(table.storage), word_node("SET")};
  auto list = split_at_symbol(assignments, ",");
  for (std::size_t k = 0; k < list.size(); ++k) {
    Nodes& a = list[k];
    std::size_t eq = 0;
    while (eq < a.size() && !a[eq].is_symbol("=")) ++eq;
    // Each assignment needs an =, and the target is the node just before it: E.SAL = 1 writes SAL.
    // A parenthesised column list is written as is, and its value is left unfitted.
    if (eq == a.size()) fail("ORA-00927: missing equal sign", 927);
    if (k) result.push_back(symbol_node(","));
    result.push_back(a[0].group ? a[0] : a[eq - 1]);  // "(c1, c2)" or the column without its qualifier
    result.push_back(symbol_node("="));
    Nodes value = expression(Nodes(a.begin() + eq + 1, a.end()));
    append(result, a[0].group ? value : fitted_to_column(std::move(value), table, a[eq - 1].name()));
  }
  if (where != std::string::npos) {
    result.push_back(word_node("WHERE"));
    append(result, expression(Nodes(rest.begin() + where + 1, rest.end())));
  }
  append(result, returning(returned));
  return result;
}

Nodes Translator::remove(const Nodes& nodes, Translation& out) {
  out.kind = StatementKind::Delete;
  std::size_t i = 1;
  // FROM after DELETE is optional in the input and always present in the output.
  if (i < nodes.size() && nodes[i].is_word("FROM")) ++i;
  if (i >= nodes.size()) fail("ORA-00903: invalid table name", 903);
  std::size_t end = 0;
  chain_at(nodes, i, end);
  const TableDef& table = resolve_table(Nodes(nodes.begin() + i, nodes.begin() + end));
  out.target = table.storage;
  std::string alias = table.name;
  i = end;
  if (i < nodes.size() && nodes[i].is_name()) alias = nodes[i++].name();
  Nodes rest(nodes.begin() + i, nodes.end());
  requalify(rest, alias, table.storage);
  Nodes returned = take_returning(rest);
  ScopeGuard names(scopes_);
  scopes_.back().push_back({table.storage, &table});
  Nodes result{nodes[0], word_node("FROM"), word_node(table.storage)};
  if (!rest.empty()) {
    // Anything after the table and alias other than WHERE fails with ORA-00933.
    if (!rest[0].is_word("WHERE")) fail("ORA-00933: SQL command not properly ended", 933);
    result.push_back(rest[0]);
    append(result, expression(Nodes(rest.begin() + 1, rest.end())));
  }
  append(result, returning(returned));
  return result;
}

// ---- expressions -----------------------------------------------------------------------------

std::string Translator::sequence_name(const std::vector<std::string>& parts) const {
  // With three or more parts, the sequence is the two parts before NEXTVAL or CURRVAL:
  // HR.SEQ.NEXTVAL gives HR.SEQ. A bare name takes the schema the catalog reports for it, or stays
  // unqualified.
  if (parts.size() >= 3) return parts[parts.size() - 3] + "." + parts[parts.size() - 2];
  std::string name = parts[0];
  auto schema = catalog_.sequence_schema(name);
  return schema ? *schema + "." + name : name;
}

Nodes Translator::expression(const Nodes& nodes) {
  Nodes out;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    if (n.group) {
      // A group after OVER is an analytic window. A group holding a query is translated and
      // wrapped by single_row, unless it is the operand of IN, EXISTS, ANY, SOME or ALL or selects
      // more than one item. Any other group is translated recursively.
      if (i > 0 && nodes[i - 1].is_word("OVER")) {
        out.push_back(group_node(window(n.children)));
      } else if (starts_query(n.children)) {
        Nodes rows = query(n.children, nullptr, true);
        bool scalar = !takes_rows(nodes, i) && single_column(n.children);
        out.push_back(group_node(scalar ? single_row(std::move(rows)) : std::move(rows)));
      } else {
        out.push_back(group_node(expression(n.children)));
      }
      continue;
    }
    switch (n.token.kind) {
      case TokenKind::String:
        // The empty literal '' is written as NULL.
        out.push_back(n.token.text == "''" ? word_node("NULL") : n);
        continue;
      case TokenKind::Bind: {
        std::string name = db::upper_name(n.token.bind_name());
        // In a trigger, :NEW and :OLD become NEW and OLD, SQLite's trigger row names; every other
        // bind gets a positional marker.
        if (in_trigger_ && (name == "NEW" || name == "OLD")) out.push_back(word_node(name));
        else out.push_back(word_node(bind_marker(name)));
        continue;
      }
      case TokenKind::Symbol:
        refuse_engine_operator(nodes, i);
        // ^= becomes <>.
        out.push_back(n.is_symbol("^=") ? symbol_node("<>") : n);
        continue;
      case TokenKind::Word:
      case TokenKind::QuotedIdentifier:
        break;
      default:
        out.push_back(n);
        continue;
    }
    // A name after a dot continues a chain whose head was already handled, so it is copied without
    // checks.
    if (i > 0 && nodes[i - 1].is_symbol(".")) {
      out.push_back(n);
      continue;
    }
    refuse_engine_operator(nodes, i);
    // DATE followed by a literal consumes both nodes and becomes the sandbox's date text.
    if (n.is_word("DATE") && i + 1 < nodes.size() && nodes[i + 1].is_kind(TokenKind::String)) {
      out.push_back(date_literal(nodes[++i].token.unquoted()));
      continue;
    }
    if (n.is_word("EXTRACT") && i + 1 < nodes.size() && nodes[i + 1].group) {
      append(out, extract_call(nodes[++i].children));
      continue;
    }
    if (n.is_word("CAST") && i + 1 < nodes.size() && nodes[i + 1].group) {
      append(out, cast_call(nodes[++i].children));
      continue;
    }
    if (n.is_word("TRIM") && i + 1 < nodes.size() && nodes[i + 1].group && find_word(nodes[i + 1].children, "FROM") != std::string::npos) {
      append(out, trim_call(nodes[++i].children));
      continue;
    }
    if (n.is_word("LISTAGG") && i + 1 < nodes.size() && nodes[i + 1].group) {
      append(out, listagg_call(nodes, i));
      continue;
    }
    std::size_t end = 0;
    std::vector<std::string> parts = chain_at(nodes, i, end);
    bool call = end < nodes.size() && nodes[end].group;
    std::string last = parts.back();
    if (parts.size() >= 2 && (last == "NEXTVAL" || last == "CURRVAL") && !call) {
      // One value per row: a NEXTVAL after the statement's first of the sequence reads that one.
      std::string sequence = sequence_name(parts);
      // insert(...).second is true only for the first NEXTVAL of a sequence in the statement. Two
      // SEQ.NEXTVAL in one INSERT give ORA_NEXTVAL('SEQ') then ORA_CURRVAL('SEQ'), and CURRVAL
      // always reads.
      bool draws = last == "NEXTVAL" && drawn_sequences_.insert(sequence).second;
      // Any sequence access is recorded as calls_session in the Translation.
      calls_session_ = true;
      draws_sequence_ = draws_sequence_ || draws;
      out.push_back(word_node(draws ? "ORA_NEXTVAL" : "ORA_CURRVAL"));
      out.push_back(group_node({string_node(sequence)}));
      // i moves to the chain's last node, and the loop's ++i steps past it.
      i = end - 1;
      continue;
    }
    // A package function is called through ORA_CALL, with its dotted name as the first argument
    // followed by the translated arguments. A two-part name without parentheses stays alias.column
    // even if a package function has that name.
    bool package_call = n.is_kind(TokenKind::Word) && (parts.size() >= 2 || call) &&
                        packages_.function(joined(parts)) != nullptr &&
                        !(parts.size() == 2 && !call);  // alias.column stays a column
    if (package_call) {
      Nodes args{string_node(joined(parts))};
      if (call) {
        Nodes inner = expression(nodes[end].children);
        if (!inner.empty()) {
          args.push_back(symbol_node(","));
          append(args, inner);
        }
        ++end;
      }
      calls_session_ = true;
      out.push_back(word_node("ORA_CALL"));
      out.push_back(group_node(args));
      i = end - 1;
      continue;
    }
    // A call of an engine-only function fails with ORA-00904, as an unknown identifier would,
    // except after AS, where CAST names a type.
    if (call && parts.size() == 1 && n.is_kind(TokenKind::Word) && in(parts[0], kEngineOnlyFunctions) &&
        !(i > 0 && nodes[i - 1].is_word("AS")))  // CAST(x AS CHAR(10)) names a type
      fail("ORA-00904: \"" + parts[0] + "\": invalid identifier", 904);
    // Any other dotted call fails with ORA-00904, each part in double quotes and joined by dots.
    if (call && parts.size() >= 2) {
      std::string quoted;
      for (const auto& p : parts) quoted += (quoted.empty() ? "\"" : ".\"") + p + "\"";
      fail("ORA-00904: " + quoted + ": invalid identifier", 904);
    }
    if (parts.size() == 1 && !call && n.is_kind(TokenKind::Word)) {
      // The host's clock (SYSDATE) or the session's (CURRENT_DATE), fixed for the statement.
      bool host = n.is_word("SYSDATE") || n.is_word("SYSTIMESTAMP");
      // The clock words become ORA_SYSDATE or ORA_CURRENT_DATE, each called over JULIANDAY('now').
      if (host || n.is_word("CURRENT_DATE") || n.is_word("CURRENT_TIMESTAMP") || n.is_word("LOCALTIMESTAMP")) {
        out.push_back(word_node(host ? "ORA_SYSDATE" : "ORA_CURRENT_DATE"));
        out.push_back(group_node({word_node("JULIANDAY"), group_node({string_node("now")})}));
        continue;
      }
      if (n.is_word("USER")) {
        out.push_back(word_node("ORA_USER"));
        out.push_back(group_node({}));
        continue;
      }
      // ROWNUM outside a WHERE limit becomes ROW_NUMBER() OVER (), numbering rows in the order the
      // engine returns them.
      if (n.is_word("ROWNUM")) {
        append(out, {word_node("ROW_NUMBER"), group_node({}), word_node("OVER"), group_node({})});
        continue;
      }
    }
    out.push_back(n);
  }
  // || chains become ORA_CONCAT first. oracle_operators then rewrites what remains, asking
  // column_type for each operand's type in the open scopes.
  return oracle_operators(concatenations(out), [this](const Nodes& operand) { return column_type(operand); });
}

// DATE 'YYYY-MM-DD': the date as the sandbox keeps it.
Node Translator::date_literal(const std::string& text) {
  auto date = parse_date_text(text);
  // The text must parse as a date and be exactly 10 characters, so a shorter form or one with a
  // time part fails with ORA-01861.
  if (!date || text.size() != 10) fail("ORA-01861: literal does not match format string", 1861);
  return string_node(date_text(*date));
}

// CAST(<expression> AS <type>): to DATE or TIMESTAMP as a text or date written into a DATE column
// (ORA_FIT_DATE), to VARCHAR2(n) as Oracle's text of the value (ORA_CAST_TEXT, ORA-25137 when
// longer), to NUMBER(p,s) rounded and checked as a NUMBER column is (ORA_FIT_NUMBER).
Nodes Translator::cast_call(const Nodes& inside) {
  std::size_t as = inside.size();
  while (as > 0 && !inside[as - 1].is_word("AS")) --as;
  if (as < 2 || as == inside.size() || !inside[as].is_kind(TokenKind::Word)) fail("ORA-00905: missing keyword", 905);
  Nodes value = expression(Nodes(inside.begin(), inside.begin() + static_cast<std::ptrdiff_t>(as) - 1));
  std::string type = inside[as].token.upper();
  std::vector<std::string> sizes;
  if (as + 1 < inside.size() && inside[as + 1].group)
    for (const auto& size : split_at_symbol(inside[as + 1].children, ",")) sizes.push_back(render(size));
  // call wraps arguments as FUNCTION(args).
  auto call = [](const char* function, Nodes args) { return Nodes{word_node(function), group_node(std::move(args))}; };
  if (type == "DATE" || type == "TIMESTAMP") return call("ORA_FIT_DATE", std::move(value));
  if (type == "VARCHAR2" || type == "VARCHAR" || type == "NVARCHAR2" || type == "CHAR" || type == "NCHAR") {
    // A text cast without a length uses 4000.
    append(value, {symbol_node(","), word_node(sizes.empty() ? "4000" : sizes[0])});
    return call("ORA_CAST_TEXT", std::move(value));
  }
  if (type == "NUMBER" || type == "INTEGER" || type == "INT" || type == "DECIMAL" || type == "NUMERIC") {
    Nodes number = call("TO_NUMBER", std::move(value));
    // Plain NUMBER is just TO_NUMBER. INTEGER, INT and any sized type also round and check: CAST(x
    // AS INTEGER) becomes ORA_FIT_NUMBER(TO_NUMBER(x), 38, 0), and NUMBER(5,2) passes 5, 2.
    if (sizes.empty() && type == "NUMBER") return number;
    std::string precision = sizes.empty() ? "38" : sizes[0], scale = sizes.size() > 1 ? sizes[1] : "0";
    append(number, {symbol_node(","), word_node(precision), symbol_node(","), word_node(scale)});
    return call("ORA_FIT_NUMBER", std::move(number));
  }
  // Any other type keeps CAST, with the translated value and the untranslated rest from AS on.
  Nodes kept{word_node("CAST")};
  Nodes args = std::move(value);
  append(args, Nodes(inside.begin() + static_cast<std::ptrdiff_t>(as) - 1, inside.end()));
  kept.push_back(group_node(std::move(args)));
  return kept;
}

// TRIM([LEADING | TRAILING | BOTH] [<character>] FROM <source>) -> ORA_TRIM('L'|'T'|'B', <character>, <source>)
Nodes Translator::trim_call(const Nodes& inside) {
  std::size_t from = find_word(inside, "FROM");
  std::size_t i = 0;
  // The mode letter is the first letter of LEADING, TRAILING or BOTH, and a single space is the
  // default trim character: TRIM(LEADING '0' FROM c) becomes ORA_TRIM('L', '0', c).
  std::string mode = "B";
  if (inside[0].is_word("LEADING") || inside[0].is_word("TRAILING") || inside[0].is_word("BOTH")) {
    mode = inside[0].token.upper().substr(0, 1);
    i = 1;
  }
  Nodes character = i < from ? expression(Nodes(inside.begin() + static_cast<std::ptrdiff_t>(i), inside.begin() + static_cast<std::ptrdiff_t>(from)))
                             : Nodes{string_node(" ")};
  // A FROM with nothing after it fails with ORA-00936.
  if (from + 1 >= inside.size()) fail("ORA-00936: missing expression", 936);
  Nodes args{string_node(mode), symbol_node(",")};
  append(args, character);
  args.push_back(symbol_node(","));
  append(args, expression(Nodes(inside.begin() + static_cast<std::ptrdiff_t>(from) + 1, inside.end())));
  return {word_node("ORA_TRIM"), group_node(std::move(args))};
}

// EXTRACT(<field> FROM <expression>) -> ORA_EXTRACT('<field>', <expression>)
Nodes Translator::extract_call(const Nodes& inside) {
  static constexpr std::array<std::string_view, 6> kFields = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
  // Only the six listed fields are accepted; any other field, or a missing FROM, gives ORA-00907.
  if (inside.size() < 3 || !inside[0].is_kind(TokenKind::Word) || !in(inside[0].token.upper(), kFields) ||
      !inside[1].is_word("FROM"))
    fail("ORA-00907: missing right parenthesis", 907);
  Nodes args{string_node(inside[0].token.upper()), symbol_node(",")};
  append(args, expression(Nodes(inside.begin() + 2, inside.end())));
  return {word_node("ORA_EXTRACT"), group_node(args)};
}

// LISTAGG(<value> [, <separator>]) [WITHIN GROUP (ORDER BY <key> [ASC|DESC])]
//   -> ORA_LISTAGG(<value>, <separator>, <key>, <1 when descending>)
Nodes Translator::listagg_call(const Nodes& nodes, std::size_t& i) {
  // i enters at LISTAGG and leaves at the last node used, either its argument group or the WITHIN
  // GROUP group, so expression's loop resumes after the call.
  auto args = split_at_symbol(nodes[i + 1].children, ",");
  // One or two arguments only. Without a separator, NULL is passed; without WITHIN GROUP, the key
  // is NULL and the direction 0.
  if (args.empty() || args.size() > 2) fail("ORA-00909: invalid number of arguments", 909);
  Nodes call_args = expression(args[0]);
  call_args.push_back(symbol_node(","));
  append(call_args, args.size() > 1 ? expression(args[1]) : Nodes{word_node("NULL")});
  Nodes key{word_node("NULL")};
  bool descending = false;
  i += 1;
  if (i + 3 < nodes.size() && nodes[i + 1].is_word("WITHIN") && nodes[i + 2].is_word("GROUP") && nodes[i + 3].group) {
    const Nodes& order = nodes[i + 3].children;
    // WITHIN GROUP must hold ORDER BY and at least one node, else ORA-00924.
    if (order.size() < 3 || !order[0].is_word("ORDER") || !order[1].is_word("BY")) fail("ORA-00924: missing BY keyword", 924);
    Nodes k(order.begin() + 2, order.end());
    if (!k.empty() && (k.back().is_word("ASC") || k.back().is_word("DESC"))) {
      descending = k.back().is_word("DESC");
      k.pop_back();
    }
    // Only one ordering key is allowed.
    if (split_at_symbol(k, ",").size() > 1)
      fail("ORA-00900: invalid SQL statement (LISTAGG orders by one key in the sandbox)", 900);
    key = expression(k);
    i += 3;
  }
  call_args.push_back(symbol_node(","));
  append(call_args, key);
  call_args.push_back(symbol_node(","));
  call_args.push_back(word_node(descending ? "1" : "0"));
  return {word_node("ORA_LISTAGG"), group_node(call_args)};
}

// a || b || c  ->  ORA_CONCAT(a, b, c), which skips NULLs as Oracle's || does.
Nodes Translator::concatenations(const Nodes& nodes) {
  Nodes out;
  std::size_t i = 0;
  while (i < nodes.size()) {
    // Each pass copies nodes up to the first operand of a || chain, then gathers that operand and
    // every further one into ORA_CONCAT's arguments: A , B || C || D becomes A , ORA_CONCAT(B, C,
    // D).
    std::size_t bar = i;
    while (bar < nodes.size() && !nodes[bar].is_symbol("||")) ++bar;
    if (bar == nodes.size()) {
      out.insert(out.end(), nodes.begin() + i, nodes.end());
      break;
    }
    // A || with nothing before it in this stretch fails with ORA-00936.
    if (bar == i) fail("ORA-00936: missing expression", 936);
    // start is kept at or after i, so an operand never reaches back into nodes an earlier chain
    // already wrote.
    std::size_t start = std::max(operand_start(nodes, bar), i);
    out.insert(out.end(), nodes.begin() + i, nodes.begin() + start);
    Nodes args(nodes.begin() + start, nodes.begin() + bar);
    std::size_t next = bar;
    // Consecutive || operators extend one call; the first node that is not || ends the chain.
    while (next < nodes.size() && nodes[next].is_symbol("||")) {
      std::size_t end = operand_end(nodes, next + 1);
      args.push_back(symbol_node(","));
      args.insert(args.end(), nodes.begin() + next + 1, nodes.begin() + end);
      next = end;
    }
    out.push_back(word_node("ORA_CONCAT"));
    out.push_back(group_node(args));
    i = next;
  }
  return out;
}

}  // namespace varonte::sandbox
