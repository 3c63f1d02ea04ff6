// The bridge on the forms of Oracle SQL the services send: each statement runs on a small ERP
// and its rows are checked.
#include <gtest/gtest.h>

#include "erp_fixture.h"

namespace varonte::sandbox::testing {
namespace {

// One statement: a description shown through SCOPED_TRACE, the SQL, its binds by name, and the
// rows expected in order.
struct QueryCase {
  const char* what;
  const char* sql;
  Binds binds;
  std::vector<Row> expected;
};

class Bridge : public ::testing::Test {
 protected:
  // A fresh small ERP for every test keeps the inserts and deletes of WritesOfTheServices out of
  // the other tests.
  void SetUp() override {
    driver_ = make_small_erp();
    c_ = service_connection(*driver_);
  }
  std::unique_ptr<SandboxDriver> driver_;
  std::unique_ptr<db::Connection> c_;
};

TEST_F(Bridge, QueriesOfTheServices) {
  // Binds are matched regardless of case (CGC for :cgc, tipo for :TIPO). In the union case :tipo
  // is 'DAC', so only the first branch yields a row. decode(:id, 0, ...) with id 0 compares each
  // key with itself and so counts both orders.
  const QueryCase cases[] = {
      {"company list: FM00 format, || and a comma join",
       "select e.codigo_empresa,e.razao_social, to_char(e.codigo_empresa,'FM00')|| ' - ' || e.nome_fantasia nome_fantasia\n"
       "  from norda.empresas_permitidas t , norda_fis.empresa e\n where e.codigo_empresa = t.codigo_empresa\n"
       " order by 1",
       {},
       {{num(1), text("Frigorifico Modelo Ltda"), text("01 - Modelo")}, {num(12), text("Filial Doze"), text("12 - Doze")}}},
      {"(+) join keeps clients without orders",
       "select c.codigo_cliente, p.sequencial_pedido from norda_fin.cliente c, norda_ven.pedido p"
       " where p.codigo_cliente(+) = c.codigo_cliente order by c.codigo_cliente",
       {},
       {{num(1), num(100)}, {num(2), num(101)}, {num(3), null}}},
      {"(+) chain through an optional table, marker written with blanks, condition on the optional side",
       "select c.codigo_cliente, i.quantidade from norda_ven.item_pedido i, norda_ven.pedido p, norda_fin.cliente c"
       " where p.codigo_cliente ( + ) = c.codigo_cliente and i.sequencial_pedido(+) = p.sequencial_pedido"
       " and i.quantidade(+) > 2 order by 1",
       {},
       {{num(1), db::Value(2.5)}, {num(2), null}, {num(3), null}}},
      {"rownum = 1 takes one row", "select codigo_cliente from norda_fin.cliente where situacao = 'A' and rownum = 1",
       {}, {{num(1)}}},
      {"rownum <= :n", "select codigo_cliente from norda_fin.cliente where rownum <= :n order by 1", {{"n", num(2)}},
       {{num(1)}, {num(2)}}},
      {"union all with a bind used twice and compared with a literal",
       "select codigo_cliente from norda_fin.cliente where cgc = :cgc and :tipo = 'DAC' union all "
       "select sequencial_pedido codigo_cliente from norda_ven.pedido where codigo_cliente = 1 and :TIPO = 'DAF'",
       {{"CGC", text("44555666000172")}, {"tipo", text("DAC")}},
       {{num(2)}}},
      {"minus", "select codigo_cliente from norda_fin.cliente minus select codigo_cliente from norda_ven.pedido", {},
       {{num(3)}}},
      {"scalar and IN subqueries",
       "select c.razao_social, (select count(1) from norda_ven.pedido p where p.codigo_cliente = c.codigo_cliente) qtde"
       " from norda_fin.cliente c where c.codigo_cliente in (select codigo_cliente from norda_ven.pedido) order by 1",
       {},
       {{text("Acougue Central"), num(1)}, {text("Mercado Sul"), num(1)}}},
      {"bare table names are public synonyms", "select count(*) from cliente where cgc is not null", {}, {{num(3)}}},
      {"where 0 = 3 gives no rows", "select * from norda_fin.cliente where 0 = 3", {}, {}},
      {"decode and nvl with binds",
       "select count(*) from norda_ven.pedido p where p.sequencial_pedido = decode(:id, 0, p.sequencial_pedido, :id)",
       {{"id", num(0)}},
       {{num(2)}}},
      {"package function inside SQL, with and without schema",
       "select norda_pcp.pkg_teste.dobro(codigo_empresa) d, so_numero(' 12.3-4') n, norda.pkg_teste.usuario_atual u"
       " from norda_fis.empresa where codigo_empresa = 12",
       {},
       {{num(24), text("1234"), text("INTEGRA")}}},
      {"a float bind matches an integer key",
       "select razao_social from norda_fin.cliente where codigo_cliente = :codigo", {{"CODIGO", db::Value(2.0)}},
       {{text("Mercado Sul")}}},
      {"case and nested functions",
       "select case when valor > 100 then 'alto' else 'baixo' end faixa, To_char(nvl(usuario, ' ')) u"
       " from norda_ven.pedido order by sequencial_pedido",
       {},
       {{text("alto"), text("SYSTEM")}, {text("baixo"), text("SYSTEM")}}},
  };
  // A DatabaseError is turned into a failure of the traced case, so a statement the bridge rejects
  // does not stop the remaining cases from running.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      EXPECT_EQ(rows_of(*c_, c.sql, c.binds), c.expected);
    } catch (const db::DatabaseError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Unquoted names are reported in upper case and the quoted alias "Total" keeps its case. Table
// columns carry their size, precision and scale, while computed expressions such as to_char report
// 0. Only the primary key column is marked as a key.
TEST_F(Bridge, ColumnsAreNamedAndTypedAsOracleReportsThem) {
  auto s = c_->prepare(
      "select p.sequencial_pedido, p.valor, p.data_emissao, c.razao_social nome, c.situacao, trunc(sysdate) hoje,"
      " to_char(p.valor) texto, count(1) over () \"Total\", n.anexo, n.mensagem"
      " from norda_ven.pedido p, norda_fin.cliente c, norda.notificacao n"
      " where c.codigo_cliente = p.codigo_cliente and n.id_notificacao(+) = p.sequencial_pedido");
  s->execute();
  const auto& cols = s->columns();
  ASSERT_EQ(cols.size(), 10u);
  struct Expected {
    const char* name;
    db::ColumnType type;
    int size, precision, scale;
  };
  const Expected expected[] = {{"SEQUENCIAL_PEDIDO", db::ColumnType::Decimal, 0, 38, 0},
                               {"VALOR", db::ColumnType::Decimal, 0, 15, 2},
                               {"DATA_EMISSAO", db::ColumnType::DateTime, 0, 0, 0},
                               {"NOME", db::ColumnType::String, 60, 0, 0},
                               {"SITUACAO", db::ColumnType::String, 1, 0, 0},
                               {"HOJE", db::ColumnType::DateTime, 0, 0, 0},
                               {"TEXTO", db::ColumnType::String, 0, 0, 0},
                               {"Total", db::ColumnType::Decimal, 0, 0, 0},
                               {"ANEXO", db::ColumnType::Blob, 0, 0, 0},
                               {"MENSAGEM", db::ColumnType::Memo, 0, 0, 0}};
  for (std::size_t i = 0; i < cols.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(cols[i].name, expected[i].name);
    EXPECT_EQ(cols[i].type, expected[i].type);
    EXPECT_EQ(cols[i].size, expected[i].size);
    EXPECT_EQ(cols[i].precision, expected[i].precision);
    EXPECT_EQ(cols[i].scale, expected[i].scale);
  }
  EXPECT_TRUE(cols[0].key);
  EXPECT_FALSE(cols[1].key);
  ASSERT_TRUE(s->next());
  EXPECT_EQ(s->value(2), db::Value(db::DateTime{2024, 5, 31, 10, 30, 0, 0}));
  EXPECT_EQ(s->value(1), db::Value(150.5));
  EXPECT_EQ(s->value(6), text("150.5"));
  auto today = std::get<db::DateTime>(s->value(5));
  // None of the three fields can be negative, so a zero sum means trunc(sysdate) left no time of
  // day.
  EXPECT_EQ(today.hour + today.minute + today.second, 0);
}

// currval returns the value that nextval just drew on the same connection. After the insert, the
// 999 ms come back as 0, so dates are kept to whole seconds. The Decimal 10.25 reads back as the
// double 10.25, and the empty text reads back as null, as Oracle treats it.
TEST_F(Bridge, WritesOfTheServices) {
  // A new key from a sequence, as every service draws it.
  auto id = scalar(*c_, "SELECT NORDA_VEN.SQ_PEDIDO.NEXTVAL SEQUENCIAL FROM DUAL");
  EXPECT_EQ(id, num(102));
  EXPECT_EQ(scalar(*c_, "select norda_ven.sq_pedido.currval from dual"), num(102));
  EXPECT_EQ(run(*c_, "insert into norda_ven.pedido (sequencial_pedido, codigo_cliente, data_emissao, valor, usuario)"
                     " values (:id, :cliente, :data, :valor, :usuario)",
                {{"id", id}, {"cliente", num(3)}, {"data", db::DateTime{2024, 12, 24, 23, 59, 58, 999}},
                 {"valor", db::Value(db::Decimal::parse("10.25"))}, {"usuario", text("")}}),
            1);
  EXPECT_EQ(rows_of(*c_, "select data_emissao, valor, usuario from norda_ven.pedido where sequencial_pedido = 102"),
            (std::vector<Row>{{db::DateTime{2024, 12, 24, 23, 59, 58, 0}, db::Value(10.25), null}}));
  EXPECT_EQ(scalar(*c_, "select count(*) from norda_ven.pedido where usuario is null"), num(1));

  // UPDATE with an alias used in SET and WHERE, DELETE without FROM.
  EXPECT_EQ(run(*c_, "UPDATE NORDA_VEN.PEDIDO L SET L.VALOR = L.VALOR * 2, L.DATA_EMISSAO = TRUNC(SYSDATE),"
                     " L.USUARIO = TRIM(USER) WHERE L.SEQUENCIAL_PEDIDO = :ID",
                {{"ID", num(102)}}),
            1);
  // VALOR is doubled from 10.25 to 20.5 and USER trimmed is INTEGRA, which gives "INTEGRA:20.5".
  EXPECT_EQ(scalar(*c_, "select usuario || ':' || valor from norda_ven.pedido where sequencial_pedido = 102"),
            text("INTEGRA:20.5"));
  // This is a DELETE with an alias and without FROM; order 100 has two items, so the count is 2.
  EXPECT_EQ(run(*c_, "DELETE NORDA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :P", {{"P", num(100)}}), 2);
  EXPECT_EQ(run(*c_, "delete from norda_ven.pedido where sequencial_pedido = 102"), 1);
  // Values filled by the database.
  run(*c_, "insert into norda_ven.pedido (sequencial_pedido, codigo_cliente) values (7, 1)");
  auto filled = rows_of(*c_, "select usuario, data_emissao from norda_ven.pedido where sequencial_pedido = 7");
  EXPECT_EQ(filled[0][0], text("INTEGRA"));
  EXPECT_TRUE(std::holds_alternative<db::DateTime>(filled[0][1]));
}

// The blob includes the bytes 0 and 255 and the memo is 5000 characters long; both must come back
// unchanged. The id is 1 because the fresh ERP's sq_notificacao draws its first value here.
TEST_F(Bridge, LargeObjectsAndTextsRoundTrip) {
  db::Blob bytes{0, 1, 2, 255};
  std::string memo(5000, 'x');
  run(*c_, "insert into norda.notificacao (id_notificacao, anexo, mensagem) values (norda.sq_notificacao.nextval, :a, :m)",
      {{"a", bytes}, {"m", memo}});
  EXPECT_EQ(rows_of(*c_, "select anexo, mensagem, id_notificacao from norda.notificacao"),
            (std::vector<Row>{{bytes, memo, num(1)}}));
}

}  // namespace
}  // namespace varonte::sandbox::testing
