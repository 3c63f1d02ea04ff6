// Database errors come back with Oracle's texts and codes, which the services pass on or
// translate through the ERP's error package.
#include <gtest/gtest.h>

#include "erp_fixture.h"

namespace varonte::sandbox::testing {
namespace {

// Each statement must fail with a DatabaseError whose text matches Oracle's exactly and whose code
// is the number after ORA-; for example, ORA-00942 gives 942.
TEST(OracleErrors, TextsAndCodes) {
  auto driver = make_small_erp();
  // Adds a table whose BEFORE DELETE trigger aborts with a message that already carries its ORA-
  // prefix. It also adds a row with a release date, so deleting that row fires the trigger. The
  // '/' line ends the trigger's body in the script.
  driver->run_script(R"sql(
CREATE TABLE norda_pec.lote_abate (id_lote_abate NUMBER(38) PRIMARY KEY, data_liberacao_fat DATE);
CREATE OR REPLACE TRIGGER norda_pec.trg_lote_abate BEFORE DELETE ON norda_pec.lote_abate FOR EACH ROW
WHEN (OLD.data_liberacao_fat IS NOT NULL)
BEGIN
  SELECT RAISE(ABORT, 'ORA-20500: Lote liberado para faturamento!');
END;
/
INSERT INTO norda_pec.lote_abate VALUES (1, SYSDATE);
)sql");
  // Opened after the script, so the errors are the ones a service session with the role enabled
  // sees.
  auto c = service_connection(*driver);
  struct Case {
    const char* sql;
    const char* text;
    int code;
  };
  // Some cases rest on Oracle's rules. An empty string is null, so '' into codigo_cliente gives
  // 1400, as an omitted column does. Reading currval before any nextval in the session gives 8002.
  // Deleting client 1 gives 2292 because order 100 refers to it. Several statements in one text
  // give 911.
  const Case cases[] = {
      {"select * from norda_fin.nao_existe", "ORA-00942: table or view does not exist", 942},
      {"select * from nao_existe", "ORA-00942: table or view does not exist", 942},
      {"select c.nao_existe from norda_fin.cliente c", "ORA-00904: \"C\".\"NAO_EXISTE\": invalid identifier", 904},
      {"select norda.pkg_nada.funcao(1) from dual", "ORA-00904: \"NORDA\".\"PKG_NADA\".\"FUNCAO\": invalid identifier", 904},
      {"SELECT NORDA_MAT.SQ_INEXISTENTE.NEXTVAL SEQUENCIAL FROM DUAL", "ORA-02289: sequence does not exist", 2289},
      {"select norda.sq_notificacao.currval from dual",
       "ORA-08002: sequence SQ_NOTIFICACAO.CURRVAL is not yet defined in this session", 8002},
      {"insert into norda_fin.cliente (codigo_cliente, cgc) values (9, '11222333000181')",
       "ORA-00001: unique constraint (NORDA_FIN.UK_CLIENTE_CGC) violated", 1},
      {"insert into norda_fis.empresa (codigo_empresa) values (1)",
       "ORA-00001: unique constraint (NORDA_FIS.PK_EMPRESA) violated", 1},
      {"update norda_fin.cliente set situacao = 'X' where codigo_cliente = 1",
       "ORA-02290: check constraint (NORDA_FIN.CK_CLIENTE_SITUACAO) violated", 2290},
      {"insert into norda_ven.pedido (sequencial_pedido) values (5)",
       "ORA-01400: cannot insert NULL into (\"NORDA_VEN\".\"PEDIDO\".\"CODIGO_CLIENTE\")", 1400},
      {"insert into norda_ven.pedido (sequencial_pedido, codigo_cliente) values (5, '')",
       "ORA-01400: cannot insert NULL into (\"NORDA_VEN\".\"PEDIDO\".\"CODIGO_CLIENTE\")", 1400},
      {"update norda_ven.pedido set codigo_cliente = null",
       "ORA-01407: cannot update (\"NORDA_VEN\".\"PEDIDO\".\"CODIGO_CLIENTE\") to NULL", 1407},
      {"insert into norda_ven.pedido (sequencial_pedido, codigo_cliente) values (5, 99)",
       "ORA-02291: integrity constraint (NORDA_VEN.FK_PEDIDO_CLIENTE) violated - parent key not found", 2291},
      {"delete from norda_fin.cliente where codigo_cliente = 1",
       "ORA-02292: integrity constraint (NORDA_VEN.FK_PEDIDO_CLIENTE) violated - child record found", 2292},
      {"delete norda_pec.lote_abate where id_lote_abate = 1", "ORA-20500: Lote liberado para faturamento!", 20500},
      {"select * from norda_fin.cliente where cgc = :cgc", "ORA-01008: not all variables bound", 1008},
      {"select 'aberta from dual", "ORA-01756: quoted string not properly terminated", 1756},
      {"explain plan for select 1 from dual", "ORA-00900: invalid SQL statement", 900},
      {"SELECT NORDA.SQ_NOTIFICACAO; DELETE FROM NORDA_FIN.CLIENTE; SELECT 1.NEXTVAL SEQUENCIA FROM DUAL",
       "ORA-00911: invalid character", 911},
      {"select *", "ORA-00923: FROM keyword not found where expected", 923},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sql);
    try {
      // run must throw; reaching the next line means the statement succeeded.
      run(*c, k.sql);
      ADD_FAILURE() << "no error";
    } catch (const db::DatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), k.text);
      EXPECT_EQ(e.code(), k.code);
    }
  }
}

TEST(OracleErrors, FailedStatementUndoesOnlyItselfInsideTheTransaction) {
  auto driver = make_small_erp();
  auto c = service_connection(*driver);
  c->begin();
  run(*c, "insert into norda_fin.cliente (codigo_cliente, cgc) values (10, '1')");
  // Inserts two rows and then fails on the third: none of the three stays.
  EXPECT_EQ(error_of(*c, "insert into norda_fin.cliente (codigo_cliente, cgc) "
                         "select codigo_cliente + 20, decode(codigo_cliente, 3, '11222333000181', 'x' || codigo_cliente)"
                         " from norda_fin.cliente where codigo_cliente <= 3"),
            "ORA-00001: unique constraint (NORDA_FIN.UK_CLIENTE_CGC) violated");
  // Clients 1 to 3 map to 21 ('x1'), 22 ('x2') and 23, and 23 reuses client 1's cgc and fails. The
  // count stays at the three demo clients plus 10, so rows 21 and 22 were undone while row 10 was
  // kept.
  EXPECT_EQ(scalar(*c, "select count(*) from norda_fin.cliente"), num(4));
  // The transaction is still open and still usable after the failed statement.
  run(*c, "insert into norda_fin.cliente (codigo_cliente, cgc) values (11, '2')");
  c->commit();
  // The result is exactly 10 and 11; if rows 21 to 23 had survived, the count would be larger.
  EXPECT_EQ(scalar(*c, "select count(*) from norda_fin.cliente where codigo_cliente >= 10"), num(2));

  c->begin();
  run(*c, "insert into norda_fin.cliente (codigo_cliente) values (12)");
  // The duplicate key must give some error; error_of returns "(no error)" when the statement
  // succeeds.
  EXPECT_NE(error_of(*c, "insert into norda_fin.cliente (codigo_cliente) values (12)"), "(no error)");
  c->rollback();
  // The rollback removes the first insert of 12 as well, so the earlier failure did not commit it.
  EXPECT_EQ(scalar(*c, "select count(*) from norda_fin.cliente where codigo_cliente = 12"), num(0));
}

}  // namespace
}  // namespace varonte::sandbox::testing
