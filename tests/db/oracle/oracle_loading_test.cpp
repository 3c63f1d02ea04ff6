// Loading the client library: without it every Oracle alias answers one clear error naming what
// was tried; a library that is no OCI client is refused by name of the missing entry points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/ini_file.h"
#include "db/oracle/oracle_driver.h"
#include "sandbox_backend.h"

namespace varonte::db::oracle {
namespace {

// Returns the error text of a failed connect, or '(connected)'. An unexpected success then fails
// the text checks instead of passing unnoticed.
std::string connect_error(Databases& databases, const std::string& alias) {
  try {
    databases.connect({alias, "frame", "segredo"});
  } catch (const DatabaseError& e) {
    return e.what();
  }
  return "(connected)";
}

// With ClientLibrary set, the configured path is tried first and then libclntsh.so. Each attempt
// is followed by its reason in parentheses, and the message names the alias.
TEST(OracleLoading, MissingLibraryNamesEveryFileTried) {
  Databases databases;
  register_oracle_driver(databases, {{"ClientLibrary", "/nonexistent/oracle/libclntsh.so"}});
  const std::string error = connect_error(databases, "PRODUCAO");
  EXPECT_TRUE(error.starts_with("Oracle client library not available: tried /nonexistent/oracle/libclntsh.so ("))
      << error;
  EXPECT_NE(error.find("; libclntsh.so ("), std::string::npos) << error;
  EXPECT_NE(error.find("(alias PRODUCAO)"), std::string::npos) << error;
}

// With no settings, the list of files tried starts at libclntsh.so.
TEST(OracleLoading, UnconfiguredAliasWithoutAnyClientAnswersTheClearError) {
  Databases databases;
  register_oracle_driver(databases, {});
  EXPECT_TRUE(connect_error(databases, "ERP_PROD").starts_with("Oracle client library not available: tried libclntsh.so ("));
}

// libm.so.6 loads but has no OCI functions. The refusal lists the missing entry points, starting
// with OCIEnvNlsCreate and OCIHandleAlloc.
TEST(OracleLoading, LibraryWithoutTheOciEntryPointsIsRefused) {
  Databases databases;
  register_oracle_driver(databases, {{"ClientLibrary", "libm.so.6"}});
  const std::string error = connect_error(databases, "ERP_PROD");
  EXPECT_NE(error.find("libm.so.6 (not an Oracle client library: OCIEnvNlsCreate, OCIHandleAlloc"), std::string::npos)
      << error;
}

TEST(OracleLoading, ClientOlderThan18IsRefusedNamingBothVersions) {
  // A path of its own, so that the library is loaded (and its version read) anew.
  const auto folder = std::filesystem::temp_directory_path() / ("varonte_old_client_" + std::to_string(getpid()));
  // The folder name carries the process id, so separate test processes do not share it. Any
  // leftover link is removed first, because create_symlink fails when the file already exists.
  std::filesystem::create_directories(folder);
  const std::string old_client = (folder / "libclntsh.so.12.1").string();
  std::filesystem::remove(old_client);
  std::filesystem::create_symlink(testing::standin_library(), old_client);
  // standin_backend() loads the library so that standin_client_version can set the version it
  // reports.
  testing::standin_backend();  // the stand-in is loaded
  testing::standin_client_version(12, 2);
  Databases databases;
  register_oracle_driver(databases, {{"ClientLibrary", old_client}});
  const std::string error = connect_error(databases, "ERP_PROD");
  // The version is reset before any assertion, so a failed check does not leave 12.2 for later
  // tests.
  testing::standin_client_version(21, 12);
  std::filesystem::remove_all(folder);
  EXPECT_TRUE(error.starts_with("Oracle client library not available: tried " + old_client +
                                " (Oracle client 12.2.0.0.0 found, the driver needs 18.1 or later); libclntsh.so ("))
      << error;
  // After the refused old client, the versioned fallbacks libclntsh.so.23.1 and libclntsh.so.18.1
  // are also tried.
  EXPECT_NE(error.find("; libclntsh.so.23.1 ("), std::string::npos) << error;
  EXPECT_NE(error.find("; libclntsh.so.18.1 ("), std::string::npos) << error;
}

TEST(OracleLoading, SettingsComeFromTheOracleSectionAndTheAliasOverridesThem) {
  DatabaseSettings alias;
  alias.alias = "ERP";
  alias.base_dir = "/etc/varonte";
  alias.values = {{"Driver", "oracle"}, {"Connect", "dbhost:1521/ERP"}, {"poolsize", "4"}};
  OracleSettings s = oracle_settings({{"ClientLibrary", "lib/libclntsh.so"}, {"PoolSize", "8"}, {"CallTimeout", "1500"},
                                      {"PoolIdleTimeout", "0.5"}},
                                     alias);
  EXPECT_EQ(s.client_library, "/etc/varonte/lib/libclntsh.so");
  EXPECT_EQ(s.connect, "dbhost:1521/ERP");
  EXPECT_EQ(s.pool_size, 4u);
  EXPECT_EQ(s.call_timeout_ms, 1500u);
  EXPECT_EQ(s.idle_timeout.count(), 500);
  alias.values = {};
  EXPECT_EQ(oracle_settings({}, alias).connect, "ERP");  // the alias is the connect name
  // A FetchRows that is not a number is rejected with DatabaseError rather than defaulted.
  EXPECT_THROW(oracle_settings({{"FetchRows", "many"}}, alias), DatabaseError);
}

// Sections and keys are merged across files regardless of case. The later file's value wins and
// keeps its own key spelling, clientlibrary, while a key found only in the earlier file keeps its
// spelling, PoolSize.
TEST(OracleLoading, OracleSectionOfTheLaterFileWins) {
  IniFile program, config;
  program.set("Oracle", "ClientLibrary", "/opt/a/libclntsh.so");
  program.set("Oracle", "PoolSize", "3");
  config.set("oracle", "clientlibrary", "/opt/b/libclntsh.so");
  auto keys = oracle_section({&program, &config});
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys.at("clientlibrary"), "/opt/b/libclntsh.so");
  EXPECT_EQ(keys.at("PoolSize"), "3");
}

}  // namespace
}  // namespace varonte::db::oracle
