// Hot paths of the data-access layer on the plain SQLite driver: open a one-row query and read
// it, fill a new row from a JSON object of 15 members, apply one inserted row.
#include <benchmark/benchmark.h>

#include <string>

#include "db/query.h"
#include "db/sqlite/sqlite_driver.h"
#include "json/value.h"

namespace {

using namespace varonte;

// The table has the same fifteen columns, in the same order, as movimento's field list.
// Sequencial_material is the primary key, so every inserted row needs a value there that no other
// row holds.
const char* kCreate =
    "create table estoque (especie VARCHAR2(4), documento VARCHAR2(50), operacao VARCHAR2(1),"
    " codigo_almoxarifado NUMBER(38), codigo_material NUMBER(38), quantidade NUMBER(38), valor_unitario NUMBER(38),"
    " valor_total NUMBER(38), codigo_objeto_custo NUMBER(6), sequencial_material NUMBER(38) primary key,"
    " data_saldo DATE, codigo_tipo_movimentacao NUMBER(38), historico VARCHAR2(500), lote VARCHAR2(20),"
    " observacao VARCHAR2(200))";

// Builds the query definition: the SELECT text split into lines, one field description per column
// in select order (kind, size, flags), and cached_updates set. With cached_updates set, posted
// rows are sent only by apply_updates in BM_ApplyOneInsert. Only SEQUENCIAL_MATERIAL carries
// Required, Where and Key as well as Update.
db::QueryDef movimento() {
  using db::FieldKind;
  using db::Update;
  // The text has no WHERE clause. Each benchmark adds its own with sql_add, and
  // BM_OpenOneRowQueryAndRead puts this text back after every pass.
  return {.sql = {"select especie, documento, operacao, codigo_almoxarifado, codigo_material, quantidade,",
                  "       valor_unitario, valor_total, codigo_objeto_custo, sequencial_material, data_saldo,",
                  "       codigo_tipo_movimentacao, historico, lote, observacao",
                  "  from estoque cce"},
          .fields = {{"ESPECIE", FieldKind::String, 4, Update},
                     {"DOCUMENTO", FieldKind::String, 50, Update},
                     {"OPERACAO", FieldKind::String, 1, Update},
                     {"CODIGO_ALMOXARIFADO", FieldKind::FmtBcd, 38, Update},
                     {"CODIGO_MATERIAL", FieldKind::FmtBcd, 38, Update},
                     {"QUANTIDADE", FieldKind::FmtBcd, 38, Update},
                     {"VALOR_UNITARIO", FieldKind::FmtBcd, 38, Update},
                     {"VALOR_TOTAL", FieldKind::FmtBcd, 38, Update},
                     {"CODIGO_OBJETO_CUSTO", FieldKind::FmtBcd, 6, Update},
                     {"SEQUENCIAL_MATERIAL", FieldKind::FmtBcd, 38, db::Required | Update | db::Where | db::Key},
                     {"DATA_SALDO", FieldKind::DateTime, 0, Update},
                     {"CODIGO_TIPO_MOVIMENTACAO", FieldKind::FmtBcd, 38, Update},
                     {"HISTORICO", FieldKind::String, 500, Update},
                     {"LOTE", FieldKind::String, 20, Update},
                     {"OBSERVACAO", FieldKind::String, 200, Update}},
          .cached_updates = true};
}

// Registers the sqlite driver factory, configures alias BENCH, points the connector at it, then
// creates the table and adds one row with sequencial_material 1. That row is the one
// BM_OpenOneRowQueryAndRead looks up.
struct Setup {
  Setup() {
    databases.add_driver("sqlite", db::sqlite::make_sqlite_driver);
    db::DatabaseSettings settings;
    settings.driver = "sqlite";
    databases.configure("BENCH", settings);  // in memory
    conn.params.database = "BENCH";
    conn.execute(kCreate);
    // The single seed row: key 1, documento NF1, quantidade 10, and a null observacao.
    conn.execute("insert into estoque values ('NF', 'NF1', 'E', 1, 15, 10, 2.5, 25, 3, 1, '2024-05-31 10:00:00', 7,"
                 " 'Integração', 'L1', null)");
  }
  // The declaration order matters: members are built in that order, and conn is built from
  // databases, so databases must come first.
  db::Databases databases;
  db::Connector conn{databases};
};

// Has one member per field, named in lower case. The numbers carry fractions, so the decimal path
// sees real digits. Data_saldo has the fixed layout that fill reads by character position.
// Sequencial_material is 99 in every copy.
const char* kBody =
    R"({"especie":"NF","documento":"NF 4711","operacao":"E","codigo_almoxarifado":12,"codigo_material":1523,)"
    R"("quantidade":10.5,"valor_unitario":2.25,"valor_total":23.625,"codigo_objeto_custo":3,)"
    R"("sequencial_material":99,"data_saldo":"2024-05-31 10:00:00","codigo_tipo_movimentacao":7,)"
    R"("historico":"Integração","lote":"L-2024-05","observacao":"entrada por integração"})";

// Copies the members named like the fields (lower case) into the current row, as the record
// filling of the services does: numbers by their literal text, strings as text, dates by position.
void fill(db::RowSet& row, const json::Value& body) {
  // Goes by the row's fields, not by the JSON members, so extra members in the body are ignored.
  for (std::size_t i = 0; i < row.field_count(); ++i) {
    db::Field field = row.field(i);
    std::string key = field.name();
    // Casting to unsigned char first keeps std::tolower defined for bytes above 127; for example,
    // CODIGO_MATERIAL becomes codigo_material.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const json::Value* member = body.find(key);
    // A field with no member keeps whatever value append gave it.
    if (!member) continue;
    if (member->is_null()) {
      field.clear();
    } else if (field.kind() == db::FieldKind::FmtBcd) {
      // The decimal is parsed from the member's number text, not from a double, so 23.625 keeps
      // exactly the digits written.
      field.set_decimal(db::Decimal::parse(member->number_text()));
    } else if (field.kind() == db::FieldKind::DateTime) {
      const std::string& t = member->as_string();
      // Reads year at 0-3, month at 5-6, day at 8-9, hour at 11-12, minute at 14-15 and second at
      // 17-18. A shorter or non-numeric string makes substr or stoi throw.
      field.set_date_time({std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)), std::stoi(t.substr(8, 2)),
                           std::stoi(t.substr(11, 2)), std::stoi(t.substr(14, 2)), std::stoi(t.substr(17, 2))});
    } else {
      // Every other kind takes the member's text.
      field.set_string(member->text());
    }
  }
}

// Each pass closes the query, adds the key filter, binds 1 (the seed row), opens, reads one string
// and one number, then restores the base SQL. Without the restore, every sql_add would add another
// WHERE to the text left by the pass before.
void BM_OpenOneRowQueryAndRead(benchmark::State& state) {
  Setup setup;
  db::Query q(setup.conn, movimento());
  for (auto _ : state) {
    q.close();
    q.sql_add("where cce.sequencial_material = :sequencial_material");
    q.param("sequencial_material").set_float(1);
    q.open();
    benchmark::DoNotOptimize(q["DOCUMENTO"].as_string());
    benchmark::DoNotOptimize(q["QUANTIDADE"].as_float());
    q.set_sql(movimento().sql);
  }
}
BENCHMARK(BM_OpenOneRowQueryAndRead);

// Times append, fill and post of one row per pass. The filter 1=2 opens an empty result, so the
// row set holds only the appended rows.
void BM_FillRowFromJsonObject(benchmark::State& state) {
  Setup setup;
  const json::Value body = json::parse(kBody);
  db::Query q(setup.conn, movimento());
  q.sql_add("where 1=2");
  q.open();
  for (auto _ : state) {
    q.append();
    fill(q, body);
    q.post();
    // Every 1000 rows the query is closed and reopened outside the timing. Because of the 1=2
    // filter, the reopened query returns no rows.
    if (q.record_count() >= 1000) {  // keep the row set small
      state.PauseTiming();
      q.close();
      q.open();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FillRowFromJsonObject);

// Only apply_updates is timed; building and posting the row happen with timing paused. All passes
// run inside one transaction that is rolled back at the end.
void BM_ApplyOneInsert(benchmark::State& state) {
  Setup setup;
  const json::Value body = json::parse(kBody);
  db::Query q(setup.conn, movimento());
  q.sql_add("where 1=2");
  q.open();
  std::int64_t key = 100;
  setup.conn.begin();
  for (auto _ : state) {
    state.PauseTiming();
    q.append();
    fill(q, body);
    // Overrides the 99 from the body so that every insert gets a new primary key: 101 on the first
    // pass, 102 on the next. These never collide with the seed key 1.
    q["SEQUENCIAL_MATERIAL"].set_integer(++key);
    q.post();
    state.ResumeTiming();
    // Any nonzero result from apply_updates marks the run as failed.
    if (q.apply_updates() != 0) state.SkipWithError("apply failed");
  }
  setup.conn.rollback();
}
BENCHMARK(BM_ApplyOneInsert);

}  // namespace

BENCHMARK_MAIN();
