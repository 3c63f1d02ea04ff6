/*
 * Implements one sandbox session over a borrowed SQLite handle. run routes PL/SQL blocks to the
 * runner and session or definition statements to run_special; all other SQL goes through the
 * core's translator to run_translated. Writing work runs inside atomically, which uses a savepoint
 * or the write transaction it starts. start_writing and finish_writing pair entering and leaving
 * the core's write gate with BEGIN IMMEDIATE and COMMIT or ROLLBACK. begin only marks an explicit
 * transaction: the gate is taken at the first write and held until commit or rollback.
 */
#include "sandbox/sandbox_connection.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "db/names.h"
#include "sandbox/definitions.h"
#include "sandbox/oracle_errors.h"
#include "sandbox/passwords.h"
#include "sandbox/plsql/runner.h"
#include "sandbox/sandbox_statement.h"
#include "sandbox/sqlite_values.h"
#include "sandbox/wal_checkpoint.h"

namespace varonte::sandbox {
namespace {

// Shared by all connections in the process, so each session gets its own SESSIONID and SID.
std::atomic<int> next_session_id{1};

[[noreturn]] void fail(const std::string& text, int code) { throw db::DatabaseError(text, code); }

// The first word of a statement, upper case, past blanks and comments.
std::string first_word(std::string_view sql) {
  // Skips blanks and comments in a loop: a '--' comment jumps to its newline, which the next pass
  // skips as a blank, and an unclosed comment yields an empty word. Only letters are then
  // gathered, so "commit;" gives "COMMIT".
  std::size_t i = 0;
  for (;;) {
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    if (sql.substr(i, 2) == "--") {
      i = sql.find('\n', i);
      if (i == std::string_view::npos) return {};
    } else if (sql.substr(i, 2) == "/*") {
      i = sql.find("*/", i);
      if (i == std::string_view::npos) return {};
      i += 2;
    } else {
      break;
    }
  }
  std::string word;
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
  return word;
}

// A statement whose first word is listed here goes to run_special instead of the translator.
bool is_special(const std::string& word) {
  for (const char* w : {"SET", "ALTER", "CREATE", "DROP", "COMMIT", "ROLLBACK", "SAVEPOINT", "GRANT", "REVOKE", "COMMENT",
                        "TRUNCATE"})
    if (word == w) return true;
  return false;
}

// Trailing semicolons are dropped so "COMMIT;" parses to one node; any invalid_argument from
// tokenizing or building is reported as ORA-01756.
Nodes parse(std::string_view sql) {
  try {
    Nodes nodes = build_tree(tokenize(sql));
    while (!nodes.empty() && nodes.back().is_symbol(";")) nodes.pop_back();
    return nodes;
  } catch (const std::invalid_argument&) {
    fail("ORA-01756: quoted string not properly terminated", 1756);
  }
}

// The session's national settings until ALTER SESSION changes them: the ERP's Brazilian
// territory, with the date language and numeric characters the sandbox's conversions use.
const std::map<std::string, std::string, std::less<>>& nls_defaults() {
  static const std::map<std::string, std::string, std::less<>> defaults = {
      {"NLS_DATE_FORMAT", "DD/MM/RR"},
      {"NLS_NUMERIC_CHARACTERS", ".,"},
      {"NLS_DATE_LANGUAGE", "AMERICAN"},
      {"NLS_LANGUAGE", "BRAZILIAN PORTUGUESE"},
      {"NLS_TERRITORY", "BRAZIL"},
      {"NLS_SORT", "BINARY"},
      {"NLS_COMP", "BINARY"},
      {"NLS_CALENDAR", "GREGORIAN"},
      {"NLS_CURRENCY", "R$"},
      {"NLS_ISO_CURRENCY", "BRAZIL"},
      {"NLS_DUAL_CURRENCY", "Cr$"},
      {"NLS_TIMESTAMP_FORMAT", "DD/MM/RR HH24:MI:SSXFF"},
      {"NLS_TIMESTAMP_TZ_FORMAT", "DD/MM/RR HH24:MI:SSXFF TZR"},
      {"NLS_LENGTH_SEMANTICS", "BYTE"},
      {"NLS_NCHAR_CONV_EXCP", "FALSE"},
  };
  return defaults;
}

// The buffer is zeroed and one byte shorter is passed, so even a truncated name stays terminated.
std::string host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

}  // namespace

// If the catalog refresh fails, the handle is returned here, because the destructor does not run
// for a constructor that throws.
SandboxConnection::SandboxConnection(std::shared_ptr<SandboxCore> core, std::string user, bool owner)
    : core_(std::move(core)), handle_(core_->acquire()), user_(std::move(user)), owner_(owner), id_(next_session_id++) {
  handle_->slot.session = this;
  try {
    core_->refresh_catalog(handle_->sqlite);
  } catch (const SqliteError& e) {
    core_->release(std::move(handle_));
    throw db::DatabaseError(std::string("ORA-01034: ORACLE not available (") + e.what() + ")", 1034);
  }
}

// Any write transaction still open is rolled back, with its errors swallowed because a destructor
// must not throw, and then the handle goes back to the core.
SandboxConnection::~SandboxConnection() {
  if (!handle_) return;
  try {
    finish_writing(false);
  } catch (const db::DatabaseError&) {
  }
  core_->release(std::move(handle_));
}

// A user and password pair remembered from an earlier success skips the database. Otherwise the
// stored salt, hash and iterations are checked; a failure forgets the pair and raises ORA-01017,
// and a success remembers it.
void SandboxConnection::log_in(const std::string& password) {
  if (core_->logins().known(user_, password)) return;
  auto rows = run_internal(handle_->sqlite, "SELECT salt, password_hash, iterations FROM sandbox_users WHERE username = ?",
                           {user_});
  // An unknown user pays the same hash as a wrong password (a stored hash's sizes and
  // iterations, matching no password), so that the time of a refusal does not tell which user
  // names exist.
  static const PasswordHash unknown_user{std::vector<std::uint8_t>(16), std::vector<std::uint8_t>(32), 100000};
  const bool known_user = !rows.empty();
  const PasswordHash stored = known_user ? PasswordHash{std::get<db::Blob>(rows[0][0]), std::get<db::Blob>(rows[0][1]),
                                                        static_cast<int>(std::get<std::int64_t>(rows[0][2]))}
                                         : unknown_user;
  // verify_password comes first in the condition, so short-circuiting never skips the hash for an
  // unknown user.
  if (!verify_password(password, stored) || !known_user) {
    core_->logins().forget(user_, password);
    fail("ORA-01017: invalid username/password; logon denied", 1017);
  }
  core_->logins().remember(user_, password);
}

std::unique_ptr<db::Statement> SandboxConnection::prepare(std::string_view sql) {
  return std::make_unique<SandboxStatement>(*this, std::string(sql));
}

// The extended SQLite error code is masked to its primary code, its low byte.
void SandboxConnection::fail_sqlite() const {
  SqliteError error(sqlite3_errmsg(handle_->sqlite.db()), sqlite3_errcode(handle_->sqlite.db()) & 0xff);
  throw oracle_error(error, *core_->catalog(), nullptr);
}

void SandboxConnection::begin() {
  if (in_transaction_) fail("ORA-01453: SET TRANSACTION must be first statement of transaction", 1453);
  // As on Oracle, each statement reads what was committed when it started, and the transaction
  // takes the write gate at its first write (then holds it to its end), so that other writers
  // meanwhile only wait while it writes.
  in_transaction_ = true;
}

// Outside an explicit transaction each statement has already committed, so this does nothing.
// in_transaction_ is cleared first, so it stays cleared even if finish_writing throws.
void SandboxConnection::commit() {
  if (!in_transaction_) return;
  in_transaction_ = false;
  finish_writing(true);
}

void SandboxConnection::rollback() {
  if (!in_transaction_) return;
  in_transaction_ = false;
  finish_writing(false);
}

// Does nothing while already writing. It refuses while a package-calling query is reading, then
// waits for the gate up to the busy timeout and takes SQLite's write lock at once. If BEGIN
// IMMEDIATE fails, the gate is left again so it is not held without a transaction.
void SandboxConnection::start_writing() {
  if (writing_) return;
  if (queries_reading_ > 0) fail("ORA-14551: cannot perform a DML operation inside a query", 14551);
  const std::chrono::milliseconds timeout(core_->settings().busy_timeout_ms);
  if (!core_->write_gate().enter(timeout))
    fail("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", 54);
  if (handle_->sqlite.run_cached("BEGIN IMMEDIATE") != SQLITE_OK) {
    core_->write_gate().leave();
    fail_sqlite();
  }
  writing_ = true;
}

// State is reset and transactions_ended_ bumped before SQLite is touched, so the session is out of
// the transaction even if COMMIT fails. COMMIT is skipped when SQLite already ended the
// transaction. A failed COMMIT that leaves one open is rolled back, and the gate is left before
// the error is thrown. Only a successful commit reaches the WAL checkpoint.
void SandboxConnection::finish_writing(bool commit) {
  if (!writing_) return;
  writing_ = false;
  named_savepoints_.clear();
  ++transactions_ended_;
  sqlite3* db = handle_->sqlite.db();
  std::optional<SqliteError> failure;
  if (sqlite3_get_autocommit(db) == 0 && handle_->sqlite.run_cached(commit ? "COMMIT" : "ROLLBACK") != SQLITE_OK) {
    failure.emplace(sqlite3_errmsg(db), sqlite3_errcode(db) & 0xff);
    if (sqlite3_get_autocommit(db) == 0) handle_->sqlite.run_cached("ROLLBACK");
  }
  core_->write_gate().leave();
  if (failure) throw oracle_error(*failure, *core_->catalog(), nullptr);
  if (commit) core_->wal_checkpoints().after_commit(core_->path());
}

// With a write transaction open, the work runs under a fresh numbered savepoint. The transaction
// counter is saved so end_atomic_work can tell whether a write transaction began inside the work.
// atomic_works_ drops before end_atomic_work on both paths, so only the outermost call sees zero.
template <typename Work>
auto SandboxConnection::atomically(Work&& work) {
  std::string savepoint;
  if (writing_) {
    savepoint = "sandbox_" + std::to_string(++savepoints_);
    if (sqlite3_exec(handle_->sqlite.db(), ("SAVEPOINT " + savepoint).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      fail_sqlite();
  }
  const std::uint64_t transaction = transactions_ended_;
  ++atomic_works_;
  try {
    auto result = work();
    --atomic_works_;
    end_atomic_work(true, savepoint, transaction);
    return result;
  } catch (...) {
    --atomic_works_;
    try {
      end_atomic_work(false, savepoint, transaction);
    } catch (const db::DatabaseError&) {  // the work's own failure is the one to report
    }
    throw;
  }
}

// If SQLite already left the transaction after an error, only the gate is released. If the work
// began inside the same write transaction, its savepoint is released or rolled back to. Otherwise
// the transaction began in this work: a failure rolls it back, and a success commits only with no
// explicit transaction or enclosing work. For example, a lone INSERT outside begin() commits here.
void SandboxConnection::end_atomic_work(bool succeeded, const std::string& savepoint, std::uint64_t transaction) {
  sqlite3* db = handle_->sqlite.db();
  if (writing_ && sqlite3_get_autocommit(db) != 0) finish_writing(false);  // SQLite ended it after an error
  if (!writing_) return;
  if (!savepoint.empty() && transactions_ended_ == transaction) {
    // Only this statement's work is undone, as Oracle does; the transaction stays usable.
    std::string end = succeeded ? "RELEASE " + savepoint : "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint;
    // A failure while undoing is not raised, because the work's own exception is rethrown
    // afterwards.
    if (sqlite3_exec(db, end.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK && succeeded) fail_sqlite();
    return;
  }
  // The write transaction began inside this work, so everything it holds is this work's.
  if (!succeeded) finish_writing(false);
  else if (!in_transaction_ && atomic_works_ == 0) finish_writing(true);
}

void SandboxConnection::set_savepoint(const std::string& name) {
  if (!in_transaction_ && atomic_works_ == 0) return;  // the statement commits on its own: nothing to return to
  start_writing();
  // The ORA_SP_ prefix and quotes keep user savepoints apart from the sandbox_N savepoints that
  // atomically sets.
  if (sqlite3_exec(handle_->sqlite.db(), ("SAVEPOINT \"ORA_SP_" + name + "\"").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    fail_sqlite();
  named_savepoints_.insert(name);
}

// A name counts only if it was set in the current write transaction (finish_writing clears the
// set) and SQLite accepts the rollback. SQLite keeps the savepoint after ROLLBACK TO, so the name
// can be used again.
void SandboxConnection::rollback_to_savepoint(const std::string& name) {
  bool known = writing_ && named_savepoints_.count(name) &&
               sqlite3_exec(handle_->sqlite.db(), ("ROLLBACK TO \"ORA_SP_" + name + "\"").c_str(), nullptr, nullptr,
                            nullptr) == SQLITE_OK;
  if (!known) fail("ORA-01086: savepoint '" + name + "' never established in this session or is invalid", 1086);
}

// The owner always passes; any other user needs SET ROLE NORDA_USER first.
void SandboxConnection::check_write_allowed() const {
  if (!role_enabled()) fail("ORA-01031: insufficient privileges", 1031);
}

// The journal records the statement before it runs, so failed statements are recorded too.
ResultSet SandboxConnection::run(std::string_view sql, const Binds& binds, bool journal) {
  if (journal) core_->journal().record(sql, binds);
  if (plsql::is_block(sql)) {
    run_block(sql, binds);
    return {};
  }
  if (is_special(first_word(sql))) return run_special(sql, binds);
  auto translation = core_->translation(std::string(sql));
  return run_translated(*translation, binds);
}

// Each translated placeholder, in order and 1-based for SQLite, takes the first caller bind with
// the same name, so one bind can fill several placeholders. A missing one raises ORA-01008.
ResultSet SandboxConnection::run_translated(const Translation& t, const Binds& binds) {
  if (t.writes()) check_write_allowed();
  auto catalog = core_->catalog();
  auto work = [&] {
    ResultSet out;
    try {
      auto lease = handle_->sqlite.prepared(t.sql);
      sqlite3_stmt* stmt = lease.get();
      for (std::size_t i = 0; i < t.binds.size(); ++i) {
        auto found = std::find_if(binds.begin(), binds.end(),
                                  [&](const auto& b) { return db::same_name(b.first, t.binds[i]); });
        if (found == binds.end()) fail("ORA-01008: not all variables bound", 1008);
        bind_value(stmt, static_cast<int>(i + 1), found->second);
      }
      if (read_rows(stmt, *catalog, &t, out) != SQLITE_DONE) handle_->sqlite.fail();
      // For writes, sqlite3_changes64 counts the rows changed by the last INSERT, UPDATE or
      // DELETE.
      if (t.writes()) out.rows_affected = sqlite3_changes64(handle_->sqlite.db());
    } catch (const SqliteError& e) {
      throw oracle_error(e, *catalog, &t);
    }
    return out;
  };
  // Drawing a sequence value writes. Package functions called inside SQL only read outside a
  // transaction, as Oracle requires of them (ORA-14551), so such a query takes no write lock;
  // inside a transaction the sandbox lets them write, so the query writes from its start.
  if (t.writes() || t.draws_sequence || (t.calls_session && in_transaction_)) {
    return atomically([&] {
      start_writing();
      return work();
    });
  }
  // A query calling no package function runs without atomically or any lock. One that does is
  // counted in queries_reading_ for its whole run, with Done undoing the count even on exceptions.
  // A package function that tries to write during it then fails in start_writing.
  if (!t.calls_session) return work();
  ++queries_reading_;
  struct Done {
    int& count;
    ~Done() { --count; }
  } done{queries_reading_};
  return atomically(work);
}

// The block runs as one atomic work, so a failure undoes all its writes; returning 0 gives
// atomically a result type.
void SandboxConnection::run_block(std::string_view sql, const Binds& binds) {
  Binds in_out = binds;
  atomically([&] {
    plsql::run_block(*this, sql, in_out, core_->packages());
    return 0;
  });
}

ResultSet SandboxConnection::run_special(std::string_view sql, const Binds& binds) {
  Nodes n = parse(sql);
  auto word = [&](std::size_t i, std::string_view w) { return i < n.size() && n[i].is_word(w); };
  // SET ROLE NONE or ALL disables the role. Only NORDA_USER exists, and it needs exactly six
  // nodes, "SET ROLE NORDA_USER IDENTIFIED BY pw", with the configured password; a quoted password
  // is compared without its quotes.
  if (word(0, "SET") && word(1, "ROLE")) {
    if (word(2, "NONE") || word(2, "ALL")) {
      role_enabled_ = false;
      return {};
    }
    std::string role = n.size() > 2 ? n[2].name() : "";
    if (role != "NORDA_USER") fail("ORA-01919: role '" + role + "' does not exist", 1919);
    std::string password = n.size() > 5 && word(3, "IDENTIFIED") && word(4, "BY")
                               ? (n[5].token.kind == TokenKind::QuotedIdentifier ? n[5].token.unquoted() : n[5].token.text)
                               : "";
    if (n.size() != 6 || !same_secret(password, core_->settings().role_password))
      fail("ORA-01979: missing or invalid password for role 'NORDA_USER'", 1979);
    role_enabled_ = true;
    return {};
  }
  // SET TRANSACTION is accepted and ignored.
  if (word(0, "SET") && word(1, "TRANSACTION")) return {};
  if (word(0, "ALTER") && word(1, "SESSION") && word(2, "SET")) {
    // Reads "name = value" triples and skips an incomplete trailing one. A quoted value is stored
    // unquoted; anything else is stored as written, for nls and sys_context.
    for (std::size_t i = 3; i + 2 < n.size(); i += 3) {
      if (!n[i + 1].is_symbol("=")) fail("ORA-02248: invalid option for ALTER SESSION", 2248);
      nls_[n[i].name()] = n[i + 2].token.kind == TokenKind::String ? n[i + 2].token.unquoted() : n[i + 2].token.text;
    }
    return {};
  }
  if (word(0, "COMMIT")) {
    commit();
    return {};
  }
  // Any other SAVEPOINT form falls through to the definition check and fails there.
  if (word(0, "SAVEPOINT") && n.size() == 2 && n[1].is_name()) {
    set_savepoint(n[1].name());
    return {};
  }
  if (word(0, "ROLLBACK")) {
    // Accepts ROLLBACK [WORK] TO [SAVEPOINT] name with nothing after the name; without TO, the
    // whole transaction is rolled back.
    std::size_t to = word(1, "WORK") ? 2 : 1;
    if (word(to, "TO")) {
      std::size_t name = word(to + 1, "SAVEPOINT") ? to + 2 : to + 1;
      if (name + 1 != n.size() || !n[name].is_name()) fail("ORA-00933: SQL command not properly ended", 933);
      rollback_to_savepoint(n[name].name());
      return {};
    }
    rollback();
    return {};
  }
  // TRUNCATE TABLE t runs as DELETE FROM t, so it takes the write path and reports the rows
  // deleted.
  if (word(0, "TRUNCATE") && word(1, "TABLE")) {
    Nodes rest(n.begin() + 2, n.end());
    auto translation = core_->translation("DELETE FROM " + render(rest));
    return run_translated(*translation, binds);
  }
  // Only the owner may run definitions, except a user altering its own user entry. The definition
  // runs in a write transaction. Afterwards, user changes drop all remembered logins so passwords
  // are checked again; any other change reloads the catalog.
  if (!is_definition(n)) fail("ORA-00900: invalid SQL statement", 900);
  bool own_password = changes_users(n) && n[0].is_word("ALTER") && n.size() > 2 && n[2].name() == user_;
  if (!owner_ && !own_password) fail("ORA-01031: insufficient privileges", 1031);
  auto catalog = core_->catalog();
  atomically([&] {
    start_writing();
    try {
      run_definition(n, handle_->sqlite, *catalog, core_->packages());
    } catch (const SqliteError& e) {
      throw oracle_error(e, *catalog, nullptr);
    }
    return 0;
  });
  if (changes_users(n)) core_->logins().forget_all();
  else core_->reload_catalog(handle_->sqlite);
  return {};
}

Rows SandboxConnection::query(std::string_view sql, const Binds& binds) {
  ResultSet result = run(sql, binds, false);
  Rows rows;
  for (const auto& c : result.columns) rows.columns.push_back(c.name);
  rows.rows = std::move(result.rows);
  return rows;
}

std::int64_t SandboxConnection::execute(std::string_view sql, const Binds& binds) {
  return run(sql, binds, false).rows_affected;
}

// No row or no column gives NULL.
db::Value SandboxConnection::evaluate(std::string_view expression, const Binds& binds) {
  Rows rows = query("SELECT " + std::string(expression) + " FROM DUAL", binds);
  return rows.rows.empty() || rows.rows[0].empty() ? db::Value{} : rows.rows[0][0];
}

// A name must be schema.name. The UPDATE advances the counter and returns the value before the
// step: with next_value 5 and increment_by 1, it stores 6 and returns 5. No matching row means
// ORA-02289.
std::int64_t SandboxConnection::next_value(const std::string& sequence) {
  std::size_t dot = sequence.find('.');
  if (dot == std::string::npos) fail("ORA-02289: sequence does not exist", 2289);
  auto rows = run_internal(handle_->sqlite,
                           "UPDATE sandbox_sequences SET next_value = next_value + increment_by"
                           " WHERE schema_name = ? AND sequence_name = ? RETURNING next_value - increment_by",
                           {sequence.substr(0, dot), sequence.substr(dot + 1)});
  if (rows.empty()) fail("ORA-02289: sequence does not exist", 2289);
  std::int64_t value = std::get<std::int64_t>(rows[0][0]);
  current_values_[sequence] = value;
  return value;
}

// CURRVAL is only what this session last drew. Before any NEXTVAL it raises ORA-08002, or
// ORA-02289 when the name has no schema part.
std::int64_t SandboxConnection::current_value(const std::string& sequence) {
  auto found = current_values_.find(sequence);
  if (found == current_values_.end()) {
    if (sequence.find('.') == std::string::npos) fail("ORA-02289: sequence does not exist", 2289);
    fail("ORA-08002: sequence " + sequence.substr(sequence.find('.') + 1) + ".CURRVAL is not yet defined in this session",
         8002);
  }
  return found->second;
}

db::Value SandboxConnection::call_function(const std::string& name, const std::vector<db::Value>& args) {
  const Function* function = core_->packages().function(name);
  if (!function) fail("ORA-00904: \"" + name + "\": invalid identifier", 904);
  return (*function)(*this, args);
}

// Other namespaces give empty text, and an unknown USERENV parameter raises ORA-02003.
// CURRENT_SCHEMA is the ALTER SESSION value in upper case, else the user.
std::string SandboxConnection::sys_context(const std::string& name_space, const std::string& parameter) const {
  if (name_space != "USERENV") return {};
  if (parameter == "SESSION_USER" || parameter == "CURRENT_USER") return user_;
  if (parameter == "CURRENT_SCHEMA") return nls_.count("CURRENT_SCHEMA") ? db::upper_name(nls_.at("CURRENT_SCHEMA")) : user_;
  if (parameter == "AUTHENTICATION_METHOD") return "PASSWORD";
  if (parameter == "ISDBA") return "FALSE";
  if (parameter == "LANG") return "PTB";
  if (parameter == "CURRENT_EDITION_NAME") return "ORA$BASE";
  for (const char* unset : {"CLIENT_IDENTIFIER", "CLIENT_INFO", "ACTION", "BG_JOB_ID", "FG_JOB_ID", "DB_DOMAIN", "PROXY_USER"})
    if (parameter == unset) return {};
  if (parameter == "DB_NAME" || parameter == "DB_UNIQUE_NAME" || parameter == "INSTANCE_NAME" || parameter == "SERVICE_NAME") return db::upper_name(core_->settings().name);
  if (parameter == "SERVER_HOST" || parameter == "HOST" || parameter == "TERMINAL") return host_name();
  if (parameter == "OS_USER") {
    const char* os_user = std::getenv("USER");
    return os_user ? os_user : "varonte";
  }
  if (parameter == "SESSIONID" || parameter == "SID") return std::to_string(id_);
  if (parameter == "IP_ADDRESS") return "127.0.0.1";
  if (parameter == "LANGUAGE") return "BRAZILIAN PORTUGUESE_BRAZIL.AL32UTF8";
  if (parameter == "MODULE") return "varonte-api";
  // An NLS_ parameter is answered only when ALTER SESSION set it or a default exists.
  if (parameter.rfind("NLS_", 0) == 0 && (nls_.count(parameter) || nls_defaults().count(parameter))) return nls(parameter);
  fail("ORA-02003: invalid USERENV parameter", 2003);
}

// The session's value comes first, then the default, else empty text.
std::string SandboxConnection::nls(const std::string& parameter) const {
  if (auto found = nls_.find(parameter); found != nls_.end()) return found->second;
  auto preset = nls_defaults().find(parameter);
  return preset == nls_defaults().end() ? std::string() : preset->second;
}

}  // namespace varonte::sandbox
