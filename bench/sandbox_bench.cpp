// What the sandbox ERP costs a request: a typical lookup, a (+) join, inserts, a PL/SQL block, the
// connect with role and national settings that every request pays, and a refused login of an
// unknown user beside one of a known user with a wrong password (their times should be equal).
#include <benchmark/benchmark.h>

#include <memory>

#include "sandbox/sandbox_driver.h"

namespace {

using namespace varonte;
using namespace varonte::sandbox;

// User integra gets the password that every login in this file uses. The only almoxarifado row has
// key 1, which BM_Lookup reads. The indexes cover the columns the outer join matches on.
constexpr const char* kSchema = R"sql(
CREATE USER integra IDENTIFIED BY segredo;
CREATE TABLE norda_mat.almoxarifado (codigo_almoxarifado NUMBER(38) PRIMARY KEY, descricao VARCHAR2(60), codigo_empresa NUMBER(38));
CREATE TABLE norda_fin.cliente (codigo_cliente NUMBER(38) PRIMARY KEY, cgc VARCHAR2(19), razao_social VARCHAR2(60));
CREATE TABLE norda_ven.pedido (sequencial_pedido NUMBER(38) PRIMARY KEY, codigo_cliente NUMBER(38), valor NUMBER(15,2));
CREATE TABLE norda_ven.item_pedido (sequencial_item_pedido NUMBER(38) PRIMARY KEY, sequencial_pedido NUMBER(38), quantidade NUMBER(15,3));
CREATE INDEX norda_ven.ix_pedido_cliente ON norda_ven.pedido (codigo_cliente);
CREATE INDEX norda_ven.ix_item_pedido ON norda_ven.item_pedido (sequencial_pedido);
CREATE SEQUENCE norda_ven.sq_pedido;
INSERT INTO norda_mat.almoxarifado VALUES (1, 'Central', 1);
BEGIN
  FOR i IN 1 .. 1 LOOP
    NULL;
  END LOOP;
END;
/
)sql";

// The function-local static in sandbox() builds this once, and all benchmarks share it. It adds
// 1000 clients; only the even ones get an order and an item, each keyed by i, with the order
// pointing at client i.
struct Sandbox {
  Sandbox() {
    SandboxSettings settings;
    settings.data_file = ":memory:";
    driver = std::make_unique<SandboxDriver>(settings);
    driver->run_script(kSchema);
    auto owner = driver->connect_as_owner();
    // For example, i = 501 gives cgc 10000000000501 and is odd, so that client has no order.
    // BM_OuterJoin looks up this client: the (+) joins must still return its one row, with nvl
    // turning the missing valor into 0.
    for (int i = 1; i <= 1000; ++i) {
      auto insert = owner->prepare("insert into norda_fin.cliente values (:i, :cgc, 'Cliente ' || :i)");
      insert->bind("i", std::int64_t{i});
      insert->bind("cgc", std::to_string(10000000000000 + i));
      insert->execute();
      if (i % 2) continue;
      auto order = owner->prepare("insert into norda_ven.pedido values (:i, :i, 10)");
      order->bind("i", std::int64_t{i});
      order->execute();
      auto item = owner->prepare("insert into norda_ven.item_pedido values (:i, :i, 1)");
      item->bind("i", std::int64_t{i});
      item->execute();
    }
    driver->clear_journal();
  }
  // Each call is a fresh login as integra followed by the role statement, so every caller pays
  // both.
  std::unique_ptr<db::Connection> connect() {
    auto c = driver->connect({"BENCH", "integra", "segredo"});
    c->prepare("SET ROLE NORDA_USER IDENTIFIED BY BKZ307264590M3RWP8835QE906742")->execute();
    return c;
  }
  std::unique_ptr<SandboxDriver> driver;
};

Sandbox& sandbox() {
  static Sandbox s;
  return s;
}

// Reads every row and counts them. A query that returns nothing marks the run as an error instead
// of passing as a fast success.
void run_query(db::Connection& c, const char* sql, const char* bind, db::Value value, benchmark::State& state) {
  auto s = c.prepare(sql);
  s->bind(bind, value);
  s->execute();
  int rows = 0;
  while (s->next()) benchmark::DoNotOptimize(s->value(0)), ++rows;
  if (rows == 0) state.SkipWithError("no row");
}

void BM_Lookup(benchmark::State& state) {
  // One connection serves all passes; only the prepare, bind, execute and fetch are timed.
  auto c = sandbox().connect();
  for (auto _ : state)
    run_query(*c, "select codigo_almoxarifado\n  from norda_mat.almoxarifado a\n where a.codigo_almoxarifado = :codigo_almoxarifado",
              "codigo_almoxarifado", std::int64_t{1}, state);
  sandbox().driver->clear_journal();
}
BENCHMARK(BM_Lookup);

void BM_OuterJoin(benchmark::State& state) {
  auto c = sandbox().connect();
  for (auto _ : state)
    run_query(*c,
              "select c.codigo_cliente, p.sequencial_pedido, i.quantidade, nvl(p.valor, 0) valor"
              "  from norda_fin.cliente c, norda_ven.pedido p, norda_ven.item_pedido i"
              " where p.codigo_cliente(+) = c.codigo_cliente and i.sequencial_pedido(+) = p.sequencial_pedido"
              "   and c.cgc = :cgc",
              "cgc", std::string("10000000000501"), state);
  sandbox().driver->clear_journal();
}
BENCHMARK(BM_OuterJoin);

// One order row with a fractional value and its item, as a service writes them.
void BM_Insert(benchmark::State& state) {
  auto c = sandbox().connect();
  // Starts above the setup keys 1 to 1000, so the first insert uses 100001. The commit at the end
  // keeps the rows in the shared sandbox, which is why the counter must survive between runs.
  static std::int64_t key = 100000;  // keys stay unique across the benchmark's repeated runs
  for (auto _ : state) {
    ++key;
    auto order = c->prepare("insert into norda_ven.pedido (sequencial_pedido, codigo_cliente, valor) values (:i, :c, :v)");
    order->bind("i", key);
    order->bind("c", std::int64_t{7});
    // The fractional values fit the column scales: 1234.56 in NUMBER(15,2) and 2.5 in
    // NUMBER(15,3).
    order->bind("v", 1234.56);
    order->execute();
    // Binds :i twice, so the item key and its order key get the same value.
    auto item = c->prepare("insert into norda_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, quantidade)"
                           " values (:i, :i, :q)");
    item->bind("i", key);
    item->bind("q", 2.5);
    item->execute();
  }
  c->commit();
  sandbox().driver->clear_journal();
}
BENCHMARK(BM_Insert);

void BM_Block(benchmark::State& state) {
  auto c = sandbox().connect();
  for (auto _ : state) {
    auto s = c->prepare(" BEGIN\n   NORDA.PKG_NORDA.SET_EMPRESA(:CODIGO_EMRPESA); \n"
                        "   UPDATE NORDA_VEN.PEDIDO P SET P.VALOR = P.VALOR WHERE P.SEQUENCIAL_PEDIDO = :CODIGO_EMRPESA;\n END;");
    // The value 2.0 is bound as a double and used twice in the block. Client 2 is even, so order 2
    // exists and the UPDATE touches a real row.
    s->bind("CODIGO_EMRPESA", 2.0);
    s->execute();
  }
  sandbox().driver->clear_journal();
}
BENCHMARK(BM_Block);

void BM_ConnectRoleNlsSelect(benchmark::State& state) {
  sandbox().connect();  // the first login pays the password hash once
  for (auto _ : state) {
    // Each pass pays what a request pays: a new login with role, the national-settings block, and
    // a select from dual.
    auto c = sandbox().connect();
    c->prepare(" BEGIN NORDA.SET_NLS_PARAMETERS; END;")->execute();
    run_query(*c, "select sysdate server_timestamp from dual", "unused", std::int64_t{0}, state);
  }
  sandbox().driver->clear_journal();
}
BENCHMARK(BM_ConnectRoleNlsSelect);

void BM_RefusedLogin(benchmark::State& state, const char* user) {
  // Called first so that building the shared sandbox stays outside the timing.
  sandbox();
  for (auto _ : state) {
    try {
      sandbox().driver->connect({"BENCH", user, "errada"});
      state.SkipWithError("the login was accepted");
    } catch (const db::DatabaseError&) {
    }
  }
}
// One case uses a name that is not in the schema, the other uses integra; both use the same wrong
// password, and both report in milliseconds.
BENCHMARK_CAPTURE(BM_RefusedLogin, unknown_user, "ninguem")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefusedLogin, wrong_password, "integra")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
