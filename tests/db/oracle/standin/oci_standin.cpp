// A stand-in for the Oracle client library, for the tests of the Oracle driver: it exports the
// OCI entry points the driver calls, with the handle, attribute, bind, define and fetch rules of
// Oracle's OCI reference, and answers logons and statements from the backend the test program
// attaches (standin_backend.h). What it does itself, as a real client and server would:
// DBMS_SESSION.SLEEP(seconds) waits, so that a call time-out can be seen; every error message
// ends with a line break; a text bound over 32,767 bytes into PL/SQL, or over 4,000 bytes into
// SQL anywhere but a CLOB column's value in INSERT or UPDATE, is refused with ORA-01461; a
// released statement keeps its binds and defines in the cache; a SELECT ... FOR UPDATE run in
// commit-on-success mode loses its cursor; and the calls that would reach the server count
// round trips (and wait, when told to).
#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "db/oracle/oci_api.h"
#include "db/oracle/oracle_formats.h"
#include "standin_backend.h"

using namespace varonte::db::oracle;
namespace standin = varonte::oracle_standin;

namespace {

// Every server-reaching call goes through this one backend pointer; until a test attaches one,
// OCIServerAttach fails with ORA-12541 and nothing else can get as far as a session.
std::atomic<standin::Backend*> backend{nullptr};
// Process-wide tallies that varonte_standin_counters reports; they are atomics because pooled
// sessions run on several threads at once.
std::atomic<long> logons{0}, prepares{0}, cache_hits{0}, fetch_calls{0}, live_handles{0}, round_trips{0};
// The version OCIClientVersion reports until varonte_standin_client_version changes it.
std::atomic<int> client_major{21}, client_minor{12};

// Reads the per-round-trip delay in microseconds from the environment; unset gives 0 (no wait),
// and text std::atol cannot parse also gives 0.
long wait_from_environment() {
  const char* text = std::getenv("VARONTE_STANDIN_ROUND_TRIP_US");
  return text ? std::atol(text) : 0;
}
// Initialised once at static initialisation, then overridable at run time through
// varonte_standin_round_trip_wait.
std::atomic<long> round_trip_wait_us{wait_from_environment()};

// One call that reaches the server: counted, and as long as the network and server would take.
void round_trip() {
  // Counted before the lost-connection check its callers make next, so a call refused with
  // ORA-03113 still shows as one trip.
  ++round_trips;
  if (const long wait = round_trip_wait_us.load(); wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
}

// Common base of every handle and descriptor; the type tag lets each entry point reject a pointer
// passed with the wrong OCI type, and the virtual destructor lets a delete through Handle* run the
// derived one.
struct Handle {
  // live_handles rises for every handle or descriptor built and falls in the destructor, so a test
  // can see whether the driver frees all it allocates.
  explicit Handle(ub4 t) : type(t) { ++live_handles; }
  virtual ~Handle() { --live_handles; }
  ub4 type;
};

struct Env : Handle {
  Env() : Handle(OCI_HTYPE_ENV) {}
};

// Holds only the most recent failure; OCIErrorGet reads it back as record 1, and a code of 0 means
// no error was ever set.
struct Error : Handle {
  Error() : Handle(OCI_HTYPE_ERROR) {}
  int code = 0;
  std::string message;
};

// Records the failure on the error handle when one is given and always returns OCI_ERROR, so
// callers can write return fail(...).
sword fail(Error* error, int code, const std::string& message) {
  if (error) {
    error->code = code;
    // The newline is appended here, so every message OCIErrorGet returns ends with one, even when
    // the backend's own outcome text has none.
    error->message = message + "\n";
  }
  return OCI_ERROR;
}

// Passes on the backend's code and message unchanged, so backend errors reach the driver the same
// way as the ones raised here.
sword fail(Error* error, const standin::Outcome& outcome) { return fail(error, outcome.code, outcome.message); }

struct Server : Handle {
  Server() : Handle(OCI_HTYPE_SERVER) {}
  std::string connect;
  bool attached = false;
  // Atomic because varonte_standin_break_connections sets it from a test thread while calls on
  // other threads read it.
  std::atomic<bool> lost{false};  // the connection broke (ORA-03113 from then on)
};

constexpr const char* kLostConnection = "ORA-03113: end-of-file on communication channel";

// Used both for temporary CLOBs the driver writes and for the locators bound as SQLT_CLOB; data is
// the whole content and temporary guards write and free.
struct Lob : Handle {
  Lob() : Handle(OCI_DTYPE_LOB) {}
  std::string data;
  bool temporary = false;
};

struct Timestamp : Handle {
  Timestamp() : Handle(OCI_DTYPE_TIMESTAMP) {}
  // Year, month, day, hour, minute and second, in the order the two datetime getters read them.
  int parts[6] = {};
  ub4 nanoseconds = 0;
};

struct Session : Handle {
  Session() : Handle(OCI_HTYPE_SESSION) {}
  std::string user, password;
  // -1 means no logon is open; prepare, execute, commit and rollback all refuse the service
  // context while it stays negative.
  int id = -1;
};

struct Param : Handle {
  explicit Param(standin::Column c) : Handle(OCI_DTYPE_PARAM), column(std::move(c)) {}
  standin::Column column;
  // Filled by describe from the column's declared type and read back one attribute at a time
  // through OCIAttrGet.
  ub2 type = 0, data_size = 0, char_size = 0;
  sb2 precision = 0;
  sb1 scale = 0;
};

struct Stmt;

// A service context ties one server and one session together and owns that session's statement
// cache; the server and session pointers come from OCIAttrSet and are not owned here.
struct SvcCtx : Handle {
  SvcCtx() : Handle(OCI_HTYPE_SVCCTX) {}
  ~SvcCtx() override;
  Server* server = nullptr;
  Session* session = nullptr;
  // Upper bound that OCIStmtRelease trims the cache to; the driver can change it with
  // OCI_ATTR_STMTCACHESIZE.
  ub4 cache_size = 20;
  // 0 means no time-out; only the DBMS_SESSION.SLEEP call looks at it.
  ub4 call_timeout_ms = 0;
  std::list<Stmt*> cache;  // released statements, most recent first
  std::set<std::string> discarded;  // recompiled packages whose state this session still holds
};

// The service contexts alive, for the levers that reach every open session; never destroyed, as
// a test program may free its last sessions while its statics are destroyed.
struct Services {
  // Guards the alive set and every context's discarded set, since the two lever functions walk
  // them from whichever thread the test runs on.
  std::mutex mutex;
  std::set<SvcCtx*> alive;
};
Services& services() {
  // A function-local static initialised on first use, so the registry exists however early the
  // first handle is allocated.
  static auto* registry = new Services;
  return *registry;
}

// Points into memory the driver owns: value is the buffer, and for a define size is the stride
// between rows, so row r sits at value + size * r with its indicator and length at index r.
struct Slot {
  void* value = nullptr;
  std::int64_t size = 0;
  ub2 type = 0;
  sb2* indicator = nullptr;
  ub4* length = nullptr;
  ub2* code = nullptr;
};

struct Stmt : Handle {
  Stmt() : Handle(OCI_HTYPE_STMT) {}
  SvcCtx* service = nullptr;
  std::string sql;
  ub2 statement_type = 0;
  // Keyed without the colon; a second bind of the same name replaces the slot, and std::map keeps
  // the element's address, which OCIBindByName2 hands out as the bind handle.
  std::map<std::string, Slot> binds;  // by upper-case name
  std::map<ub4, Slot> defines;        // by position
  standin::Outcome result;
  // next_row is the next row to copy into the defines and never passes delivered; delivered never
  // passes the result's row count.
  std::size_t next_row = 0;
  ub4 rows_fetched = 0;
  // Rows the execute brings back with it and the least that one fetch round trip brings.
  ub4 prefetch = 1;
  std::size_t delivered = 0;  // rows the client holds (prefetched with the execute or fetched)
  bool complete = false;      // the server said there are no more rows
  bool executed = false;
  bool cursor_lost = false;   // committed since the execute of a SELECT ... FOR UPDATE

  // What a release keeps: the binds and defines stay, as a real client's cache keeps them.
  void reset() {
    // delivered, complete and cursor_lost are left alone, because OCIStmtExecute sets all three
    // once a run succeeds, and while executed is false the fetch refuses before reading them.
    result = {};
    next_row = 0;
    rows_fetched = 0;
    executed = false;
  }
};

// Leaves the registry under its lock before anything else, so a lever running at that moment
// cannot reach a context being destroyed.
SvcCtx::~SvcCtx() {
  {
    std::lock_guard lock(services().mutex);
    services().alive.erase(this);
  }
  // Frees only the released statements held in the cache.
  for (Stmt* s : cache) delete s;
}

// Returns true, with status set to ORA-03113, once varonte_standin_break_connections has marked
// this context's server; a context without a server counts as not lost.
bool connection_lost(const SvcCtx* service, Error* error, sword& status) {
  if (!service->server || !service->server->lost) return false;
  status = fail(error, 3113, kLostConnection);
  return true;
}

std::string upper(std::string text) {
  // The cast to unsigned char keeps std::toupper defined for bytes above 127, such as UTF-8 text
  // in literals.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// 8 and 9 are the types statement_type_of gives to BEGIN and DECLARE blocks.
bool is_plsql(ub2 type) { return type == 8 || type == 9; }

// The table and column of which a placeholder is the whole value in INSERT INTO t (c, ...)
// VALUES (v, ...) or UPDATE t SET c = v, ...; empty when it is anything else.
std::pair<std::string, std::string> value_column(const std::string& sql, const std::string& placeholder) {
  // Splits the SQL into upper-cased words and single punctuation marks; a quoted literal becomes
  // one "'" token so commas or parentheses inside it do not count. For "insert into t (a, b)
  // values (:x, :y)" the tokens are INSERT INTO T ( A , B ) VALUES ( :X , :Y ).
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '\'') {
      std::size_t end = sql.find('\'', i + 1);
      tokens.push_back("'");
      i = end == std::string::npos ? sql.size() : end + 1;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '"' || c == '.' || c == '$') {
      std::size_t end = i + 1;
      while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_' ||
                                  sql[end] == '"' || sql[end] == '.' || sql[end] == '$' || sql[end] == '#'))
        ++end;
      tokens.push_back(upper(sql.substr(i, end - i)));
      i = end;
    } else {
      tokens.emplace_back(1, c);
      ++i;
    }
  }
  const std::string wanted = upper(placeholder);
  auto at = std::find(tokens.begin(), tokens.end(), wanted);
  // Fewer than four tokens cannot form either statement shape, and the check keeps tokens[1] to
  // tokens[3] in range below. Only the first occurrence of the placeholder is considered.
  if (at == tokens.end() || tokens.size() < 4) return {};
  const std::size_t p = static_cast<std::size_t>(at - tokens.begin());
  if (tokens[0] == "UPDATE") {
    const std::string table = tokens[1];
    auto set = std::find(tokens.begin(), tokens.end(), "SET");
    auto where = std::find(tokens.begin(), tokens.end(), "WHERE");
    const std::size_t s = static_cast<std::size_t>(set - tokens.begin());
    const std::size_t w = static_cast<std::size_t>(where - tokens.begin());
    // For "update t set c = :v where id = 1", SET is at 2, :V at 5 and WHERE at 6; the placeholder
    // must follow "=", come after a column name, and end its item (a comma, WHERE or the end),
    // giving {T, C}. With no WHERE, w is the token count.
    if (p > s + 2 && p < w && tokens[p - 1] == "=" && (p + 1 == tokens.size() || p + 1 == w || tokens[p + 1] == ","))
      return {table, tokens[p - 2]};
    return {};
  }
  // The table name must be the single token after INSERT INTO and be followed by the column list,
  // e.g. "insert into norda.amostra (id) ...".
  if (tokens[0] != "INSERT" || tokens[1] != "INTO" || tokens[3] != "(") return {};
  std::vector<std::string> columns;
  std::size_t i = 4;
  for (; i < tokens.size() && tokens[i] != ")"; ++i)
    if (tokens[i] != ",") columns.push_back(tokens[i]);
  // Needs VALUES ( right after the column list's closing parenthesis; an INSERT ... SELECT gives
  // no column.
  if (i + 2 >= tokens.size() || tokens[i + 1] != "VALUES" || tokens[i + 2] != "(") return {};
  // The values at the list's own depth, each one token long when it is a bare placeholder.
  std::size_t item = 0, depth = 0, item_tokens = 0;
  // Counts items at depth 0 and the tokens each one takes. In "values (upper(:x), :y)" the item
  // before :X has taken UPPER and "(", so :X is its third token and is not the whole value; :Y is
  // the first token of item 1, followed by ")", so it maps to the second column.
  for (std::size_t k = i + 3; k < tokens.size(); ++k) {
    const std::string& t = tokens[k];
    if (t == "(") ++depth;
    // Post-decrement: a ")" at depth 0 closes the VALUES list and stops the scan, while a deeper
    // one only steps back out of a nested call.
    if (t == ")" && depth-- == 0) break;
    if (depth == 0 && t == ",") {
      ++item;
      item_tokens = 0;
      continue;
    }
    ++item_tokens;
    if (k == p) {
      const bool alone = item_tokens == 1 && k + 1 < tokens.size() && (tokens[k + 1] == "," || tokens[k + 1] == ")");
      if (alone && item < columns.size()) return {tokens[2], columns[item]};
      return {};
    }
  }
  return {};
}

ub2 statement_type_of(const std::string& sql) {
  std::size_t start = sql.find_first_not_of(" \t\r\n(");
  // Seven characters are enough for the longest keyword, DECLARE; leading blanks and opening
  // parentheses are skipped, so "(select ...)" counts as a SELECT.
  std::string word = upper(sql.substr(start == std::string::npos ? 0 : start, 7));
  if (word.starts_with("SELECT") || word.starts_with("WITH")) return OCI_STMT_SELECT;
  if (word.starts_with("UPDATE")) return 2;
  if (word.starts_with("DELETE")) return 3;
  if (word.starts_with("INSERT")) return 4;
  if (word.starts_with("BEGIN")) return 8;
  if (word.starts_with("DECLARE")) return 9;
  // Anything not recognised above is reported as this one type, which is neither a query nor
  // PL/SQL, so it takes the SQL bind limits.
  return 7;  // other statements (ALTER, SET ROLE...)
}

void describe(Param& p) {
  const standin::Column& c = p.column;
  if (c.type == "NUMBER") {
    p.type = SQLT_NUM;
    p.data_size = 22;
    p.precision = static_cast<sb2>(c.precision);
    // A NUMBER declared without precision is reported with scale -127, the way OCI marks an
    // unconstrained NUMBER; FLOAT below always does the same with precision 126.
    p.scale = static_cast<sb1>(c.precision == 0 ? -127 : c.scale);
  } else if (c.type == "FLOAT") {
    p.type = SQLT_NUM;
    p.data_size = 22;
    p.precision = 126;
    p.scale = -127;
  } else if (c.type == "DATE") {
    p.type = SQLT_DAT;
    p.data_size = 7;
  } else if (c.type == "CLOB") {
    p.type = SQLT_CLOB;
    p.data_size = 4000;
  } else if (c.type == "BLOB") {
    p.type = SQLT_BLOB;
    p.data_size = 4000;
  } else {
    p.type = SQLT_CHR;
    p.char_size = static_cast<ub2>(c.size);
    // Under the AL32UTF8 character set a character can take up to 4 bytes, so VARCHAR2(10) reports
    // 40 bytes; a column with no declared size is treated as a 4,000-character expression.
    p.data_size = static_cast<ub2>(c.size ? c.size * 4 : 4000);  // an expression: VARCHAR2(4000)
  }
}

// The value a bind's buffer holds, read as OCI reads it for the bind's external type.
bool bound_value(const Slot& slot, standin::Value& out, std::string& problem) {
  // Starts from an empty value so that a NULL indicator returns with nothing filled in.
  out = {};
  if (slot.indicator && *slot.indicator == -1) return true;
  const auto* bytes = static_cast<const std::uint8_t*>(slot.value);
  // An actual-length array, when given, wins over the buffer size; without it the whole buffer is
  // the value.
  const std::size_t length = slot.length ? *slot.length : static_cast<std::size_t>(slot.size);
  switch (slot.type) {
    case SQLT_CHR: case SQLT_LNG: case SQLT_AFC:
      out.kind = standin::Value::Kind::Text;
      out.data.assign(reinterpret_cast<const char*>(bytes), length);
      // A zero-length text bind reaches the backend as NULL, as an empty VARCHAR2 does in Oracle.
      if (out.data.empty()) out.kind = standin::Value::Kind::Null;
      return true;
    case SQLT_VNU:
      out.kind = standin::Value::Kind::Number;
      // The first byte of a varnum is the length of the number bytes that follow it.
      out.data = number_text(bytes + 1, bytes[0]);
      return true;
    case SQLT_DAT: {
      DateParts d = date_parts(bytes);
      out.kind = standin::Value::Kind::Date;
      int parts[6] = {d.year, d.month, d.day, d.hour, d.minute, d.second};
      std::copy(parts, parts + 6, out.date);
      return true;
    }
    case SQLT_BIN: case SQLT_LBI:
      out.kind = standin::Value::Kind::Bytes;
      out.data.assign(reinterpret_cast<const char*>(bytes), length);
      return true;
    case SQLT_CLOB: {
      // For a CLOB the bound buffer holds a pointer to the locator, not the text itself; a null or
      // mistyped pointer is refused with ORA-22275.
      const Lob* lob = *static_cast<Lob* const*>(slot.value);
      if (!lob || lob->type != OCI_DTYPE_LOB) {
        problem = "ORA-22275: invalid LOB locator specified";
        return false;
      }
      out.kind = lob->data.empty() ? standin::Value::Kind::Null : standin::Value::Kind::Text;
      out.data = lob->data;
      return true;
    }
    default:
      // Every other external type is refused, and the message names the numeric type so a test can
      // see which bind was unsupported.
      problem = "ORA-01036: illegal variable name/number (external type " + std::to_string(slot.type) + ")";
      return false;
  }
}

// A text bind longer than its place takes, as the server refuses it: over 32,767 bytes into
// PL/SQL, over 4,000 bytes into SQL unless it is the whole value of a CLOB column in INSERT or
// UPDATE (bound as LONG, which only such a column takes).
bool text_too_long(const Stmt& statement, int session, const std::string& name, const Slot& slot) {
  // Only text binds have these limits, and a NULL text has no length to check.
  if (slot.type != SQLT_CHR && slot.type != SQLT_LNG && slot.type != SQLT_AFC) return false;
  if (slot.indicator && *slot.indicator == -1) return false;
  const std::size_t length = slot.length ? *slot.length : static_cast<std::size_t>(slot.size);
  // PL/SQL takes up to 32,767 bytes whatever the target; e.g. a 5,000-byte text is accepted in a
  // BEGIN block but refused in a plain SELECT.
  if (is_plsql(statement.statement_type)) return length > 32767;
  if (length <= 4000) return false;
  auto [table, column] = value_column(statement.sql, ":" + name);
  // Past 4,000 bytes the text passes only when value_column finds it to be the whole value of a
  // column, and the backend reports that column as CLOB for this session.
  return column.empty() || backend.load()->column_type(session, table, column) != "CLOB";
}

// Writes one value into row `row` of a define, converting it as OCI does for the define's type.
sword put_value(const standin::Value& value, const Slot& slot, ub4 row, Error* error) {
  // Row offsets use the define's buffer size as the stride, which is how array fetches lay out
  // several rows in one buffer.
  auto* base = static_cast<std::uint8_t*>(slot.value) + slot.size * row;
  sb2* indicator = slot.indicator ? slot.indicator + row : nullptr;
  ub4* length = slot.length ? slot.length + row : nullptr;
  if (value.kind == standin::Value::Kind::Null) {
    // A NULL value needs an indicator to land in; without one the fetch fails with ORA-01405, as
    // in OCI.
    if (!indicator) return fail(error, 1405, "ORA-01405: fetched column value is NULL");
    *indicator = -1;
    return OCI_SUCCESS;
  }
  if (indicator) *indicator = 0;
  auto copy_bytes = [&](const std::string& data) {
    std::size_t n = std::min<std::size_t>(data.size(), static_cast<std::size_t>(slot.size));
    std::memcpy(base, data.data(), n);
    if (length) *length = static_cast<ub4>(n);
    // A truncated value keeps the truncated length in the length array, while the indicator gets
    // its full length, or -2 when that exceeds what an sb2 holds: 25 bytes into a 10-byte buffer
    // gives length 10 and indicator 25.
    if (n < data.size() && indicator) *indicator = data.size() > 32767 ? -2 : static_cast<sb2>(data.size());
  };
  switch (slot.type) {
    case SQLT_VNU: {
      if (value.kind != standin::Value::Kind::Number) return fail(error, 1722, "ORA-01722: invalid number");
      // number_bytes writes the number bytes after the length byte and returns how many, so the
      // whole varnum takes that count plus 1.
      base[0] = static_cast<std::uint8_t>(number_bytes(value.data, base + 1));
      if (length) *length = base[0] + 1u;
      return OCI_SUCCESS;
    }
    case SQLT_BDOUBLE: {
      // Converted from the backend's text form.
      double d = std::stod(value.data);
      std::memcpy(base, &d, sizeof d);
      if (length) *length = sizeof d;
      return OCI_SUCCESS;
    }
    case SQLT_DAT: {
      if (value.kind != standin::Value::Kind::Date) return fail(error, 1858, "ORA-01858: a non-numeric character was found where a numeric was expected");
      // Seven bytes in OCI's internal DATE layout, matching the data size describe reports.
      date_bytes({value.date[0], value.date[1], value.date[2], value.date[3], value.date[4], value.date[5]}, base);
      if (length) *length = 7;
      return OCI_SUCCESS;
    }
    default:
      // Text and binary types take the backend's bytes as they are, cut to the buffer's size.
      copy_bytes(value.data);
      return OCI_SUCCESS;
  }
}

// DBMS_SESSION.SLEEP(n) runs in the stand-in: it waits n seconds, or fails with the call
// time-out's error when the service context's time-out is shorter.
bool sleep_call(const std::string& sql, SvcCtx* service, Error* error, sword& status) {
  const std::string text = upper(sql);
  const std::string start = "BEGIN DBMS_SESSION.SLEEP(";
  const std::size_t at = text.find(start);
  // Only a block that begins, after leading white space, with BEGIN DBMS_SESSION.SLEEP( is handled
  // here; everything else goes to the backend.
  if (at == std::string::npos || text.find_first_not_of(" \t\r\n") != at) return false;
  const double seconds = std::atof(text.c_str() + at + start.size());
  // The argument is read in seconds and may be fractional: SLEEP(0.5) waits 500 ms.
  auto wanted = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  const auto limit = std::chrono::milliseconds(service->call_timeout_ms);
  // With a 300 ms time-out and SLEEP(5), the call waits only 300 ms and then fails with ORA-03156,
  // so a test sees the time-out quickly. A time-out of 0 never cuts a call short.
  if (service->call_timeout_ms > 0 && limit < wanted) {
    std::this_thread::sleep_for(limit);
    status = fail(error, 3156, "ORA-03156: OCI call timed out");
  } else {
    std::this_thread::sleep_for(wanted);
    status = OCI_SUCCESS;
  }
  return true;
}

// Copies an attribute by value into the caller's buffer and reports its size, so each attribute is
// returned with the exact width of its type.
template <typename T>
sword put(void* target, ub4* size, T value) {
  std::memcpy(target, &value, sizeof value);
  if (size) *size = sizeof value;
  return OCI_SUCCESS;
}

}  // namespace

extern "C" {

// A test attaches its backend before the driver connects; attaching another one later sends every
// later call there, including those on sessions already open.
__attribute__((visibility("default"))) void varonte_standin_attach(standin::Backend* attached) { backend = attached; }

// Each counter is read separately, so a snapshot taken while other threads run may mix counts from
// slightly different moments.
__attribute__((visibility("default"))) standin::Counters varonte_standin_counters() {
  return {logons.load(), prepares.load(), cache_hits.load(), fetch_calls.load(), live_handles.load(),
          round_trips.load()};
}

// Overrides the delay read from the environment for all later round trips.
__attribute__((visibility("default"))) void varonte_standin_round_trip_wait(long microseconds) {
  round_trip_wait_us = microseconds;
}

__attribute__((visibility("default"))) void varonte_standin_client_version(int major, int minor) {
  client_major = major;
  client_minor = minor;
}

// Marks the server of every live service context, pooled and in use alike; from then on their
// server-reaching calls fail with ORA-03113 and their server status reads not connected, until a
// server handle is attached again.
__attribute__((visibility("default"))) void varonte_standin_break_connections() {
  std::lock_guard lock(services().mutex);
  for (SvcCtx* service : services().alive)
    if (service->server) service->server->lost = true;
}

// Every session alive now gets one ORA-04068 on its next execute that names the package; sessions
// opened later are not affected.
__attribute__((visibility("default"))) void varonte_standin_invalidate_package(const char* name) {
  std::lock_guard lock(services().mutex);
  for (SvcCtx* service : services().alive) service->discarded.insert(upper(name));
}

// Reports the major and minor version from the lever, with zeros for update, patch and port
// update.
void OCIClientVersion(sword* major, sword* minor, sword* update, sword* patch, sword* port_update) {
  *major = client_major;
  *minor = client_minor;
  *update = *patch = *port_update = 0;
}

sword OCIEnvNlsCreate(OCIEnv** envp, ub4, void*, void* (*)(void*, size_t), void* (*)(void*, void*, size_t),
                      void (*)(void*, void*), size_t, void**, ub2 charset, ub2 ncharset) {
  // Only AL32UTF8 is accepted for both character sets; any other choice fails without an error
  // handle, since none exists yet.
  if (charset != AL32UTF8 || ncharset != AL32UTF8) return OCI_ERROR;
  *envp = reinterpret_cast<OCIEnv*>(new Env);
  return OCI_SUCCESS;
}

sword OCIHandleAlloc(const void* parent, void** handle, ub4 type, size_t, void**) {
  // The parent must be non-null, but its type is not checked.
  if (!parent) return OCI_INVALID_HANDLE;
  switch (type) {
    case OCI_HTYPE_ERROR: *handle = new Error; return OCI_SUCCESS;
    case OCI_HTYPE_SERVER: *handle = new Server; return OCI_SUCCESS;
    // Every service context joins the registry as soon as it is allocated, so the levers reach it
    // before it has a session.
    case OCI_HTYPE_SVCCTX: {
      auto* service = new SvcCtx;
      std::lock_guard lock(services().mutex);
      services().alive.insert(service);
      *handle = service;
      return OCI_SUCCESS;
    }
    case OCI_HTYPE_SESSION: *handle = new Session; return OCI_SUCCESS;
    // Statement handles are not allocated here; they come only from OCIStmtPrepare2, and other
    // handle types are refused.
    default: return OCI_INVALID_HANDLE;
  }
}

sword OCIHandleFree(void* handle, ub4 type) {
  auto* h = static_cast<Handle*>(handle);
  // Statements are refused here because they are given back through OCIStmtRelease, which keeps or
  // deletes them against the cache.
  if (!h || h->type != type || type == OCI_HTYPE_STMT) return OCI_INVALID_HANDLE;
  delete h;
  return OCI_SUCCESS;
}

sword OCIDescriptorAlloc(const void* parent, void** descriptor, ub4 type, size_t, void**) {
  if (!parent) return OCI_INVALID_HANDLE;
  switch (type) {
    case OCI_DTYPE_LOB: *descriptor = static_cast<Handle*>(new Lob); return OCI_SUCCESS;
    case OCI_DTYPE_TIMESTAMP: *descriptor = static_cast<Handle*>(new Timestamp); return OCI_SUCCESS;
    default: return OCI_INVALID_HANDLE;
  }
}

sword OCIDescriptorFree(void* descriptor, ub4 type) {
  auto* h = static_cast<Handle*>(descriptor);
  if (!h || h->type != type) return OCI_INVALID_HANDLE;
  delete h;
  return OCI_SUCCESS;
}

sword OCIAttrSet(void* target, ub4 type, void* value, ub4 size, ub4 attribute, OCIError* errhp) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* h = static_cast<Handle*>(target);
  if (!h || h->type != type) return OCI_INVALID_HANDLE;
  if (type == OCI_HTYPE_SVCCTX) {
    auto* service = static_cast<SvcCtx*>(h);
    // OCI_ATTR_SERVER and OCI_ATTR_SESSION store the caller's pointers; the context does not free
    // them.
    if (attribute == OCI_ATTR_SERVER) service->server = static_cast<Server*>(value);
    else if (attribute == OCI_ATTR_SESSION) service->session = static_cast<Session*>(value);
    else if (attribute == OCI_ATTR_STMTCACHESIZE) service->cache_size = *static_cast<ub4*>(value);
    else if (attribute == OCI_ATTR_CALL_TIMEOUT) service->call_timeout_ms = *static_cast<ub4*>(value);
    else return fail(error, 24315, "ORA-24315: illegal attribute type");
    return OCI_SUCCESS;
  }
  if (type == OCI_HTYPE_SESSION) {
    auto* session = static_cast<Session*>(h);
    // User and password are copied using the given size, so they need no terminating NUL.
    std::string text(static_cast<const char*>(value), size);
    if (attribute == OCI_ATTR_USERNAME) session->user = text;
    else if (attribute == OCI_ATTR_PASSWORD) session->password = text;
    else return fail(error, 24315, "ORA-24315: illegal attribute type");
    return OCI_SUCCESS;
  }
  // Prefetch is the only statement attribute that can be set; it takes effect at the next execute.
  if (type == OCI_HTYPE_STMT && attribute == OCI_ATTR_PREFETCH_ROWS) {
    static_cast<Stmt*>(h)->prefetch = *static_cast<ub4*>(value);
    return OCI_SUCCESS;
  }
  return fail(error, 24315, "ORA-24315: illegal attribute type");
}

sword OCIAttrGet(const void* target, ub4 type, void* value, ub4* size, ub4 attribute, OCIError* errhp) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* h = static_cast<const Handle*>(target);
  if (!h || h->type != type) return OCI_INVALID_HANDLE;
  if (type == OCI_HTYPE_STMT) {
    const auto* s = static_cast<const Stmt*>(h);
    switch (attribute) {
      case OCI_ATTR_STMT_TYPE: return put<ub2>(value, size, s->statement_type);
      // rows_affected of the last successful run; after a release or a failed execute it comes
      // from the reset result.
      case OCI_ATTR_ROW_COUNT: return put<ub4>(value, size, static_cast<ub4>(s->result.rows_affected));
      case OCI_ATTR_PARAM_COUNT:
        // Columns are known only after an execute, so describing before one fails as OCI does.
        if (!s->executed) return fail(error, 24338, "ORA-24338: statement handle not executed");
        return put<ub4>(value, size, static_cast<ub4>(s->result.columns.size()));
      case OCI_ATTR_ROWS_FETCHED: return put<ub4>(value, size, s->rows_fetched);
      default: break;
    }
  } else if (type == OCI_HTYPE_SERVER && attribute == OCI_ATTR_SERVER_STATUS) {
    const auto* server = static_cast<const Server*>(h);
    // Normal only while attached and not broken, so a check of this attribute can spot a session
    // whose connection was broken while it sat unused.
    return put<ub4>(value, size, server->attached && !server->lost ? OCI_SERVER_NORMAL : OCI_SERVER_NOT_CONNECTED);
  } else if (type == OCI_HTYPE_SESSION && attribute == OCI_ATTR_TRANSACTION_IN_PROGRESS) {
    const auto* session = static_cast<const Session*>(h);
    // A session that has logged off, or never logged on, reports no transaction without asking the
    // backend.
    return put<int>(value, size, session->id >= 0 && backend.load()->transaction_open(session->id) ? 1 : 0);
  } else if (type == OCI_DTYPE_PARAM) {
    const auto* p = static_cast<const Param*>(h);
    switch (attribute) {
      case OCI_ATTR_DATA_TYPE: return put<ub2>(value, size, p->type);
      case OCI_ATTR_DATA_SIZE: return put<ub2>(value, size, p->data_size);
      case OCI_ATTR_CHAR_SIZE: return put<ub2>(value, size, p->char_size);
      case OCI_ATTR_PRECISION: return put<sb2>(value, size, p->precision);
      case OCI_ATTR_SCALE: return put<sb1>(value, size, p->scale);
      // Every column is reported as nullable.
      case OCI_ATTR_IS_NULL: return put<ub1>(value, size, 1);
      case OCI_ATTR_NAME:
        *static_cast<const char**>(value) = p->column.name.c_str();
        if (size) *size = static_cast<ub4>(p->column.name.size());
        return OCI_SUCCESS;
      default: break;
    }
  }
  return fail(error, 24315, "ORA-24315: illegal attribute type");
}

sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 length, ub4) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* server = reinterpret_cast<Server*>(srvhp);
  std::string connect(reinterpret_cast<const char*>(dblink), static_cast<std::size_t>(length));
  standin::Backend* b = backend.load();
  // With no backend attached the call fails before any round trip is counted.
  if (!b) return fail(error, 12541, "ORA-12541: TNS:no listener");
  round_trip();
  // The round trip is counted even when the connect identifier is unknown, as a real resolve would
  // reach the listener.
  if (!b->knows(connect)) return fail(error, 12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
  server->connect = connect;
  // A fresh attach clears a break set by varonte_standin_break_connections.
  server->lost = false;
  server->attached = true;
  return OCI_SUCCESS;
}

sword OCIServerDetach(OCIServer* srvhp, OCIError*, ub4) {
  reinterpret_cast<Server*>(srvhp)->attached = false;
  return OCI_SUCCESS;
}

sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credentials, ub4) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* service = reinterpret_cast<SvcCtx*>(svchp);
  auto* session = reinterpret_cast<Session*>(usrhp);
  // Only database credentials on an attached server can log on.
  if (credentials != OCI_CRED_RDBMS || !service->server || !service->server->attached)
    return fail(error, 24313, "ORA-24313: user already authenticated or server not attached");
  round_trip();
  if (service->server->lost) return fail(error, 3113, kLostConnection);
  standin::Outcome outcome = backend.load()->logon(service->server->connect, session->user, session->password, session->id);
  // The password is zeroed in place, keeping its length, whether or not the logon succeeds, so a
  // handle used for another logon must have its password set again.
  session->password.assign(session->password.size(), '\0');
  if (outcome.code) return fail(error, outcome);
  // Only successful logons are counted, so tests that compare logons before and after tell a
  // reused session from a new one.
  ++logons;
  return OCI_SUCCESS;
}

sword OCISessionEnd(OCISvcCtx*, OCIError*, OCISession* usrhp, ub4) {
  auto* session = reinterpret_cast<Session*>(usrhp);
  // Logs off only when a session is open, and resets the id so a second end does nothing and the
  // context refuses further statement calls.
  if (session->id >= 0) backend.load()->logoff(session->id);
  session->id = -1;
  return OCI_SUCCESS;
}

sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp, const OraText* text, ub4 length,
                      const OraText*, ub4, ub4 language, ub4) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* service = reinterpret_cast<SvcCtx*>(svchp);
  // A context with no live session gets OCI_INVALID_HANDLE without an error record.
  if (!service || !service->session || service->session->id < 0) return OCI_INVALID_HANDLE;
  if (language != OCI_NTV_SYNTAX) return fail(error, 1002, "ORA-01002: unsupported language");
  std::string sql(reinterpret_cast<const char*>(text), length);
  // Cache hits need the exact same SQL text, case and spacing included, since the comparison is on
  // the raw string.
  auto cached = std::find_if(service->cache.begin(), service->cache.end(), [&](Stmt* s) { return s->sql == sql; });
  Stmt* statement;
  if (cached != service->cache.end()) {
    statement = *cached;
    // A hit takes the statement out of the cache, so two prepares of the same text on one context
    // before a release get two different statements.
    service->cache.erase(cached);
    ++cache_hits;
  } else {
    statement = new Stmt;
    statement->service = service;
    statement->sql = sql;
    statement->statement_type = statement_type_of(sql);
    // Prepare makes no round trip; a parse here costs only the prepares count.
    ++prepares;
  }
  *stmthp = reinterpret_cast<OCIStmt*>(statement);
  return OCI_SUCCESS;
}

sword OCIStmtRelease(OCIStmt* stmthp, OCIError*, const OraText*, ub4, ub4 mode) {
  auto* statement = reinterpret_cast<Stmt*>(stmthp);
  if (!statement || statement->type != OCI_HTYPE_STMT) return OCI_INVALID_HANDLE;
  SvcCtx* service = statement->service;
  // A release with OCI_STRLS_CACHE_DELETE deletes the statement instead of caching it.
  if (mode & OCI_STRLS_CACHE_DELETE) {
    delete statement;
    return OCI_SUCCESS;
  }
  statement->reset();
  service->cache.push_front(statement);
  // Evicts from the back, the least recently released: with the default size of 20, the 21st
  // cached statement pushes out the oldest. A size of 0 deletes each statement as soon as it is
  // released.
  while (service->cache.size() > service->cache_size) {
    delete service->cache.back();
    service->cache.pop_back();
  }
  return OCI_SUCCESS;
}

sword OCIBindByName2(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, const OraText* placeholder, sb4 length,
                     void* value, std::int64_t size, ub2 type, void* indicator, ub4* alen, ub2* rcode, ub4, ub4*,
                     ub4) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* statement = reinterpret_cast<Stmt*>(stmtp);
  std::string name = upper(std::string(reinterpret_cast<const char*>(placeholder), static_cast<std::size_t>(length)));
  // The placeholder is matched case-insensitively as a substring of the SQL, so :ID is found in
  // "values (:id, ...)".
  if (!name.starts_with(":") || upper(statement->sql).find(name) == std::string::npos)
    return fail(error, 1036, "ORA-01036: illegal variable name/number");
  statement->binds[name.substr(1)] = {value, size, type, static_cast<sb2*>(indicator), alen, rcode};
  *bindp = reinterpret_cast<OCIBind*>(&statement->binds[name.substr(1)]);
  return OCI_SUCCESS;
}

sword OCIDefineByPos2(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position, void* value,
                      std::int64_t size, ub2 type, void* indicator, ub4* rlen, ub2* rcode, ub4) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* statement = reinterpret_cast<Stmt*>(stmtp);
  // Positions are 1-based and checked against the result of the last execute, so defining needs
  // that execute to have produced the columns; a release clears them while keeping existing
  // defines.
  if (position == 0 || position > statement->result.columns.size())
    return fail(error, 1007, "ORA-01007: variable not in select list");
  statement->defines[position] = {value, size, type, static_cast<sb2*>(indicator), rlen, rcode};
  *defnp = reinterpret_cast<OCIDefine*>(&statement->defines[position]);
  return OCI_SUCCESS;
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4, const void*, void*,
                     ub4 mode) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* service = reinterpret_cast<SvcCtx*>(svchp);
  auto* statement = reinterpret_cast<Stmt*>(stmtp);
  if (!service->session || service->session->id < 0) return OCI_INVALID_HANDLE;
  // Anything but a query must run at least once; a SELECT may run with 0 iterations.
  if (statement->statement_type != OCI_STMT_SELECT && iters == 0)
    return fail(error, 24333, "ORA-24333: zero iteration count");
  // The previous run's rows and counts are cleared before any check that can fail, so a failed
  // execute leaves no rows to fetch.
  statement->reset();
  round_trip();
  // The lost-connection check comes after the round trip and before anything else, so a call on a
  // broken connection fails before SLEEP, package state or binds are looked at.
  if (sword lost = OCI_SUCCESS; connection_lost(service, error, lost)) return lost;
  sword slept = OCI_SUCCESS;
  if (sleep_call(statement->sql, service, error, slept)) {
    // A timed-out SLEEP leaves the statement unexecuted.
    statement->executed = slept == OCI_SUCCESS;
    return slept;
  }
  const std::string text = upper(statement->sql);
  {
    std::lock_guard lock(services().mutex);
    // The first discarded package the SQL names is removed and reported, so the same statement run
    // again succeeds; a name found anywhere in the text, even inside a longer word, counts.
    for (auto package = service->discarded.begin(); package != service->discarded.end(); ++package)
      if (text.find(*package) != std::string::npos) {
        const std::string name = *package;
        service->discarded.erase(package);
        return fail(error, 4068, "ORA-04068: existing state of packages has been discarded\nORA-04061: existing state of "
                                 "package body \"" + name + "\" has been invalidated");
      }
  }
  standin::Binds binds;
  // Binds are checked and converted in name order, so when several are bad the first name
  // alphabetically decides the error.
  for (const auto& [name, slot] : statement->binds) {
    if (text_too_long(*statement, service->session->id, name, slot))
      return fail(error, 1461, "ORA-01461: can bind a LONG value only for insert into a LONG column");
    standin::Value value;
    std::string problem;
    if (!bound_value(slot, value, problem)) return fail(error, 1036, problem);
    binds.emplace_back(name, std::move(value));
  }
  // In commit-on-success mode the backend commits as part of the same run.
  const bool commit = (mode & OCI_COMMIT_ON_SUCCESS) != 0;
  standin::Outcome outcome = backend.load()->run(service->session->id, statement->sql, binds, commit);
  if (outcome.code) return fail(error, outcome);
  statement->result = std::move(outcome);
  statement->executed = true;
  // The execute brings the first rows back with it (as many as the prefetch asks for).
  statement->delivered = std::min<std::size_t>(statement->prefetch, statement->result.rows.size());
  // Fewer rows than asked means the server has no more; when exactly prefetch rows exist, this
  // stays false and the next fetch needs one more round trip to learn there are none.
  statement->complete = statement->delivered < statement->prefetch;
  // Only SELECT ... FOR UPDATE run with commit-on-success loses its cursor; rows already delivered
  // can still be read, but fetching beyond them fails.
  statement->cursor_lost = commit && statement->statement_type == OCI_STMT_SELECT &&
                           text.find("FOR UPDATE") != std::string::npos;
  return OCI_SUCCESS;
}

sword OCIParamGet(const void* handle, ub4 type, OCIError* errhp, void** parameter, ub4 position) {
  auto* error = reinterpret_cast<Error*>(errhp);
  // The type is checked only after the cast, through the Handle base.
  auto* statement = static_cast<const Stmt*>(static_cast<const Handle*>(handle));
  if (type != OCI_HTYPE_STMT || statement->type != OCI_HTYPE_STMT) return OCI_INVALID_HANDLE;
  if (!statement->executed) return fail(error, 24338, "ORA-24338: statement handle not executed");
  if (position == 0 || position > statement->result.columns.size())
    return fail(error, 24334, "ORA-24334: no descriptor for this position");
  // Each call builds a new descriptor for the 1-based position, described from the last execute's
  // columns.
  auto* p = new Param(statement->result.columns[position - 1]);
  describe(*p);
  *parameter = static_cast<Handle*>(p);
  return OCI_SUCCESS;
}

sword OCIStmtFetch2(OCIStmt* stmtp, OCIError* errhp, ub4 rows, ub2 orientation, sb4, ub4) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* statement = reinterpret_cast<Stmt*>(stmtp);
  if (!statement->executed || statement->statement_type != OCI_STMT_SELECT)
    return fail(error, 1002, "ORA-01002: fetch out of sequence");
  if (orientation != OCI_FETCH_NEXT) return fail(error, 24391, "ORA-24391: invalid fetch operation");
  // Every column must have a define before rows can be fetched.
  if (statement->defines.size() != statement->result.columns.size())
    return fail(error, 1007, "ORA-01007: variable not in select list");
  // Counts every fetch call, even those served entirely from rows already delivered.
  ++fetch_calls;
  const std::size_t available = statement->result.rows.size();
  // Goes to the server only when the rows asked for go past the rows held and more may exist.
  // Example: prefetch 1 and 3 rows in all, fetch of 5 from row 0: one row is held, so batch = 5
  // and got = 2, delivered reaches 3 and complete becomes true.
  if (statement->next_row + rows > statement->delivered && !statement->complete) {
    round_trip();
    if (sword lost = OCI_SUCCESS; connection_lost(statement->service, error, lost)) return lost;
    // A cursor whose transaction committed before its rows were fetched is gone.
    if (statement->cursor_lost) return fail(error, 1002, "ORA-01002: fetch out of sequence");
    // A round trip brings at least the prefetch count, even when fewer rows are asked for.
    const std::size_t batch = std::max<std::size_t>(rows, statement->prefetch);
    const std::size_t got = std::min(batch, available - statement->delivered);
    statement->delivered += got;
    statement->complete = got < batch;
  }
  ub4 count = 0;
  while (count < rows && statement->next_row < statement->delivered) {
    const auto& row = statement->result.rows[statement->next_row];
    for (const auto& [position, slot] : statement->defines)
      if (sword status = put_value(row[position - 1], slot, count, error); status != OCI_SUCCESS) return status;
    ++count;
    ++statement->next_row;
  }
  statement->rows_fetched = count;
  // A short batch is reported as OCI_NO_DATA, with rows_fetched telling how many rows it did fill;
  // in the example above that is 3 rows and OCI_NO_DATA.
  return count < rows ? OCI_NO_DATA : OCI_SUCCESS;
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  auto* service = reinterpret_cast<SvcCtx*>(svchp);
  if (!service->session || service->session->id < 0) return OCI_INVALID_HANDLE;
  // Commit and rollback each count one round trip and fail with ORA-03113 on a broken connection
  // before reaching the backend.
  round_trip();
  if (sword lost = OCI_SUCCESS; connection_lost(service, reinterpret_cast<Error*>(errhp), lost)) return lost;
  standin::Outcome outcome = backend.load()->commit(service->session->id);
  return outcome.code ? fail(reinterpret_cast<Error*>(errhp), outcome) : OCI_SUCCESS;
}

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  auto* service = reinterpret_cast<SvcCtx*>(svchp);
  if (!service->session || service->session->id < 0) return OCI_INVALID_HANDLE;
  round_trip();
  if (sword lost = OCI_SUCCESS; connection_lost(service, reinterpret_cast<Error*>(errhp), lost)) return lost;
  standin::Outcome outcome = backend.load()->rollback(service->session->id);
  return outcome.code ? fail(reinterpret_cast<Error*>(errhp), outcome) : OCI_SUCCESS;
}

sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2, ub1, ub1 lobtype, int,
                            ub2) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* service = reinterpret_cast<SvcCtx*>(svchp);
  auto* lob = reinterpret_cast<Lob*>(locp);
  // Only temporary CLOBs are created; a BLOB request gets OCI_INVALID_HANDLE.
  if (!lob || lob->type != OCI_DTYPE_LOB || lobtype != OCI_TEMP_CLOB) return OCI_INVALID_HANDLE;
  round_trip();
  if (sword lost = OCI_SUCCESS; connection_lost(service, error, lost)) return lost;
  // Creating again on the same locator starts from empty content.
  lob->data.clear();
  lob->temporary = true;
  return OCI_SUCCESS;
}

sword OCILobWrite2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub8* byte_amtp, ub8*, ub8 offset,
                   void* bufp, ub8 buflen, ub1 piece, void*, void*, ub2, ub1) {
  auto* error = reinterpret_cast<Error*>(errhp);
  auto* service = reinterpret_cast<SvcCtx*>(svchp);
  auto* lob = reinterpret_cast<Lob*>(locp);
  if (!lob || lob->type != OCI_DTYPE_LOB) return OCI_INVALID_HANDLE;
  if (!lob->temporary) return fail(error, 22275, "ORA-22275: invalid LOB locator specified");
  // Offsets are 1-based, as in OCI, and only one-piece writes are accepted.
  if (piece != OCI_ONE_PIECE || offset == 0) return fail(error, 24801, "ORA-24801: illegal parameter value in OCI lob function");
  round_trip();
  if (sword lost = OCI_SUCCESS; connection_lost(service, error, lost)) return lost;
  const std::size_t amount = std::min<std::size_t>(*byte_amtp, buflen);
  // A write past the end pads the gap with spaces: 3 bytes at offset 5 into an empty CLOB give 4
  // spaces followed by the 3 bytes.
  if (lob->data.size() < offset - 1 + amount) lob->data.resize(offset - 1 + amount, ' ');
  lob->data.replace(offset - 1, amount, static_cast<const char*>(bufp), amount);
  *byte_amtp = amount;
  return OCI_SUCCESS;
}

sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
  auto* lob = reinterpret_cast<Lob*>(locp);
  if (!lob || lob->type != OCI_DTYPE_LOB) return OCI_INVALID_HANDLE;
  // Freeing a locator that is not temporary, or freeing it twice, fails with ORA-22275.
  if (!lob->temporary) return fail(reinterpret_cast<Error*>(errhp), 22275, "ORA-22275: invalid LOB locator specified");
  round_trip();
  if (sword lost = OCI_SUCCESS; connection_lost(reinterpret_cast<SvcCtx*>(svchp), reinterpret_cast<Error*>(errhp), lost))
    return lost;
  lob->temporary = false;
  lob->data.clear();
  return OCI_SUCCESS;
}

sword OCIDateTimeGetDate(void*, OCIError*, const OCIDateTime* date, sb2* year, ub1* month, ub1* day) {
  const auto* t = reinterpret_cast<const Timestamp*>(date);
  if (!t || t->type != OCI_DTYPE_TIMESTAMP) return OCI_INVALID_HANDLE;
  *year = static_cast<sb2>(t->parts[0]);
  *month = static_cast<ub1>(t->parts[1]);
  *day = static_cast<ub1>(t->parts[2]);
  return OCI_SUCCESS;
}

sword OCIDateTimeGetTime(void*, OCIError*, OCIDateTime* datetime, ub1* hour, ub1* minute, ub1* second, ub4* fraction) {
  const auto* t = reinterpret_cast<const Timestamp*>(datetime);
  if (!t || t->type != OCI_DTYPE_TIMESTAMP) return OCI_INVALID_HANDLE;
  *hour = static_cast<ub1>(t->parts[3]);
  *minute = static_cast<ub1>(t->parts[4]);
  *second = static_cast<ub1>(t->parts[5]);
  *fraction = t->nanoseconds;
  return OCI_SUCCESS;
}

sword OCIErrorGet(void* handle, ub4 record, OraText*, sb4* code, OraText* buffer, ub4 size, ub4 type) {
  auto* error = static_cast<Error*>(static_cast<Handle*>(handle));
  if (type != OCI_HTYPE_ERROR || !error || error->type != OCI_HTYPE_ERROR) return OCI_INVALID_HANDLE;
  // Only record 1 exists, and an error handle never given an error reports OCI_NO_DATA.
  if (record != 1 || error->code == 0) return OCI_NO_DATA;
  *code = error->code;
  // The message, including its trailing newline, is cut to fit the buffer with room for the
  // terminating NUL.
  std::size_t n = std::min<std::size_t>(error->message.size(), size - 1);
  std::memcpy(buffer, error->message.data(), n);
  buffer[n] = 0;
  return OCI_SUCCESS;
}

}  // extern "C"
