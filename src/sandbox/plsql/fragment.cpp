/*
 * Turns a range of tokens from a PL/SQL block into a Fragment: SQL text in which each reference to
 * a PL/SQL name becomes ":PLSQL_V<i>", together with its slots and the caller binds it uses.
 * TokenText tokenizes once, records each token's line and column, and lists the significant tokens
 * (those that are not space or comments). The compiler steps through significant indexes but
 * copies raw tokens, so spacing and comments between references survive. Names resolves
 * identifiers from the innermost frame outward. In SQL mode, aliases, INSERT column lists and
 * UPDATE SET targets are gathered first so they are not taken for variables; the result is then
 * classified so that constants and lone names can skip SQLite.
 */
#include "sandbox/plsql/fragment.h"

#include <charconv>
#include <set>

#include "db/names.h"

namespace varonte::sandbox::plsql {
namespace {

// Words after which an identifier is not a table or column alias.
const std::set<std::string, std::less<>>& sql_keywords() {
  static const std::set<std::string, std::less<>> words = {
      "ALL",    "AND",    "ANY",       "AS",      "ASC",    "BETWEEN", "BY",       "CASE",   "CONNECT",
      "CROSS",  "DELETE", "DESC",      "DISTINCT", "ELSE",  "END",     "ESCAPE",   "EXISTS", "FROM",
      "FULL",   "GROUP",  "HAVING",    "IN",      "INNER",  "INSERT",  "INTERSECT", "INTO",  "IS",
      "JOIN",   "LEFT",   "LIKE",      "MERGE",   "MINUS",  "NOT",     "NULL",     "ON",     "OR",
      "ORDER",  "OUTER",  "PRIOR",     "RETURNING", "RIGHT", "SELECT", "SET",      "SOME",   "START",
      "THEN",   "UNION",  "UPDATE",    "USING",   "VALUES", "WHEN",    "WHERE",    "WITH",
  };
  return words;
}

// A token counts as a keyword only if it is a plain word; quoted identifiers never match.
bool is_keyword(const Token& t) { return t.kind == TokenKind::Word && sql_keywords().count(t.upper()) > 0; }

const std::set<std::string, std::less<>> kCursorAttributes = {"FOUND", "NOTFOUND", "ISOPEN", "ROWCOUNT"};

class Compiler {
 public:
  Compiler(const TokenText& text, std::size_t first, std::size_t last, FragmentMode mode, const Names& names,
           const PackageVariablePredicate& is_package_variable, std::pair<std::size_t, std::size_t> skip)
      : text_(text),
        first_(first),
        last_(last),
        mode_(mode),
        names_(names),
        is_package_variable_(is_package_variable),
        skip_(skip) {}

  Fragment run() {
    Fragment f;
    if (first_ < last_) {
      f.line = text_.lines[raw(first_)];
      f.column = text_.columns[raw(first_)];
    }
    // This must run before the loop, because reference_at consults aliases_ and excluded_.
    if (mode_ == FragmentMode::Sql) find_aliases_and_columns();
    // copied is a raw token index, so space and comment tokens between references are copied along
    // with the SQL.
    std::size_t copied = first_ < last_ ? raw(first_) : 0;  // next raw token to copy
    for (std::size_t i = first_; i < last_; ++i) {
      // skip is a half-open range of significant indexes that is left out of the text: the tokens
      // before it are flushed, and copying resumes at the raw token where the range ends.
      if (i == skip_.first && skip_.second > skip_.first) {
        for (std::size_t r = copied; r < raw(i); ++r) f.text += text_.tokens[r].text;
        copied = raw(skip_.second);
        i = skip_.second - 1;
        continue;
      }
      const Token& t = sig(i);
      // Caller binds remain in the text exactly as written; they are only recorded.
      if (t.kind == TokenKind::Bind) {
        add_caller_bind(f, t.bind_name());
        continue;
      }
      // A word directly after "." is the tail of a name whose head was already examined: in
      // "t.col" only T is looked up.
      if (t.kind != TokenKind::Word || (i > first_ && sig(i - 1).is_symbol("."))) continue;
      std::size_t end = i;
      auto slot = reference_at(i, end);
      if (!slot) continue;
      for (std::size_t r = copied; r < raw(i); ++r) f.text += text_.tokens[r].text;
      // A repeated reference reuses its slot: "v + v" becomes ":PLSQL_V0 + :PLSQL_V0" with a
      // single slot.
      f.text += ":PLSQL_V" + std::to_string(slot_index(f, *slot));
      // This is true only when one reference spans the whole range, such as a lone "v_total" or
      // "r.campo".
      whole_reference_ = i == first_ && end == last_;
      // Copying resumes after the reference's last raw token, so any spacing inside it (as in "r .
      // f") is dropped together with the name.
      copied = raw(end - 1) + 1;
      i = end - 1;
    }
    // Raw tokens are copied only up to the last significant one, so a trailing comment is left
    // out.
    if (first_ < last_)
      for (std::size_t r = copied; r <= raw(last_ - 1); ++r) f.text += text_.tokens[r].text;
    classify(f);
    // Only SQL-shaped conditions are wrapped, so SQLite returns 1 or 0: "v > 3" becomes "CASE WHEN
    // :PLSQL_V0 > 3 THEN 1 ELSE 0 END".
    if (mode_ == FragmentMode::Condition && f.shape == Fragment::Shape::Sql)
      f.text = "CASE WHEN " + f.text + " THEN 1 ELSE 0 END";
    return f;
  }

 private:
  std::size_t raw(std::size_t i) const { return text_.significant[i]; }
  const Token& sig(std::size_t i) const { return text_.tokens[raw(i)]; }
  bool has(std::size_t i) const { return i < last_; }

  // The PL/SQL reference that starts at significant token i, if any; end is set past its tokens.
  std::optional<Slot> reference_at(std::size_t i, std::size_t& end) {
    // Excluded tokens are INSERT column names or UPDATE SET targets, which are never PL/SQL
    // references.
    if (excluded_.count(i)) return std::nullopt;
    std::vector<std::string> parts{sig(i).upper()};
    std::size_t j = i + 1;
    // Collects a dotted chain of words: "a.b.c" gives parts A, B, C, and end is set past C.
    while (has(j + 1) && sig(j).is_symbol(".") && sig(j + 1).kind == TokenKind::Word) {
      parts.push_back(sig(j + 1).upper());
      j += 2;
    }
    end = j;
    // An attribute is recognised only after a single name: "SQL%ROWCOUNT" becomes a SqlAttribute,
    // "c1%NOTFOUND" becomes a CursorAttribute at the cursor's depth, and any other name before %
    // is left as text.
    if (has(j) && sig(j).is_symbol("%") && has(j + 1) && kCursorAttributes.count(sig(j + 1).upper()) &&
        parts.size() == 1) {
      end = j + 2;
      std::string attribute = sig(j + 1).upper();
      if (parts[0] == "SQL") return Slot{Slot::Kind::SqlAttribute, "SQL", attribute};
      const Name* name = names_.find(parts[0]);
      if (name && name->kind == Name::Kind::Cursor)
        return Slot{Slot::Kind::CursorAttribute, parts[0], attribute, name->depth};
      return std::nullopt;
    }
    // A following "(" or "=>" marks a call or a named argument, so the name is left as text.
    if (has(j) && (sig(j).is_symbol("(") || sig(j).is_symbol("=>"))) return std::nullopt;
    const bool sql = mode_ == FragmentMode::Sql;
    if (parts.size() == 1) {
      const Name* name = names_.find(parts[0]);
      // In SQL mode, a scalar that is also written as an alias somewhere in the statement is
      // treated as the alias.
      if (name && name->kind == Name::Kind::Scalar && !(sql && aliases_.count(parts[0])))
        return Slot{Slot::Kind::Variable, parts[0], "", name->depth};
      // A declared name of another kind, such as a cursor or a whole record, stays as text and
      // also hides SQLERRM, SQLCODE, TRUE and FALSE.
      if (name) return std::nullopt;
      if (parts[0] == "SQLERRM") return Slot{Slot::Kind::SqlErrm, parts[0]};
      if (parts[0] == "SQLCODE") return Slot{Slot::Kind::SqlCode, parts[0]};
      // Outside SQL mode, TRUE and FALSE become Boolean slots whose field is "1" or "0".
      if (!sql && (parts[0] == "TRUE" || parts[0] == "FALSE"))
        return Slot{Slot::Kind::Boolean, parts[0], parts[0] == "TRUE" ? "1" : "0"};
      return std::nullopt;
    }
    const Name* record = names_.find(parts[0]);
    // A record field is matched only for exactly two parts; "r.a.b" is not.
    if (parts.size() == 2 && record && record->kind == Name::Kind::Record && !(sql && aliases_.count(parts[0])))
      return Slot{Slot::Kind::RecordField, parts[0], parts[1], record->depth};
    // If the first part names a declared non-record, the package lookup is skipped.
    if (record) return std::nullopt;
    std::string qualified = qualified_package_name(parts);
    // A two-part "PKG.V" is checked as "NORDA.PKG.V"; three parts are checked as written, and
    // longer chains are never package variables.
    if (parts.size() <= 3 && is_package_variable_(qualified)) return Slot{Slot::Kind::PackageVariable, qualified};
    return std::nullopt;
  }

  // Slots are compared on every field (kind, name, field, depth), so the same name at different
  // depths gets separate slots.
  int slot_index(Fragment& f, const Slot& slot) {
    for (std::size_t k = 0; k < f.slots.size(); ++k)
      if (f.slots[k] == slot) return static_cast<int>(k);
    f.slots.push_back(slot);
    return static_cast<int>(f.slots.size() - 1);
  }

  static void add_caller_bind(Fragment& f, const std::string& name) {
    // Each bind is kept once, in the spelling of its first use, with db::same_name deciding
    // equality.
    for (const auto& b : f.caller_binds)
      if (db::same_name(b, name)) return;
    f.caller_binds.push_back(name);
  }

  // Constants and single names are evaluated without SQLite.
  void classify(Fragment& f) const {
    // count is the number of significant tokens in the range, including any skipped ones.
    const std::size_t count = last_ - first_;
    if (whole_reference_) {
      f.shape = Fragment::Shape::SingleSlot;
      return;
    }
    // A lone ":x" is a single caller bind.
    if (count == 1 && sig(first_).kind == TokenKind::Bind) {
      f.shape = Fragment::Shape::SingleCallerBind;
      return;
    }
    // Any fragment with slots that is not a single reference stays Sql.
    if (!f.slots.empty()) return;
    // "-5" is two significant tokens: the minus sign and the number.
    bool negative = count == 2 && sig(first_).is_symbol("-");
    if (count != 1 && !negative) return;
    const Token& t = sig(last_ - 1);
    if (t.kind == TokenKind::Number) {
      std::int64_t value = 0;
      // The whole token must parse as an int64, so "1.5" and values beyond int64 stay Sql.
      auto [end, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
      if (ec != std::errc() || end != t.text.data() + t.text.size()) return;
      f.shape = Fragment::Shape::Literal;
      f.literal = negative ? -value : value;
    } else if (!negative && t.kind == TokenKind::String) {
      f.shape = Fragment::Shape::Literal;
      std::string s = t.unquoted();
      // An empty string literal '' becomes the default db::Value, the same value a NULL literal
      // gets.
      f.literal = s.empty() ? db::Value{} : db::Value{s};
    } else if (!negative && t.is_word("NULL")) {
      // A NULL literal keeps the default-constructed literal.
      f.shape = Fragment::Shape::Literal;
    }
  }

  // Identifiers written as aliases ("FROM t reg") are not local names in this statement, and
  // the column lists of INSERT and the targets of UPDATE ... SET are columns.
  void find_aliases_and_columns() {
    // The scan starts at first_ + 1 because an alias is recognised by the token before it.
    for (std::size_t i = first_ + 1; i < last_; ++i) {
      const Token& t = sig(i);
      const Token& prev = sig(i - 1);
      if (t.kind != TokenKind::Word || is_keyword(t)) continue;
      // "FROM emp e" marks E (it follows the non-keyword word EMP), "(select ...) x" marks X (it
      // follows ")"), and "AS y" marks Y.
      bool after_name = (prev.kind == TokenKind::Word && !is_keyword(prev)) ||
                        prev.kind == TokenKind::QuotedIdentifier || prev.is_symbol(")");
      if (after_name || prev.is_word("AS")) aliases_.insert(t.upper());
    }
    if (sig(first_).is_word("INSERT")) exclude_insert_columns();
    if (sig(first_).is_word("UPDATE")) exclude_set_targets();
  }

  // Only the first parenthesised list before VALUES or SELECT is excluded: in "INSERT INTO t (a,
  // b) VALUES (...)" that is A and B.
  void exclude_insert_columns() {
    std::size_t i = first_ + 1;
    while (has(i) && !sig(i).is_symbol("(")) {
      if (sig(i).is_word("VALUES") || sig(i).is_word("SELECT")) return;
      ++i;
    }
    // "INSERT INTO t (SELECT ...)" and "(WITH ...)" contain a query, not a column list.
    if (!has(i + 1) || sig(i + 1).is_word("SELECT") || sig(i + 1).is_word("WITH")) return;
    for (++i; has(i) && !sig(i).is_symbol(")"); ++i) excluded_.insert(i);
  }

  // After SET, each word at parenthesis depth 0 that follows SET or a comma is excluded, together
  // with everything up to its "=", so "SET total = v_total" excludes TOTAL but not V_TOTAL.
  void exclude_set_targets() {
    std::size_t i = first_ + 1;
    while (has(i) && !sig(i).is_word("SET")) ++i;
    int depth = 0;
    bool expect_target = true;
    for (++i; has(i); ++i) {
      const Token& t = sig(i);
      if (t.is_symbol("(")) ++depth;
      if (t.is_symbol(")")) --depth;
      if (depth != 0) continue;
      // WHERE or RETURNING at depth 0 ends the SET list.
      if (t.is_word("WHERE") || t.is_word("RETURNING")) return;
      if (t.is_symbol(",")) {
        expect_target = true;
      } else if (expect_target && t.kind == TokenKind::Word) {
        for (; has(i) && !sig(i).is_symbol("="); ++i) excluded_.insert(i);
        expect_target = false;
      }
    }
  }

  const TokenText& text_;
  std::size_t first_, last_;
  FragmentMode mode_;
  const Names& names_;
  const PackageVariablePredicate& is_package_variable_;
  std::set<std::string> aliases_;
  std::pair<std::size_t, std::size_t> skip_;
  std::set<std::size_t> excluded_;
  bool whole_reference_ = false;
};

}  // namespace

// Columns advance by one per byte, and both lines and columns are 1-based.
TokenText::TokenText(std::string_view text) : tokens(tokenize(text)) {
  int line = 1, column = 1;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    lines.push_back(line);
    columns.push_back(column);
    for (char c : tokens[i].text) {
      if (c == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    // significant holds raw indexes into tokens, and the compiler works through these indexes.
    if (tokens[i].kind != TokenKind::Space && tokens[i].kind != TokenKind::Comment) significant.push_back(i);
  }
}

// Inner frames come last in frames_, so searching in reverse lets an inner declaration hide an
// outer one with the same name.
const Name* Names::find(const std::string& upper) const {
  for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
    auto it = frame->find(upper);
    if (it != frame->end()) return &it->second;
  }
  return nullptr;
}

std::string qualified_package_name(const std::vector<std::string>& upper_parts) {
  // Only two-part names get the schema: {"PKG","V"} gives "NORDA.PKG.V"; any other number of parts
  // is joined as it stands.
  std::string name = upper_parts.size() == 2 ? "NORDA" : "";
  for (const auto& part : upper_parts) name += (name.empty() ? "" : ".") + part;
  return name;
}

Fragment compile_fragment(const TokenText& text, std::size_t first, std::size_t last, FragmentMode mode,
                          const Names& names, const PackageVariablePredicate& is_package_variable,
                          std::pair<std::size_t, std::size_t> skip) {
  return Compiler(text, first, last, mode, names, is_package_variable, skip).run();
}

}  // namespace varonte::sandbox::plsql
