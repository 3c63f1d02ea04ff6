// LoginVaronteDesktop over real HTTP accepts only the database aliases the configuration names: an
// alias without a section of its own would be an Oracle connect name (any host and port), and
// each new alias would get a driver and its pool thread for good.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/oracle/oracle_driver.h"
#include "rest/desktop_databases.h"
#include "sandbox_backend.h"
#include "sandbox_server.h"

namespace varonte::common::testing {
namespace {

std::size_t thread_count() {
  std::size_t threads = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
  return threads;
}

TEST(DesktopDatabases, AnAliasTheConfigurationDoesNotNameIsRefusedAndCreatesNothing) {
  SandboxDatabases sandbox("DESKTOP_TESTE", {"users.sql"});
  // Any alias without a section reaches the Oracle driver, here with the tests' stand-in client
  // library, whose every new alias would start a session pool with its thread.
  db::oracle::register_oracle_driver(*sandbox.databases(),
                                     {{"ClientLibrary", db::oracle::testing::standin_library()}});
  SandboxServer server(sandbox);
  const std::string session = rest::testing::session_of(server.call("GET", "/api/rest/TVaronte/SetEmpresa/1"));
  ASSERT_FALSE(session.empty());
  auto desktop = [&](const std::string& alias) {
    return server.in_session(session, "GET", "/datasnap/rest/TVaronte/LoginVaronteDesktop/frame/segredo/" + alias);
  };
  ASSERT_EQ(desktop("desktop_teste").status, 200) << "the session's own alias, in any case";

  const std::size_t threads = thread_count();
  for (const std::string alias : {"ERP_QUALQUER", "127.0.0.1:1521%2Fx"}) {
    auto refused = desktop(alias);
    EXPECT_EQ(refused.status, 500) << alias;
    EXPECT_NE(refused.body.find("Banco de dados "), std::string::npos) << refused.body;
    EXPECT_NE(refused.body.find(" configurado no servidor\"}"), std::string::npos) << refused.body;
  }
  EXPECT_EQ(thread_count(), threads);
  EXPECT_EQ(server.container().sessions().find(session)->value("database"), "desktop_teste")
      << "a refused alias stores nothing";
  EXPECT_EQ(server.in_session(session, "GET", "/api/rest/TVaronte/GetDate").status, 200);
}

TEST(DesktopDatabases, TheListOrTheServersDatabaseAndTheAliasSections) {
  IniFile beside_program, host;
  beside_program.set("Server", "Database", "HOMO");
  beside_program.set("HOMO", "Driver", "sandbox");
  beside_program.set("Oracle", "ClientLibrary", "libclntsh.so");
  host.set("Server", "Database", "PROD");
  host.set("ERP_PROD", "Driver", "oracle");
  EXPECT_EQ(rest::desktop_databases({&beside_program, &host}),
            (std::vector<std::string>{"HOMO", "HOMO", "PROD", "ERP_PROD"}));

  beside_program.set("Server", "DesktopDatabases", "IGNORADO");
  host.set("Server", "DesktopDatabases", " HOMO , ERP_PROD,,");
  EXPECT_EQ(rest::desktop_databases({&beside_program, &host}), (std::vector<std::string>{"HOMO", "ERP_PROD"}));
  host.set("Server", "DesktopDatabases", "");
  EXPECT_EQ(rest::desktop_databases({&beside_program, &host}), std::vector<std::string>{});
}

}  // namespace
}  // namespace varonte::common::testing
