/*
 * Runs a single SQL statement given on the command line and prints any result rows to out as a
 * JSON array. The arguments are parsed into SqlOptions, the config INI is loaded, the sandbox and
 * oracle drivers are registered on a db::Databases, and a connection is opened for the chosen
 * alias with the role and session settings applied. The statement runs between begin and commit,
 * and each fetched row becomes an object whose values json_of converts by their variant type.
 * Usage errors return 2 and every other std::exception returns 1.
 */
#include "host/sql_command.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <fmt/format.h>

#include "common/deployment_settings.h"
#include "common/ini_file.h"
#include "db/driver.h"
#include "db/oracle/oracle_driver.h"
#include "json/value.h"
#include "sandbox/sandbox_driver.h"

namespace varonte::host {
namespace {

// user_given separates a missing --user from an empty one, because connect uses the sandbox owner
// only when --user is absent.
struct SqlOptions {
  std::string config = "config.ini";
  std::string database, user, statement;
  bool user_given = false;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

SqlOptions parse_options(const std::vector<std::string>& args) {
  SqlOptions options;
  bool statement_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the next word by advancing i, so the loop skips it. For ["--user", "x", "select
    // 1"], i moves from 0 to 1 here and then to 2 in the loop.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
      return args[++i];
    };
    // Options may come before or after the statement. Any other word starting with "--" is
    // rejected, so a statement can't begin with "--".
    if (a == "--config") options.config = value();
    else if (a == "--database") options.database = value();
    else if (a == "--user") options.user = value(), options.user_given = true;
    else if (a == "--password") throw UsageError("the password is read from VARONTE_PASSWORD, never from the command line");
    else if (a.rfind("--", 0) == 0) throw UsageError("unknown option " + a);
    else if (statement_given) throw UsageError("give exactly one statement (quote it)");
    else options.statement = a, statement_given = true;
  }
  if (!statement_given) throw UsageError("no statement given");
  return options;
}

std::string lower(std::string s) {
  // std::tolower needs a value representable as unsigned char, so bytes above 127 are cast before
  // the call.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string date_time_text(const db::DateTime& dt) {
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

std::string base64(const db::Blob& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Packs up to three bytes into a 24-bit n, with missing bytes as zero. The single byte 0x4D
    // gives n = 0x4D0000, whose six-bit groups 19 and 16 encode as "TQ==".
    unsigned n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    // Each byte missing from the final group turns one output character into '='.
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

json::Value json_of(const db::Value& value) {
  return std::visit(
      [](const auto& v) -> json::Value {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) return json::Value::null();
        else if constexpr (std::is_same_v<T, std::int64_t>) return json::Value::number(v);
        else if constexpr (std::is_same_v<T, double>) return json::Value::number(v);
        else if constexpr (std::is_same_v<T, db::Decimal>) return json::Value::number_literal(v.text());
        else if constexpr (std::is_same_v<T, std::string>) return json::Value::string(v);
        else if constexpr (std::is_same_v<T, db::DateTime>) return json::Value::string(date_time_text(v));
        else return json::Value::string(base64(v));
      },
      value);
}

std::unique_ptr<db::Connection> connect(db::Databases& databases, const SqlOptions& options, const std::string& alias,
                                        const IniFile& ini) {
  auto driver = databases.driver_for(alias);
  auto* sandbox = dynamic_cast<sandbox::SandboxDriver*>(driver.get());
  std::unique_ptr<db::Connection> connection;
  // A sandbox reached without --user connects as its owner with no password. Otherwise
  // VARONTE_PASSWORD is used, or an empty password when it is unset.
  if (sandbox && !options.user_given) {
    connection = sandbox->connect_as_owner();
  } else {
    const char* password = std::getenv("VARONTE_PASSWORD");
    connection = driver->connect({alias, options.user, password ? password : ""});
  }
  // As every service connection: the application role, then the session's national settings.
  connection->prepare("SET ROLE NORDA_USER IDENTIFIED BY " + common::role_password(ini))->execute();
  connection->prepare(" BEGIN NORDA.SET_NLS_PARAMETERS; END;")->execute();
  return connection;
}

}  // namespace

int run_sql_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SqlOptions options;
  try {
    options = parse_options(args);
  } catch (const UsageError& e) {
    err << "varonte-api sql: " << e.what()
        << "\nusage: varonte-api sql [--config FILE] [--database ALIAS] [--user USER] \"STATEMENT\"\n";
    return 2;
  }
  try {
    IniFile ini = IniFile::load(options.config);
    // Taken from the absolute path so that a bare "config.ini" yields the current directory
    // instead of an empty parent path.
    std::string base_dir = std::filesystem::absolute(options.config).parent_path().string();
    db::Databases databases;
    sandbox::register_sandbox_driver(databases);
    db::oracle::register_oracle_driver(databases, db::oracle::oracle_section({&ini}));
    databases.configure_from(ini, base_dir);
    // --database overrides [Server] Database.
    std::string alias = options.database.empty() ? ini.get("Server", "Database", "") : options.database;
    if (alias.empty()) throw db::DatabaseError("no database alias: give --database or [Server] Database in " + options.config);

    auto connection = connect(databases, options, alias, ini);
    // An exception from executing or fetching skips the commit and falls through to the exit
    // status 1.
    connection->begin();
    auto statement = connection->prepare(options.statement);
    statement->execute();
    json::Value rows = json::Value::array();
    const auto& columns = statement->columns();
    while (statement->next()) {
      json::Value row = json::Value::object();
      for (std::size_t c = 0; c < columns.size(); ++c)
        row.add(lower(columns[c].name), json_of(statement->value(c)));
      rows.push_back(std::move(row));
    }
    connection->commit();
    // Statements without result columns, such as DML or PL/SQL blocks, print nothing.
    if (!columns.empty()) out << json::write(rows) << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

}  // namespace varonte::host

int run_sql_command(int argc, char** argv) {
  // Skips argv[0] and "sql". std::min keeps the range valid when argc < 2, giving empty args and
  // so "no statement given".
  std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  return varonte::host::run_sql_command(args, std::cout, std::cerr);
}
