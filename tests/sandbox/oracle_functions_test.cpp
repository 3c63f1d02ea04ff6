// Common single-row and aggregate functions, each case with the result Oracle documents for it;
// a function the sandbox does not have is an ORA-00904, never a wrong value.
#include "oracle_case_table.h"

namespace varonte::sandbox::testing {
namespace {

// Four products; row 4 has a NULL descricao in grupo 1, so grupo 1 holds Picanha, Alcatra and that
// NULL, and grupo 2 holds only Sal. The counts and LISTAGG results below depend on this exact set
// of rows.
constexpr const char* kSchema = R"sql(
CREATE TABLE norda_ven.produto (sequencial_produto NUMBER(38), descricao VARCHAR2(60), grupo NUMBER(4),
  CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto));
INSERT INTO norda_ven.produto VALUES (1, 'Picanha', 1);
INSERT INTO norda_ven.produto VALUES (2, 'Alcatra', 1);
INSERT INTO norda_ven.produto VALUES (3, 'Sal', 2);
INSERT INTO norda_ven.produto VALUES (4, NULL, 1);
)sql";

TEST(OracleFunctions, CommonFunctions) {
  auto driver = make_sandbox(kSchema);
  auto c = driver->connect_as_owner();
  // Each case runs as "select <expression> valor from dual". A database error is recorded as a
  // failure for that case, and the remaining cases still run.
  expect_values(*c, {
      // INITCAP
      {"initcap('the soap')", text("The Soap")},
      {"initcap('JOÃO DA SILVA-ÁVILA')", text("João Da Silva-Ávila")},
      {"initcap(null)", null},
      // TRANSLATE
      {"translate('SQL*Plus User''s Guide', ' */''', '___')", text("SQL_Plus_Users_Guide")},
      {"translate('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', '9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX')", text("9XXX999")},
      // NVL2, COALESCE
      {"nvl2(1, 'com', 'sem')", text("com")},
      {"coalesce(null, null, 3)", num(3)},
      {"coalesce('', 'b')", text("b")},
      // GREATEST, LEAST
      {"greatest('HARRY', 'HARRIOT', 'HAROLD')", text("HARRY")},
      {"least(1, 2.5, -3)", num(-3)},
      // INSTR with position and occurrence
      {"instr('CORPORATE FLOOR', 'OR', 3, 2)", num(14)},
      {"instr('CORPORATE FLOOR', 'OR', -3, 2)", num(2)},
      // REGEXP_SUBSTR, REGEXP_REPLACE, REGEXP_INSTR, REGEXP_COUNT
      {"regexp_substr('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,')", text(", Redwood Shores,")},
      {"regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4)", text("78")},
      {"regexp_substr('abc', 'x')", null},
      {"regexp_replace('500   Oracle     Parkway', '( ){2,}', ' ')", text("500 Oracle Parkway")},
      {"regexp_replace('515.123.4567', '([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', '(\\1) \\2-\\3')",
       text("(515) 123-4567")},
      {"regexp_replace('a1b2c3', '[0-9]', '#', 1, 2)", text("a1b#c3")},
      {"regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6)", num(37)},
      {"regexp_count('123123123123', '123', 2, 'i')", num(3)},
      // NULLIF, CAST, and the numeric functions SQLite shares with Oracle
      {"nullif(1, 1)", null},
      {"cast('12.5' as number) * 2", num(25)},
      {"abs(-1) || sign(-2) || ceil(1.2) || floor(1.8) || power(2, 10) || sqrt(16)", text("1-12110244")},
  });
  // Unlike the conversion tests, these conditions take no binds, so each case is only a WHERE text
  // and its expected count.
  struct Count {
    const char* where;
    std::int64_t rows;
  };
  // Worked counts: with 'i', the pattern matches Picanha and Alcatra, giving 2. Without it, the
  // lowercase pattern matches no stored value, because all start uppercase, giving 0. Picanha and
  // Alcatra end in 'a', so NOT leaves only Sal, giving 1. The NULL row is never counted, since
  // REGEXP_LIKE on NULL is unknown and so is its negation.
  const Count counts[] = {
      {"regexp_like(descricao, '^(pic|alc)', 'i')", 2},  // REGEXP_LIKE condition
      {"regexp_like(descricao, '^(pic|alc)')", 0},
      {"not regexp_like(descricao, 'a$')", 1},
  };
  for (const auto& k : counts) {
    SCOPED_TRACE(k.where);
    // The condition is appended to a count over norda_ven.produto. A wrong count names the failing
    // condition through the trace above.
    EXPECT_EQ(scalar(*c, std::string("select count(*) from norda_ven.produto where ") + k.where), num(k.rows));
  }
  // LISTAGG: ordered within the group, NULL values left out
  auto groups = rows_of(*c, "select grupo, listagg(descricao, '; ') within group (order by descricao) nomes"
                            "  from norda_ven.produto group by grupo order by grupo");
  // ASSERT stops the test when the group count differs, so the groups[0] and groups[1] reads below
  // cannot go past the end of the result.
  ASSERT_EQ(groups.size(), 2u);
  // Column 1 is nomes. Ordering by descricao puts Alcatra before Picanha, and the NULL description
  // of row 4 adds neither a name nor a separator.
  EXPECT_EQ(groups[0][1], text("Alcatra; Picanha"));
  EXPECT_EQ(groups[1][1], text("Sal"));
  // All four keys are non-null, so every row appears, sorted descending. Each number is joined as
  // its text.
  EXPECT_EQ(scalar(*c, "select listagg(sequencial_produto, ',') within group (order by sequencial_produto desc) from norda_ven.produto"),
            text("4,3,2,1"));
  // The message text must match exactly, so any change in an error's wording or ORA code fails its
  // case.
  expect_errors(*c, {
      {"select ifnull(null, 1) from dual", "ORA-00904: \"IFNULL\": invalid identifier"},
      {"select no_such_function(1) from dual", "ORA-00904: \"NO_SUCH_FUNCTION\": invalid identifier"},
      {"select regexp_substr('a') from dual", "ORA-00909: invalid number of arguments"},
      {"select 1 from dual connect by level < 3", "ORA-00900: invalid SQL statement (CONNECT BY is not supported)"},
      {"merge into norda_ven.produto p using dual on (p.sequencial_produto = 1) when matched then update set grupo = 2",
       "ORA-00900: invalid SQL statement"},
      {"select sys_guid() from dual", "ORA-00904: \"SYS_GUID\": invalid identifier"},
      // operators of the engine underneath that Oracle does not have
      {"select 5 % 3 from dual", "ORA-00911: invalid character"},
      {"select 6 & 3 from dual", "ORA-00911: invalid character"},
      {"select count(*) from dual where 'a' glob 'a'", "ORA-00920: invalid relational operator"},
      {"select count(*) from dual where 1 is 1", "ORA-00908: missing NULL keyword"},
      {"select count(*) from dual where 1 is not 2", "ORA-00908: missing NULL keyword"},
  });
}

// ASCII, TRIM with LEADING / TRAILING / BOTH, and SYS_CONTEXT's view of the session's settings.
TEST(OracleFunctions, AsciiTrimAndSessionContext) {
  auto driver = make_sandbox();
  // With no schema given, these cases read only from dual.
  auto c = driver->connect_as_owner();
  // ascii(7) gives 55 because the number first converts to the text '7', whose character code is
  // 55.
  expect_values(*c, {
      {"ascii('A')", num(65)},
      {"ascii('abc')", num(97)},
      {"ascii('Á')", num(50049)},  // the bytes of the first character in AL32UTF8
      {"ascii(null)", null},
      {"ascii(7)", num(55)},
      {"trim(leading '0' from '00120')", text("120")},
      {"trim(trailing '0' from '00120')", text("0012")},
      {"trim(both 'x' from 'xxaxx')", text("a")},
      {"trim('x' from 'xxaxx')", text("a")},
      {"trim(leading from '  a  ') || '|'", text("a  |")},
      {"trim(trailing from '  a  ') || '|'", text("  a|")},
      {"trim(both from '  a  ') || '|'", text("a|")},
      {"trim(from '  a  ') || '|'", text("a|")},
      {"trim(leading 0 from 00120)", text("120")},
      {"trim(leading null from 'a')", null},
      {"trim(' a ') || '|'", text("a|")},
      {"sys_context('USERENV', 'NLS_DATE_FORMAT')", text("DD/MM/RR")},
      {"sys_context('USERENV', 'NLS_NUMERIC_CHARACTERS')", text(".,")},
      {"sys_context('userenv', 'nls_territory')", text("BRAZIL")},
      {"sys_context('USERENV', 'NLS_DATE_LANGUAGE')", text("AMERICAN")},
      {"sys_context('USERENV', 'NLS_SORT')", text("BINARY")},
      {"sys_context('USERENV', 'NLS_CALENDAR')", text("GREGORIAN")},
      {"sys_context('USERENV', 'CLIENT_IDENTIFIER')", null},
      {"sys_context('USERENV', 'AUTHENTICATION_METHOD')", text("PASSWORD")},
      {"sys_context('USERENV', 'ISDBA')", text("FALSE")},
      {"case when sys_context('USERENV', 'SESSION_USER') = user then 1 end", num(1)},
      {"case when sys_context('USERENV', 'CURRENT_SCHEMA') = user then 1 end", num(1)},
  });
  // These three settings must run before the second list. Until then, SYS_CONTEXT reports the
  // defaults checked above, such as DD/MM/RR and '.,'.
  run(*c, "alter session set nls_date_format = 'YYYY-MM-DD'");
  run(*c, "alter session set nls_numeric_characters = ',.'");
  // Changing the current schema updates CURRENT_SCHEMA, reported in uppercase as NORDA_VEN, while
  // SESSION_USER still equals USER.
  run(*c, "alter session set current_schema = norda_ven");
  expect_values(*c, {
      {"sys_context('USERENV', 'NLS_DATE_FORMAT')", text("YYYY-MM-DD")},
      {"sys_context('USERENV', 'NLS_NUMERIC_CHARACTERS')", text(",.")},
      {"sys_context('USERENV', 'CURRENT_SCHEMA')", text("NORDA_VEN")},
      {"case when sys_context('USERENV', 'SESSION_USER') = user then 1 end", num(1)},
  });
  // These errors are checked after the session settings have changed. 'xy' fails because TRIM
  // accepts a trim set of only one character.
  expect_errors(*c, {
      {"select trim('xy' from 'xxaxx') from dual", "ORA-30001: trim set should have only one character"},
      {"select sys_context('USERENV', 'NLS_NO_SUCH') from dual", "ORA-02003: invalid USERENV parameter"},
      {"select ascii() from dual", "ORA-00909: invalid number of arguments"},
  });
}

}  // namespace
}  // namespace varonte::sandbox::testing
