// Query semantics that change which rows or counts a statement gives: a text compared with a
// number, where NULLs sort, ROWNUM, NEXTVAL in one row, and the queries Oracle refuses. Each case
// has the result Oracle documents for it.
#include "oracle_case_table.h"
#include "sandbox/plsql/values.h"

namespace varonte::sandbox::testing {
namespace {

constexpr const char* kOrders = R"sql(
CREATE TABLE norda_ven.pedido (id NUMBER(38), codigo VARCHAR2(10), data_pedido DATE, valor NUMBER(10,2), CONSTRAINT pk_pedido PRIMARY KEY (id));
CREATE SEQUENCE norda_ven.sq_pedido START WITH 10;
INSERT INTO norda_ven.pedido VALUES (1, '011', to_date('2024-05-01', 'yyyy-mm-dd'), 5);
INSERT INTO norda_ven.pedido VALUES (2, '12', to_date('2024-05-03', 'yyyy-mm-dd'), NULL);
INSERT INTO norda_ven.pedido VALUES (3, '100', NULL, 7);
INSERT INTO norda_ven.pedido VALUES (4, NULL, to_date('2024-05-02', 'yyyy-mm-dd'), 3);
)sql";

struct Count {
  const char* where;
  std::int64_t rows;
};

void expect_counts(db::Connection& c, std::initializer_list<Count> cases) {
  for (const auto& k : cases) {
    SCOPED_TRACE(k.where);
    try {
      EXPECT_EQ(scalar(c, std::string("select count(*) from norda_ven.pedido p where ") + k.where), num(k.rows));
    } catch (const db::DatabaseError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// The ids a query gives, in order, as "1,2,3".
std::string ids(db::Connection& c, const std::string& sql) {
  std::string out;
  for (const auto& row : rows_of(c, sql))
    out += (out.empty() ? "" : ",") + (db::is_null(row.at(0)) ? std::string("NULL") : plsql::text_of(row.at(0)));
  return out;
}

// Implicit data conversion: a character value compared with a numeric value converts to a number,
// whatever gives it (a VARCHAR2 column, a function, a literal), with every comparison operator.
TEST(OracleQueries, TextComparedWithANumberIsConvertedToANumber) {
  auto driver = make_sandbox(kOrders);
  auto c = driver->connect_as_owner();
  expect_counts(*c, {
      {"codigo = 11", 1},
      {"11 = codigo", 1},
      {"codigo > 100", 0},
      {"codigo >= 12", 2},
      {"codigo < 12", 1},
      {"codigo <= 11", 1},
      {"codigo <> 11", 2},
      {"codigo != 12", 2},
      {"codigo ^= 100", 2},
      {"codigo between 10 and 20", 2},
      {"codigo not between 10 and 20", 1},
      {"codigo in (11, 100)", 2},
      {"codigo not in (11)", 2},
      {"p.codigo = p.id * 11", 1},
      {"substr(codigo, 1, 2) = 1", 1},
      {"to_char(id) = 1.0", 1},
      {"nvl(codigo, '0') = 0", 1},
      {"'011' = 11", 4},
      {"'12' > 100", 0},
      {"trim(' 12 ') = 12", 4},
  });
  expect_errors(*c, {
      {"select count(*) from dual where substr('abc', 1, 2) = 1", "ORA-01722: invalid number"},
      {"select count(*) from norda_ven.pedido where upper(codigo) || 'x' > 5", "ORA-01722: invalid number"},
  });
}

// ORDER BY: NULLs sort last ascending and first descending unless NULLS FIRST / LAST says
// otherwise, in the select's ORDER BY and in an analytic function's.
TEST(OracleQueries, NullsSortAsOracleSortsThem) {
  auto driver = make_sandbox(kOrders);
  auto c = driver->connect_as_owner();
  struct Order {
    const char* sql;
    const char* ids;
  };
  const Order cases[] = {
      {"select id from norda_ven.pedido order by valor", "4,1,3,2"},
      {"select id from norda_ven.pedido order by valor asc", "4,1,3,2"},
      {"select id from norda_ven.pedido order by valor desc", "2,3,1,4"},
      {"select id from norda_ven.pedido order by valor nulls first", "2,4,1,3"},
      {"select id from norda_ven.pedido order by valor desc nulls last", "3,1,4,2"},
      {"select id from norda_ven.pedido order by codigo desc, valor", "4,2,3,1"},
      {"select id, valor from norda_ven.pedido order by 2 desc", "2,3,1,4"},
      {"select id from norda_ven.pedido p order by p.data_pedido desc", "3,2,4,1"},
      // the top-N idiom: the latest row is the one without a date
      {"select id from (select id from norda_ven.pedido order by data_pedido desc) where rownum = 1", "3"},
      {"select id from (select id from norda_ven.pedido order by data_pedido) where rownum <= 2", "1,4"},
      {"select n from (select id, row_number() over (order by valor) n from norda_ven.pedido) where id = 2", "4"},
      {"select n from (select id, row_number() over (order by valor desc) n from norda_ven.pedido) where id = 2", "1"},
      {"select valor from norda_ven.pedido where id = 1 union all select null from dual order by 1", "5,NULL"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sql);
    EXPECT_EQ(ids(*c, k.sql), k.ids);
  }
}

// ROWNUM numbers the rows that pass the WHERE clause as they are read, before grouping,
// aggregation, DISTINCT and ORDER BY; a condition that the first row cannot meet gives no row.
TEST(OracleQueries, RownumNumbersRowsBeforeAggregationAndOrdering) {
  auto driver = make_sandbox(kOrders);
  auto c = driver->connect_as_owner();
  expect_counts(*c, {
      {"rownum <= 2", 2},
      {"rownum < 3", 2},
      {"rownum = 1", 1},
      {"valor is not null and rownum <= 2", 2},
      {"rownum <= 10", 4},
      {"rownum > 1", 0},
      {"rownum >= 2", 0},
      {"rownum = 2", 0},
      {"rownum > 0", 4},
      {"rownum >= 1", 4},
      {"1 < rownum", 0},
      {"2 >= rownum", 2},
  });
  EXPECT_EQ(scalar(*c, "select count(*) from norda_ven.pedido where rownum <= :n", {{"n", num(3)}}), num(3));
  EXPECT_EQ(scalar(*c, "select sum(id) from norda_ven.pedido where rownum <= 2"), num(3));
  EXPECT_EQ(scalar(*c, "select count(distinct id) from norda_ven.pedido where rownum < 2"), num(1));
  EXPECT_EQ(ids(*c, "select id from norda_ven.pedido where rownum > 1"), "");
  EXPECT_EQ(ids(*c, "select id from norda_ven.pedido where rownum <= 2 order by id desc"), "2,1");
  EXPECT_EQ(ids(*c, "select count(*) from norda_ven.pedido where rownum <= 3 group by sign(nvl(valor, 0)) order by 1"), "1,2");
  EXPECT_EQ(ids(*c, "select distinct 1 from norda_ven.pedido where rownum <= 3"), "1");
}

// A sequence's NEXTVAL gives one value per row however often the row names it.
TEST(OracleQueries, NextvalGivesOneValuePerRow) {
  auto driver = make_sandbox(kOrders);
  auto c = driver->connect_as_owner();
  auto row = rows_of(*c, "select norda_ven.sq_pedido.nextval a, norda_ven.sq_pedido.nextval b from dual").at(0);
  EXPECT_EQ(row[0], num(10));
  EXPECT_EQ(row[1], num(10));
  run(*c, "insert into norda_ven.pedido (id, codigo) values (norda_ven.sq_pedido.nextval, norda_ven.sq_pedido.nextval)");
  EXPECT_EQ(scalar(*c, "select codigo from norda_ven.pedido where id = 11"), text("11"));
  EXPECT_EQ(scalar(*c, "select norda_ven.sq_pedido.nextval - norda_ven.sq_pedido.currval from dual"), num(0));
  EXPECT_EQ(ids(*c, "select norda_ven.sq_pedido.nextval from norda_ven.pedido where id <= 2 order by 1"), "13,14");
}

// What Oracle refuses: a scalar subquery with several rows, select items that are neither
// grouped nor aggregated.
TEST(OracleQueries, RefusesWhatOracleRefuses) {
  auto driver = make_sandbox(kOrders);
  auto c = driver->connect_as_owner();
  expect_errors(*c, {
      {"select (select id from norda_ven.pedido) from dual", "ORA-01427: single-row subquery returns more than one row"},
      {"select count(*) from norda_ven.pedido where id = (select id from norda_ven.pedido where valor > 4)",
       "ORA-01427: single-row subquery returns more than one row"},
      {"select count(*) from norda_ven.pedido p where valor > (select q.valor from norda_ven.pedido q where q.id <> p.id)",
       "ORA-01427: single-row subquery returns more than one row"},
      {"select codigo, count(*) from norda_ven.pedido group by valor", "ORA-00979: not a GROUP BY expression"},
      {"select p.id + 1, max(valor) from norda_ven.pedido p group by codigo", "ORA-00979: not a GROUP BY expression"},
      {"select trunc(data_pedido, 'MM'), count(*) from norda_ven.pedido group by trunc(data_pedido)",
       "ORA-00979: not a GROUP BY expression"},
      {"select codigo, count(*) from norda_ven.pedido", "ORA-00937: not a single-group group function"},
  });
  expect_values(*c, {
      {"(select id from norda_ven.pedido where id = 1)", num(1)},
      {"(select id from norda_ven.pedido where id = 0)", null},
      {"(select max(q.id) from norda_ven.pedido q where q.id < 3)", num(2)},
  });
  // grouped or aggregated select items, constants, and expressions of them
  for (const char* sql : {
           "select upper(codigo), count(*) from norda_ven.pedido group by upper(codigo)",
           "select p.valor + 1, count(*) from norda_ven.pedido p group by valor",
           "select valor, nvl(sum(id), 0) * 2, 'x', :n from norda_ven.pedido group by valor",
           "select trunc(data_pedido), max(id) from norda_ven.pedido group by trunc(data_pedido)",
           "select decode(valor, null, 'n', 's') t, count(*) from norda_ven.pedido group by valor",
           "select case when valor > 4 then 1 else 0 end, count(*) from norda_ven.pedido group by valor",
           "select count(*), min(codigo) from norda_ven.pedido",
           "select id, count(*) over () from norda_ven.pedido",
           "select (select max(q.id) from norda_ven.pedido q where q.valor = p.valor) m from norda_ven.pedido p group by valor",
       }) {
    SCOPED_TRACE(sql);
    try {
      rows_of(*c, sql, {{"n", num(1)}});
    } catch (const db::DatabaseError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
}  // namespace varonte::sandbox::testing
