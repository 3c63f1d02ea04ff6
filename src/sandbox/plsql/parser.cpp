/*
 * Parses a PL/SQL anonymous block by recursive descent over the significant tokens, producing a
 * Program for the interpreter. Statements and declarations are parsed here. The bounds of an
 * expression, condition or SQL text are found with scan_to and handed to compile_fragment, which
 * turns local and package names into slots. names_ opens a scope for each block, cursor parameter
 * list and FOR loop in the same places the interpreter pushes frames, so depths recorded here
 * index frames_ at run time. Caller binds are collected across all fragments and targets. Package
 * variables that are assigned anywhere are found before parsing starts.
 */
#include "sandbox/plsql/parser.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "db/names.h"
#include "sandbox/plsql/errors.h"
#include "sandbox/plsql/fragment.h"

namespace varonte::sandbox::plsql {
namespace {

using Words = std::set<std::string, std::less<>>;

// Each list maps to one TypeSpec base. BOOLEAN is matched separately, BLOB and RAW are accepted
// with the default base, and any other name is rejected as unsupported.
const Words kIntegerTypes = {"INTEGER",  "INT",       "SMALLINT",  "PLS_INTEGER", "BINARY_INTEGER",
                             "NATURAL",  "NATURALN",  "POSITIVE",  "POSITIVEN",   "SIMPLE_INTEGER"};
const Words kNumberTypes = {"NUMBER", "FLOAT", "DECIMAL", "NUMERIC", "REAL", "BINARY_DOUBLE", "BINARY_FLOAT"};
const Words kTextTypes = {"VARCHAR2", "VARCHAR", "CHAR", "NCHAR", "NVARCHAR2", "STRING", "LONG", "CLOB", "NCLOB"};
const Words kDateTypes = {"DATE", "TIMESTAMP"};

class Parser {
 public:
  // Assigned package variables are collected before parsing, so a read of one that appears before
  // its assignment is still compiled as a package variable.
  Parser(std::string_view text, const Packages& packages) : text_(text), packages_(packages) {
    find_assigned_package_variables();
  }

  Program parse() {
    Program program;
    // The text must start with DECLARE or BEGIN, and the trailing "/" is optional. Any token left
    // after the block is a syntax error.
    if (!at_word("DECLARE") && !at_word("BEGIN")) throw syntax_error("begin declare");
    const bool declare = take_word("DECLARE");
    program.block = block(declare);
    take_symbol("/");
    if (!at_end()) throw syntax_error("end-of-file");
    program.caller_binds = caller_binds_;
    return program;
  }

 private:
  // ---- tokens ----
  std::size_t count() const { return text_.significant.size(); }
  bool at_end() const { return pos_ >= count(); }
  const Token& peek(std::size_t ahead = 0) const {
    // Past the end, peek returns an empty space token, so every at_word and at_symbol test fails
    // instead of reading out of range.
    static const Token end{TokenKind::Space, ""};
    return pos_ + ahead < count() ? text_.tokens[text_.significant[pos_ + ahead]] : end;
  }
  bool at_word(std::string_view w, std::size_t ahead = 0) const { return peek(ahead).is_word(w); }
  bool at_symbol(std::string_view s, std::size_t ahead = 0) const { return peek(ahead).is_symbol(s); }
  bool take_word(std::string_view w) { return at_word(w) ? (++pos_, true) : false; }
  bool take_symbol(std::string_view s) { return at_symbol(s) ? (++pos_, true) : false; }
  void expect_word(std::string_view w) {
    if (!take_word(w)) throw syntax_error(db::upper_name(w));
  }
  void expect_symbol(std::string_view s) {
    if (!take_symbol(s)) throw syntax_error(s);
  }
  // A position past the end reports the last line of the text at column 1.
  int line_at(std::size_t i) const { return i < count() ? text_.lines[text_.significant[i]] : last_line(); }
  int column_at(std::size_t i) const { return i < count() ? text_.columns[text_.significant[i]] : 1; }
  int last_line() const { return text_.lines.empty() ? 1 : text_.lines.back(); }

  db::DatabaseError syntax_error(std::string_view expected) const {
    // The message names the token found, or end-of-file.
    std::string found = at_end() ? "end-of-file" : peek().text;
    return compile_error(line_at(pos_), column_at(pos_),
                         fmt::format("PLS-00103: Encountered the symbol \"{}\" when expecting one of the "
                                     "following:\n\n   {}",
                                     found, expected));
  }
  db::DatabaseError unsupported(std::string_view what) const {
    return compile_error(line_at(pos_), column_at(pos_),
                         fmt::format("PLS-00999: implementation restriction (may be temporary) {} is not "
                                     "supported by the sandbox",
                                     what));
  }

  std::string identifier() {
    const Token& t = peek();
    // A plain word is upper-cased and a quoted identifier is unquoted. Any other token is a syntax
    // error.
    if (t.kind == TokenKind::Word) return ++pos_, t.upper();
    if (t.kind == TokenKind::QuotedIdentifier) return ++pos_, t.unquoted();
    throw syntax_error("an identifier");
  }

  // Words joined by dots ("norda.pkg_rpl.enable_replication_mode"), upper case.
  std::vector<std::string> chain() {
    std::vector<std::string> parts{identifier()};
    // Continues only when the dot is followed by a word, so a chain stops before a dot followed by
    // anything else.
    while (at_symbol(".") && peek(1).kind == TokenKind::Word) {
      ++pos_;
      parts.push_back(identifier());
    }
    return parts;
  }

  // The first token from `from` at nesting depth 0 (parentheses, CASE ... END) that satisfies
  // stop; a ';' or an unbalanced ')' also ends the search.
  template <typename Stop>
  std::size_t scan_to(std::size_t from, Stop stop) const {
    // The stop test runs before the depth is updated, so a ')' at depth 0 can itself be the stop
    // token. END lowers the CASE count only when a CASE is open. Scanning "CASE WHEN c THEN 1 END
    // = 1 THEN" for THEN skips the inner THEN and returns the outer one. The result is count()
    // when nothing ends the scan.
    int parens = 0, cases = 0;
    for (std::size_t i = from; i < count(); ++i) {
      const Token& t = text_.tokens[text_.significant[i]];
      if (parens == 0 && cases == 0 && stop(t)) return i;
      if (t.is_symbol(";")) return i;
      if (t.is_symbol("(")) ++parens;
      if (t.is_symbol(")") && parens-- == 0) return i;
      if (t.is_word("CASE")) ++cases;
      if (t.is_word("END") && cases > 0) --cases;
    }
    return count();
  }
  std::size_t scan_to_word(std::string_view w) const {
    return scan_to(pos_, [&](const Token& t) { return t.is_word(w); });
  }
  std::size_t scan_to_symbol(std::string_view s) const {
    return scan_to(pos_, [&](const Token& t) { return t.is_symbol(s); });
  }

  // ---- fragments ----
  Fragment fragment(std::size_t end, FragmentMode mode, std::pair<std::size_t, std::size_t> skip = {0, 0}) {
    // An empty range means an expression was missing. After compiling, the fragment's caller binds
    // join the program list and parsing resumes at end.
    if (end == pos_) throw syntax_error("an expression");
    Fragment f = compile_fragment(text_, pos_, end, mode, names_,
                                  [this](const std::string& q) { return is_package_variable(q); }, skip);
    for (const auto& b : f.caller_binds) add_caller_bind(b);
    pos_ = end;
    return f;
  }
  Fragment expression_to_symbol(std::string_view s) { return fragment(scan_to_symbol(s), FragmentMode::Expression); }
  Fragment condition_to_word(std::string_view w) { return fragment(scan_to_word(w), FragmentMode::Condition); }

  void add_caller_bind(const std::string& name) {
    // Each bind appears once, in order of first use, with duplicates detected by db::same_name.
    for (const auto& b : caller_binds_)
      if (db::same_name(b, name)) return;
    caller_binds_.push_back(name);
  }

  bool is_package_variable(const std::string& qualified) const {
    // A name that the block assigns is always a package variable. Otherwise the part before the
    // last dot must be a known package and the full name must be neither one of its functions nor
    // one of its procedures.
    if (assigned_package_variables_.count(qualified)) return true;
    const std::string package = qualified.substr(0, qualified.rfind('.'));
    return packages_.has_package(package) && !packages_.function(qualified) && !packages_.procedure(qualified);
  }

  // Package variables the block assigns ("norda_pcp.pkg_lote_entrada.v_x := 1") are package
  // variables wherever the block names them.
  void find_assigned_package_variables() {
    // Every position is tried as the start of a chain of words joined by dots. A chain of 2 or 3
    // parts followed by ":=" is recorded, so "a.b := 1" records qualified_package_name of [A, B].
    // A one-part chain is a local name and is not recorded.
    for (std::size_t i = 0; i < count(); ++i) {
      std::vector<std::string> parts;
      std::size_t j = i;
      while (j < count() && text_.tokens[text_.significant[j]].kind == TokenKind::Word) {
        parts.push_back(text_.tokens[text_.significant[j]].upper());
        if (j + 1 < count() && text_.tokens[text_.significant[j + 1]].is_symbol(".")) {
          j += 2;
        } else {
          ++j;
          break;
        }
      }
      if (parts.size() >= 2 && parts.size() <= 3 && j < count() && text_.tokens[text_.significant[j]].is_symbol(":="))
        assigned_package_variables_.insert(qualified_package_name(parts));
    }
  }

  // ---- blocks and declarations ----
  Block block(bool declare) {
    // The block's scope depth becomes Block::depth, which is the frame index the interpreter gives
    // it. The body ends at EXCEPTION or END, and handlers are read only while WHEN follows.
    names_.push();
    Block b;
    b.depth = names_.depth();
    if (declare) declarations(b);
    expect_word("BEGIN");
    b.body = statements({"EXCEPTION", "END"});
    if (take_word("EXCEPTION"))
      while (at_word("WHEN")) b.handlers.push_back(handler());
    expect_word("END");
    if (peek().kind == TokenKind::Word) ++pos_;  // the block's label
    expect_symbol(";");
    names_.pop();
    return b;
  }

  void declarations(Block& b) {
    // Declarations continue until BEGIN. Local subprograms, TYPE and SUBTYPE are rejected as
    // unsupported.
    while (!at_end() && !at_word("BEGIN")) {
      if (take_word("CURSOR")) {
        cursor_declaration(b);
      } else if (take_word("PRAGMA")) {
        pragma(b);
      } else if (at_word("PROCEDURE") || at_word("FUNCTION") || at_word("TYPE") || at_word("SUBTYPE")) {
        throw unsupported("a local " + peek().upper());
      } else {
        variable_declaration(b);
      }
    }
  }

  void variable_declaration(Block& b) {
    const std::size_t start = pos_;
    std::string name = identifier();
    if (take_word("EXCEPTION")) {
      auto e = std::make_unique<ExceptionDecl>(ExceptionDecl{name, 0});
      names_.declare(name, Name{Name::Kind::Exception, names_.depth(), {}, false, e.get()});
      b.exceptions.push_back(std::move(e));
      expect_symbol(";");
      return;
    }
    VariableDecl v;
    v.name = name;
    v.constant = take_word("CONSTANT");
    v.type = type_spec();
    // NOT NULL is accepted and not enforced.
    if (take_word("NOT")) expect_word("NULL");
    if (take_symbol(":=") || take_word("DEFAULT")) {
      bool boolean = v.type.base == TypeSpec::Base::Boolean;
      // The initializer is compiled before the name is declared, so "x NUMBER := x" refers to an
      // outer x. A BOOLEAN initializer is compiled as a condition, which yields 1 or 0.
      v.initial = fragment(scan_to_symbol(";"), boolean ? FragmentMode::Condition : FragmentMode::Expression);
    } else if (v.constant) {
      throw compile_error(line_at(start), column_at(start),
                          fmt::format("PLS-00322: declaration of a constant '{}' must contain an initialization "
                                      "assignment",
                                      name));
    }
    expect_symbol(";");
    auto kind = v.type.base == TypeSpec::Base::Record ? Name::Kind::Record : Name::Kind::Scalar;
    names_.declare(name, Name{kind, names_.depth(), v.type, v.constant});
    b.variables.push_back(std::move(v));
  }

  TypeSpec type_spec() {
    TypeSpec type;
    std::vector<std::string> parts = chain();
    // %TYPE copies the type only from a local scalar. Any other source, such as a table column,
    // leaves the default TypeSpec. %ROWTYPE of a local cursor refers to the cursor; any other
    // chain becomes a table name, so hr.emp%ROWTYPE gives "HR.EMP".
    if (take_symbol("%")) {
      const Name* local = parts.size() == 1 ? names_.find(parts[0]) : nullptr;
      if (take_word("TYPE")) {
        if (local && local->kind == Name::Kind::Scalar) type = local->type;
      } else if (take_word("ROWTYPE")) {
        type.base = TypeSpec::Base::Record;
        if (local && local->kind == Name::Kind::Cursor) {
          type.rowtype_cursor = parts[0];
          type.rowtype_cursor_depth = local->depth;
        } else {
          for (const auto& p : parts) type.rowtype_table += (type.rowtype_table.empty() ? "" : ".") + p;
        }
      } else {
        throw syntax_error("TYPE ROWTYPE");
      }
      return type;
    }
    const std::string& base = parts[0];
    if (kIntegerTypes.count(base)) type.base = TypeSpec::Base::Integer;
    else if (kNumberTypes.count(base)) type.base = TypeSpec::Base::Number;
    else if (kTextTypes.count(base)) type.base = TypeSpec::Base::Text;
    else if (kDateTypes.count(base)) type.base = TypeSpec::Base::Date;
    else if (base == "BOOLEAN") type.base = TypeSpec::Base::Boolean;
    else if (base != "BLOB" && base != "RAW") throw unsupported("the type " + base);
    // The length is kept only for text types, and the precision only for numeric types other than
    // FLOAT. Sizes of other types are parsed and dropped. A scale is kept only after a precision,
    // and it may be negative, so NUMBER(10, -2) gives precision 10 and scale -2.
    if (take_symbol("(")) {
      if (peek().kind != TokenKind::Number) throw syntax_error("a number");
      if (type.base == TypeSpec::Base::Text) type.length = std::atoi(peek().text.c_str());
      if (type.base == TypeSpec::Base::Number && base != "FLOAT") type.precision = std::atoi(peek().text.c_str());
      ++pos_;
      if (take_symbol(",")) {  // the scale of NUMBER(p, s)
        bool negative = take_symbol("-");
        if (peek().kind != TokenKind::Number) throw syntax_error("a number");
        if (type.precision) type.scale = (negative ? -1 : 1) * std::atoi(peek().text.c_str());
        ++pos_;
      }
      // Accepts the length semantics of VARCHAR2(10 CHAR) or VARCHAR2(10 BYTE) and ignores them.
      if (!take_word("BYTE")) take_word("CHAR");
      expect_symbol(")");
    }
    return type;
  }

  void cursor_declaration(Block& b) {
    CursorDecl c;
    c.name = identifier();
    // Parameters get their own scope, one deeper than the block. open_cursor puts its parameter
    // frame at that same depth, depth + 1.
    names_.push();
    if (take_symbol("(")) {
      do {
        VariableDecl p;
        p.name = identifier();
        take_word("IN");
        p.type = type_spec();
        // A default ends at a ',' at depth 0 or at the list's closing ')'. It can refer to the
        // parameters declared before it.
        if (take_symbol(":=") || take_word("DEFAULT"))
          p.initial = fragment(scan_to(pos_, [](const Token& t) { return t.is_symbol(","); }),
                               FragmentMode::Expression);
        names_.declare(p.name, Name{Name::Kind::Scalar, names_.depth(), p.type});
        c.parameters.push_back(std::move(p));
      } while (take_symbol(","));
      expect_symbol(")");
    }
    // A RETURN type is parsed and discarded.
    if (take_word("RETURN")) type_spec();
    expect_word("IS");
    c.query = fragment(scan_to_symbol(";"), FragmentMode::Sql);
    expect_symbol(";");
    names_.pop();
    // The cursor's name is declared after its scope closes, in the block's scope, so its own query
    // cannot refer to it.
    names_.declare(c.name, Name{Name::Kind::Cursor, names_.depth()});
    b.cursors.push_back(std::move(c));
  }

  void pragma(Block&) {
    expect_word("EXCEPTION_INIT");
    expect_symbol("(");
    const std::size_t at = pos_;
    std::string name = identifier();
    const Name* n = names_.find(name);
    if (!n || n->kind != Name::Kind::Exception) throw undeclared(line_at(at), column_at(at), name);
    expect_symbol(",");
    // The minus sign is dropped, so EXCEPTION_INIT(e, -1403) stores 1403. handler_for matches that
    // value against error codes.
    take_symbol("-");
    if (peek().kind != TokenKind::Number) throw syntax_error("a number");
    n->exception->code = std::atoi(peek().text.c_str());
    ++pos_;
    expect_symbol(")");
    expect_symbol(";");
  }

  // Each name joined by OR is a local exception, matched by pointer, or else OTHERS or a
  // predefined name, matched by name. A local exception takes precedence over a predefined name
  // with the same spelling. The handler body ends at the next WHEN or at END.
  Handler handler() {
    expect_word("WHEN");
    Handler h;
    do {
      const std::size_t at = pos_;
      std::string name = identifier();
      const Name* n = names_.find(name);
      if (n && n->kind == Name::Kind::Exception) h.user_exceptions.push_back(n->exception);
      else if (name == "OTHERS" || predefined_exception(name)) h.names.push_back(name);
      else throw undeclared(line_at(at), column_at(at), name);
    } while (take_word("OR"));
    expect_word("THEN");
    h.body = statements({"WHEN", "END"});
    return h;
  }

  // ---- statements ----
  StatementList statements(const Words& stop) {
    // A word in stop, compared in upper case, ends the list, so a statement can never begin with
    // one of those words.
    StatementList list;
    while (!at_end() && !(peek().kind == TokenKind::Word && stop.count(peek().upper()))) list.push_back(statement());
    return list;
  }

  // The Nesting guard counts recursion through statement() and decrements even when parsing
  // throws, which bounds the depth of the recursion.
  Statement statement() {
    struct Nesting {  // blocks, loops and IFs inside one another, as deep as Oracle allows
      int& depth;
      explicit Nesting(int& d) : depth(++d) {}
      ~Nesting() { --depth; }
    } nesting(nesting_);
    if (nesting_ > kMaxNesting) throw unsupported("nesting deeper than 255 levels");
    // Labels are read and discarded, and any number may come before a statement.
    while (at_symbol("<") && at_symbol("<", 1)) {  // <<label>>
      pos_ += 2;
      identifier();
      expect_symbol(">");
      expect_symbol(">");
    }
    Statement s;
    // The position is taken after any labels, so it points at the statement's first token.
    s.line = line_at(pos_);
    s.column = column_at(pos_);
    s.node = statement_node();
    return s;
  }

  Statement::Node statement_node() {
    const Token& t = peek();
    // A statement that begins with a bind can only be an assignment to that caller bind.
    if (t.kind == TokenKind::Bind) return assignment();
    if (t.kind != TokenKind::Word) throw syntax_error("a statement");
    const std::string word = t.upper();
    if (word == "BEGIN") return block(false);
    if (word == "DECLARE") return ++pos_, block(true);
    if (word == "IF") return if_statement();
    if (word == "CASE") return case_statement();
    if (word == "SAVEPOINT") return transaction();
    if (word == "FOR") return for_loop();
    if (word == "WHILE" || word == "LOOP") return loop();
    if (word == "EXIT") return exit_statement();
    if (word == "OPEN") return open_statement();
    if (word == "FETCH") return fetch_statement();
    if (word == "CLOSE") return close_statement();
    if (word == "RAISE") return raise_statement();
    if (word == "COMMIT" || word == "ROLLBACK") return transaction();
    if (word == "SELECT" || word == "WITH") return select_into();
    // RETURN takes no expression, because a ';' must follow at once.
    if (word == "NULL" || word == "RETURN") {
      ++pos_;
      end_statement();
      if (word == "NULL") return NullStatement{};
      return Return{};
    }
    if (word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "MERGE") return sql_statement();
    if (word == "GOTO" || word == "EXECUTE" || word == "FORALL") throw unsupported(word);
    // Any other word starts a chain that is either an assignment target or a procedure name.
    return call_or_assignment();
  }

  void end_statement() { expect_symbol(";"); }

  // Accepts END LOOP with an optional label word before the ';'.
  void end_loop() {
    expect_word("END");
    expect_word("LOOP");
    if (peek().kind == TokenKind::Word) ++pos_;
    end_statement();
  }

  If if_statement() {
    expect_word("IF");
    If node;
    do {
      Branch branch;
      // A condition ends at the first THEN at depth 0, so a CASE expression inside it keeps its
      // own THENs.
      branch.condition = condition_to_word("THEN");
      expect_word("THEN");
      branch.body = statements({"ELSIF", "ELSE", "END"});
      node.branches.push_back(std::move(branch));
    } while (take_word("ELSIF"));
    if (take_word("ELSE")) node.otherwise = statements({"END"});
    expect_word("END");
    expect_word("IF");
    end_statement();
    return node;
  }

  // CASE [selector] WHEN value | condition THEN statements ... [ELSE statements] END CASE [label];
  If case_statement() {
    expect_word("CASE");
    If node;
    node.case_statement = true;
    // With a selector, each WHEN value is compiled as an expression and compared at run time.
    // Without one, each WHEN is compiled as a condition.
    if (!at_word("WHEN")) node.selector = fragment(scan_to_word("WHEN"), FragmentMode::Expression);
    while (take_word("WHEN")) {
      Branch branch;
      branch.condition = fragment(scan_to_word("THEN"), node.selector ? FragmentMode::Expression : FragmentMode::Condition);
      expect_word("THEN");
      branch.body = statements({"WHEN", "ELSE", "END"});
      node.branches.push_back(std::move(branch));
    }
    if (node.branches.empty()) throw syntax_error("WHEN");
    if (take_word("ELSE")) {
      // has_otherwise tells an empty ELSE apart from no ELSE at all. Only the absence of ELSE
      // raises ORA-06592 when no branch is taken.
      node.has_otherwise = true;
      node.otherwise = statements({"END"});
    }
    expect_word("END");
    expect_word("CASE");
    if (peek().kind == TokenKind::Word) ++pos_;
    end_statement();
    return node;
  }

  // INSERT, UPDATE, DELETE or MERGE, with RETURNING ... INTO targets taken out of the SQL text.
  SqlStatement sql_statement() {
    const std::size_t end = scan_to_symbol(";");
    if (end >= count()) throw syntax_error(";");
    const std::size_t returning = scan_to_word("RETURNING");
    SqlStatement node;
    // RETURNING counts only at depth 0 before the ';'. The targets after INTO must run exactly to
    // the ';'. The SQL is then compiled from the start with INTO through the end skipped, so
    // "UPDATE t SET a = 1 RETURNING a INTO v;" sends "UPDATE t SET a = 1 RETURNING a" and returns
    // into v.
    if (returning < end) {
      const std::size_t start = pos_;
      pos_ = returning;
      const std::size_t into = scan_to_word("INTO");
      if (into >= end) throw syntax_error("INTO");
      // The offset is relative to pos_, which now sits at RETURNING, so this tests the token right
      // after INTO.
      if (at_word("BULK", into - returning + 1)) throw unsupported("BULK COLLECT");
      pos_ = into + 1;
      node.returning = targets();
      if (pos_ != end) throw syntax_error(";");
      pos_ = start;
      node.sql = fragment(end, FragmentMode::Sql, {into, end});
    } else {
      node.sql = fragment(end, FragmentMode::Sql);
    }
    end_statement();
    return node;
  }

  Statement::Node for_loop_body(std::string index, bool record, auto node) {
    expect_word("LOOP");
    // The loop scope is opened after the range or query has been compiled, so those see only outer
    // names. Its depth matches the frame the interpreter pushes for the loop.
    names_.push();
    node.depth = names_.depth();
    if (record) names_.declare(index, Name{Name::Kind::Record, names_.depth(), TypeSpec{TypeSpec::Base::Record}});
    else names_.declare(index, Name{Name::Kind::Scalar, names_.depth(), TypeSpec{TypeSpec::Base::Integer}, true});
    node.body = statements({"END"});
    names_.pop();
    end_loop();
    return node;
  }

  Statement::Node for_loop() {
    expect_word("FOR");
    std::string index = identifier();
    expect_word("IN");
    // "(SELECT" or "(WITH" starts an inline query, which runs to the matching ')'. A name that
    // resolves to a local cursor starts a cursor loop. Anything else is a numeric range: the low
    // bound ends at ".." and the high bound at LOOP.
    if (at_symbol("(") && (at_word("SELECT", 1) || at_word("WITH", 1))) {
      ++pos_;
      CursorFor node;
      node.record = index;
      node.query = fragment(scan_to_symbol(")"), FragmentMode::Sql);
      expect_symbol(")");
      return for_loop_body(index, true, std::move(node));
    }
    const Name* cursor = peek().kind == TokenKind::Word ? names_.find(peek().upper()) : nullptr;
    if (cursor && cursor->kind == Name::Kind::Cursor) {
      CursorFor node;
      node.record = index;
      node.cursor = identifier();
      node.cursor_depth = cursor->depth;
      if (take_symbol("(")) node.cursor_arguments = arguments();
      return for_loop_body(index, true, std::move(node));
    }
    NumericFor node;
    node.index = index;
    node.reverse = take_word("REVERSE");
    node.low = expression_to_symbol("..");
    expect_symbol("..");
    node.high = fragment(scan_to_word("LOOP"), FragmentMode::Expression);
    return for_loop_body(index, false, std::move(node));
  }

  Loop loop() {
    Loop node;
    // The WHILE condition ends at the first LOOP at depth 0.
    if (take_word("WHILE")) node.while_condition = condition_to_word("LOOP");
    expect_word("LOOP");
    node.body = statements({"END"});
    end_loop();
    return node;
  }

  Exit exit_statement() {
    expect_word("EXIT");
    Exit node;
    // A WHEN condition runs to the ';'.
    if (take_word("WHEN")) node.when = fragment(scan_to_symbol(";"), FragmentMode::Condition);
    end_statement();
    return node;
  }

  std::pair<std::string, int> cursor_name() {
    const std::size_t at = pos_;
    std::string name = identifier();
    const Name* n = names_.find(name);
    // The name must resolve to a cursor in scope. Its depth lets the interpreter find the cursor's
    // state.
    if (!n || n->kind != Name::Kind::Cursor) throw undeclared(line_at(at), column_at(at), name);
    return {name, n->depth};
  }

  Open open_statement() {
    expect_word("OPEN");
    Open node;
    std::tie(node.cursor, node.depth) = cursor_name();
    if (take_symbol("(")) node.arguments = arguments();
    end_statement();
    return node;
  }

  Fetch fetch_statement() {
    expect_word("FETCH");
    Fetch node;
    std::tie(node.cursor, node.depth) = cursor_name();
    if (at_word("BULK")) throw unsupported("BULK COLLECT");
    expect_word("INTO");
    node.targets = targets();
    end_statement();
    return node;
  }

  Close close_statement() {
    expect_word("CLOSE");
    Close node;
    std::tie(node.cursor, node.depth) = cursor_name();
    end_statement();
    return node;
  }

  Raise raise_statement() {
    expect_word("RAISE");
    Raise node;
    // A bare RAISE leaves the name empty. A named RAISE takes a local exception first, then a
    // predefined name, and rejects any other name.
    if (!at_symbol(";")) {
      const std::size_t at = pos_;
      node.name = identifier();
      const Name* n = names_.find(node.name);
      if (n && n->kind == Name::Kind::Exception) node.user_exception = n->exception;
      else if (!predefined_exception(node.name)) throw undeclared(line_at(at), column_at(at), node.name);
    }
    end_statement();
    return node;
  }

  // COMMIT, ROLLBACK [TO [SAVEPOINT] name], SAVEPOINT name.
  Transaction transaction() {
    // Any statement other than ROLLBACK counts as commit, so SAVEPOINT s has commit true with a
    // savepoint. "ROLLBACK WORK TO SAVEPOINT s" skips ROLLBACK and WORK, takes TO and SAVEPOINT,
    // and gives commit false with savepoint "S".
    Transaction node{!peek().is_word("ROLLBACK")};
    const bool savepoint = take_word("SAVEPOINT");
    if (!savepoint) ++pos_;
    take_word("WORK");
    if (savepoint || (!node.commit && take_word("TO"))) {
      if (!savepoint) take_word("SAVEPOINT");
      node.savepoint = identifier();
    }
    end_statement();
    return node;
  }

  SelectInto select_into() {
    const std::size_t end = scan_to_symbol(";");
    // INTO counts only at depth 0, so an INTO inside a parenthesised subquery does not count. When
    // none comes before the ';', PLS-00428 is raised.
    const std::size_t into = scan_to_word("INTO");
    if (into >= end) {
      throw compile_error(line_at(pos_), column_at(pos_),
                          "PLS-00428: an INTO clause is expected in this SELECT statement");
    }
    if (into + 1 < count() && text_.tokens[text_.significant[into + 1]].is_word("BULK"))
      throw unsupported("BULK COLLECT");
    const std::size_t start = pos_;
    pos_ = into + 1;
    SelectInto node;
    node.targets = targets();
    // The target list must end exactly at FROM.
    if (!at_word("FROM")) throw syntax_error("FROM");
    const std::size_t from = pos_;
    pos_ = start;
    // The range from INTO up to FROM is left out, so "SELECT a, b INTO x, y FROM t;" is compiled
    // as "SELECT a, b FROM t".
    node.query = fragment(end, FragmentMode::Sql, {into, from});
    end_statement();
    return node;
  }

  std::vector<Target> targets() {
    std::vector<Target> list{target()};
    while (take_symbol(",")) list.push_back(target());
    return list;
  }

  // A bind becomes a caller bind target, and its name joins the program's list. A one-part local
  // scalar or record is a variable or a whole record, and a two-part name starting with a record
  // is a field. A chain of 2 or 3 parts whose first part is not local is a package variable. Every
  // other case is undeclared.
  Target target() {
    const std::size_t at = pos_;
    if (peek().kind == TokenKind::Bind) {
      std::string bind = peek().bind_name();
      ++pos_;
      add_caller_bind(bind);
      return Target{Target::Kind::CallerBind, bind};
    }
    std::vector<std::string> parts = chain();
    const Name* n = names_.find(parts[0]);
    if (parts.size() == 1 && n && n->kind == Name::Kind::Scalar) {
      // Assigning to a constant raises PLS-00363 at compile time.
      if (n->constant) {
        throw compile_error(line_at(at), column_at(at),
                            fmt::format("PLS-00363: expression '{}' cannot be used as an assignment target", parts[0]));
      }
      return Target{Target::Kind::Variable, parts[0], "", n->depth};
    }
    if (parts.size() == 1 && n && n->kind == Name::Kind::Record) return Target{Target::Kind::Record, parts[0], "", n->depth};
    if (parts.size() == 2 && n && n->kind == Name::Kind::Record)
      return Target{Target::Kind::RecordField, parts[0], parts[1], n->depth};
    if (!n && parts.size() >= 2 && parts.size() <= 3)
      return Target{Target::Kind::PackageVariable, qualified_package_name(parts)};
    throw undeclared(line_at(at), column_at(at), parts[0]);
  }

  Assignment assignment() {
    Assignment node;
    node.target = target();
    expect_symbol(":=");
    const Name* n = node.target.kind == Target::Kind::Variable ? names_.find(node.target.name) : nullptr;
    // Only a local BOOLEAN variable makes the right-hand side a condition, which stores 1 or 0.
    node.condition = n && n->type.base == TypeSpec::Base::Boolean;
    node.value = fragment(scan_to_symbol(";"), node.condition ? FragmentMode::Condition : FragmentMode::Expression);
    end_statement();
    return node;
  }

  std::vector<Argument> arguments() {
    // The caller has already taken the '('. "()" gives an empty list.
    std::vector<Argument> list;
    if (take_symbol(")")) return list;
    do {
      Argument a;
      // "name =>" makes the argument named. Each value runs to a ',' at depth 0 or to the closing
      // ')'.
      if (peek().kind == TokenKind::Word && at_symbol("=>", 1)) {
        a.name = identifier();
        ++pos_;
      }
      a.value = fragment(scan_to(pos_, [](const Token& t) { return t.is_symbol(","); }), FragmentMode::Expression);
      a.target = target_of(a.value);
      list.push_back(std::move(a));
    } while (take_symbol(","));
    expect_symbol(")");
    return list;
  }

  // An argument that names a variable, record field, package variable or bind can receive an
  // OUT value.
  std::optional<Target> target_of(const Fragment& f) const {
    if (f.shape == Fragment::Shape::SingleCallerBind) return Target{Target::Kind::CallerBind, f.caller_binds[0]};
    if (f.shape != Fragment::Shape::SingleSlot) return std::nullopt;
    const Slot& s = f.slots[0];
    switch (s.kind) {
      case Slot::Kind::Variable: {
        const Name* n = names_.find(s.name);
        // A constant cannot receive an OUT value. Literals and other expressions get no target.
        if (n && n->constant) return std::nullopt;
        return Target{Target::Kind::Variable, s.name, "", s.depth};
      }
      case Slot::Kind::RecordField:
        return Target{Target::Kind::RecordField, s.name, s.field, s.depth};
      case Slot::Kind::PackageVariable:
        return Target{Target::Kind::PackageVariable, s.name};
      default:
        return std::nullopt;
    }
  }

  Statement::Node call_or_assignment() {
    const std::size_t start = pos_;
    std::vector<std::string> parts = chain();
    // When ":=" follows, parsing rewinds and assignment reads the target again with target, which
    // resolves it.
    if (at_symbol(":=")) {
      pos_ = start;
      return assignment();
    }
    std::string name;
    for (const auto& p : parts) name += (name.empty() ? "" : ".") + p;
    if (name == "RAISE_APPLICATION_ERROR") {
      expect_symbol("(");
      std::vector<Argument> args = arguments();
      end_statement();
      // Two or three arguments are accepted, and only the code and the message are kept.
      if (args.size() < 2 || args.size() > 3) throw wrong_arguments(start, name);
      return RaiseApplicationError{std::move(args[0].value), std::move(args[1].value)};
    }
    if (parts[0] == "DBMS_OUTPUT") {  // console output has nowhere to go
      // DBMS_OUTPUT calls are discarded up to the ';' without being compiled.
      pos_ = scan_to_symbol(";");
      end_statement();
      return NullStatement{};
    }
    if (!packages_.procedure(name)) {
      const std::string package = name.substr(0, name.rfind('.'));
      // A three-part name inside a known package reports its last part as PLS-00302. Any other
      // unknown name is undeclared as a whole.
      if (parts.size() == 3 && packages_.has_package(package)) {
        throw compile_error(line_at(start), column_at(start),
                            fmt::format("PLS-00302: component '{}' must be declared", parts.back()));
      }
      throw undeclared(line_at(start), column_at(start), name);
    }
    ProcedureCall call;
    call.name = name;
    // The parentheses are optional for a call without arguments.
    if (take_symbol("(")) call.arguments = arguments();
    end_statement();
    check_arguments(call, start);
    return call;
  }

  void check_arguments(const ProcedureCall& call, std::size_t start) const {
    const auto& parameters = packages_.procedure_parameters(call.name);
    // When no parameter list is known, positional arguments of any number pass but named ones
    // fail. Otherwise the count may not exceed the parameters, and every name must be one of them.
    if (parameters.empty()) {
      for (const auto& a : call.arguments)
        if (!a.name.empty()) throw wrong_arguments(start, call.name);
      return;
    }
    if (call.arguments.size() > parameters.size()) throw wrong_arguments(start, call.name);
    for (const auto& a : call.arguments)
      if (!a.name.empty() && std::find(parameters.begin(), parameters.end(), a.name) == parameters.end())
        throw wrong_arguments(start, call.name);
  }

  db::DatabaseError wrong_arguments(std::size_t at, const std::string& name) const {
    // Only the part after the last dot is named, so PKG.P is reported as P. An unqualified name
    // stays whole, because rfind's npos plus 1 wraps to 0.
    return compile_error(line_at(at), column_at(at),
                         fmt::format("PLS-00306: wrong number or types of arguments in call to '{}'",
                                     name.substr(name.rfind('.') + 1)));
  }

  static constexpr int kMaxNesting = 255;
  // pos_ indexes significant, not tokens, so comments and whitespace are never seen by the parser.
  TokenText text_;
  const Packages& packages_;
  std::size_t pos_ = 0;
  int nesting_ = 0;
  Names names_;
  // Filled once by the constructor and read by is_package_variable for every fragment.
  std::set<std::string> assigned_package_variables_;
  // The program's caller binds, in order of first appearance. The interpreter checks all of them
  // before running.
  std::vector<std::string> caller_binds_;
};

}  // namespace

Program parse_block(std::string_view text, const Packages& packages) {
  try {
    return Parser(text, packages).parse();
  } catch (const std::invalid_argument& e) {  // an unterminated quote or comment
    throw compile_error(1, 1, fmt::format("PLS-00103: {}", e.what()));
  }
}

}  // namespace varonte::sandbox::plsql
