// NUMBER arithmetic without binary fractions, the numeric functions and aggregates, and numbers
// to and from text with format models and the decimal and group characters.
#include "oracle_case_table.h"

namespace varonte::sandbox::testing {
namespace {

// Three rows whose quantidade values 0.1, 0.2 and 0.3 have no exact binary double form, so the
// sums and averages below only come out exactly when arithmetic stays decimal. For example,
// sum(quantidade) must equal 0.6 and avg over ids 1 and 2 must equal 0.15.
constexpr const char* kSchema = R"sql(
CREATE TABLE norda_mat.conta_corrente_estoque (id NUMBER(38), quantidade NUMBER, valor_total NUMBER(15,2),
  CONSTRAINT pk_cce PRIMARY KEY (id));
INSERT INTO norda_mat.conta_corrente_estoque VALUES (1, 0.1, 10.10);
INSERT INTO norda_mat.conta_corrente_estoque VALUES (2, 0.2, 20.20);
INSERT INTO norda_mat.conta_corrente_estoque VALUES (3, 0.3, 30.30);
)sql";

TEST(OracleNumbers, DecimalResults) {
  auto driver = make_sandbox(kSchema);
  auto c = driver->connect_as_owner();
  // Each expression is checked against its expected value. round(1.005, 2) gives 1.01 only in
  // decimal, since the double nearest 1.005 lies below it. round(-2.5) rounds half away from zero
  // to -3. MOD takes the dividend's sign, so mod(-11, 4) is -3 and mod(11, -4) is 3. mod(11, 0)
  // returns the dividend, 11, with no error.
  expect_values(*c, {
      // arithmetic operators on NUMBER
      {"0.1 + 0.2", 0.3},
      {"to_char(0.1 + 0.2)", text(".3")},
      {"1.15 * 100", num(115)},
      {"3.3 - 1.1", 2.2},
      {"9007199254740993 + 1", num(9007199254740994)},  // whole numbers stay exact past a double's 53 bits
      // ROUND (number), TRUNC (number), MOD
      {"round(2.675, 2)", 2.68},
      {"round(1.005, 2)", 1.01},
      {"round(-2.5)", num(-3)},
      {"round(1234.5678, -2)", num(1200)},
      {"round(15.193, 1)", 15.2},
      {"round(15.193, -1)", num(20)},
      {"round(-1.005, 2)", -1.01},
      {"trunc(15.79, 1)", 15.7},
      {"trunc(15.79, -1)", num(10)},
      {"trunc(1.15, 1)", 1.1},
      {"trunc(-0.29, 1)", -0.2},
      {"trunc(0.29, 2)", 0.29},
      {"trunc(-1.99)", num(-1)},
      {"mod(11, 4)", num(3)},
      {"mod(-11, 4)", num(-3)},
      {"mod(0.3, 0.1)", num(0)},
      {"mod(5.5, 2)", 1.5},
      {"mod(11, -4)", num(3)},
      {"mod(-11, -4)", num(-3)},
      {"mod(11, 0)", num(11)},
      {"mod(1.1, 0.2)", 0.1},
      // TO_CHAR (number) and TO_NUMBER with format models and NLS_NUMERIC_CHARACTERS
      {"to_char(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''')", text(" 1.234,50")},
      {"to_number('1.234,56', '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''')", 1234.56},
      {"to_number('$1,234.50', '$9,999.99')", 1234.5},
      {"to_number('12-', '99MI')", num(-12)},
      {"to_number('<12>', '99PR')", num(-12)},
  });
  // Each query is a whole statement that reads the table, so it runs through scalar rather than
  // through the expression list.
  struct Query {
    const char* sql;
    db::Value expected;
  };
  // The windowed sum covers each row and the one before it, giving 0.1, 0.3 and 0.5, so the max is
  // 0.5. avg(nullif(id, 2)) averages only 1 and 3, which gives 2. A sum over no rows (id > 9) is
  // NULL, not 0.
  const Query queries[] = {
      // SUM, AVG
      {"select sum(quantidade) from norda_mat.conta_corrente_estoque", 0.6},
      {"select avg(quantidade) from norda_mat.conta_corrente_estoque where id < 3", 0.15},
      {"select avg(valor_total) from norda_mat.conta_corrente_estoque", 20.2},
      {"select avg(id) from norda_mat.conta_corrente_estoque", num(2)},
      {"select avg(nullif(id, 2)) from norda_mat.conta_corrente_estoque", num(2)},  // NULLs left out
      {"select avg(quantidade) * 3 from norda_mat.conta_corrente_estoque", 0.6},
      {"select sum(valor_total) from norda_mat.conta_corrente_estoque", 60.6},
      {"select sum(id) from norda_mat.conta_corrente_estoque", num(6)},
      {"select sum(id) from norda_mat.conta_corrente_estoque where id > 9", null},
      {"select max(s) from (select sum(quantidade) over (order by id rows between 1 preceding and current row) s"
       " from norda_mat.conta_corrente_estoque)", 0.5},
      // comparison of computed NUMBER values
      {"select count(*) from norda_mat.conta_corrente_estoque where quantidade + 0.2 = 0.3", num(1)},
      {"select count(*) from dual where 0.1 + 0.2 = 0.3", num(1)},
  };
  // SCOPED_TRACE tags a failure with its statement, and EXPECT_EQ lets the loop go on, so one
  // wrong result does not hide the others.
  for (const auto& q : queries) {
    SCOPED_TRACE(q.sql);
    EXPECT_EQ(scalar(*c, q.sql), q.expected);
  }
  // The session's decimal character in implicit conversions to text.
  run(*c, "alter session set nls_numeric_characters = ',.'");
  // These cases depend on the ALTER SESSION above having run. With ',' as the decimal character,
  // to_char(1.5) becomes "1,5", and concatenation converts 2.25 the same way. FM drops the leading
  // blank that the earlier '9G999D99' case kept.
  expect_values(*c, {
      {"to_char(1.5)", text("1,5")},
      {"'x' || 2.25", text("x2,25")},
      {"to_char(1234.5, 'FM9G999D00')", text("1.234,50")},
  });
  // An NLS string naming any parameter other than NLS_NUMERIC_CHARACTERS is rejected with
  // ORA-12702. A trailing letter that the format model does not allow gives ORA-01722. SUM over a
  // DATE is a type error.
  expect_errors(*c, {
      {"select to_number('1,5', '9D9', 'NLS_DATE_FORMAT=x') from dual",
       "ORA-12702: invalid NLS parameter string used in SQL function"},
      {"select to_number('12a', '999') from dual", "ORA-01722: invalid number"},
      {"select sum(sysdate) from dual", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
  });
}

}  // namespace
}  // namespace varonte::sandbox::testing
