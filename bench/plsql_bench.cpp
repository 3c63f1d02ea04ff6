// The sandbox's PL/SQL runner: parsing a service's block, and running it once parsed (cursor
// loops, an explicit cursor, IF and DML over a few rows, as the livestock service's blocks do).
#include <benchmark/benchmark.h>

#include <memory>

#include "sandbox/plsql/parser.h"
#include "sandbox/plsql/runner.h"
#include "sandbox/sandbox_driver.h"

namespace {

using namespace varonte;

// For each lote row matching :data, the block opens the parameterised cursor with that row's id
// and fetches once. A hit adds 1 to v_total. With no hit, the block raises only when situacao is
// X. The UPDATE writes situacao back unchanged, and :total receives the final count.
const char* const kBlock = R"(DECLARE
   CURSOR c_pesagens (p_id_lote_abate NUMBER) IS
     SELECT c.id_carcaca_pesagem
       FROM pesagem c
      WHERE c.id_lote_abate = p_id_lote_abate;
    v_pesagens c_pesagens%ROWTYPE;
    v_total NUMBER := 0;
BEGIN
  FOR reg IN (SELECT l.id_lote_abate, l.situacao FROM lote l WHERE l.data = :data) LOOP
     OPEN c_pesagens(reg.id_lote_abate);
     FETCH c_pesagens INTO v_pesagens;
     IF c_pesagens%FOUND THEN
       v_total := v_total + 1;
     ELSIF reg.situacao = 'X' THEN
       RAISE_APPLICATION_ERROR(-20500, 'Lote ' || reg.id_lote_abate || ' inválido');
     END IF;
     CLOSE c_pesagens;
     UPDATE lote SET situacao = situacao WHERE id_lote_abate = reg.id_lote_abate;
  END LOOP;
  :total := v_total;
END;)";

// Creates ten lote rows, all with data 1 and situacao A. Pesagem row i points to lote i when i is
// odd and to 0 otherwise. With :data 1 the loop makes ten passes, five fetches find a row, :total
// ends at 5, and the raise never runs because no row has X.
std::unique_ptr<sandbox::SandboxDriver> make_sandbox() {
  sandbox::SandboxSettings settings;
  settings.data_file = ":memory:";
  auto driver = std::make_unique<sandbox::SandboxDriver>(settings);
  std::string script =
      "CREATE TABLE bench.lote (id_lote_abate NUMBER, data NUMBER, situacao VARCHAR2(1));\n"
      "CREATE TABLE bench.pesagem (id_carcaca_pesagem NUMBER, id_lote_abate NUMBER);\n";
  for (int i = 1; i <= 10; ++i) {
    script += "INSERT INTO bench.lote VALUES (" + std::to_string(i) + ", 1, 'A');\n";
    script += "INSERT INTO bench.pesagem VALUES (" + std::to_string(i) + ", " + std::to_string(i % 2 ? i : 0) + ");\n";
  }
  driver->run_script(script);
  return driver;
}

void BM_ParseBlock(benchmark::State& state) {
  // Only parsing is measured: each pass parses the same text again, with the same package set.
  for (auto _ : state) benchmark::DoNotOptimize(sandbox::plsql::parse_block(kBlock, sandbox::erp_packages()));
}
BENCHMARK(BM_ParseBlock);

// Ten loop passes: about 25 statements sent to the session per run.
void BM_RunParsedBlock(benchmark::State& state) {
  auto driver = make_sandbox();
  auto connection = driver->connect_as_owner();
  auto& session = dynamic_cast<sandbox::Session&>(*connection);
  // One transaction covers every pass and is rolled back at the end, so the UPDATEs leave the data
  // as make_sandbox wrote it.
  connection->begin();
  for (auto _ : state) {
    // The binds are rebuilt on every pass, so :total starts empty each run and data stays 1.
    sandbox::Binds binds{{"data", db::Value{std::int64_t{1}}}, {"total", db::Value{}}};
    sandbox::plsql::run_block(session, kBlock, binds, sandbox::erp_packages());
    benchmark::DoNotOptimize(binds);
  }
  connection->rollback();
}
BENCHMARK(BM_RunParsedBlock);

}  // namespace

BENCHMARK_MAIN();
