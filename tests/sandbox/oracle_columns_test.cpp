// Values written into columns follow the column's declared type as Oracle stores them: lengths,
// precision and scale, and the conversion of texts into numbers and dates.
#include <gtest/gtest.h>

#include "sandbox_fixture.h"

namespace varonte::sandbox::testing {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE norda_fin.cidade (linha NUMBER(38), id_cidade NUMBER(38), descricao VARCHAR2(40), uf CHAR(2), codigo NUMBER(8),
  aliquota NUMBER(5,2), valor NUMBER, milhar NUMBER(6,-3), criada DATE, CONSTRAINT pk_cidade PRIMARY KEY (linha));
CREATE TABLE norda_fin.cidade_copia (id_cidade NUMBER(38), descricao VARCHAR2(10), aliquota NUMBER(5,2));
)sql";

std::string repeated(const char* piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class ColumnRules : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = make_sandbox(kSchema);
    owner_ = driver_->connect_as_owner();
  }
  // Inserts one value into a column of a new row and reads back what the column holds.
  db::Value stored(const std::string& column, const db::Value& value) {
    run(*owner_, "insert into norda_fin.cidade (linha, " + column + ") values (:id, :v)", {{"id", ++id_}, {"v", value}});
    return scalar(*owner_, "select " + column + " from norda_fin.cidade where linha = :id", {{"id", id_}});
  }
  std::string refused(const std::string& column, const db::Value& value) {
    return error_of(*owner_, "insert into norda_fin.cidade (linha, " + column + ") values (:id, :v)",
                    {{"id", ++id_}, {"v", value}});
  }
  std::unique_ptr<SandboxDriver> driver_;
  std::unique_ptr<db::Connection> owner_;
  std::int64_t id_ = 0;
};

const std::string kTooLong =
    "ORA-12899: value too large for column \"NORDA_FIN\".\"CIDADE\".\"DESCRICAO\" (actual: 41, maximum: 40)";
const std::string kPrecision = "ORA-01438: value larger than specified precision allowed for this column";

// Oracle's data types NUMBER(p,s), VARCHAR2(n), CHAR(n) and DATE, each value as Oracle stores it.
TEST_F(ColumnRules, StoredValuesFollowTheDeclaredType) {
  struct Case {
    const char* column;
    db::Value value;
    db::Value expected;
  };
  const Case cases[] = {
      {"id_cidade", 900003.7, num(900004)},            // NUMBER(38): scale 0 rounds
      {"aliquota", 123.456, 123.46},                   // NUMBER(5,2) rounds to 2 decimals
      {"aliquota", 1.005, 1.01},                       // half away from zero on the decimal digits
      {"aliquota", -2.675, -2.68},
      {"codigo", num(12345678), num(12345678)},        // NUMBER(8): 8 digits fit
      {"codigo", -0.4, num(0)},
      {"valor", 0.1234567891, 0.1234567891},           // NUMBER: kept as given
      {"valor", text(" 12.50 "), 12.5},                // a text converts to a number
      {"milhar", num(123456), num(123000)},            // negative scale rounds to thousands
      {"descricao", text(repeated("a", 40).c_str()), text(repeated("a", 40).c_str())},
      {"descricao", text(repeated("ç", 40).c_str()), text(repeated("ç", 40).c_str())},  // characters, not bytes
      {"descricao", 0.5, text(".5")},                  // a number converts to Oracle's text
      {"uf", text("ES"), text("ES")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " case " + std::to_string(&c - cases));
    try {
      EXPECT_EQ(stored(c.column, c.value), c.expected);
    } catch (const db::DatabaseError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST_F(ColumnRules, ValuesBeyondTheColumnAreRefused) {
  struct Case {
    const char* column;
    db::Value value;
    std::string error;
  };
  const Case cases[] = {
      {"descricao", text(repeated("a", 41).c_str()), kTooLong},
      {"descricao", text(repeated("ã", 41).c_str()), kTooLong},
      {"uf", text("ESP"), "ORA-12899: value too large for column \"NORDA_FIN\".\"CIDADE\".\"UF\" (actual: 3, maximum: 2)"},
      {"codigo", num(123456789012), kPrecision},
      {"codigo", 99999999.5, kPrecision},  // rounds up to 9 digits
      {"aliquota", 999.995, kPrecision},
      {"aliquota", num(-1000), kPrecision},
      {"valor", text("abc"), "ORA-01722: invalid number"},
      {"criada", num(5), "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " case " + std::to_string(&c - cases));
    EXPECT_EQ(refused(c.column, c.value), c.error);
  }
  EXPECT_EQ(std::get<std::int64_t>(scalar(*owner_, "select count(*) from norda_fin.cidade")), 0);
}

// Every way of writing a row meets the same rules: a literal, UPDATE, INSERT without a column
// list and INSERT ... SELECT.
TEST_F(ColumnRules, EveryWriteMeetsTheRules) {
  run(*owner_, "insert into norda_fin.cidade (linha, id_cidade, descricao, aliquota) values (1, 1, 'Vitória', 7.255)");
  EXPECT_EQ(scalar(*owner_, "select aliquota from norda_fin.cidade where id_cidade = 1"), db::Value(7.26));
  EXPECT_EQ(error_of(*owner_, "update norda_fin.cidade c set c.descricao = rpad('x', 41, 'x') where c.id_cidade = 1"), kTooLong);
  run(*owner_, "update norda_fin.cidade set aliquota = aliquota * 3 where id_cidade = 1");
  EXPECT_EQ(scalar(*owner_, "select aliquota from norda_fin.cidade where id_cidade = 1"), db::Value(21.78));
  EXPECT_EQ(error_of(*owner_, "update norda_fin.cidade set codigo = 1e9 where id_cidade = 1"), kPrecision);
  EXPECT_EQ(error_of(*owner_, "insert into norda_fin.cidade_copia values (2, 'Cariacica - ES', 1)"),
            "ORA-12899: value too large for column \"NORDA_FIN\".\"CIDADE_COPIA\".\"DESCRICAO\" (actual: 14, maximum: 10)");
  EXPECT_EQ(error_of(*owner_, "insert into norda_fin.cidade_copia (id_cidade, descricao) select id_cidade, descricao || ' - ES'"
                              " from norda_fin.cidade"),
            "ORA-12899: value too large for column \"NORDA_FIN\".\"CIDADE_COPIA\".\"DESCRICAO\" (actual: 12, maximum: 10)");
  run(*owner_, "insert into norda_fin.cidade_copia (aliquota, id_cidade) select aliquota / 7, id_cidade from norda_fin.cidade");
  EXPECT_EQ(scalar(*owner_, "select aliquota from norda_fin.cidade_copia"), db::Value(3.11));
  EXPECT_EQ(error_of(*owner_, "insert into norda_fin.cidade_copia (id_cidade, aliquota) values (1)"), "ORA-00947: not enough values");
  EXPECT_EQ(error_of(*owner_, "insert into norda_fin.cidade_copia (id_cidade) values (1, 2)"), "ORA-00913: too many values");
}

// A text written into a DATE column is read with the session's date format (ALTER SESSION).
TEST_F(ColumnRules, TextIntoDateUsesTheSessionFormat) {
  run(*owner_, "alter session set nls_date_format = 'DD/MM/YYYY'");
  run(*owner_, "insert into norda_fin.cidade (linha, criada) values (1, '31/05/2024')");
  EXPECT_EQ(scalar(*owner_, "select criada from norda_fin.cidade"), db::Value(db::DateTime{2024, 5, 31, 0, 0, 0, 0}));
  run(*owner_, "insert into norda_fin.cidade (linha, criada) values (3, :d)", {{"d", text("01/06/2024")}});
  EXPECT_EQ(scalar(*owner_, "select criada from norda_fin.cidade where linha = 3"), db::Value(db::DateTime{2024, 6, 1, 0, 0, 0, 0}));
  run(*owner_, "update norda_fin.cidade set criada = :d where linha = 1", {{"d", text("02/06/2024")}});
  EXPECT_EQ(scalar(*owner_, "select criada from norda_fin.cidade where linha = 1"), db::Value(db::DateTime{2024, 6, 2, 0, 0, 0, 0}));
  EXPECT_EQ(error_of(*owner_, "insert into norda_fin.cidade (linha, criada) values (2, 'abc')"),
            "ORA-01858: a non-numeric character was found where a numeric was expected");
}

}  // namespace
}  // namespace varonte::sandbox::testing
