// Rows to JSON and JSON to rows: the row format of every read answer and the record-filling rule
// of every write.
#include "common/converter.h"

#include <gtest/gtest.h>

#include "common/iso_date_time.h"
#include "error_text.h"

namespace varonte::common {
namespace {

using testing::error_of;

using db::FieldDef;
using db::FieldKind;

// Builds a db::DateTime from calendar fields with the clock defaulting to midnight; Time values in
// these tests carry the 1899-12-30 date, which is the date ISOTimeToTime gives back.
db::DateTime day_time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {y, mo, d, h, mi, s}; }

// An open row set with these fields and rows (values in field order; missing ones are null).
class Rows {
 public:
  // Field definitions go in before open(), because the set takes its columns when it opens. Each
  // given row then goes through add, so an empty rows list leaves an open set that has no rows.
  explicit Rows(std::vector<FieldDef> fields, std::vector<std::vector<db::Value>> rows = {}) {
    set.set_field_defs(std::move(fields));
    set.open();
    for (auto& row : rows) add(row);
  }
  // Fills fields by position from index 0 and stops at values.size(), so any later fields stay
  // untouched; a single db::Value{} therefore gives a row whose every field is null. append and
  // post bracket the fill so that each row is stored before the next one starts.
  void add(const std::vector<db::Value>& values) {
    set.append();
    for (std::size_t i = 0; i < values.size(); ++i) set.field(i).set(values[i]);
    set.post();
  }
  // Converts the whole set through the free AsJSONArray and writes it compactly; upper-case field
  // names come out as lower-case keys.
  std::string json() { return json::write(AsJSONArray(set)); }
  // Converts only the current row, through the builder chain New, Source, AsJSONObject, to a
  // single JSON object rather than an array.
  std::string current() { return json::write(TDataSetConverter::New().Source(set).AsJSONObject()); }

  // Public so that tests can move the cursor, attach event handlers and read the row state
  // directly.
  db::RowSet set;
};

// A null String field is written as "", FmtBcd keeps a decimal point (1523 becomes 1523.0), and
// DateTime uses the ISO form with a space between date and time.
TEST(RowsToJson, RowFormatOfAStockMovement) {
  Rows rows({{"CODIGO_MATERIAL", FieldKind::FmtBcd, 38},
             {"DOCUMENTO", FieldKind::String, 50},
             {"DATA_SALDO", FieldKind::DateTime},
             {"HISTORICO", FieldKind::String, 500}},
            {{db::Decimal::from_int(1523), std::string("NF 10"), day_time(2024, 5, 31), db::Value{}}});
  EXPECT_EQ(rows.json(),
            R"([{"codigo_material":1523.0,"documento":"NF 10","data_saldo":"2024-05-31 00:00:00","historico":""}])");
}

// Each case pairs a field with a value, the JSON that value gives, and the JSON that null gives.
// Text, integer, boolean and blob kinds write ""/0/false/[] for null, while Currency, BCD and the
// date and time kinds write null.
TEST(RowsToJson, EachKindWithAValueAndNull) {
  struct Case {
    FieldDef field;
    db::Value value;
    const char* written;
    const char* null_written;
  };
  // One byte each at the low end, the middle and the high end of the range.
  const db::Blob bytes{0, 127, 255};
  const Case cases[] = {
      {{"F", FieldKind::String}, std::string("Jo\xC3\xA3o"), R"("Jo\u00E3o")", R"("")"},
      {{"F", FieldKind::WideMemo}, std::string("a\nb"), R"("a\nb")", R"("")"},
      {{"F", FieldKind::Integer}, std::int64_t{-42}, "-42", "0"},
      {{"F", FieldKind::SmallInt}, std::int64_t{7}, "7", "0"},
      {{"F", FieldKind::LargeInt}, std::int64_t{9007199254740993}, "9007199254740993", "0"},
      {{"F", FieldKind::Boolean}, std::int64_t{1}, "true", "false"},
      {{"F", FieldKind::Boolean, 0, 0, 0, " boolean "}, std::int64_t{1}, "true", "false"},
      {{"F", FieldKind::Boolean, 0, 0, 0, " INTEGER "}, std::int64_t{1}, "1", "0"},
      {{"F", FieldKind::Float}, 2.5, "2.5", "0.0"},
      {{"F", FieldKind::Single}, 0.5, "0.5", "0.0"},
      {{"F", FieldKind::Float}, 0.1, "0.1", "0.0"},
      {{"F", FieldKind::Currency}, db::Decimal::parse("12.5"), R"("12,50")", "null"},
      {{"F", FieldKind::Currency}, db::Decimal::parse("-1234.56789"), R"("-1234,5679")", "null"},
      {{"F", FieldKind::Currency}, db::Decimal::from_int(3), R"("3,00")", "null"},
      {{"F", FieldKind::FmtBcd, 38}, db::Decimal::from_int(1523), "1523.0", "null"},
      {{"F", FieldKind::Bcd, 10, 0, 2}, db::Decimal::parse("2.5"), "2.5", "null"},
      {{"F", FieldKind::Date}, day_time(2024, 5, 31), R"("2024-05-31")", "null"},
      {{"F", FieldKind::Time}, day_time(1899, 12, 30, 8, 30, 15), R"("08:30:15")", "null"},
      {{"F", FieldKind::TimeStamp}, day_time(2024, 5, 31, 8, 30, 15), R"("08:30:15")", "null"},
      {{"F", FieldKind::DateTime}, day_time(2024, 5, 31, 23, 59, 58), R"("2024-05-31 23:59:58")", "null"},
      {{"F", FieldKind::Blob}, bytes, "[0,127,255]", "[]"},
      {{"F", FieldKind::Stream}, bytes, "[0,127,255]", "[]"},
  };
  // Each case builds two rows, the value and then a row of nulls, so one expected string checks
  // both; kind_name labels any failing case.
  for (const Case& c : cases) {
    Rows rows({c.field}, {{c.value}, {db::Value{}}});
    EXPECT_EQ(rows.json(), std::string("[{\"f\":") + c.written + "},{\"f\":" + c.null_written + "}]")
        << db::kind_name(c.field.kind);
  }
}

// These four kinds make the whole conversion throw, and the message names the offending field in
// lower case; the valid Integer field in the same row does not let that row through.
TEST(RowsToJson, KindsOutsideTheTableStopTheConversion) {
  for (FieldKind kind : {FieldKind::FixedChar, FieldKind::FixedWideChar, FieldKind::OraBlob, FieldKind::OraClob}) {
    Rows rows({{"ID", FieldKind::Integer}, {"Texto_Fixo", kind}}, {{std::int64_t{1}}});
    EXPECT_EQ(error_of([&] { rows.json(); }), "Cannot find type for field \"texto_fixo\"") << db::kind_name(kind);
  }
}

// A set with no rows gives JSON null rather than [], for both the array and the object form. A
// converter with no source throws "DataSet Uninformed.", whether it was built through
// TDataSetConverter or through TConverter::DataSet().
TEST(RowsToJson, EmptyOrMissingRowSet) {
  Rows empty({{"ID", FieldKind::Integer}});
  EXPECT_TRUE(AsJSONArray(empty.set).is_null());
  EXPECT_TRUE(TDataSetConverter::New().Source(empty.set).AsJSONObject().is_null());
  EXPECT_EQ(error_of([] { TDataSetConverter::New().AsJSONArray(); }), "DataSet Uninformed.");
  EXPECT_EQ(error_of([] { TConverter::New().DataSet().AsJSONObject(); }), "DataSet Uninformed.");
}

// Positions count from 1, so move_to(2) lands on id 2. The array conversion walks every row and
// then puts the cursor back on row 2, which is why the object conversion that follows still sees
// id 2.
TEST(RowsToJson, ArrayKeepsTheCursorAndObjectGivesTheCurrentRow) {
  Rows rows({{"ID", FieldKind::Integer}}, {{std::int64_t{1}}, {std::int64_t{2}}, {std::int64_t{3}}});
  rows.set.move_to(2);
  EXPECT_EQ(rows.json(), R"([{"id":1},{"id":2},{"id":3}])");
  EXPECT_EQ(rows.set.recno(), 2u);
  EXPECT_EQ(rows.current(), R"({"id":2})");
}

// The converter takes ownership of the unique_ptr, so it still reads the set after the local
// pointer has been moved from.
TEST(RowsToJson, OwnedSourceLivesWithTheConverter) {
  auto set = std::make_unique<db::RowSet>();
  set->set_field_defs({{"NOME", FieldKind::String}});
  set->open();
  set->append();
  set->field(0).set_string("x");
  set->post();
  TDataSetConverter converter = TConverter::New().DataSet(std::move(set));
  EXPECT_EQ(json::write(converter.AsJSONArray()), R"([{"nome":"x"}])");
}

// A DataSet field over a nested row set, converted by its origin label.
FieldDef nested_field(std::string name, std::string origin, std::shared_ptr<db::RowSet> nested) {
  // nested is a shared_ptr, so several fields can point at one set, as the nested tests do;
  // passing nullptr leaves the field with no set.
  FieldDef field{std::move(name), FieldKind::DataSet};
  field.origin = std::move(origin);
  field.nested = std::move(nested);
  return field;
}

// An open nested set of order items with these (item, weight) rows.
std::shared_ptr<db::RowSet> items(std::vector<std::pair<std::int64_t, const char*>> rows = {}) {
  // Each item goes through append, set and post, so a set built with no pairs is open and empty,
  // while one built with pairs ends with all of them stored.
  auto set = std::make_shared<db::RowSet>();
  set->set_field_defs({{"ITEM", FieldKind::Integer}, {"PESO", FieldKind::FmtBcd, 12, db::ReadOnly, 3}});
  set->open();
  for (const auto& [item, peso] : rows) {
    set->append();
    set->field(0).set_integer(item);
    set->field(1).set_decimal(db::Decimal::parse(peso));
    set->post();
  }
  return set;
}

// Converts a nested set by itself, to check its rows without the outer row around them.
std::string rows_of(db::RowSet& set) { return json::write(AsJSONArray(set)); }

// The origin label is trimmed and compared without regard to case. "jsonobject" writes the nested
// current row, which is item 2 because the nested cursor sits there, and "JSONArray" writes every
// nested row. An empty or any other label drops the field from the output entirely. The nested
// cursor is back on row 2 afterwards.
TEST(RowsToJson, NestedRowSetsByOriginLabel) {
  auto nested = items({{1, "2.5"}, {2, "10"}});
  nested->move_to(2);
  Rows rows({{"PEDIDO", FieldKind::Integer}, nested_field("ITEM_ATUAL", " jsonobject ", nested),
             nested_field("ITENS", "JSONArray", nested), nested_field("OCULTO", "", nested),
             nested_field("OUTRO", "Boolean", nested)},
            {{std::int64_t{7}}});
  EXPECT_EQ(rows.json(), R"([{"pedido":7,"item_atual":{"item":2,"peso":10.0},)"
                         R"("itens":[{"item":1,"peso":2.5},{"item":2,"peso":10.0}]}])");
  EXPECT_EQ(nested->recno(), 2u);

  // Both forms write null when the nested set has no rows.
  Rows empty({{"PEDIDO", FieldKind::Integer}, nested_field("ITEM_ATUAL", "JSONObject", items()),
              nested_field("ITENS", "JSONArray", items())},
             {{std::int64_t{8}}});
  EXPECT_EQ(empty.current(), R"({"pedido":8,"item_atual":null,"itens":null})");
}

TEST(RowsToJson, DataSetFieldTypeByOriginLabel) {
  EXPECT_EQ(DataSetFieldToType("JSONObject"), DataSetFieldType::JSONObject);
  // Tabs and spaces are trimmed, but the whole word must match, so "JSON" and "JSONObjects" both
  // give Unknown.
  EXPECT_EQ(DataSetFieldToType("  jsonarray\t"), DataSetFieldType::JSONArray);
  for (const char* other : {"", "Boolean", "JSON", "JSONObjects"})
    EXPECT_EQ(DataSetFieldToType(other), DataSetFieldType::Unknown) << other;
}

// A row set whose current row is filled from one member; its value is then shown as JSON.
struct Filled {
  // The current row after a successful fill; it stays empty when the fill throws.
  std::string json;
  // The thrown message, cleared when the fill succeeds.
  std::string error;
};

// The field starts at `before`, so each case shows whether the member replaces that value. The
// member text is spliced into {"f":...} and must therefore be valid JSON. The row is read back
// only when error_of returns its "(no error)" marker.
Filled fill(const FieldDef& field, const db::Value& before, const std::string& member) {
  Rows rows({field}, {{before}});
  Filled out;
  out.error = error_of([&] { RecordFromJSONObject(rows.set, json::parse("{\"f\":" + member + "}")); });
  if (out.error == "(no error)") out.json = rows.current(), out.error.clear();
  return out;
}

// String and Memo store a scalar's text exactly as written: "10.50" keeps its trailing zero and
// true becomes "true". null clears a string to "". Integer takes a numeric string, but "abc" or
// 1.5 store 0 rather than failing. Boolean reads true/"FALSE" as words and counts 2 as true.
// Currency rounds 1.23456 to four decimals. DateTime accepts either 'T' or a space between date
// and time.
TEST(JsonToRow, EachKindStoresWhatItAccepts) {
  struct Case {
    FieldDef field;
    db::Value before;
    const char* member;
    const char* stored;
  };
  const Case cases[] = {
      {{"F", FieldKind::String}, std::string("old"), R"("abc")", R"("abc")"},
      {{"F", FieldKind::String}, std::string("old"), "10.50", R"("10.50")"},
      {{"F", FieldKind::Memo}, std::string("old"), "true", R"("true")"},
      {{"F", FieldKind::String}, std::string("old"), "null", R"("")"},
      {{"F", FieldKind::Integer}, std::int64_t{5}, R"("12")", "12"},
      {{"F", FieldKind::Integer}, std::int64_t{5}, R"("abc")", "0"},
      {{"F", FieldKind::Integer}, std::int64_t{5}, "1.5", "0"},
      {{"F", FieldKind::LargeInt}, std::int64_t{5}, "9007199254740993", "9007199254740993"},
      {{"F", FieldKind::Boolean}, std::int64_t{0}, "true", "true"},
      {{"F", FieldKind::Boolean}, std::int64_t{1}, R"("FALSE")", "false"},
      {{"F", FieldKind::Boolean}, std::int64_t{0}, "2", "true"},
      {{"F", FieldKind::Boolean}, std::int64_t{1}, R"("talvez")", "true"},
      {{"F", FieldKind::Float}, 1.0, "2.5e1", "25.0"},
      {{"F", FieldKind::Currency}, db::Value{}, "1.23456", R"("1,2346")"},
      {{"F", FieldKind::FmtBcd, 38}, db::Value{}, "10", "10.0"},
      {{"F", FieldKind::FmtBcd, 38}, db::Decimal::from_int(3), "null", "null"},
      {{"F", FieldKind::Date}, db::Value{}, R"("2024-05-31")", R"("2024-05-31")"},
      {{"F", FieldKind::Time}, db::Value{}, R"("08:30:15")", R"("08:30:15")"},
      {{"F", FieldKind::DateTime}, db::Value{}, R"("2024-05-31T08:30:00")", R"("2024-05-31 08:30:00")"},
      {{"F", FieldKind::DateTime}, db::Value{}, R"("2024-05-31 08:30:00")", R"("2024-05-31 08:30:00")"},
      {{"F", FieldKind::Blob}, db::Value{}, "[1,2,255]", "[1,2,255]"},
  };
  for (const Case& c : cases) {
    Filled filled = fill(c.field, c.before, c.member);
    EXPECT_EQ(filled.error, "") << c.member;
    EXPECT_EQ(filled.json, std::string("{\"f\":") + c.stored + "}") << db::kind_name(c.field.kind) << " " << c.member;
  }
}

// Unlike Integer, FmtBcd rejects the numeric string "10". DateTime needs a time part and a real
// calendar day (2024-02-30 fails), Date needs year-month-day order, Time rejects hour 25, and Blob
// rejects byte 256 and any string. FixedChar rejects every value, null included. The message
// quotes the member's text without JSON quotes and the lower-case field name.
TEST(JsonToRow, ValuesAFieldCannotTakeNameTheValueAndTheKey) {
  const std::tuple<FieldDef, const char*, const char*> cases[] = {
      {{"QUANTIDADE", FieldKind::FmtBcd, 38}, R"("10")", "Valor [10] inválido para o campo [quantidade]"},
      {{"VALOR", FieldKind::Float}, R"("abc")", "Valor [abc] inválido para o campo [valor]"},
      {{"PRECO", FieldKind::Currency}, R"("1,5")", "Valor [1,5] inválido para o campo [preco]"},
      {{"DATA_SALDO", FieldKind::DateTime}, R"("2024-05-31")", "Valor [2024-05-31] inválido para o campo [data_saldo]"},
      {{"DATA_SALDO", FieldKind::DateTime}, R"("2024-02-30 10:00:00")",
       "Valor [2024-02-30 10:00:00] inválido para o campo [data_saldo]"},
      {{"DIA", FieldKind::Date}, R"("31/05/2024")", "Valor [31/05/2024] inválido para o campo [dia]"},
      {{"HORA", FieldKind::Time}, R"("25:00:00")", "Valor [25:00:00] inválido para o campo [hora]"},
      {{"ANEXO", FieldKind::Blob}, "[1,256]", "Valor [[1,256]] inválido para o campo [anexo]"},
      {{"ANEXO", FieldKind::Blob}, R"("AAEC")", "Valor [AAEC] inválido para o campo [anexo]"},
      {{"SIGLA", FieldKind::FixedChar, 2}, R"("SP")", "Valor [SP] inválido para o campo [sigla]"},
      {{"SIGLA", FieldKind::FixedChar, 2}, "null", "Valor [null] inválido para o campo [sigla]"},
  };
  for (const auto& [field, member, message] : cases) {
    Rows rows({field});
    EXPECT_EQ(error_of([&] { RecordFromJSONObject(rows.set, json::parse("{\"" + json_key(field.name) + "\":" + member + "}")); }),
              message);
    EXPECT_EQ(rows.set.state(), db::RowState::Insert) << "the row stays open for the caller's rollback";
  }
}

// Members match only by exact lower-case name, so "Documento" leaves row 1 empty and "extra" is
// ignored. When a key repeats, the first occurrence wins, which stores "B". The after_insert
// handler runs on each appended row before the members are applied: row 1, which has no historico
// member, keeps the handler's text, while row 2's explicit null clears it.
TEST(JsonToRow, MembersMatchFieldsByExactLowerCaseName) {
  Rows rows({{"DOCUMENTO", FieldKind::String}, {"HISTORICO", FieldKind::String}, {"OPERACAO", FieldKind::String}});
  rows.set.after_insert = [](db::RowSet& set) { set["HISTORICO"].set_string("Integração"); };
  FromJSONArray(rows.set, json::parse(R"([{"Documento":"A","extra":1,"operacao":"E"},
                                          {"documento":"B","documento":"C","historico":null}])"));
  EXPECT_EQ(rows.json(), R"([{"documento":"","historico":"Integra\u00E7\u00E3o","operacao":"E"},)"
                         R"({"documento":"B","historico":"","operacao":""}])");
}

// On success, DATA_SALDO is copied from DATA_MOVIMENTO by before_post. With ID missing, the post
// fails with the required-field message and the row stays pending, so cancel() has to drop it
// before the retry. number_literal adds 7 as a JSON number, and FmtBcd writes it back as 7.0.
TEST(JsonToRow, PostRunsBeforePostThenChecksRequiredFields) {
  Rows rows({{"ID", FieldKind::FmtBcd, 38, db::Required}, {"DATA_MOVIMENTO", FieldKind::DateTime},
             {"DATA_SALDO", FieldKind::DateTime}});
  rows.set.before_post = [](db::RowSet& set) {
    if (!set["DATA_MOVIMENTO"].is_null()) set["DATA_SALDO"].set(set["DATA_MOVIMENTO"].value());
  };
  json::Value body = json::parse(R"({"data_movimento":"2024-05-31 10:00:00"})");
  EXPECT_EQ(error_of([&] { TConverter::New().JSON(body).ToDataSet(rows.set); }), "Field 'ID' must have a value");
  rows.set.cancel();
  body.add("id", json::Value::number_literal("7"));
  TConverter::New().JSON(std::move(body)).ToDataSet(rows.set);
  EXPECT_EQ(rows.json(), R"([{"id":7.0,"data_movimento":"2024-05-31 10:00:00","data_saldo":"2024-05-31 10:00:00"}])");
}

TEST(JsonToRow, ArraysAppendRowsOrFillTheRowsAtTheirPositions) {
  Rows rows({{"ID", FieldKind::Integer}, {"NOME", FieldKind::String}});
  // FromJSONArray appends one row per object and flattens arrays inside the array, giving ids 1 to
  // 4 in order; "ignored", which is not an object, adds no row.
  FromJSONArray(rows.set, json::parse(R"([{"id":1},[{"id":2},[{"id":3}]],"ignored",{"id":4}])"));
  EXPECT_EQ(rows.json(), R"([{"id":1,"nome":""},{"id":2,"nome":""},{"id":3,"nome":""},{"id":4,"nome":""}])");

  // With an array, ToRecord fills existing rows by position, so element i edits row i; the empty
  // object leaves row 3 as it was.
  TJSONConverter::New().Source(json::parse(R"([{"nome":"um"},{"nome":"dois"},{},{"nome":"quatro"}])")).ToRecord(rows.set);
  EXPECT_EQ(rows.json(), R"([{"id":1,"nome":"um"},{"id":2,"nome":"dois"},{"id":3,"nome":""},{"id":4,"nome":"quatro"}])");

  rows.set.move_to(3);
  // On a positioned set, RecordFromJSONObject edits the current row and posts it, which leaves the
  // set in Browse.
  RecordFromJSONObject(rows.set, json::parse(R"({"nome":"tres"})"));
  EXPECT_EQ(rows.current(), R"({"id":3,"nome":"tres"})");
  EXPECT_EQ(rows.set.state(), db::RowState::Browse);
}

// With no current row to edit, the object is stored as a new appended row instead of failing.
TEST(JsonToRow, RecordOnAnEmptySetStartsANewRow) {
  Rows rows({{"ID", FieldKind::Integer}});
  RecordFromJSONObject(rows.set, json::parse(R"({"id":9})"));
  EXPECT_EQ(rows.json(), R"([{"id":9}])");
}

// A JSONArray member replaces the nested rows, so three become two, and an item without peso
// stores null. A JSONObject member fills the nested current row, appending one when the nested set
// is empty, as resumo is here. A field with an empty origin label is neither read nor written, so
// oculto keeps its row and is absent from the output.
TEST(JsonToRow, NestedObjectFillsTheCurrentRowAndNestedArrayReplacesTheRows) {
  auto itens = items({{1, "1"}, {2, "2"}, {3, "3"}});
  auto resumo = items();
  auto oculto = items({{9, "9"}});
  Rows rows({{"PEDIDO", FieldKind::Integer}, nested_field("ITENS", "JSONArray", itens),
             nested_field("RESUMO", "JSONObject", resumo), nested_field("OCULTO", "", oculto)});
  RecordFromJSONObject(rows.set, json::parse(R"({"pedido":7,"itens":[{"item":5,"peso":0.5},{"item":6}],)"
                                             R"("resumo":{"item":1,"peso":6.5},"oculto":[{"item":1}]})"));
  EXPECT_EQ(rows.current(), R"({"pedido":7,"itens":[{"item":5,"peso":0.5},{"item":6,"peso":null}],)"
                            R"("resumo":{"item":1,"peso":6.5}})");
  EXPECT_EQ(rows_of(*oculto), R"([{"item":9,"peso":9.0}])");
  EXPECT_EQ(resumo->state(), db::RowState::Browse);

  // The object edits the nested row that is there; an empty array removes every nested row.
  RecordFromJSONObject(rows.set, json::parse(R"({"resumo":{"peso":7},"itens":[]})"));
  EXPECT_EQ(rows_of(*resumo), R"([{"item":1,"peso":7.0}])");
  EXPECT_TRUE(itens->is_empty());
  // A JSONArray field over an empty nested set writes null.
  EXPECT_EQ(rows.json(), R"([{"pedido":7,"itens":null,"resumo":{"item":1,"peso":7.0}}])");
}

// A member of the wrong shape, and a nested value a nested field rejects, both fail against the
// outer field name and quote the whole member text. A field whose nested set is nullptr fails even
// for an empty array.
TEST(JsonToRow, NestedMembersOfTheWrongTypeOrWithBadValues) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"JSONObject", R"([{"item":1}])", R"(Valor [[{"item":1}]] inválido para o campo [itens])"},
      {"JSONObject", "5", "Valor [5] inválido para o campo [itens]"},
      {"JSONArray", R"({"item":1})", R"(Valor [{"item":1}] inválido para o campo [itens])"},
      {"JSONArray", R"("abc")", "Valor [abc] inválido para o campo [itens]"},
      {"JSONArray", R"([{"peso":"x"}])", R"(Valor [[{"peso":"x"}]] inválido para o campo [itens])"},
      {"JSONObject", R"({"peso":"x"})", R"(Valor [{"peso":"x"}] inválido para o campo [itens])"},
  };
  for (const auto& [origin, member, message] : cases) {
    Rows rows({{"PEDIDO", FieldKind::Integer}, nested_field("ITENS", origin, items())});
    EXPECT_EQ(error_of([&] { RecordFromJSONObject(rows.set, json::parse(std::string(R"({"itens":)") + member + "}")); }),
              message)
        << origin << " " << member;
  }
  Rows unlinked({nested_field("ITENS", "JSONArray", nullptr)});
  EXPECT_EQ(error_of([&] { RecordFromJSONObject(unlinked.set, json::parse(R"({"itens":[]})")); }),
            "Valor [[]] inválido para o campo [itens]");
}

// Both an absent source and a JSON null source throw before the set is touched.
TEST(JsonToRow, NoSourceOrNoObject) {
  Rows rows({{"ID", FieldKind::Integer}});
  EXPECT_EQ(error_of([&] { TJSONConverter::New().ToDataSet(rows.set); }), "JSON Value Uninformed.");
  EXPECT_EQ(error_of([&] { TConverter::New().JSON(json::Value::null()).ToRecord(rows.set); }), "JSON Value Uninformed.");
}

// Reading is positional: separator characters are not checked, so "x", "h" and "m" pass, and
// ISODateToDate ignores what follows the date. Writing leaves out the seventh field (678) and pads
// the year to four digits. Too short a text, missing seconds, month 13, letters, or a sign where a
// digit belongs all throw db::ConversionError.
TEST(IsoTexts, PositionalReadingAndWriting) {
  EXPECT_EQ(ISOTimeStampToDateTime("2024-05-31x08h30m05"), day_time(2024, 5, 31, 8, 30, 5));
  EXPECT_EQ(ISODateToDate("2024-05-31 10:00:00"), day_time(2024, 5, 31));
  EXPECT_EQ(ISOTimeToTime("23:59:59"), day_time(1899, 12, 30, 23, 59, 59));
  EXPECT_EQ(DateTimeToISOTimeStamp({2024, 1, 2, 3, 4, 5, 678}), "2024-01-02 03:04:05");
  EXPECT_EQ(DateToISODate({987, 1, 2, 3, 4, 5}), "0987-01-02");
  for (const char* bad : {"", "2024-05-3", "2024-05-31 08:30", "2024-13-01 00:00:00", "abcd-05-31 00:00:00", "2024-05-31 08:30:+5"})
    EXPECT_THROW(ISOTimeStampToDateTime(bad), db::ConversionError) << bad;
}

}  // namespace
}  // namespace varonte::common
