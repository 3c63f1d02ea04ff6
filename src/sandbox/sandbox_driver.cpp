/*
 * Turns an alias's settings into a sandbox: it creates the shared core, builds the data file when
 * it is missing and hands out connections on the core. A build writes to a uniquely named
 * temporary file: internal tables, WAL mode, the catalog, then each definition file run as one
 * owner transaction. It renames that file onto the final path unless another process created the
 * path first. While building, the core's path points at the temporary file so that connections
 * opened by run_script use it, and it is restored whether the build succeeds or fails.
 */
#include "sandbox/sandbox_driver.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/names.h"
#include "sandbox/definition_file.h"
#include "sandbox/definitions.h"
#include "sandbox/oracle_errors.h"
#include "sandbox/sandbox_connection.h"

namespace varonte::sandbox {
namespace {

namespace fs = std::filesystem;

// Together with the process id, this makes each build file name unique across threads and
// processes.
std::atomic<int> build_counter{0};

std::string resolved(const std::string& base_dir, std::string path) {
  while (!path.empty() && path.front() == ' ') path.erase(0, 1);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (path.empty() || path == ":memory:" || fs::path(path).is_absolute() || base_dir.empty()) return path;
  return (fs::path(base_dir) / path).string();
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw db::DatabaseError("sandbox: cannot read the definition file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void remove_database_files(const std::string& path) {
  std::error_code ignored;
  // SQLite's companion files go too, and a file that does not exist is no error.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ignored);
}

}  // namespace

SandboxSettings SandboxDriver::settings_from(const db::DatabaseSettings& s) {
  SandboxSettings out;
  out.name = s.alias.empty() ? "SANDBOX" : s.alias;
  out.data_file = resolved(s.base_dir, s.value("DataFile", ":memory:"));
  std::string files = s.value("Seed");
  // Splits at commas and skips empty pieces; for example, "a.sql,,b.sql" gives two files, and a
  // trailing comma ends the loop, because from then equals the size.
  for (std::size_t from = 0; from < files.size();) {
    std::size_t comma = files.find(',', from);
    if (comma == std::string::npos) comma = files.size();
    std::string file = resolved(s.base_dir, files.substr(from, comma - from));
    if (!file.empty()) out.definition_files.push_back(file);
    from = comma + 1;
  }
  out.role_password = s.value("RolePassword", out.role_password);
  // std::stoi and std::stoul throw when the text is not a number.
  if (auto timeout = s.value("BusyTimeout"); !timeout.empty()) out.busy_timeout_ms = std::stoi(timeout);
  if (auto size = s.value("JournalSize"); !size.empty()) out.journal_size = std::stoul(size);
  return out;
}

SandboxDriver::SandboxDriver(SandboxSettings settings, const Packages& packages)
    : core_(std::make_shared<SandboxCore>(std::move(settings), packages)) {
  std::string path = core_->path();
  try {
    // Only a missing file is built; an existing one is opened as it is, and its definition files
    // are not run.
    if (!fs::exists(path)) build_data_file(path);
  } catch (const SqliteError& e) {
    throw db::DatabaseError("sandbox " + core_->settings().name + ": " + e.what());
  } catch (const fs::filesystem_error& e) {
    throw db::DatabaseError("sandbox " + core_->settings().name + ": " + e.what());
  }
  SandboxConnection check(core_, "", true);  // opens the file and reads its catalog
}

void SandboxDriver::probe() {
  try {
    // Opens with a 1000 ms busy timeout and never creates the file; the query makes SQLite read
    // the file, so a file that is not a database fails here.
    SqliteHandle handle(core_->path(), false, 1000);
    handle.exec("select count(*) from sqlite_master");
  } catch (const SqliteError& e) {
    throw db::DatabaseError("sandbox " + core_->settings().name + ": " + e.what());
  }
}

// The file is built under another name and renamed when complete, so that a failed definition file never
// leaves a half-built data file that a later start would take as ready.
void SandboxDriver::build_data_file(const std::string& path) {
  // For example, "data.db.building-4242-1" for the first build in process 4242.
  std::string building = path + ".building-" + std::to_string(getpid()) + "-" + std::to_string(++build_counter);
  // Removes leftovers that a crashed run may have left under the same name.
  remove_database_files(building);
  core_->set_path(building);
  try {
    {
      auto handle = std::make_unique<SandboxHandle>(building, true, core_->settings().busy_timeout_ms);
      create_internal_tables(handle->sqlite);
      handle->sqlite.exec("PRAGMA journal_mode = WAL");
      core_->reload_catalog(handle->sqlite);
      core_->release(std::move(handle));
    }
    for (const auto& file : core_->settings().definition_files) run_script(read_file(file), file);
    // Every handle on the build file is closed before it is renamed or removed.
    core_->close_pool();
    std::error_code exists_error;
    if (fs::exists(path, exists_error)) {
      remove_database_files(building);  // another process finished first: its file is used
    } else {
      fs::rename(building, path);
    }
  } catch (...) {
    // On any failure, the path goes back to the final name, the partial build files are deleted
    // and the error is passed on.
    core_->close_pool();
    core_->set_path(path);
    remove_database_files(building);
    throw;
  }
  core_->set_path(path);
}

void SandboxDriver::run_script(std::string_view script, const std::string& origin) {
  std::vector<ScriptStatement> statements;
  try {
    statements = split_script(script);
  } catch (const std::invalid_argument& e) {
    throw db::DatabaseError(origin + ": " + e.what());
  }
  // The first failing statement rolls back all earlier ones, and the error names the file and the
  // statement's line and keeps the Oracle code.
  SandboxConnection owner(core_, "SYSTEM", true);
  owner.begin();
  for (const auto& statement : statements) {
    try {
      owner.run(statement.text, {}, false);
    } catch (const db::DatabaseError& e) {
      owner.rollback();
      throw db::DatabaseError(origin + ", line " + std::to_string(statement.line) + ": " + e.what(), e.code());
    }
  }
  owner.commit();
}

std::unique_ptr<db::Connection> SandboxDriver::connect(const db::ConnectParams& params) {
  // The user name is upper-cased before login.
  auto connection = std::make_unique<SandboxConnection>(core_, db::upper_name(params.user), false);
  connection->log_in(params.password);
  return connection;
}

std::unique_ptr<db::Connection> SandboxDriver::connect_as_owner() {
  return std::make_unique<SandboxConnection>(core_, "SYSTEM", true);
}

void register_sandbox_driver(db::Databases& databases, std::chrono::seconds login_cache) {
  databases.add_driver("sandbox", [login_cache](const db::DatabaseSettings& settings) {
    SandboxSettings sandbox = SandboxDriver::settings_from(settings);
    sandbox.login_cache = login_cache;
    return std::make_shared<SandboxDriver>(std::move(sandbox));
  });
}

}  // namespace varonte::sandbox
