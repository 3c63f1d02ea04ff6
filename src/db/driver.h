#pragma once
// The driver interface every database (plain SQLite, the sandbox ERP, Oracle) implements.
// Statements are sent exactly as the services write them; a driver never sees the services.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_error.h"
#include "db/value.h"

namespace varonte {
class IniFile;
}

namespace varonte::db {

// An error reported by the database; message() is the database's own text (e.g. "ORA-00001: ...").
class DatabaseError : public MessageError {
 public:
  explicit DatabaseError(const std::string& message, int code = 0)
      : MessageError(message), code_(code) {}
  int code() const { return code_; }  // e.g. 1 for ORA-00001, 20001 for ORA-20001; 0 unknown
 private:
  int code_;
};

enum class ColumnType { Unknown, Integer, Float, Decimal, String, Memo, DateTime, Blob };

struct ColumnInfo {
  std::string name;  // as the database reports it (Oracle: upper case unless quoted)
  ColumnType type = ColumnType::Unknown;
  int size = 0;       // characters of a string column
  int precision = 0;  // digits of a decimal column (0: unknown)
  int scale = 0;
  bool key = false;   // part of the primary key of the table the column was read from (if known)
};

// One prepared SQL statement or PL/SQL block. Bind names are given without the ':' and are
// matched without regard to case; a name used twice in the text is one parameter.
class Statement {
 public:
  virtual ~Statement() = default;
  virtual void bind(std::string_view name, const Value& value) = 0;
  // Runs the statement with the current binds. A query is then positioned before its first row.
  virtual void execute() = 0;
  virtual const std::vector<ColumnInfo>& columns() const = 0;  // empty for non-queries
  virtual bool next() = 0;                                      // false at the end of the rows
  virtual Value value(std::size_t column) const = 0;            // of the current row
  virtual std::int64_t rows_affected() const = 0;               // of the last execute()
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual std::unique_ptr<Statement> prepare(std::string_view sql) = 0;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool in_transaction() const = 0;
  virtual std::string user() const = 0;  // the user the connection logged in as
};

struct ConnectParams {
  std::string database;  // connect name / alias
  std::string user;
  std::string password;
};

class Driver {
 public:
  virtual ~Driver() = default;
  // Throws DatabaseError with the database's text when the login is refused.
  virtual std::unique_ptr<Connection> connect(const ConnectParams& params) = 0;
  // Checks without a login that the database answers (readiness of the server); throws
  // DatabaseError with the reason. Drivers that cannot tell without a login check nothing.
  virtual void probe() {}
};

// Settings of one database alias: the keys of the config.ini section named after the alias
// (e.g. [HOMO_VERDALIS] Driver=sandbox, DataFile=..., Seed=...), and the folder of that file.
struct DatabaseSettings {
  std::string alias;
  std::string driver;  // "sandbox", "sqlite", "oracle"; "oracle" when the alias has no section
  std::map<std::string, std::string> values;  // keys as written
  std::string base_dir;                        // relative paths in values resolve here
  std::string value(const std::string& key, const std::string& fallback = "") const;  // case-insensitive key
};

using DriverFactory = std::function<std::shared_ptr<Driver>(const DatabaseSettings&)>;

// Maps database aliases to drivers. One driver instance per alias, created on first use and
// shared by every connection to that alias. Thread-safe.
class Databases {
 public:
  void add_driver(const std::string& driver_name, DriverFactory factory);
  void configure(const std::string& alias, DatabaseSettings settings);
  // Configures every section of config.ini that has a Driver key as the alias of its name;
  // base_dir is the folder of the file.
  void configure_from(const IniFile& ini, const std::string& base_dir);
  // The driver of that alias; an alias with no configured settings uses the "oracle" driver with
  // the alias as connect name. Throws DatabaseError when the driver is not available.
  std::shared_ptr<Driver> driver_for(const std::string& alias);
  std::unique_ptr<Connection> connect(const ConnectParams& params);

 private:
  std::mutex mutex_;
  std::map<std::string, DriverFactory> factories_;
  std::map<std::string, DatabaseSettings> settings_;  // by upper-case alias
  std::map<std::string, std::shared_ptr<Driver>> drivers_;
};

}  // namespace varonte::db
