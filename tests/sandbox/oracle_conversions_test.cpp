// Implicit conversions: a text compared with or computed into a number becomes a number
// (ORA-01722 when it is not one), a number written into text takes Oracle's text of it.
#include "oracle_case_table.h"

namespace varonte::sandbox::testing {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE norda_fis.empresa (codigo_empresa NUMBER(38), razao_social VARCHAR2(60), CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa));
INSERT INTO norda_fis.empresa VALUES (1, 'Norda');
INSERT INTO norda_fis.empresa VALUES (2, 'Filial');
)sql";

TEST(OracleConversions, TextMeetsNumber) {
  auto driver = make_sandbox(kSchema);
  auto c = driver->connect_as_owner();
  expect_values(*c, {
      // implicit data conversion: the text operand of arithmetic converts to a number
      {"'5' + 3", num(8)},
      {"' 2.5' * 2", num(5)},
      {"10 / 4", 2.5},
      {"7 / 7", num(1)},
      {"-2 * -3 - 1", num(5)},
      {"2 + 3 * 4 - 6 / 2", num(11)},
      {"(2 + 3) * 4", num(20)},
      {"1.1 * 3", 3.3},
      {"case when 1 = '1' then 2 * 3 end", num(6)},
      // a number in a concatenation takes Oracle's text of it
      {"'n' || 0.5 || '/' || -0.25 || '/' || 1e3", text("n.5/-.25/1000")},
  });
  struct Count {
    const char* where;
    Binds binds;
    std::int64_t rows;
  };
  const Count counts[] = {
      {"nvl(codigo_empresa, 0) = '1'", {}, 1},
      {"'2' = nvl(codigo_empresa, 0)", {}, 1},
      {"nvl(codigo_empresa, 0) = :codigo", {{"codigo", text("1")}}, 1},
      {"codigo_empresa + 0 >= :codigo", {{"codigo", text("1")}}, 2},
      {"codigo_empresa = '2'", {}, 1},
      {"codigo_empresa = :codigo", {{"codigo", text("2")}}, 1},
      {"1 = '1.0'", {}, 2},
      {"codigo_empresa in ('1', :codigo)", {{"codigo", text("2")}}, 2},
      {"codigo_empresa between '2' and :codigo", {{"codigo", text("9")}}, 1},
      {"decode(codigo_empresa, 1, 'um', 'outro') = 'um'", {}, 1},
  };
  for (const auto& k : counts) {
    SCOPED_TRACE(k.where);
    EXPECT_EQ(scalar(*c, std::string("select count(*) from norda_fis.empresa where ") + k.where, k.binds), num(k.rows));
  }
  expect_errors(*c, {
      {"select count(*) from dual where 1 = 'abc'", "ORA-01722: invalid number"},
      {"select count(*) from norda_fis.empresa where nvl(codigo_empresa, 0) = 'x'", "ORA-01722: invalid number"},
      {"select count(*) from norda_fis.empresa e where e.codigo_empresa = 'x'", "ORA-01722: invalid number"},
      {"select 'a' + 1 from dual", "ORA-01722: invalid number"},
      {"select 7 / 0 from dual", "ORA-01476: divisor is equal to zero"},
  });
}

constexpr const char* kMovements = R"sql(
CREATE TABLE norda_mat.movimento (id NUMBER(38), data_movimento DATE, quantidade NUMBER, CONSTRAINT pk_movimento PRIMARY KEY (id));
INSERT INTO norda_mat.movimento VALUES (1, to_date('2024-05-30 08:00', 'yyyy-mm-dd hh24:mi'), 1.5);
INSERT INTO norda_mat.movimento VALUES (2, to_date('2024-05-31', 'yyyy-mm-dd'), 2);
INSERT INTO norda_mat.movimento VALUES (3, to_date('2024-06-01', 'yyyy-mm-dd'), 3);
)sql";

// Implicit data conversion: a text compared with a DATE column or a date expression, or given
// to a date function, converts with the session's NLS_DATE_FORMAT; a text compared with a
// number in BETWEEN and IN lists converts to a number.
TEST(OracleConversions, TextMeetsDateAndLists) {
  auto driver = make_sandbox(kMovements);
  auto c = driver->connect_as_owner();
  run(*c, "alter session set nls_date_format = 'DD/MM/YYYY'");
  struct Count {
    const char* where;
    Binds binds;
    std::int64_t rows;
  };
  const Count counts[] = {
      {"data_movimento = '31/05/2024'", {}, 1},
      {"m.data_movimento = :d", {{"d", text("31/05/2024")}}, 1},
      {"m.data_movimento = :d", {{"d", date(2024, 5, 31)}}, 1},
      {"'31/05/2024' < data_movimento", {}, 1},
      {"data_movimento between '30/05/2024' and '31/05/2024'", {}, 2},
      {"m.data_movimento not between :a and :b", {{"a", text("30/05/2024")}, {"b", text("31/05/2024")}}, 1},
      {"data_movimento in ('31/05/2024', :d)", {{"d", text("01/06/2024")}}, 2},
      {"trunc(data_movimento) = '30/05/2024'", {}, 1},
      {"data_movimento + 1 = '01/06/2024'", {}, 1},
      {"add_months(data_movimento, 1) = :d", {{"d", text("30/06/2024")}}, 1},
      {"nvl(data_movimento, sysdate) >= '01/06/2024'", {}, 1},
      {"exists (select 1 from dual where m.data_movimento = '01/06/2024')", {}, 1},
      {"nvl(quantidade, 0) in ('2', '3')", {}, 2},
      {"quantidade + 0 between '1.5' and :b", {{"b", text("2")}}, 2},
      {"id * 1 not in ('1')", {}, 2},
      {"'2' between id - 1 and id", {}, 2},
  };
  for (const auto& k : counts) {
    SCOPED_TRACE(k.where);
    try {
      EXPECT_EQ(scalar(*c, std::string("select count(*) from norda_mat.movimento m where ") + k.where, k.binds), num(k.rows));
    } catch (const db::DatabaseError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  run(*c, "update norda_mat.movimento m set quantidade = 4 where m.data_movimento = '01/06/2024'");
  EXPECT_EQ(scalar(*c, "select quantidade from norda_mat.movimento where id = 3"), num(4));
  expect_values(*c, {
      // ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, NEXT_DAY: a text argument is read as a date
      {"add_months('31/01/2024', 1)", date(2024, 2, 29)},
      {"last_day('10/02/2024')", date(2024, 2, 29)},
      {"months_between('31/03/2024', '29/02/2024')", num(1)},
      {"next_day('15/10/2009', 'TUESDAY')", date(2009, 10, 20)},
  });
  expect_errors(*c, {
      {"select count(*) from norda_mat.movimento where data_movimento = 'abc'",
       "ORA-01858: a non-numeric character was found where a numeric was expected"},
      {"select count(*) from dual where 2 between 'a' and 3", "ORA-01722: invalid number"},
      {"select count(*) from dual where 2 + 0 in (1, 'x')", "ORA-01722: invalid number"},
  });
}

// A date concatenated with a text, or converted by TO_CHAR without a model, takes the session's
// NLS_DATE_FORMAT.
TEST(OracleConversions, DateIntoTextUsesTheSessionFormat) {
  auto driver = make_sandbox(kMovements);
  auto c = driver->connect_as_owner();
  expect_values(*c, {
      {"'d:' || date '2024-05-31'", text("d:31/05/24")},
      {"to_char(to_date('2024-05-31 13:45', 'yyyy-mm-dd hh24:mi'))", text("31/05/24")},
  });
  run(*c, "alter session set nls_date_format = 'YYYY-MM-DD HH24:MI'");
  expect_values(*c, {
      {"'d:' || date '2024-05-31'", text("d:2024-05-31 00:00")},
      {"concat('em ', to_date('2024-05-31 13:45', 'yyyy-mm-dd hh24:mi'))", text("em 2024-05-31 13:45")},
      {"to_char(to_date('31/05/2024', 'dd/mm/yyyy') + 0.5)", text("2024-05-31 12:00")},
  });
  EXPECT_EQ(scalar(*c, "select 'm' || data_movimento from norda_mat.movimento where id = 1"), text("m2024-05-30 08:00"));
}

}  // namespace
}  // namespace varonte::sandbox::testing
