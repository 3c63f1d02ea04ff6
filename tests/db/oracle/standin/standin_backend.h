#pragma once
// What the stand-in Oracle client library (libvaronte_oci_standin.so) asks of the database it
// stands in front of. The library keeps the OCI side (handles, attributes, binds, defines, array
// fetch, statement cache, temporary LOBs, errors, call time-outs, bind length limits, round
// trips); the test program attaches a backend that answers logons and statements, e.g. from a
// sandbox ERP, and may break every open connection, invalidate a package, set the version the
// library reports, and make each round trip to the server wait (as over a network: the
// environment variable VARONTE_STANDIN_ROUND_TRIP_US, or the exported setter). Plain types only: the library is built
// on its own and shares nothing but this header with the test program.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace varonte::oracle_standin {

struct Value {
  enum class Kind { Null, Number, Text, Date, Bytes };
  Kind kind = Kind::Null;
  std::string data;  // Number: decimal text; Text: UTF-8; Bytes: the bytes
  int date[6] = {};  // Date: year, month, day, hour, minute, second
};

struct Column {
  std::string name;
  std::string type;  // NUMBER, FLOAT, VARCHAR2, DATE, CLOB, BLOB
  int size = 0;      // characters of a VARCHAR2
  int precision = 0;
  int scale = 0;
};

// The answer of one call: code 0 and the rows (columns empty for a statement that is no query),
// or Oracle's error number and "ORA-nnnnn: text".
struct Outcome {
  int code = 0;
  std::string message;
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;
  std::int64_t rows_affected = 0;
};

using Binds = std::vector<std::pair<std::string, Value>>;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool knows(const std::string& connect) = 0;
  // On success session is the id of the new session.
  virtual Outcome logon(const std::string& connect, const std::string& user, const std::string& password,
                        int& session) = 0;
  virtual void logoff(int session) = 0;
  // commit_on_success: the statement commits the session's transaction when it succeeds;
  // otherwise it runs in that transaction (opened by the first such statement that is not a
  // plain query: a SELECT without FOR UPDATE opens none).
  virtual Outcome run(int session, const std::string& sql, const Binds& binds, bool commit_on_success) = 0;
  virtual Outcome commit(int session) = 0;
  virtual Outcome rollback(int session) = 0;
  virtual bool transaction_open(int session) = 0;
  // The type (as Column::type) of a table's column, empty when there is no such column.
  virtual std::string column_type(int session, const std::string& table, const std::string& column) = 0;
};

// What the library counted since it was loaded.
struct Counters {
  long logons = 0;
  long prepares = 0;       // statements parsed anew
  long cache_hits = 0;     // statements found in a session's statement cache
  long fetch_calls = 0;
  long live_handles = 0;   // handles and descriptors allocated and not yet freed
  long round_trips = 0;    // calls that reached the server
};

// Exported by the library (C linkage): attach the backend, read the counters, and the test's
// levers: the wait per round trip, the version reported by OCIClientVersion, every open
// connection broken (as by a server restart), a package recompiled (the next statement naming
// it in each open session fails once with ORA-04068).
using AttachFunction = void (*)(Backend* backend);
using CountersFunction = Counters (*)();
using RoundTripWaitFunction = void (*)(long microseconds);
using ClientVersionFunction = void (*)(int major, int minor);
using BreakConnectionsFunction = void (*)();
using InvalidatePackageFunction = void (*)(const char* name);

}  // namespace varonte::oracle_standin
