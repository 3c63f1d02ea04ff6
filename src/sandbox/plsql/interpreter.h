#pragma once
// Runs a parsed block against a session: local variables, records and cursors live in frames
// (one per block, loop and cursor opening); SQL and expressions go to the session with the
// values of the PL/SQL names they use as binds.
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/packages.h"
#include "sandbox/plsql/ast.h"
#include "sandbox/session.h"

namespace varonte::sandbox::plsql {

class Interpreter {
 public:
  Interpreter(Session& session, Binds& binds, const Packages& packages)
      : session_(session), binds_(binds), packages_(packages) {}

  void run(const Program& program);

 private:
  struct Variable {
    db::Value value;
    TypeSpec type;
  };
  struct Record {
    std::vector<std::pair<std::string, db::Value>> fields;  // upper-case names
    bool described = false;                                 // fields known (after a fetch)
  };
  struct CursorState {
    const CursorDecl* declaration = nullptr;
    bool open = false;
    Rows rows;
    std::size_t next = 0;
    std::optional<bool> found;  // unknown before the first fetch
    std::int64_t rowcount = 0;
  };
  struct Frame {
    std::map<std::string, Variable> variables;
    std::map<std::string, Record> records;
    std::map<std::string, CursorState> cursors;
  };
  struct HandledError {  // the error an exception handler is running for
    std::exception_ptr error;
    int code;
    std::string message;
  };
  enum class Flow { Normal, Exit, Return };
  friend struct StatementVisitor;

  Flow execute(const StatementList& list);
  Flow execute(const Statement& statement);
  Flow run_block(const Block& block);
  void declare(const Block& block, Frame& frame);
  const Handler* handler_for(const Block& block, const db::DatabaseError& error) const;

  Flow run(const Assignment& node);
  Flow run(const ProcedureCall& node);
  Flow run(const If& node);
  Flow run(const NumericFor& node);
  Flow run(const CursorFor& node);
  Flow run(const Loop& node);
  Flow run(const SqlStatement& node);
  Flow run(const SelectInto& node);
  Flow run(const Open& node);
  Flow run(const Fetch& node);
  Flow run(const Close& node);
  Flow run(const Raise& node);
  Flow run(const RaiseApplicationError& node);
  Flow run(const Transaction& node);
  Flow loop_body(const StatementList& body, bool& stop);

  Rows open_cursor(const CursorDecl& cursor, int depth, const std::vector<Argument>& arguments);
  CursorState& cursor(const std::string& name, int depth);
  void assign_row(const std::vector<Target>& targets, const std::vector<std::string>& columns,
                  const std::vector<db::Value>& row);
  static void fill_record(Record& record, const std::vector<std::string>& columns, const std::vector<db::Value>& row);

  db::Value evaluate(const Fragment& fragment);
  db::Value typed(const TypeSpec& type, db::Value value);
  static bool equal(const db::Value& a, const db::Value& b);
  bool holds(const Fragment& condition);
  Binds binds_for(const Fragment& fragment);
  db::Value slot_value(const Slot& slot);
  db::Value* find_field(const std::string& record, const std::string& field, int depth);
  db::Value read_field(const std::string& record, const std::string& field, int depth);
  void write_field(const std::string& record, const std::string& field, int depth, db::Value value);
  db::Value caller_bind(const std::string& name) const;
  void assign(const Target& target, db::Value value);
  Frame& frame(int depth) { return *frames_.at(static_cast<std::size_t>(depth)); }

  Session& session_;
  Binds& binds_;
  const Packages& packages_;
  std::vector<Frame*> frames_;  // index = lexical depth
  std::vector<HandledError> handling_;
  std::optional<std::int64_t> sql_rowcount_;
  int line_ = 1, column_ = 1;  // of the statement running
};

}  // namespace varonte::sandbox::plsql
