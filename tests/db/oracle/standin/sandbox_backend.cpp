/*
 * Serves the database calls of the client library loaded from VARONTE_OCI_STANDIN from sandbox
 * drivers, and puts aliases behind it. SandboxBackend maps upper-cased connect names to drivers
 * and session ids to open connections, both behind one mutex, and converts values, columns and
 * DatabaseErrors between the library's plain types and the db types. The library is opened once
 * with dlopen; standin_backend creates the single backend and passes it to the library's attach
 * function, and the other free functions call the library's exported functions.
 * route_through_standin registers the driver and configures the alias to use the oracle driver
 * with this library.
 */
#include "sandbox_backend.h"

#include <dlfcn.h>

#include <set>
#include <stdexcept>

#include "db/names.h"
#include "db/oracle/oracle_driver.h"

namespace varonte::db::oracle::testing {
namespace {

using oracle_standin::Outcome;

Outcome failure(int code, const std::string& message) {
  Outcome outcome;
  outcome.code = code;
  outcome.message = message;
  return outcome;
}

// A DatabaseError with code 0 becomes code 1, because code 0 in an Outcome means success.
Outcome failure(const DatabaseError& e) { return failure(e.code() ? e.code() : 1, e.what()); }

Outcome not_connected() { return failure(3114, "ORA-03114: not connected to ORACLE"); }

Value value_of(const oracle_standin::Value& v) {
  using Kind = oracle_standin::Value::Kind;
  switch (v.kind) {
    case Kind::Null: return std::monostate{};
    case Kind::Number: {
      Decimal d = Decimal::parse(v.data);
      // Only text of at most 18 characters becomes an int64: an 18-digit integer such as
      // "123456789012345678" fits, while a 19-digit one such as "1234567890123456789" stays a
      // Decimal.
      if (d.is_integral() && v.data.size() <= 18) return d.to_int();
      return d;
    }
    case Kind::Text: return v.data;
    case Kind::Date: return DateTime{v.date[0], v.date[1], v.date[2], v.date[3], v.date[4], v.date[5], 0};
    case Kind::Bytes: return Blob(v.data.begin(), v.data.end());
  }
  return std::monostate{};
}

oracle_standin::Value standin_value(const Value& v) {
  using Kind = oracle_standin::Value::Kind;
  // A value that matches none of the branches below, such as std::monostate, leaves the default
  // Kind::Null.
  oracle_standin::Value out;
  if (auto* i = std::get_if<std::int64_t>(&v)) out = {Kind::Number, std::to_string(*i)};
  if (auto* d = std::get_if<double>(&v)) out = {Kind::Number, Decimal::from_double(*d).text()};
  if (auto* d = std::get_if<Decimal>(&v)) out = {Kind::Number, d->text()};
  if (auto* s = std::get_if<std::string>(&v)) out = {Kind::Text, *s};
  if (auto* b = std::get_if<Blob>(&v)) out = {Kind::Bytes, std::string(b->begin(), b->end())};
  if (auto* t = std::get_if<DateTime>(&v)) {
    out.kind = Kind::Date;
    int parts[6] = {t->year, t->month, t->day, t->hour, t->minute, t->second};
    std::copy(parts, parts + 6, out.date);
  }
  return out;
}

// The Oracle type the sandbox's column info stands for.
oracle_standin::Column standin_column(const ColumnInfo& c) {
  oracle_standin::Column out;
  out.name = c.name;
  // Integer and Decimal both become NUMBER with their precision and scale; Unknown falls to
  // VARCHAR2 and keeps its size.
  switch (c.type) {
    case ColumnType::Integer: case ColumnType::Decimal:
      out.type = "NUMBER";
      out.precision = c.precision;
      out.scale = c.scale;
      break;
    case ColumnType::Float: out.type = "FLOAT"; break;
    case ColumnType::DateTime: out.type = "DATE"; break;
    case ColumnType::Memo: out.type = "CLOB"; break;
    case ColumnType::Blob: out.type = "BLOB"; break;
    case ColumnType::String: case ColumnType::Unknown:
      out.type = "VARCHAR2";
      out.size = c.size;
      break;
  }
  return out;
}

// A SELECT without FOR UPDATE, which opens no transaction.
bool plain_query(const std::string& sql) {
  const std::string text = upper_name(sql);
  // Leading whitespace and opening parentheses are skipped, so "(select ...)" also counts as a
  // query.
  const std::size_t start = text.find_first_not_of(" \t\r\n(");
  const bool query = start != std::string::npos && (text.compare(start, 6, "SELECT") == 0 || text.compare(start, 4, "WITH") == 0);
  // "FOR UPDATE" is searched anywhere in the upper-cased text, so a SELECT ... FOR UPDATE opens a
  // transaction in run.
  return query && text.find("FOR UPDATE") == std::string::npos;
}

}  // namespace

void SandboxBackend::add(const std::string& connect, std::shared_ptr<sandbox::SandboxDriver> driver) {
  std::lock_guard lock(mutex_);
  // Keys are upper-cased, so connect names match regardless of case; adding a name again replaces
  // its driver.
  drivers_[upper_name(connect)] = std::move(driver);
}

bool SandboxBackend::knows(const std::string& connect) {
  std::lock_guard lock(mutex_);
  return drivers_.contains(upper_name(connect));
}

Outcome SandboxBackend::logon(const std::string& connect, const std::string& user, const std::string& password,
                              int& session) {
  std::shared_ptr<sandbox::SandboxDriver> driver;
  {
    std::lock_guard lock(mutex_);
    // at throws std::out_of_range for a connect name that was never added; it does not return an
    // Outcome.
    driver = drivers_.at(upper_name(connect));
  }
  auto opened = std::make_unique<Session>();
  try {
    // The connection is made outside the mutex, so a slow connect does not hold up other sessions.
    opened->connection = driver->connect({connect, user, password});
  } catch (const DatabaseError& e) {
    return failure(e);
  }
  std::lock_guard lock(mutex_);
  // An id is taken only after the connect succeeds, so failed logons use up none; ids start at 1
  // and increase.
  session = next_id_++;
  sessions_[session] = std::move(opened);
  return {};
}

void SandboxBackend::logoff(int session) {
  // closing is declared before the lock, so it is destroyed after the lock is released and the
  // connection closes outside the mutex. An unknown id is ignored.
  std::unique_ptr<Session> closing;
  std::lock_guard lock(mutex_);
  if (auto found = sessions_.find(session); found != sessions_.end()) {
    closing = std::move(found->second);
    sessions_.erase(found);
  }
}

SandboxBackend::Session* SandboxBackend::find(int id) {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(id);
  // The pointer stays valid until logoff erases the session's entry.
  return found == sessions_.end() ? nullptr : found->second.get();
}

Outcome SandboxBackend::run(int id, const std::string& sql, const oracle_standin::Binds& binds,
                            bool commit_on_success) {
  Session* session = find(id);
  if (!session) return not_connected();
  try {
    // Without commit_on_success, the first statement that is not a plain query begins a
    // transaction, and later statements run inside it.
    if (!commit_on_success && !session->in_transaction && !plain_query(sql)) {
      session->connection->begin();
      session->in_transaction = true;
    }
    auto statement = session->connection->prepare(sql);
    for (const auto& [name, value] : binds) statement->bind(name, value_of(value));
    statement->execute();
    Outcome outcome;
    outcome.rows_affected = statement->rows_affected();
    for (const auto& column : statement->columns()) outcome.columns.push_back(standin_column(column));
    // Rows are read only when the statement returned columns; otherwise only rows_affected is
    // filled.
    while (!outcome.columns.empty() && statement->next()) {
      std::vector<oracle_standin::Value> row;
      for (std::size_t c = 0; c < outcome.columns.size(); ++c) row.push_back(standin_value(statement->value(c)));
      outcome.rows.push_back(std::move(row));
    }
    // A committing statement also commits any earlier work of the open transaction.
    if (commit_on_success && session->in_transaction) {
      session->connection->commit();
      session->in_transaction = false;
    }
    return outcome;
  } catch (const DatabaseError& e) {
    // On failure in_transaction keeps its value, so an open transaction stays open for a later
    // commit or rollback.
    return failure(e);
  }
}

Outcome SandboxBackend::commit(int id) { return end_transaction(id, true); }

Outcome SandboxBackend::rollback(int id) { return end_transaction(id, false); }

Outcome SandboxBackend::end_transaction(int id, bool commit) {
  Session* session = find(id);
  if (!session) return not_connected();
  try {
    if (session->in_transaction) {
      if (commit) session->connection->commit(); else session->connection->rollback();
    }
    // The flag is cleared even when no transaction was open, so commit or rollback without one
    // succeeds and does nothing.
    session->in_transaction = false;
    return {};
  } catch (const DatabaseError& e) {
    return failure(e);
  }
}

bool SandboxBackend::transaction_open(int id) {
  Session* session = find(id);
  return session && session->in_transaction;
}

std::string SandboxBackend::column_type(int id, const std::string& table, const std::string& column) {
  Session* session = find(id);
  if (!session) return {};
  try {
    // The condition 1 = 0 returns no rows, but the statement still reports the column's type; any
    // DatabaseError, such as for an unknown column, gives an empty string.
    auto statement = session->connection->prepare("select " + column + " from " + table + " where 1 = 0");
    statement->execute();
    return standin_column(statement->columns().at(0)).type;
  } catch (const DatabaseError&) {
    return {};
  }
}

int SandboxBackend::open_sessions() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(sessions_.size());
}

std::string standin_library() { return VARONTE_OCI_STANDIN; }

namespace {

void* standin_handle() {
  // The lambda runs on the first call only; if it throws, the next call tries again. RTLD_NOW
  // resolves every symbol at load time, and the handle is never closed.
  static void* handle = [] {
    void* h = dlopen(VARONTE_OCI_STANDIN, RTLD_NOW | RTLD_LOCAL);
    if (!h) throw std::runtime_error(std::string("cannot load the stand-in client library: ") + dlerror());
    return h;
  }();
  return handle;
}

}  // namespace

SandboxBackend& standin_backend() {
  static SandboxBackend* backend = [] {
    auto* b = new SandboxBackend;  // lives as long as the program, as the library does
    // The library receives the backend once and keeps calling it for every logon and statement.
    auto attach = reinterpret_cast<oracle_standin::AttachFunction>(dlsym(standin_handle(), "varonte_standin_attach"));
    attach(b);
    return b;
  }();
  return *backend;
}

oracle_standin::Counters standin_counters() {
  // The symbol is looked up again on each call.
  auto counters = reinterpret_cast<oracle_standin::CountersFunction>(dlsym(standin_handle(), "varonte_standin_counters"));
  return counters();
}

namespace {

template <typename Function>
Function standin_function(const char* name) {
  return reinterpret_cast<Function>(dlsym(standin_handle(), name));
}

}  // namespace

void standin_round_trip_wait(long microseconds) {
  standin_function<oracle_standin::RoundTripWaitFunction>("varonte_standin_round_trip_wait")(microseconds);
}

void standin_client_version(int major, int minor) {
  standin_function<oracle_standin::ClientVersionFunction>("varonte_standin_client_version")(major, minor);
}

void standin_break_connections() {
  standin_function<oracle_standin::BreakConnectionsFunction>("varonte_standin_break_connections")();
}

void standin_invalidate_package(const std::string& name) {
  standin_function<oracle_standin::InvalidatePackageFunction>("varonte_standin_invalidate_package")(name.c_str());
}

void route_through_standin(Databases& databases, const std::string& alias,
                           std::shared_ptr<sandbox::SandboxDriver> driver,
                           const std::map<std::string, std::string>& more) {
  // The driver answers the alias under its upper-cased name.
  standin_backend().add(alias, std::move(driver));
  register_oracle_driver(databases, {});
  DatabaseSettings settings;
  settings.driver = "oracle";
  settings.values = {{"Driver", "oracle"}, {"ClientLibrary", standin_library()}};
  // Keys in more are applied last, so they override Driver and ClientLibrary as well as add keys
  // such as PoolSize.
  for (const auto& [key, value] : more) settings.values[key] = value;
  databases.configure(alias, settings);
}

void route_through_standin_once(Databases& databases, const std::string& alias,
                                std::shared_ptr<sandbox::SandboxDriver> driver) {
  static std::mutex mutex;
  // The key is the Databases object's address and the alias exactly as given; a repeated pair does
  // nothing and its driver is dropped.
  static std::set<std::pair<const Databases*, std::string>> routed;
  std::lock_guard lock(mutex);
  if (routed.emplace(&databases, alias).second) route_through_standin(databases, alias, std::move(driver));
}

}  // namespace varonte::db::oracle::testing
