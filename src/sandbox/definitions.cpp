/*
 * Turns parsed definition statements of the ERP's Oracle dialect into SQLite statements on the
 * handle, and keeps the parts SQLite has no place for as rows of the sandbox_users,
 * sandbox_sequences and sandbox_constraints tables. run_definition reads the leading words and
 * hands the rest of the statement to one handler: drop, store_password, create_table,
 * create_sequence, create_index, create_view or create_trigger. For CREATE TABLE, TableBuilder
 * gathers the columns and constraints one element at a time and writes their constraint rows while
 * parsing, so those rows exist before the SQLite table does. Sequences exist only as rows. A
 * trigger with several events becomes several SQLite triggers that share one name stem.
 */
#include "sandbox/definitions.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>

#include "db/driver.h"
#include "sandbox/passwords.h"
#include "sandbox/sqlite_handle.h"
#include "sandbox/sqlite_values.h"
#include "sandbox/translator.h"

namespace varonte::sandbox {
namespace {

// Every error in this file leaves through here as db::DatabaseError, carrying Oracle's message
// text and its number.
[[noreturn]] void fail(const std::string& text, int code) { throw db::DatabaseError(text, code); }

// A schema object's name: schema.name, or a bare name in the NORDA schema.
struct ObjectName {
  std::string schema, name;
  // The name used inside SQLite, built by storage_name from both parts.
  std::string storage() const { return storage_name(schema, name); }
};

// Reads a name at i and moves i past it; a following ".name" turns the first name into the schema.
// For example, ERP . ITEMS gives {ERP, ITEMS} and moves i by 3, while a lone ITEMS gives {NORDA,
// ITEMS} and moves i by 1.
ObjectName object_name(const Nodes& nodes, std::size_t& i) {
  if (i >= nodes.size() || !nodes[i].is_name()) fail("ORA-00903: invalid table name", 903);
  ObjectName out{"NORDA", nodes[i++].name()};
  if (i + 1 < nodes.size() && nodes[i].is_symbol(".") && nodes[i + 1].is_name()) {
    out.schema = out.name;
    out.name = nodes[i + 1].name();
    i += 2;
  }
  return out;
}

// Consumes the expected word or throws the caller's message and code, so each clause can report
// Oracle's own error for a missing keyword.
void expect_word(const Nodes& nodes, std::size_t& i, std::string_view word, const char* error, int code) {
  if (i >= nodes.size() || !nodes[i].is_word(word)) fail(error, code);
  ++i;
}

// An entry of the group that is not a single name is skipped without an error: (A, B+1, C) gives A
// and C.
std::vector<std::string> column_names(const Node& group) {
  std::vector<std::string> out;
  for (const auto& part : split_at_symbol(group.children, ","))
    if (part.size() == 1 && part[0].is_name()) out.push_back(part[0].name());
  return out;
}

// The form kept in sandbox_constraints.columns, with commas and no spaces: {A, B} gives "A,B".
std::string joined_names(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

// Double-quotes each name for SQLite's column lists: {A, B} gives "A", "B".
std::string quoted_list(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
  return out;
}

// The number is the count of rows in sandbox_constraints plus one, padded to seven digits: with 41
// rows the result is SYS_C0000042. Each branch of table_constraint records its row right after
// asking for a name, so two unnamed constraints in one table get consecutive numbers.
std::string next_system_name(SqliteHandle& handle) {
  auto rows = run_internal(handle, "SELECT count(*) FROM sandbox_constraints");
  return fmt::format("SYS_C{:07}", std::get<std::int64_t>(rows[0][0]) + 1);
}

// kind is 'P', 'U', 'C' or 'R'. referenced stays empty except for foreign keys, where it holds the
// parent table's storage name.
void record_constraint(SqliteHandle& handle, const std::string& schema, const std::string& name, char kind,
                       const std::string& table, const std::vector<std::string>& columns, const std::string& referenced = "") {
  run_internal(handle,
               "INSERT INTO sandbox_constraints (schema_name, constraint_name, kind, table_name, columns, referenced_table)"
               " VALUES (?, ?, ?, ?, ?, ?)",
               {schema, name, std::string(1, kind), table, joined_names(columns), referenced});
}

// Oracle's type as declared, normalised: "NUMBER(10,2)", "VARCHAR2(60)", "DATE"...
std::string declared_type(const Nodes& nodes, std::size_t& i) {
  // A type must start with a word token. Its upper-cased text is what the rules below compare.
  if (i >= nodes.size() || !nodes[i].is_kind(TokenKind::Word)) fail("ORA-00902: invalid datatype", 902);
  std::string type = nodes[i++].token.upper();
  // Two-word types are merged before the arguments are read, so RAW or PRECISION is not taken as
  // the next clause.
  if (type == "LONG" && i < nodes.size() && nodes[i].is_word("RAW")) type = "BLOB", ++i;
  if (type == "DOUBLE" && i < nodes.size() && nodes[i].is_word("PRECISION")) type = "FLOAT", ++i;
  // Only numbers, commas and minus signs are kept from the parentheses: VARCHAR2(60 CHAR) gives
  // "60" and NUMBER(10,2) gives "10,2".
  std::string args;
  if (i < nodes.size() && nodes[i].group) {
    for (const auto& n : nodes[i].children)
      if (n.is_kind(TokenKind::Number) || n.is_symbol(",") || n.is_symbol("-")) args += n.token.text;
    ++i;
  }
  // Integer synonyms return at once and drop any arguments, so INT(5) still gives NUMBER(38).
  if (type == "INTEGER" || type == "INT" || type == "SMALLINT") return "NUMBER(38)";
  if (type == "NUMERIC" || type == "DECIMAL") type = "NUMBER";
  if (type == "VARCHAR" || type == "NVARCHAR2") type = "VARCHAR2";
  if (type == "NCHAR") type = "CHAR";
  // A bare LONG becomes CLOB here. LONG RAW has already become BLOB above.
  if (type == "NCLOB" || type == "LONG") return "CLOB";
  if (type == "RAW") return "BLOB";
  // TIMESTAMP(6) also becomes a plain DATE, because the arguments are not appended on this path.
  if (type == "TIMESTAMP") return "DATE";
  static constexpr std::array<std::string_view, 7> kKnown = {"NUMBER", "FLOAT", "VARCHAR2", "CHAR", "DATE", "CLOB", "BLOB"};
  // Anything not mapped to one of these seven types is refused with ORA-00902.
  if (std::find(kKnown.begin(), kKnown.end(), type) == kKnown.end()) fail("ORA-00902: invalid datatype", 902);
  // The kept arguments are added back to the mapped type: NUMERIC(8,2) gives NUMBER(8,2).
  return args.empty() ? type : type + "(" + args + ")";
}

// Takes the comma-separated elements of one CREATE TABLE through element(), then renders one
// SQLite CREATE TABLE through sql(). Rows in sandbox_constraints are written during element(), not
// during sql().
class TableBuilder {
 public:
  TableBuilder(SqliteHandle& handle, Translator& translator, ObjectName table)
      : handle_(handle), translator_(translator), table_(std::move(table)) {}

  // A table-level constraint starts with no columns. PRIMARY KEY, UNIQUE and FOREIGN KEY fill
  // their columns from their own parentheses, while a table-level CHECK records none.
  void element(const Nodes& nodes) {
    if (nodes.empty()) fail("ORA-00904: : invalid identifier", 904);
    if (nodes[0].is_word("CONSTRAINT") || nodes[0].is_word("PRIMARY") || nodes[0].is_word("UNIQUE") ||
        nodes[0].is_word("CHECK") || nodes[0].is_word("FOREIGN")) {
      std::size_t i = 0;
      table_constraint(nodes, i, {});
      return;
    }
    column(nodes);
  }

  // Columns come first in the order they were declared, then the constraints. Rendering happens
  // after every element has been read, so a table-level PRIMARY KEY given after its columns still
  // marks them NOT NULL.
  std::string sql() const {
    std::string out = "CREATE TABLE \"" + table_.storage() + "\" (";
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      const auto& c = columns_[k];
      out += (k ? ", \"" : "\"") + c.name + "\" " + c.type;
      if (!c.default_sql.empty()) out += " DEFAULT (" + c.default_sql + ")";
      if (c.not_null || primary_key_.count(c.name)) out += " NOT NULL";
    }
    for (const auto& c : constraints_) out += ", " + c;
    return out + ")";
  }

 private:
  // default_sql holds the expression already translated to SQLite. not_null is set only by an
  // explicit NOT NULL.
  struct Column {
    std::string name, type, default_sql;
    bool not_null = false;
  };

  // After the name and the type, each pass of the loop consumes one option. Anything that is not
  // DEFAULT, NOT NULL or NULL is taken as an inline constraint on this column.
  void column(const Nodes& nodes) {
    std::size_t i = 0;
    if (!nodes[0].is_name()) fail("ORA-00904: invalid identifier", 904);
    Column c;
    c.name = nodes[i++].name();
    c.type = declared_type(nodes, i);
    while (i < nodes.size()) {
      if (nodes[i].is_word("DEFAULT")) {
        Nodes expr;
        // A DEFAULT expression runs up to the next option word or the end: in DEFAULT SYSDATE NOT
        // NULL, the expression is SYSDATE.
        for (++i; i < nodes.size() && !is_option(nodes[i]); ++i) expr.push_back(nodes[i]);
        c.default_sql = translator_.translate_expression(expr);
      } else if (nodes[i].is_word("NOT") && i + 1 < nodes.size() && nodes[i + 1].is_word("NULL")) {
        c.not_null = true;
        i += 2;
      } else if (nodes[i].is_word("NULL")) {
        ++i;
      } else {
        // table_constraint always moves i forward or throws, so this loop cannot stall.
        table_constraint(nodes, i, {c.name});
      }
    }
    columns_.push_back(std::move(c));
  }

  // These words end a DEFAULT expression and stop the skipping of constraint states. DEFAULT
  // itself is checked separately in table_constraint.
  static bool is_option(const Node& n) {
    return n.is_word("NOT") || n.is_word("NULL") || n.is_word("PRIMARY") || n.is_word("UNIQUE") || n.is_word("CHECK") ||
           n.is_word("CONSTRAINT") || n.is_word("REFERENCES");
  }

  // [CONSTRAINT name] PRIMARY KEY [(cols)] | UNIQUE [(cols)] | CHECK (expr) |
  // [FOREIGN KEY (cols)] REFERENCES table [(cols)] [ON DELETE CASCADE|SET NULL]
  void table_constraint(const Nodes& nodes, std::size_t& i, std::vector<std::string> columns) {
    // The name is taken from CONSTRAINT name or else generated as SYS_C....
    std::string name;
    if (nodes[i].is_word("CONSTRAINT")) {
      if (i + 1 >= nodes.size() || !nodes[i + 1].is_name()) fail("ORA-02438: Column check constraint cannot reference other columns", 2438);
      name = nodes[i + 1].name();
      i += 2;
    }
    if (i >= nodes.size()) fail("ORA-00904: invalid identifier", 904);
    if (name.empty()) name = next_system_name(handle_);
    // The constraint's SQLite name uses the table's schema, not a schema given on the constraint.
    std::string qualified = storage_name(table_.schema, name);
    const Node& kind = nodes[i++];
    if (kind.is_word("PRIMARY") || kind.is_word("UNIQUE")) {
      bool primary = kind.is_word("PRIMARY");
      if (primary) expect_word(nodes, i, "KEY", "ORA-00906: missing left parenthesis", 906);
      // An inline PRIMARY KEY or UNIQUE with no parentheses keeps the single column passed in.
      if (i < nodes.size() && nodes[i].group) columns = column_names(nodes[i++]);
      // These columns are the ones sql() marks NOT NULL.
      if (primary)
        for (const auto& c : columns) primary_key_.insert(c);
      constraints_.push_back("CONSTRAINT \"" + qualified + "\" " + (primary ? "PRIMARY KEY" : "UNIQUE") + " (" +
                             quoted_list(columns) + ")");
      record_constraint(handle_, table_.schema, name, primary ? 'P' : 'U', table_.storage(), columns);
    } else if (kind.is_word("CHECK")) {
      if (i >= nodes.size() || !nodes[i].group) fail("ORA-00906: missing left parenthesis", 906);
      constraints_.push_back("CONSTRAINT \"" + qualified + "\" CHECK (" +
                             translator_.translate_expression(nodes[i++].children) + ")");
      // The recorded columns are the inline column, or none for a table-level CHECK.
      record_constraint(handle_, table_.schema, name, 'C', table_.storage(), columns);
    } else if (kind.is_word("FOREIGN") || kind.is_word("REFERENCES")) {
      // An inline REFERENCES skips the FOREIGN KEY (cols) part and uses the column it is attached
      // to.
      if (kind.is_word("FOREIGN")) {
        expect_word(nodes, i, "KEY", "ORA-00905: missing keyword", 905);
        if (i >= nodes.size() || !nodes[i].group) fail("ORA-00906: missing left parenthesis", 906);
        columns = column_names(nodes[i++]);
        expect_word(nodes, i, "REFERENCES", "ORA-00905: missing keyword", 905);
      }
      ObjectName parent = object_name(nodes, i);
      std::string clause = "CONSTRAINT \"" + qualified + "\" FOREIGN KEY (" + quoted_list(columns) +
                           ") REFERENCES \"" + parent.storage() + "\"";
      // The parent's columns are optional. Without them, SQLite matches the parent's primary key.
      if (i < nodes.size() && nodes[i].group) clause += " (" + quoted_list(column_names(nodes[i++])) + ")";
      // After ON DELETE, a SET means SET NULL and consumes four nodes. Any other word is written
      // as CASCADE and consumes three.
      if (i + 2 < nodes.size() && nodes[i].is_word("ON") && nodes[i + 1].is_word("DELETE")) {
        bool set_null = nodes[i + 2].is_word("SET");
        clause += set_null ? " ON DELETE SET NULL" : " ON DELETE CASCADE";
        i += set_null ? 4 : 3;
      }
      constraints_.push_back(clause);
      record_constraint(handle_, table_.schema, name, 'R', table_.storage(), columns, parent.storage());
    } else {
      fail("ORA-00907: missing right parenthesis", 907);
    }
    // Oracle's constraint states (ENABLE, DEFERRABLE, USING INDEX...) change nothing here.
    while (i < nodes.size() && !is_option(nodes[i]) && !nodes[i].is_word("DEFAULT")) ++i;
  }

  // Used to generate system names and to write constraint rows while parsing.
  SqliteHandle& handle_;
  Translator& translator_;
  ObjectName table_;
  std::vector<Column> columns_;
  std::vector<std::string> constraints_;
  // Names of the primary-key columns, read by sql() to add NOT NULL.
  std::set<std::string> primary_key_;
};

// Refuses a name the catalog already knows, with ORA-00955. The SQLite table is created only after
// every element has parsed and every constraint row has been inserted.
void create_table(const Nodes& nodes, std::size_t i, SqliteHandle& handle, const Catalog& catalog, Translator& translator) {
  ObjectName table = object_name(nodes, i);
  if (catalog.table(table.schema, table.name))
    fail("ORA-00955: name is already used by an existing object", 955);
  if (i >= nodes.size() || !nodes[i].group) fail("ORA-00906: missing left parenthesis", 906);
  TableBuilder builder(handle, translator, table);
  for (const auto& element : split_at_symbol(nodes[i].children, ",")) builder.element(element);
  handle.exec(builder.sql());
}

// No SQLite object is made; the sequence is a row whose next_value starts at START WITH. Every
// remaining token is scanned, and options other than START WITH and INCREMENT BY are passed over.
void create_sequence(const Nodes& nodes, std::size_t i, SqliteHandle& handle, const Catalog& catalog) {
  ObjectName sequence = object_name(nodes, i);
  if (catalog.has_sequence(sequence.schema, sequence.name))
    fail("ORA-00955: name is already used by an existing object", 955);
  std::int64_t start = 1, increment = 1;
  bool start_given = false;
  for (; i < nodes.size(); ++i) {
    // Moves i onto the number so the loop's ++i continues after it. A leading minus sign is
    // accepted.
    auto number_after = [&](std::size_t at) -> std::int64_t {
      bool negative = at < nodes.size() && nodes[at].is_symbol("-");
      if (negative) ++at;
      if (at >= nodes.size() || !nodes[at].is_kind(TokenKind::Number)) fail("ORA-01722: invalid number", 1722);
      i = at;
      return (negative ? -1 : 1) * std::stoll(nodes[at].token.text);
    };
    if (nodes[i].is_word("START") && i + 1 < nodes.size() && nodes[i + 1].is_word("WITH")) {
      start = number_after(i + 2);
      start_given = true;
    } else if (nodes[i].is_word("INCREMENT") && i + 1 < nodes.size() && nodes[i + 1].is_word("BY")) {
      increment = number_after(i + 2);
    }
  }
  if (increment == 0) fail("ORA-04002: INCREMENT must be a non-zero integer", 4002);
  // A descending sequence with no START WITH begins at -1: INCREMENT BY -5 gives next_value -1.
  if (!start_given && increment < 0) start = -1;
  run_internal(handle,
               "INSERT INTO sandbox_sequences (schema_name, sequence_name, next_value, increment_by) VALUES (?, ?, ?, ?)",
               {sequence.schema, sequence.name, start, increment});
}

// The table must exist. Each key may be an expression; a trailing ASC or DESC is dropped before
// the key is translated.
void create_index(const Nodes& nodes, std::size_t i, bool unique, SqliteHandle& handle, const Catalog& catalog,
                  Translator& translator) {
  ObjectName index = object_name(nodes, i);
  expect_word(nodes, i, "ON", "ORA-00969: missing ON keyword", 969);
  ObjectName table = object_name(nodes, i);
  if (!catalog.table(table.schema, table.name)) fail("ORA-00942: table or view does not exist", 942);
  if (i >= nodes.size() || !nodes[i].group) fail("ORA-00906: missing left parenthesis", 906);
  std::vector<std::string> columns;
  std::string keys;
  bool plain = true;
  for (const auto& part : split_at_symbol(nodes[i].children, ",")) {
    Nodes key = part;
    if (!key.empty() && (key.back().is_word("ASC") || key.back().is_word("DESC"))) key.pop_back();
    // plain stays true only while every key is a single column name. Once one key is an
    // expression, the column list is no longer complete.
    plain = plain && key.size() == 1 && key[0].is_name();
    if (plain) columns.push_back(key[0].name());
    keys += (keys.empty() ? "" : ", ") + translator.translate_expression(key);
  }
  handle.exec(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX \"" + index.storage() + "\" ON \"" +
              table.storage() + "\" (" + keys + ")");
  // A unique index over plain columns is also recorded as a 'U' constraint under the index's own
  // schema and name. DROP INDEX removes that row again.
  if (unique && plain) record_constraint(handle, index.schema, index.name, 'U', table.storage(), columns);
}

// Any column list is skipped, and the rest after AS is rendered back to text and translated as a
// whole statement. It must be a query with no bind variables.
void create_view(const Nodes& nodes, std::size_t i, bool replace, SqliteHandle& handle, Translator& translator) {
  ObjectName view = object_name(nodes, i);
  if (i < nodes.size() && nodes[i].group) ++i;  // a column list: the select's own names are used
  expect_word(nodes, i, "AS", "ORA-00905: missing keyword", 905);
  Translation select = translator.translate(render(Nodes(nodes.begin() + i, nodes.end())));
  if (select.kind != StatementKind::Query) fail("ORA-00928: missing SELECT keyword", 928);
  if (!select.binds.empty()) fail("ORA-01027: bind variables not allowed for data definition operations", 1027);
  // OR REPLACE drops the old view first, since SQLite's CREATE VIEW has no replace form.
  if (replace) handle.exec("DROP VIEW IF EXISTS \"" + view.storage() + "\"");
  handle.exec("CREATE VIEW \"" + view.storage() + "\" AS " + select.sql);
}

// Removes the trigger's base name and every #N sibling that create_trigger made for its extra
// events.
void drop_triggers(SqliteHandle& handle, const std::string& storage) {
  auto rows = run_internal(handle, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND (name = ? OR name GLOB ?)",
                           {storage, storage + "#*"});
  for (const auto& row : rows) handle.exec("DROP TRIGGER \"" + std::get<std::string>(row[0]) + "\"");
}

// CREATE [OR REPLACE] TRIGGER s.name BEFORE|AFTER INSERT [OR UPDATE [OF cols]] [OR DELETE] ON s.table
// [REFERENCING ...] FOR EACH ROW [WHEN (condition)] BEGIN statements END;
void create_trigger(const Nodes& nodes, std::size_t i, bool replace, SqliteHandle& handle, const Catalog& catalog,
                    Translator& translator) {
  // Follows the syntax in the comment above. The event list, the WHEN condition and the body are
  // each translated, then one SQLite trigger is made per event.
  ObjectName trigger = object_name(nodes, i);
  if (i >= nodes.size() || !(nodes[i].is_word("BEFORE") || nodes[i].is_word("AFTER")))
    fail("ORA-04071: missing BEFORE, AFTER or INSTEAD OF keyword", 4071);
  std::string timing = nodes[i++].token.upper();
  std::vector<std::string> events;
  // OR between events is skipped. UPDATE OF gathers names up to the next OR or ON and then
  // continues without ++i, because i already stands on that word.
  while (i < nodes.size() && !nodes[i].is_word("ON")) {
    if (nodes[i].is_word("INSERT") || nodes[i].is_word("DELETE")) {
      events.push_back(nodes[i].token.upper());
    } else if (nodes[i].is_word("UPDATE")) {
      std::string event = "UPDATE";
      if (i + 1 < nodes.size() && nodes[i + 1].is_word("OF")) {
        std::vector<std::string> columns;
        for (i += 2; i < nodes.size() && !nodes[i].is_word("OR") && !nodes[i].is_word("ON"); ++i)
          if (nodes[i].is_name()) columns.push_back(nodes[i].name());
        event += " OF " + quoted_list(columns);
        events.push_back(event);
        continue;
      }
      events.push_back(event);
    } else if (!nodes[i].is_word("OR")) {
      fail("ORA-04072: invalid trigger type", 4072);
    }
    ++i;
  }
  expect_word(nodes, i, "ON", "ORA-00969: missing ON keyword", 969);
  ObjectName table = object_name(nodes, i);
  if (!catalog.table(table.schema, table.name)) fail("ORA-00942: table or view does not exist", 942);
  // The REFERENCING clause is skipped whole, up to FOR.
  if (i < nodes.size() && nodes[i].is_word("REFERENCING"))
    while (i < nodes.size() && !nodes[i].is_word("FOR")) ++i;
  expect_word(nodes, i, "FOR", "ORA-04077: WHEN clause cannot be used with table level triggers", 4077);
  expect_word(nodes, i, "EACH", "ORA-00905: missing keyword", 905);
  expect_word(nodes, i, "ROW", "ORA-00905: missing keyword", 905);
  std::string when;
  if (i < nodes.size() && nodes[i].is_word("WHEN")) {
    if (i + 1 >= nodes.size() || !nodes[i + 1].group) fail("ORA-00906: missing left parenthesis", 906);
    when = " WHEN " + translator.translate_expression(nodes[i + 1].children, true);
    i += 2;
  }
  expect_word(nodes, i, "BEGIN", "ORA-00905: missing keyword", 905);
  // The body runs from after BEGIN to the end. Trailing semicolons and the final END are removed
  // before it is split at ';'.
  Nodes body(nodes.begin() + i, nodes.end());
  while (!body.empty() && body.back().is_symbol(";")) body.pop_back();
  if (body.empty() || !body.back().is_word("END")) fail("ORA-06550: END expected at the end of the trigger", 6550);
  body.pop_back();
  std::string statements;
  for (const auto& statement : split_at_symbol(body, ";")) {
    if (statement.empty()) continue;
    // A NULL; statement is dropped, so a body made only of NULL yields no statements.
    if (statement.size() == 1 && statement[0].is_word("NULL")) continue;
    statements += translator.translate_trigger_statement(statement) + "; ";
  }
  // The old triggers are dropped before the empty-body return, so OR REPLACE with a NULL body
  // still removes them.
  if (replace) drop_triggers(handle, trigger.storage());
  if (statements.empty()) return;  // a body of NULL; does nothing
  // A SQLite trigger takes one event. INSERT OR UPDATE OR DELETE gives name, name#2 and name#3,
  // each with the same WHEN and body.
  for (std::size_t e = 0; e < events.size(); ++e) {
    std::string name = trigger.storage() + (e ? "#" + std::to_string(e + 1) : "");
    handle.exec("CREATE TRIGGER \"" + name + "\" " + timing + " " + events[e] + " ON \"" + table.storage() +
                "\" FOR EACH ROW" + when + " BEGIN " + statements + "END");
  }
}

// After IDENTIFIED BY, a quoted identifier gives its unquoted text, and any other single token
// gives its text as written.
std::string password_of(const Nodes& nodes, std::size_t& i) {
  expect_word(nodes, i, "IDENTIFIED", "ORA-00922: missing or invalid option", 922);
  expect_word(nodes, i, "BY", "ORA-00922: missing or invalid option", 922);
  if (i >= nodes.size() || nodes[i].group) fail("ORA-00988: missing or invalid password(s)", 988);
  const Node& n = nodes[i++];
  return n.token.kind == TokenKind::QuotedIdentifier ? n.token.unquoted() : n.token.text;
}

// The parameter order (salt, hash, iterations, username) matches the placeholders of both the
// INSERT and the UPDATE. Creating an existing user fails with ORA-01920, and changing a missing
// one fails with ORA-01918.
void store_password(SqliteHandle& handle, const std::string& user, const std::string& password, bool create) {
  PasswordHash h = hash_password(password);
  std::vector<db::Value> params{db::Blob(h.salt), db::Blob(h.hash), std::int64_t{h.iterations}, user};
  if (create) {
    if (!run_internal(handle, "SELECT 1 FROM sandbox_users WHERE username = ?", {user}).empty())
      fail("ORA-01920: user name '" + user + "' conflicts with another user or role name", 1920);
    run_internal(handle, "INSERT INTO sandbox_users (salt, password_hash, iterations, username) VALUES (?, ?, ?, ?)", params);
  } else {
    if (run_internal(handle, "SELECT 1 FROM sandbox_users WHERE username = ?", {user}).empty())
      fail("ORA-01918: user '" + user + "' does not exist", 1918);
    run_internal(handle, "UPDATE sandbox_users SET salt = ?, password_hash = ?, iterations = ? WHERE username = ?", params);
  }
}

// USER is handled before object_name, because user names carry no schema. TABLE and VIEW must
// match the catalog's kind, so DROP VIEW on a table fails with ORA-00942. Dropping a table also
// deletes its constraint rows. TRIGGER and INDEX go ahead without checking that the object exists.
void drop(const Nodes& nodes, std::size_t i, SqliteHandle& handle, const Catalog& catalog) {
  if (i >= nodes.size()) fail("ORA-00950: invalid DROP option", 950);
  std::string kind = nodes[i++].token.upper();
  if (kind == "USER") {
    if (i >= nodes.size() || !nodes[i].is_name()) fail("ORA-01935: missing user or role name", 1935);
    std::string user = nodes[i].name();
    if (run_internal(handle, "SELECT 1 FROM sandbox_users WHERE username = ?", {user}).empty())
      fail("ORA-01918: user '" + user + "' does not exist", 1918);
    run_internal(handle, "DELETE FROM sandbox_users WHERE username = ?", {user});
    return;
  }
  ObjectName name = object_name(nodes, i);
  if (kind == "TABLE" || kind == "VIEW") {
    const TableDef* table = catalog.table(name.schema, name.name);
    if (!table || table->view != (kind == "VIEW")) fail("ORA-00942: table or view does not exist", 942);
    handle.exec("DROP " + kind + " \"" + name.storage() + "\"");
    run_internal(handle, "DELETE FROM sandbox_constraints WHERE table_name = ?", {name.storage()});
  } else if (kind == "SEQUENCE") {
    if (!catalog.has_sequence(name.schema, name.name)) fail("ORA-02289: sequence does not exist", 2289);
    run_internal(handle, "DELETE FROM sandbox_sequences WHERE schema_name = ? AND sequence_name = ?", {name.schema, name.name});
  } else if (kind == "TRIGGER") {
    drop_triggers(handle, name.storage());
  } else if (kind == "INDEX") {
    handle.exec("DROP INDEX IF EXISTS \"" + name.storage() + "\"");
    run_internal(handle, "DELETE FROM sandbox_constraints WHERE schema_name = ? AND constraint_name = ?", {name.schema, name.name});
  } else {
    fail("ORA-00950: invalid DROP option", 950);
  }
}

// Statements accepted and then passed over: GRANT, REVOKE, COMMENT, and CREATE [OR REPLACE]
// [PUBLIC] ROLE or SYNONYM.
bool ignored(const Nodes& n) {
  if (n.empty()) return false;
  if (n[0].is_word("GRANT") || n[0].is_word("REVOKE") || n[0].is_word("COMMENT")) return true;
  std::size_t i = 1;
  if (!n[0].is_word("CREATE")) return false;
  if (i + 1 < n.size() && n[i].is_word("OR") && n[i + 1].is_word("REPLACE")) i += 2;
  if (i < n.size() && n[i].is_word("PUBLIC")) ++i;
  return i < n.size() && (n[i].is_word("ROLE") || n[i].is_word("SYNONYM"));
}

}  // namespace

bool changes_users(const Nodes& n) {
  return n.size() > 1 && (n[0].is_word("CREATE") || n[0].is_word("ALTER") || n[0].is_word("DROP")) && n[1].is_word("USER");
}

// ALTER counts only as ALTER USER, through changes_users.
bool is_definition(const Nodes& n) {
  return !n.empty() && (n[0].is_word("CREATE") || n[0].is_word("DROP") || changes_users(n) || ignored(n));
}

// Runs as one multi-statement exec. DUAL gets its single row 'X', as in Oracle.
void create_internal_tables(SqliteHandle& handle) {
  handle.exec(
      "CREATE TABLE sandbox_users (username TEXT PRIMARY KEY, salt BLOB NOT NULL, password_hash BLOB NOT NULL,"
      " iterations INTEGER NOT NULL);"
      "CREATE TABLE sandbox_sequences (schema_name TEXT NOT NULL, sequence_name TEXT NOT NULL,"
      " next_value INTEGER NOT NULL, increment_by INTEGER NOT NULL, PRIMARY KEY (schema_name, sequence_name));"
      "CREATE TABLE sandbox_constraints (schema_name TEXT NOT NULL, constraint_name TEXT NOT NULL, kind TEXT NOT NULL,"
      " table_name TEXT NOT NULL, columns TEXT, referenced_table TEXT);"
      "CREATE TABLE DUAL (DUMMY VARCHAR2(1));"
      "INSERT INTO DUAL VALUES ('X');");
}

// Expects a statement that is_definition accepted, so nodes has at least one element. i starts
// after the first word.
void run_definition(const Nodes& nodes, SqliteHandle& handle, const Catalog& catalog, const Packages& packages) {
  if (ignored(nodes)) return;
  Translator translator(catalog, packages);
  std::size_t i = 1;
  if (nodes[0].is_word("DROP")) return drop(nodes, i, handle, catalog);
  // The word after ALTER is skipped unchecked, because is_definition only admits ALTER USER.
  if (nodes[0].is_word("ALTER")) {
    ++i;
    if (i >= nodes.size() || !nodes[i].is_name()) fail("ORA-01935: missing user or role name", 1935);
    std::string user = nodes[i++].name();
    return store_password(handle, user, password_of(nodes, i), false);
  }
  bool replace = false;
  // OR REPLACE is used only by views and triggers. For other kinds, it is accepted and has no
  // effect.
  if (i + 1 < nodes.size() && nodes[i].is_word("OR") && nodes[i + 1].is_word("REPLACE")) replace = true, i += 2;
  if (i >= nodes.size()) fail("ORA-00901: invalid CREATE command", 901);
  std::string kind = nodes[i++].token.upper();
  if (kind == "USER") {
    if (i >= nodes.size() || !nodes[i].is_name()) fail("ORA-01935: missing user or role name", 1935);
    std::string user = nodes[i++].name();
    return store_password(handle, user, password_of(nodes, i), true);
  }
  if (kind == "TABLE") return create_table(nodes, i, handle, catalog, translator);
  if (kind == "SEQUENCE") return create_sequence(nodes, i, handle, catalog);
  if (kind == "INDEX") return create_index(nodes, i, false, handle, catalog, translator);
  // i + 1 steps past INDEX.
  if (kind == "UNIQUE" && i < nodes.size() && nodes[i].is_word("INDEX"))
    return create_index(nodes, i + 1, true, handle, catalog, translator);
  // nodes[i++] advances past VIEW only when FORCE or NOFORCE came first.
  if (kind == "VIEW" || ((kind == "FORCE" || kind == "NOFORCE") && i < nodes.size() && nodes[i++].is_word("VIEW")))
    return create_view(nodes, i, replace, handle, translator);
  if (kind == "TRIGGER") return create_trigger(nodes, i, replace, handle, catalog, translator);
  fail("ORA-00901: invalid CREATE command", 901);
}

}  // namespace varonte::sandbox
