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
  };
  for (const auto& k : counts) {
    SCOPED_TRACE(k.where);
    EXPECT_EQ(scalar(*c, std::string("select count(*) from norda_fis.empresa where ") + k.where, k.binds), num(k.rows));
  }
  expect_errors(*c, {
      {"select count(*) from dual where 1 = 'abc'", "ORA-01722: invalid number"},
      {"select count(*) from norda_fis.empresa where nvl(codigo_empresa, 0) = 'x'", "ORA-01722: invalid number"},
      {"select 'a' + 1 from dual", "ORA-01722: invalid number"},
      {"select 7 / 0 from dual", "ORA-01476: divisor is equal to zero"},
  });
}

}  // namespace
}  // namespace varonte::sandbox::testing
