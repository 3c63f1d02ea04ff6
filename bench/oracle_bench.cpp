// What the Oracle driver's session pool costs a request, on the stand-in client library that
// answers from a sandbox ERP: checkout + role + national settings + one select + give back
// (rolled back), beside the same operation straight on the sandbox driver in the same run, and
// beside a full logon per request (what the pool saves).
#include <benchmark/benchmark.h>

#include <memory>

#include "db/oracle/oracle_driver.h"
#include "sandbox/sandbox_driver.h"
#include "db/oracle/oracle_statement.h"
#include "sandbox_backend.h"

namespace {

using namespace varonte;

constexpr const char* kAlias = "BENCH_ORACLE";

struct Setup {
  Setup() {
    sandbox::SandboxSettings settings;
    settings.name = kAlias;
    settings.data_file = ":memory:";
    sandbox = std::make_shared<sandbox::SandboxDriver>(settings);
    sandbox->run_script("CREATE USER integra IDENTIFIED BY segredo;");
    db::oracle::testing::route_through_standin(databases, kAlias, sandbox);
  }
  std::shared_ptr<sandbox::SandboxDriver> sandbox;
  db::Databases databases;
};

Setup& setup() {
  static Setup s;
  return s;
}

void one_request(db::Connection& c, benchmark::State& state) {
  c.prepare("SET ROLE NORDA_USER IDENTIFIED BY " + sandbox::SandboxSettings{}.role_password)->execute();
  c.prepare(" BEGIN NORDA.SET_NLS_PARAMETERS; END;")->execute();
  auto s = c.prepare("select sysdate server_timestamp from dual");
  s->execute();
  if (!s->next()) state.SkipWithError("no row");
  benchmark::DoNotOptimize(s->value(0));
}

void BM_Sandbox_ConnectRoleNlsSelect(benchmark::State& state) {
  setup().sandbox->connect({kAlias, "integra", "segredo"});  // the first login pays the password hash
  for (auto _ : state) {
    auto c = setup().sandbox->connect({kAlias, "integra", "segredo"});
    one_request(*c, state);
  }
  setup().sandbox->clear_journal();
}
BENCHMARK(BM_Sandbox_ConnectRoleNlsSelect);

void BM_Oracle_CheckoutRoleNlsSelect(benchmark::State& state) {
  setup().databases.connect({kAlias, "integra", "segredo"});  // the pool's first session
  for (auto _ : state) {
    auto c = setup().databases.connect({kAlias, "integra", "segredo"});
    one_request(*c, state);
  }
  setup().sandbox->clear_journal();
}
BENCHMARK(BM_Oracle_CheckoutRoleNlsSelect);

void BM_Oracle_LogonRoleNlsSelect(benchmark::State& state) {
  auto& driver = dynamic_cast<db::oracle::OracleDriver&>(*setup().databases.driver_for(kAlias));
  auto environment = std::make_shared<const db::oracle::OciEnvironment>(
      db::oracle::OciLibrary::load(driver.settings().client_library));
  for (auto _ : state) {
    db::oracle::OciSession session(environment, driver.settings(), "integra", "segredo");
    bool in_transaction = false;
    db::oracle::OracleStatement role(session, "SET ROLE NORDA_USER IDENTIFIED BY " + sandbox::SandboxSettings{}.role_password,
                                     driver.settings(), in_transaction);
    role.execute();
    db::oracle::OracleStatement nls(session, " BEGIN NORDA.SET_NLS_PARAMETERS; END;", driver.settings(), in_transaction);
    nls.execute();
    db::oracle::OracleStatement select(session, "select sysdate server_timestamp from dual", driver.settings(),
                                       in_transaction);
    select.execute();
    if (!select.next()) state.SkipWithError("no row");
  }
  setup().sandbox->clear_journal();
}
BENCHMARK(BM_Oracle_LogonRoleNlsSelect);

}  // namespace

BENCHMARK_MAIN();
