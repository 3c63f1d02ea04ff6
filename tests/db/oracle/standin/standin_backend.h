#pragma once
// What the stand-in Oracle client library (libvaronte_oci_standin.so) asks of the database it
// stands in front of. The library keeps the OCI side (handles, attributes, binds, defines, array
// fetch, statement cache, errors, call time-outs); the test program attaches a backend that
// answers logons and statements, e.g. from a sandbox ERP. Plain types only: the library is built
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
  // otherwise it runs in that transaction (opened by the first such statement).
  virtual Outcome run(int session, const std::string& sql, const Binds& binds, bool commit_on_success) = 0;
  virtual Outcome commit(int session) = 0;
  virtual Outcome rollback(int session) = 0;
};

// What the library counted since it was loaded.
struct Counters {
  long logons = 0;
  long prepares = 0;       // statements parsed anew
  long cache_hits = 0;     // statements found in a session's statement cache
  long fetch_calls = 0;
  long live_handles = 0;   // handles and descriptors allocated and not yet freed
};

// Exported by the library (C linkage): attach the backend, read the counters.
using AttachFunction = void (*)(Backend* backend);
using CountersFunction = Counters (*)();

}  // namespace varonte::oracle_standin
