// JSON reader and writer on a read answer of 1,000 rows (the shape the REST layer writes most).
#include <benchmark/benchmark.h>

#include <string>

#include "json/value.h"

namespace json = varonte::json;

namespace {

// Each of the count objects has seven members: two numbers, three strings, a boolean that
// alternates with i, and a null. The UTF-8 literal is split before "digo" because d is a hex digit
// and would otherwise be read as part of the \xB3 escape.
json::Value rows(int count) {
  json::Value array = json::Value::array();
  for (int i = 0; i < count; ++i) {
    json::Value row = json::Value::object();
    row.add("codigo_material", json::Value::number(1523.0 + i));
    row.add("documento", json::Value::string("NF " + std::to_string(i)));
    row.add("descricao", json::Value::string("Carne bovina desossada, c\xC3\xB3" "digo / lote"));
    row.add("quantidade", json::Value::number(12.345 * i));
    row.add("data_saldo", json::Value::string("2024-05-31 00:00:00"));
    row.add("ativo", json::Value::boolean(i % 2 == 0));
    row.add("historico", json::Value());
    array.push_back(std::move(row));
  }
  return array;
}

// Adds up the written size over all passes so that the report shows bytes per second.
void BM_Write(benchmark::State& state) {
  const json::Value value = rows(1000);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = json::write(value);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_Parse(benchmark::State& state) {
  // The text is written once before the loop, so only parsing is timed; the bytes are its size
  // times the number of iterations.
  const std::string text = json::write(rows(1000));
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size() * state.iterations()));
}

void BM_FormatNumber(benchmark::State& state) {
  // Each pass adds 1.37, so every call formats a new value, most of them with fractional digits.
  double d = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(json::format_number(d));
    d += 1.37;
  }
}

}  // namespace

BENCHMARK(BM_Write);
BENCHMARK(BM_Parse);
BENCHMARK(BM_FormatNumber);
BENCHMARK_MAIN();
