/*
 * Runs a parsed program one statement at a time against a session. Each block, FOR loop and cursor
 * opening pushes a Frame onto frames_ through Pushed, so a frame's index equals the lexical depth
 * that the parser stored in slots and targets, and frame(depth) resolves a name. Every error is a
 * db::DatabaseError. run_block looks for a handler, then pushes a HandledError that SQLCODE,
 * SQLERRM and a bare RAISE read. Statements return a Flow: Exit is consumed by the innermost loop,
 * and Return passes up through everything. A fragment is answered locally when it is a literal,
 * one slot or one caller bind; otherwise it goes to the session with binds.
 */
#include "sandbox/plsql/interpreter.h"

#include <fmt/format.h>

#include <algorithm>

#include "db/names.h"
#include "sandbox/plsql/errors.h"
#include "sandbox/plsql/values.h"

namespace varonte::sandbox::plsql {
namespace {

// Raised by RAISE of an exception the block declares.
class UserException : public db::DatabaseError {
 public:
  explicit UserException(const ExceptionDecl* declaration)
      : db::DatabaseError(declaration->code ? fmt::format("ORA-{:05d}: ", declaration->code)
                                            : "ORA-06510: PL/SQL: unhandled user-defined exception",
                          declaration->code ? declaration->code : 6510),
        declaration_(declaration) {}
  // handler_for and run_block compare this pointer with the handler's declarations, so an
  // exception matches by identity rather than by name.
  const ExceptionDecl* declaration() const { return declaration_; }

 private:
  const ExceptionDecl* declaration_;
};

// Pushes a value on a stack for the lifetime of a scope.
template <typename T>
class Pushed {
 public:
  // The constructor records the stack size before the push, and the destructor truncates back to
  // that size. This unwinds frames_ and handling_ when an error propagates, and it also drops
  // anything pushed above the value and not yet removed.
  Pushed(std::vector<T>& stack, T value) : stack_(stack), size_(stack.size()) { stack_.push_back(std::move(value)); }
  ~Pushed() { stack_.resize(size_); }
  // Copying is disabled so that only one destructor truncates the stack.
  Pushed(const Pushed&) = delete;
  Pushed& operator=(const Pushed&) = delete;

 private:
  std::vector<T>& stack_;
  std::size_t size_;
};

// Any conversion result other than a 64-bit integer raises ORA-06502. This covers FOR bounds and
// RAISE_APPLICATION_ERROR codes.
std::int64_t integer_of(const db::Value& value) {
  db::Value v = convert_for(TypeSpec{TypeSpec::Base::Integer}, value);
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  throw oracle_error(6502, "PL/SQL: numeric or value error");
}

}  // namespace

// Block, EXIT, RETURN and NULL are handled inline. Every other node goes to the matching
// Interpreter::run overload through the template.
struct StatementVisitor {
  Interpreter& in;
  using Flow = Interpreter::Flow;
  Flow operator()(const NullStatement&) const { return Flow::Normal; }
  Flow operator()(const Block& b) const { return in.run_block(b); }
  // EXIT with no WHEN always exits. EXIT WHEN exits only when the condition is true, so a false or
  // NULL condition lets the loop continue.
  Flow operator()(const Exit& e) const { return !e.when || in.holds(*e.when) ? Flow::Exit : Flow::Normal; }
  Flow operator()(const Return&) const { return Flow::Return; }
  template <typename Node>
  Flow operator()(const Node& node) const {
    return in.run(node);
  }
};

// caller_bind raises ORA-01008 for a bind the caller did not supply, so the program fails before
// any statement has a side effect. The returned values are discarded.
void Interpreter::run(const Program& program) {
  for (const auto& name : program.caller_binds) caller_bind(name);  // all bound before anything runs
  run_block(program.block);
}

// Stops at the first statement whose flow is not Normal and passes that flow up to the enclosing
// loop or block.
Interpreter::Flow Interpreter::execute(const StatementList& list) {
  for (const auto& statement : list) {
    Flow flow = execute(statement);
    if (flow != Flow::Normal) return flow;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::execute(const Statement& statement) {
  // Errors raised while this statement runs report this position. A nested statement overwrites
  // it.
  line_ = statement.line;
  column_ = statement.column;
  try {
    return std::visit(StatementVisitor{*this}, statement.node);
  } catch (const db::DatabaseError&) {
    throw;
  } catch (const std::exception& e) {  // a fault of a package or conversion becomes a database error
    throw db::DatabaseError(e.what());
  }
}

// The new frame lands at index frames_.size(), which is the block's lexical depth. The frame stays
// pushed while a handler runs, so a handler can read the block's own variables.
Interpreter::Flow Interpreter::run_block(const Block& block) {
  Frame frame;
  Pushed<Frame*> scope(frames_, &frame);
  // declare runs outside the try, so an error in a declaration initializer goes to the enclosing
  // block's handlers.
  declare(block, frame);  // an error here is not the block's own to handle
  try {
    return execute(block.body);
  } catch (const db::DatabaseError& error) {
    const Handler* handler = handler_for(block, error);
    if (!handler) throw;
    const auto* user = dynamic_cast<const UserException*>(&error);
    // current_exception keeps the exact caught object, so a bare RAISE inside the handler rethrows
    // it with its dynamic type.
    HandledError handled_error{std::current_exception(), error_code(error), error.what()};
    // A user exception without EXCEPTION_INIT reports code 0 and the message "User-Defined
    // Exception" to SQLCODE and SQLERRM, instead of ORA-06510.
    if (user && user->declaration()->code == 0) handled_error.code = 0, handled_error.message = "User-Defined Exception";
    Pushed<HandledError> handled(handling_, std::move(handled_error));
    return execute(handler->body);
  }
}

// Declarations are processed in order into a frame that is already pushed, so an initializer can
// read the variables declared before it. Initial values go through typed, so a text initializer of
// a DATE variable is parsed with the session's date format.
void Interpreter::declare(const Block& block, Frame& frame) {
  for (const auto& cursor : block.cursors) frame.cursors[cursor.name].declaration = &cursor;
  for (const auto& v : block.variables) {
    if (v.type.base == TypeSpec::Base::Record) {
      Record& record = frame.records[v.name];
      // A table %ROWTYPE is described at once by a query that returns no rows, and every field
      // starts as a default-constructed value. A cursor %ROWTYPE record stays undescribed until
      // its first fetch, so until then any field name reads as NULL.
      if (!v.type.rowtype_table.empty()) {
        Rows shape = session_.query("SELECT * FROM " + v.type.rowtype_table + " WHERE 1 = 0", {});
        fill_record(record, shape.columns, std::vector<db::Value>(shape.columns.size()));
      }
      continue;
    }
    db::Value value = v.initial ? evaluate(*v.initial) : db::Value{};
    frame.variables[v.name] = Variable{typed(v.type, std::move(value)), v.type};
  }
}

// Handlers are tried in declaration order and the first match wins. A local exception matches its
// own UserException, and when EXCEPTION_INIT gave it a code it also matches any error with that
// code, such as code 1403 from a SELECT INTO. A predefined name matches only errors that are not
// user exceptions. OTHERS matches anything.
const Handler* Interpreter::handler_for(const Block& block, const db::DatabaseError& error) const {
  const int code = error_code(error);
  const auto* user = dynamic_cast<const UserException*>(&error);
  for (const auto& handler : block.handlers) {
    for (const auto* declaration : handler.user_exceptions)
      if ((user && user->declaration() == declaration) || (declaration->code != 0 && declaration->code == code))
        return &handler;
    for (const auto& name : handler.names)
      if (name == "OTHERS" || (!user && predefined_exception(name) == code)) return &handler;
  }
  return nullptr;
}

Interpreter::Flow Interpreter::run(const Assignment& node) {
  // A boolean target stores int64 1 or 0. holds returns false for any value that is not true, so a
  // NULL condition stores 0.
  db::Value value = node.condition ? db::Value{std::int64_t{holds(node.value)}} : evaluate(node.value);
  assign(node.target, std::move(value));
  return Flow::Normal;
}

// Arguments are placed by position or, when named, at the parameter's index. With parameters [A,
// X], the call p(x => v) puts v's value at index 1. The vector is as long as the larger of the two
// lists, so positional arguments beyond the known parameters still fit.
Interpreter::Flow Interpreter::run(const ProcedureCall& node) {
  const Procedure* procedure = packages_.procedure(node.name);
  if (!procedure) throw undeclared(line_, column_, node.name);
  const auto& parameters = packages_.procedure_parameters(node.name);
  std::vector<db::Value> args(std::max(parameters.size(), node.arguments.size()));
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < node.arguments.size(); ++i) {
    const Argument& a = node.arguments[i];
    std::size_t at = i;
    if (!a.name.empty()) at = static_cast<std::size_t>(std::find(parameters.begin(), parameters.end(), a.name) - parameters.begin());
    args.at(at) = evaluate(a.value);
    positions.push_back(at);
  }
  // This is a copy taken before the call. An argument counts as an OUT value only when the
  // procedure changed it, and only then is it assigned back to the argument's target.
  const std::vector<db::Value> passed = args;
  (*procedure)(session_, args);
  for (std::size_t i = 0; i < node.arguments.size(); ++i) {  // OUT arguments
    const Argument& a = node.arguments[i];
    if (a.target && args[positions[i]] != passed[positions[i]]) assign(*a.target, args[positions[i]]);
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const If& node) {
  std::optional<db::Value> selector;
  // A simple CASE evaluates its selector once and compares it with each branch value through
  // equal. IF and a searched CASE test each condition with holds. The first branch taken wins.
  if (node.selector) selector = evaluate(*node.selector);
  for (const auto& branch : node.branches) {
    bool taken = selector ? equal(*selector, evaluate(branch.condition)) : holds(branch.condition);
    if (taken) return execute(branch.body);
  }
  // A CASE with no branch taken and no ELSE raises ORA-06592. An IF with no ELSE runs its empty
  // otherwise list.
  if (node.case_statement && !node.has_otherwise) throw predefined_error(6592);
  return execute(node.otherwise);
}

// Equality of a simple CASE's selector and a branch's value: NULL equals nothing, a number
// compares with a number (a text converted), texts and dates by their text.
bool Interpreter::equal(const db::Value& a, const db::Value& b) {
  // When either side is numeric, both sides go through NUMBER conversion and are compared by the
  // resulting text, so a number and a text holding that number can match.
  if (db::is_null(a) || db::is_null(b)) return false;
  auto numeric = [](const db::Value& v) {
    return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v) || std::holds_alternative<db::Decimal>(v);
  };
  if (numeric(a) || numeric(b)) {
    const TypeSpec number{TypeSpec::Base::Number};
    return text_of(convert_for(number, a)) == text_of(convert_for(number, b));
  }
  return text_of(a) == text_of(b);
}

// Runs one pass of a loop body; stop is set when the loop ends here (EXIT or RETURN).
Interpreter::Flow Interpreter::loop_body(const StatementList& body, bool& stop) {
  // Exit ends the loop but is returned as Normal, so execution continues after the loop. Return is
  // passed up unchanged.
  Flow flow = execute(body);
  stop = flow != Flow::Normal;
  return flow == Flow::Return ? Flow::Return : Flow::Normal;
}

Interpreter::Flow Interpreter::run(const NumericFor& node) {
  // Both bounds are evaluated once, before the first pass, so changing their variables inside the
  // body has no effect. A low bound above the high bound gives zero passes, and REVERSE counts
  // from high down to low, so 1..3 REVERSE gives 3, 2, 1.
  const std::int64_t low = integer_of(evaluate(node.low));
  const std::int64_t high = integer_of(evaluate(node.high));
  Frame frame;
  Pushed<Frame*> scope(frames_, &frame);
  // The index lives in its own frame, at the depth the parser gave the loop. The parser declares
  // the index as a constant, so the body cannot assign to it.
  Variable& index = frame.variables[node.index];
  index.type.base = TypeSpec::Base::Integer;
  bool stop = false;
  for (std::int64_t i = node.reverse ? high : low; node.reverse ? i >= low : i <= high; node.reverse ? --i : ++i) {
    index.value = i;
    Flow flow = loop_body(node.body, stop);
    if (stop) return flow;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const CursorFor& node) {
  CursorState* state = nullptr;
  Rows rows;
  if (node.cursor.empty()) {
    // An inline query runs once with the binds of the enclosing scope. All rows are fetched before
    // the first pass.
    rows = session_.query(node.query.text, binds_for(node.query));
  } else {
    state = &cursor(node.cursor, node.cursor_depth);
    // A named cursor that is already open raises ORA-06511. Its arguments are evaluated before the
    // loop frame is pushed, so they see only the enclosing scope.
    if (state->open) throw predefined_error(6511);
    rows = open_cursor(*state->declaration, node.cursor_depth, node.cursor_arguments);
    state->open = true;
    state->rowcount = 0;
  }
  struct CloseOnExit {
    CursorState* state;
    // This closes the cursor however the loop ends, whether by running out of rows, by EXIT or
    // RETURN, or by an error. Afterwards every attribute except ISOPEN raises ORA-01001.
    ~CloseOnExit() {
      if (state) state->open = false;
    }
  } close{state};
  Frame frame;
  Pushed<Frame*> scope(frames_, &frame);
  Record& record = frame.records[node.record];
  bool stop = false;
  for (const auto& row : rows.rows) {
    fill_record(record, rows.columns, row);
    if (state) {
      state->found = true;
      ++state->rowcount;
    }
    Flow flow = loop_body(node.body, stop);
    if (stop) return flow;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const Loop& node) {
  bool stop = false;
  // The WHILE condition is checked before every pass. A plain LOOP ends only by EXIT, RETURN or an
  // error.
  while (!node.while_condition || holds(*node.while_condition)) {
    Flow flow = loop_body(node.body, stop);
    if (stop) return flow;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const SqlStatement& node) {
  if (node.returning.empty()) {
    // The affected-row count from execute becomes SQL%ROWCOUNT.
    sql_rowcount_ = session_.execute(node.sql.text, binds_for(node.sql));
    return Flow::Normal;
  }
  // With RETURNING, the statement runs as a query with its INTO clause removed. SQL%ROWCOUNT is
  // set before the row check. More than one row raises ORA-01422, and zero rows set every target
  // to a default-constructed value.
  Rows rows = session_.query(node.sql.text, binds_for(node.sql));
  sql_rowcount_ = static_cast<std::int64_t>(rows.rows.size());
  if (rows.rows.size() > 1) throw predefined_error(1422);
  assign_row(node.returning, rows.columns, rows.rows.empty() ? std::vector<db::Value>(node.returning.size()) : rows.rows[0]);
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const SelectInto& node) {
  Rows rows = session_.query(node.query.text, binds_for(node.query));
  // The count is capped at 2 and set before the checks below. If a query returns 5 rows, a handler
  // of the resulting ORA-01422 reads SQL%ROWCOUNT as 2.
  sql_rowcount_ = static_cast<std::int64_t>(std::min<std::size_t>(rows.rows.size(), 2));
  if (rows.rows.empty()) throw predefined_error(1403);
  if (rows.rows.size() > 1) throw predefined_error(1422);
  assign_row(node.targets, rows.columns, rows.rows[0]);
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const Open& node) {
  CursorState& state = cursor(node.cursor, node.depth);
  if (state.open) throw predefined_error(6511);
  // All rows are fetched at OPEN. FETCH then walks them with next, and %FOUND stays unknown until
  // the first fetch.
  state.rows = open_cursor(*state.declaration, node.depth, node.arguments);
  state.open = true;
  state.next = 0;
  state.found.reset();
  state.rowcount = 0;
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const Fetch& node) {
  CursorState& state = cursor(node.cursor, node.depth);
  if (!state.open) throw predefined_error(1001);
  // A fetch past the last row sets found to false, leaves the targets unchanged and does not
  // raise.
  state.found = state.next < state.rows.rows.size();
  if (*state.found) {
    assign_row(node.targets, state.rows.columns, state.rows.rows[state.next++]);
    ++state.rowcount;
  }
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const Close& node) {
  CursorState& state = cursor(node.cursor, node.depth);
  if (!state.open) throw predefined_error(1001);
  state.open = false;
  // The rows are released. found and rowcount keep their values, but slot_value refuses to read
  // them while the cursor is closed.
  state.rows = Rows{};
  return Flow::Normal;
}

Interpreter::Flow Interpreter::run(const Raise& node) {
  if (node.user_exception) throw UserException(node.user_exception);
  // The parser accepts a named RAISE only for a local exception or a name that
  // predefined_exception knows, so the optional holds a value here.
  if (!node.name.empty()) throw predefined_error(*predefined_exception(node.name));
  // The parser accepts a bare RAISE anywhere, so outside a handler it is rejected here, when it
  // runs.
  if (handling_.empty()) {
    throw compile_error(line_, column_,
                        "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
  }
  // Rethrows the error that the innermost running handler caught, with its original code and type.
  std::rethrow_exception(handling_.back().error);
}

Interpreter::Flow Interpreter::run(const RaiseApplicationError& node) {
  const std::int64_t code = integer_of(evaluate(node.code));
  const std::string message = text_of(evaluate(node.message));
  // Only codes from -20999 to -20000 are accepted. -20001 raises ORA-20001 with the message, while
  // -100 raises ORA-21000. The message is evaluated before the range check.
  if (code > -20000 || code < -20999)
    throw oracle_error(21000, fmt::format("error number argument to raise_application_error of {} is out of range", code));
  throw oracle_error(static_cast<int>(-code), message);
}

Interpreter::Flow Interpreter::run(const Transaction& node) {
  // With a savepoint, the commit flag means SAVEPOINT name and its absence means ROLLBACK TO
  // SAVEPOINT name.
  if (node.savepoint.empty()) session_.execute(node.commit ? "COMMIT" : "ROLLBACK", {});
  else session_.execute((node.commit ? "SAVEPOINT " : "ROLLBACK TO SAVEPOINT ") + node.savepoint, {});
  return Flow::Normal;
}

// Runs a cursor's query with its parameters in a frame of their own, seen from the block that
// declares the cursor.
Rows Interpreter::open_cursor(const CursorDecl& cursor, int depth, const std::vector<Argument>& arguments) {
  const auto& parameters = cursor.parameters;
  // Arguments are matched by position or by name. An unknown name is undeclared, and a parameter
  // left without a value or a default raises PLS-00306.
  if (arguments.size() > parameters.size()) {
    throw compile_error(line_, column_,
                        fmt::format("PLS-00306: wrong number or types of arguments in call to '{}'", cursor.name));
  }
  std::vector<std::optional<db::Value>> values(parameters.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::size_t at = i;
    if (!arguments[i].name.empty()) {
      auto it = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.name == arguments[i].name; });
      if (it == parameters.end()) throw undeclared(line_, column_, arguments[i].name);
      at = static_cast<std::size_t>(it - parameters.begin());
    }
    // Argument values are evaluated here, before any frame is hidden, so they see the caller's
    // scope.
    values[at] = evaluate(arguments[i].value);
  }
  // Frames deeper than the declaring block are hidden, and the parameter frame goes at depth + 1,
  // where the parser declared the parameters. For a cursor declared at depth 0 and opened from
  // depth 2, [F0, F1, F2] becomes [F0, P] and is restored to [F0, F1, F2] by Restore, even when
  // the query fails.
  std::vector<Frame*> hidden(frames_.begin() + depth + 1, frames_.end());
  frames_.resize(static_cast<std::size_t>(depth) + 1);
  struct Restore {
    std::vector<Frame*>& frames;
    std::vector<Frame*>& hidden;
    std::size_t size;
    ~Restore() {
      frames.resize(size);
      frames.insert(frames.end(), hidden.begin(), hidden.end());
    }
  } restore{frames_, hidden, frames_.size()};
  Frame frame;
  frames_.push_back(&frame);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const VariableDecl& p = parameters[i];
    if (!values[i] && !p.initial) {
      throw compile_error(line_, column_,
                          fmt::format("PLS-00306: wrong number or types of arguments in call to '{}'", cursor.name));
    }
    // Defaults are evaluated inside the parameter frame in order, so a default can read earlier
    // parameters. Values go through convert_for, not typed.
    db::Value value = values[i] ? *values[i] : evaluate(*p.initial);
    frame.variables[p.name] = Variable{convert_for(p.type, std::move(value)), p.type};
  }
  return session_.query(cursor.query.text, binds_for(cursor.query));
}

Interpreter::CursorState& Interpreter::cursor(const std::string& name, int depth) {
  return frame(depth).cursors.at(name);
}

void Interpreter::fill_record(Record& record, const std::vector<std::string>& columns,
                              const std::vector<db::Value>& row) {
  // The fields are replaced as a whole, under upper-cased column names. Pairs beyond the shorter
  // of columns and row are dropped. Once described, the record rejects unknown field names with
  // PLS-00302.
  record.fields.clear();
  for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i)
    record.fields.emplace_back(db::upper_name(columns[i]), row[i]);
  record.described = true;
}

void Interpreter::assign_row(const std::vector<Target>& targets, const std::vector<std::string>& columns,
                             const std::vector<db::Value>& row) {
  // A single record target takes the whole row. Otherwise the counts must match: SELECT a, b INTO
  // x raises ORA-00913, and SELECT a INTO x, y raises ORA-00947.
  if (targets.size() == 1 && targets[0].kind == Target::Kind::Record) {
    fill_record(frame(targets[0].depth).records.at(targets[0].name), columns, row);
    return;
  }
  if (targets.size() < row.size()) throw oracle_error(913, "too many values");
  if (targets.size() > row.size()) throw oracle_error(947, "not enough values");
  for (std::size_t i = 0; i < targets.size(); ++i) assign(targets[i], row[i]);
}

db::Value Interpreter::evaluate(const Fragment& fragment) {
  // Literals, single slots and single caller binds are answered without a round trip to the
  // session. Only the Sql shape is sent.
  switch (fragment.shape) {
    case Fragment::Shape::Literal:
      return fragment.literal;
    case Fragment::Shape::SingleSlot:
      return slot_value(fragment.slots[0]);
    case Fragment::Shape::SingleCallerBind:
      return caller_bind(fragment.caller_binds[0]);
    case Fragment::Shape::Sql:
      break;
  }
  try {
    return session_.evaluate(fragment.text, binds_for(fragment));
  } catch (const db::DatabaseError& error) {
    // A conversion that fails in a procedural statement is VALUE_ERROR; in SQL, INVALID_NUMBER.
    if (error_code(error) == 1722)
      throw oracle_error(6502, "PL/SQL: numeric or value error: character to number conversion error");
    throw;
  }
}

// A condition holds only when is_true accepts its value.
bool Interpreter::holds(const Fragment& condition) { return is_true(evaluate(condition)); }

Binds Interpreter::binds_for(const Fragment& fragment) {
  Binds binds;
  binds.reserve(fragment.slots.size() + fragment.caller_binds.size());
  // Slots are bound by position, so the third slot is bound as PLSQL_V2. Caller binds keep their
  // own names. Values are read at each evaluation, so a loop sees the current values.
  for (std::size_t i = 0; i < fragment.slots.size(); ++i)
    binds.emplace_back("PLSQL_V" + std::to_string(i), slot_value(fragment.slots[i]));
  for (const auto& name : fragment.caller_binds) binds.emplace_back(name, caller_bind(name));
  return binds;
}

db::Value Interpreter::slot_value(const Slot& slot) {
  auto boolean = [](std::optional<bool> b) { return b ? db::Value{std::int64_t{*b}} : db::Value{}; };
  switch (slot.kind) {
    case Slot::Kind::Variable:
      return frame(slot.depth).variables.at(slot.name).value;
    case Slot::Kind::RecordField:
      return read_field(slot.name, slot.field, slot.depth);
    case Slot::Kind::CursorAttribute: {
      CursorState& state = cursor(slot.name, slot.depth);
      // ISOPEN can always be read. Every other attribute of a closed cursor raises ORA-01001.
      // FOUND and NOTFOUND are NULL before the first fetch, and the final return serves NOTFOUND.
      if (slot.field == "ISOPEN") return std::int64_t{state.open};
      if (!state.open) throw predefined_error(1001);
      if (slot.field == "ROWCOUNT") return state.rowcount;
      if (slot.field == "FOUND") return boolean(state.found);
      return boolean(state.found ? std::optional<bool>(!*state.found) : std::nullopt);
    }
    case Slot::Kind::SqlAttribute: {
      // ISOPEN is always 0. Every other attribute is NULL until a SQL statement has run. FOUND
      // means a count above 0 and NOTFOUND means a count of 0, so a 0-row UPDATE gives FOUND 0 and
      // NOTFOUND 1.
      if (slot.field == "ISOPEN") return std::int64_t{0};
      if (!sql_rowcount_) return db::Value{};
      if (slot.field == "ROWCOUNT") return *sql_rowcount_;
      return std::int64_t{(*sql_rowcount_ > 0) == (slot.field == "FOUND")};
    }
    case Slot::Kind::PackageVariable: {
      auto it = session_.package_variables.find(slot.name);
      // A package variable never assigned in this session reads as NULL.
      return it == session_.package_variables.end() ? db::Value{} : it->second;
    }
    case Slot::Kind::SqlErrm:
      return handling_.empty() ? std::string("ORA-0000: normal, successful completion") : handling_.back().message;
    case Slot::Kind::SqlCode:
      // Outside a handler SQLCODE is 0. Inside one, the innermost handler's code is mapped through
      // sqlcode_of.
      return std::int64_t{handling_.empty() ? 0 : sqlcode_of(handling_.back().code)};
    case Slot::Kind::Boolean:
      // A boolean literal is carried as the field text, and "1" stands for true.
      return std::int64_t{slot.field == "1"};
  }
  return db::Value{};
}

db::Value* Interpreter::find_field(const std::string& record_name, const std::string& field, int depth) {
  Record& record = frame(depth).records.at(record_name);
  for (auto& [name, value] : record.fields)
    if (name == field) return &value;
  // An undescribed record accepts any field name and returns nullptr. A described record rejects
  // an unknown name.
  if (record.described) throw compile_error(line_, column_, fmt::format("PLS-00302: component '{}' must be declared", field));
  return nullptr;
}

db::Value Interpreter::read_field(const std::string& record, const std::string& field, int depth) {
  db::Value* value = find_field(record, field, depth);
  return value ? *value : db::Value{};  // a record not yet fetched holds NULLs
}

void Interpreter::write_field(const std::string& record, const std::string& field, int depth, db::Value value) {
  if (db::Value* existing = find_field(record, field, depth)) {
    *existing = std::move(value);
    return;
  }
  // On an undescribed record an unknown field is appended, so assignments can build up its fields.
  // The record stays undescribed afterwards.
  frame(depth).records.at(record).fields.emplace_back(field, std::move(value));
}

// A value converted for a variable: texts and dates meet through the session's date format, as
// Oracle converts them; the rest as convert_for does.
db::Value Interpreter::typed(const TypeSpec& type, db::Value value) {
  // An empty string is not passed to TO_DATE; convert_for handles it directly. A non-empty text is
  // parsed with TO_DATE only for a DATE target, and a date is formatted with TO_CHAR only for a
  // text target.
  bool text = std::holds_alternative<std::string>(value) && !std::get<std::string>(value).empty();
  if (type.base == TypeSpec::Base::Date && text) value = session_.evaluate("TO_DATE(:PLSQL_V0)", {{"PLSQL_V0", value}});
  if (type.base == TypeSpec::Base::Text && std::holds_alternative<db::DateTime>(value))
    value = session_.evaluate("TO_CHAR(:PLSQL_V0)", {{"PLSQL_V0", value}});
  return convert_for(type, std::move(value));
}

db::Value Interpreter::caller_bind(const std::string& name) const {
  // Names are compared with db::same_name, so the match follows that function's rules rather than
  // exact spelling. A missing bind raises ORA-01008.
  for (const auto& [bind, value] : binds_)
    if (db::same_name(bind, name)) return value;
  throw oracle_error(1008, "not all variables bound");
}

void Interpreter::assign(const Target& target, db::Value value) {
  switch (target.kind) {
    case Target::Kind::Variable: {
      Variable& v = frame(target.depth).variables.at(target.name);
      // A variable keeps its declared type, and its value goes through typed. Record fields and
      // package variables are converted with a default TypeSpec.
      v.value = typed(v.type, std::move(value));
      return;
    }
    case Target::Kind::RecordField:
      write_field(target.name, target.field, target.depth, convert_for(TypeSpec{}, std::move(value)));
      return;
    case Target::Kind::Record:
      // Assigning a single value to a whole record raises ORA-06502.
      throw oracle_error(6502, "PL/SQL: numeric or value error");
    case Target::Kind::CallerBind:
      for (auto& [bind, bound] : binds_)
        if (db::same_name(bind, target.name)) {
          bound = std::move(value);
          return;
        }
      // A bind the caller did not list is added, so an OUT bind the caller omitted still comes
      // back in binds_.
      binds_.emplace_back(target.name, std::move(value));
      return;
    case Target::Kind::PackageVariable:
      session_.package_variables[target.name] = convert_for(TypeSpec{}, std::move(value));
      return;
  }
}

}  // namespace varonte::sandbox::plsql
