#pragma once
// The parsed form of an anonymous PL/SQL block. SQL statements and expressions stay SQL text
// (Fragments): the references they make to PL/SQL names (variables, record fields, cursor
// attributes, package variables) are replaced by binds named "PLSQL_Vn" whose values the
// interpreter supplies, so SQLite evaluates every expression through the session.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "db/value.h"

namespace varonte::sandbox::plsql {

// A PL/SQL name used inside a SQL text. Names are upper case; depth is the lexical frame that
// declares a local name (0 = outermost block).
struct Slot {
  enum class Kind {
    Variable,         // name
    RecordField,      // name.field
    CursorAttribute,  // name%field (FOUND, NOTFOUND, ISOPEN, ROWCOUNT)
    SqlAttribute,     // SQL%field
    PackageVariable,  // qualified name
    SqlErrm,
    SqlCode,
    Boolean,  // TRUE / FALSE written in an expression; field "1" or "0"
  };
  Kind kind;
  std::string name = {};
  std::string field = {};
  int depth = 0;
  bool operator==(const Slot&) const = default;
};

// Where a statement writes a value: assignment targets, INTO lists, OUT arguments.
struct Target {
  enum class Kind { Variable, RecordField, Record, CallerBind, PackageVariable };
  Kind kind;
  std::string name = {};  // upper case, except CallerBind: the bind name as written
  std::string field = {};
  int depth = 0;
};

// SQL text (a statement, an expression or a condition) ready for the session.
struct Fragment {
  // What the fragment is, so that constants and single names skip the round trip to SQLite.
  enum class Shape { Sql, Literal, SingleSlot, SingleCallerBind };
  Shape shape = Shape::Sql;
  std::string text;                       // with slot i written as ":PLSQL_V<i>"
  std::vector<Slot> slots;
  std::vector<std::string> caller_binds;  // binds of the caller used in the text, as written
  db::Value literal;                      // Shape::Literal
  int line = 1, column = 1;               // where the text starts in the block
};

// Declared types, as far as assignments convert values.
struct TypeSpec {
  enum class Base { Any, Number, Integer, Text, Date, Boolean, Record };
  Base base = Base::Any;
  int length = 0;  // maximum characters of a text (0: unlimited)
  int precision = 0, scale = 0;  // of NUMBER(p, s) (precision 0: any number)
  // A record of a cursor's or table's row; fields known at run time.
  std::string rowtype_cursor = {};
  std::string rowtype_table = {};
  int rowtype_cursor_depth = 0;
};

struct VariableDecl {
  std::string name;
  TypeSpec type;
  bool constant = false;
  std::optional<Fragment> initial;
};

struct CursorDecl {
  std::string name;
  std::vector<VariableDecl> parameters;  // with optional default values
  Fragment query;                        // parameters are slots at depth (block depth + 1)
};

struct ExceptionDecl {
  std::string name;
  int code = 0;  // from PRAGMA EXCEPTION_INIT, as a positive Oracle error number; 0: none
};

struct Statement;
using StatementList = std::vector<Statement>;

struct Handler {
  std::vector<std::string> names;  // upper case; "OTHERS" catches everything
  std::vector<const ExceptionDecl*> user_exceptions;  // user-declared names of this handler
  StatementList body;
};

struct Block {
  int depth = 0;
  std::vector<VariableDecl> variables;
  std::vector<CursorDecl> cursors;
  std::vector<std::unique_ptr<ExceptionDecl>> exceptions;  // stable addresses for handlers
  StatementList body;
  std::vector<Handler> handlers;
};

struct NullStatement {};

struct Assignment {
  Target target;
  Fragment value;  // a condition when the target is BOOLEAN
  bool condition = false;
};

struct Argument {
  std::string name;  // upper case, for name => value; empty when positional
  Fragment value;
  std::optional<Target> target;  // written back when the argument is a variable or bind
};

struct ProcedureCall {
  std::string name;  // upper case, as written ("NORDA.PKG_RPL.ENABLE_REPLICATION_MODE")
  std::vector<Argument> arguments;
};

struct Branch {
  Fragment condition;
  StatementList body;
};

// IF, and the CASE statement: a simple CASE compares its selector with each branch's value, and
// without a matching branch or ELSE raises CASE_NOT_FOUND.
struct If {
  std::vector<Branch> branches;
  StatementList otherwise;
  std::optional<Fragment> selector;
  bool case_statement = false;
  bool has_otherwise = false;
};

struct NumericFor {
  std::string index;
  bool reverse = false;
  Fragment low, high;
  int depth = 0;  // frame of the index
  StatementList body;
};

struct CursorFor {
  std::string record;
  int depth = 0;  // frame of the record
  std::string cursor;  // a declared cursor, or empty for an inline query
  int cursor_depth = 0;
  std::vector<Argument> cursor_arguments;
  Fragment query;  // the inline query
  StatementList body;
};

struct Loop {
  std::optional<Fragment> while_condition;
  StatementList body;
};

struct Exit {
  std::optional<Fragment> when;
};

struct Return {};

struct SqlStatement {  // INSERT, UPDATE, DELETE, MERGE
  Fragment sql;                    // with its RETURNING list, without the INTO clause
  std::vector<Target> returning;  // RETURNING ... INTO targets
};

struct SelectInto {
  Fragment query;  // without its INTO clause
  std::vector<Target> targets;
};

struct Open {
  std::string cursor;
  int depth = 0;
  std::vector<Argument> arguments;
};

struct Fetch {
  std::string cursor;
  int depth = 0;
  std::vector<Target> targets;
};

struct Close {
  std::string cursor;
  int depth = 0;
};

struct Raise {
  std::string name;  // empty: re-raise the error being handled
  const ExceptionDecl* user_exception = nullptr;
};

struct RaiseApplicationError {
  Fragment code, message;
};

struct Transaction {
  bool commit = true;     // false: ROLLBACK
  std::string savepoint;  // SAVEPOINT name (commit true) or ROLLBACK TO name (commit false)
};

struct Statement {
  using Node = std::variant<NullStatement, Block, Assignment, ProcedureCall, If, NumericFor, CursorFor, Loop, Exit,
               Return, SqlStatement, SelectInto, Open, Fetch, Close, Raise, RaiseApplicationError,
                            Transaction>;
  int line = 1, column = 1;
  Node node;
};

// A parsed block with the caller binds it names (checked before it runs).
struct Program {
  Block block;
  std::vector<std::string> caller_binds;
};

}  // namespace varonte::sandbox::plsql
