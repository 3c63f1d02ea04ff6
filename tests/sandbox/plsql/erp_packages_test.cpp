// The ERP package functions as SQL calls them, against the ERP's definition.
#include <gtest/gtest.h>

#include "shared_sandbox.h"

namespace varonte::sandbox::testing {
namespace {

// One call of an ERP function. The name becomes the test name, and query runs with argument bound
// as :m. Expected is the whole result as rows_text writes it, with rows split by ';' and columns
// by ',', as in "1,S;2,A".
struct FunctionCase {
  const char* name;
  const char* query;
  db::Value argument;  // bound as :m
  const char* expected;
};

// Lets gtest show a failing case by its name rather than by the bytes of the struct.
void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.name; }

class ErpFunctions : public ErpTest, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(ErpFunctions, Answer) {
  // These are the rows every case reads: two translations keyed by code alone, account 2 under
  // account 1, and periods for plan tables 10 and 20. Table 20 has a closed 'S' period and a later
  // 'F' one, and the case expects "20,Finalizada,F", so the later period decides. Table 30 has no
  // period and gets "Não Iniciada" with '-'. The translation for UK_PEDIDO_NUMERO_PEDIDO is not
  // inserted here, so the first two cases rely on what ErpTest loads.
  insert_rows({"INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem) VALUES ('ORA-00001', NULL, 'Duplicado')",
        "INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem) VALUES ('ORA-20777', NULL, 'Traduzido')",
        "INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil) VALUES (1)",
        "INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_conta_superior) VALUES (2, 1)",
        "INSERT INTO norda_pcp.historico_horas_tabela_pcp (id_historico_horas, id_tabela_pcp, data_inicio, situacao) "
        "VALUES (1, 10, SYSDATE - 1, 'A')",
        "INSERT INTO norda_pcp.historico_horas_tabela_pcp (id_historico_horas, id_tabela_pcp, data_inicio, data_fim, "
        "situacao) VALUES (2, 20, SYSDATE - 2, SYSDATE - 1, 'S')",
        "INSERT INTO norda_pcp.historico_horas_tabela_pcp (id_historico_horas, id_tabela_pcp, data_inicio, data_fim, "
        "situacao) VALUES (3, 20, SYSDATE - 1, SYSDATE, 'F')"});
  const FunctionCase& c = GetParam();
  // Queries that take no argument still get :m, bound as null, and test NVL(:m, 0) = 0, which
  // holds for null; so every query has exactly one bind of that name.
  EXPECT_EQ(rows_text(c.query, {{"m", c.argument}}), c.expected);
}

// NVL turns a null answer into the text (nulo), so null can be compared like any other result.
const char* const kTranslate = "SELECT NVL(norda.pkg_erro.mensagem_erro(:m), '(nulo)') FROM DUAL";
const char* const kInnermost = "SELECT NVL(norda.pkg_erro.mensagem_pkg(:m), '(nulo)') FROM DUAL";
// A stack with an outer user error 20010 and an inner 20001, with a \r\n before its last line.
// mensagem_pkg is expected to return the inner "ORA-20001: interno" line without the \r.
// mensagem_erro of that line then drops the code, leaving "interno".
const char* const kStack =
    "ORA-06550: line 1, column 7:\nORA-20010: externo\nORA-06512: at \"NORDA_VEN.PKG_PEDIDO\", line 3\n"
    "ORA-20001: interno\r\nORA-06512: at line 1";

// The case names become test names, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Erp, ErpFunctions,
    ::testing::Values(
        FunctionCase{"translated_by_code_and_constraint", kTranslate,
                     text("ORA-00001: unique constraint (NORDA_VEN.UK_PEDIDO_NUMERO_PEDIDO) violated"),
                     "Já existe um pedido com este número."},
        FunctionCase{"translated_inside_a_client_message", kTranslate,
                     text("[OCI client] ORA-00001: unique constraint (\"NORDA_VEN\".\"UK_PEDIDO_NUMERO_PEDIDO\") "
                          "violated"),
                     "Já existe um pedido com este número."},
        FunctionCase{"translated_by_code_alone", kTranslate,
                     text("ORA-00001: unique constraint (NORDA_VEN.UK_OUTRA) violated"), "Duplicado"},
        FunctionCase{"user_error_translated_by_its_code", kTranslate, text("ORA-20777: original"), "Traduzido"},
        FunctionCase{"user_error_without_translation_loses_its_code", kTranslate,
                     text("ORA-20002: Pedido 11 já faturado!\nORA-06512: at line 2"), "Pedido 11 já faturado!"},
        FunctionCase{"unknown_error_passes_through", kTranslate, text("ORA-00942: table or view does not exist"),
                     "ORA-00942: table or view does not exist"},
        FunctionCase{"text_without_code_passes_through", kTranslate, text("Falha qualquer"), "Falha qualquer"},
        FunctionCase{"null_gives_null", kTranslate, null, "(nulo)"},
        FunctionCase{"innermost_user_error_of_a_stack", kInnermost, text(kStack), "ORA-20001: interno"},
        FunctionCase{"stack_without_user_error", kInnermost, text("ORA-00942: table or view does not exist"), "(nulo)"},
        FunctionCase{"fiscal_service_translation_of_a_stack",
                     "SELECT norda.pkg_erro.mensagem_erro(norda.pkg_erro.mensagem_pkg(:m)) FROM DUAL", text(kStack),
                     "interno"},
        FunctionCase{"digits_of_a_cnpj", "SELECT replace(norda.so_numero(:m),',','') FROM DUAL",
                     text("12.345.678/0001-90"), "12345678000190"},
        FunctionCase{"no_digits_is_null", "SELECT NVL(norda.so_numero(:m), '(nulo)') FROM DUAL", text("abc"), "(nulo)"},
        FunctionCase{"account_with_children_is_synthetic",
                     "SELECT codigo_conta_contabil, CASE WHEN norda_fis.pkg_conta_contabil.possui_filhos("
                     "codigo_conta_contabil) = 1 THEN 'S' ELSE 'A' END FROM norda_fis.conta_contabil "
                     "WHERE NVL(:m, 0) = 0 ORDER BY 1",
                     null, "1,S;2,A"},
        FunctionCase{"plan_status_and_latest_period",
                     "SELECT t.id, NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(t.id), "
                     "NVL(NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(t.id), '-'), "
                     "nvl(norda_pcp.pkg_linha_producao.visualizaOpTurno(t.id, 1, 'I'), 0) "
                     "FROM (SELECT 10 id FROM DUAL UNION ALL SELECT 20 FROM DUAL UNION ALL SELECT 30 FROM DUAL) t "
                     "WHERE NVL(:m, 0) = 0 ORDER BY 1",
                     null, "10,Iniciada,A,1;20,Finalizada,F,1;30,Não Iniciada,-,1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Procedures called on a record that is missing or already processed must fail with an ORA-20001
// or ORA-20002 message naming that record.
class ErpProcedureRefusals : public ErpTest {};

TEST_F(ErpProcedureRefusals, NameTheRecordRefused) {
  EXPECT_EQ(error_of(db(), "BEGIN norda_ven.pkg_pedido.cancelar(99, SYSDATE, 1); END;"),
            "ORA-20001: Pedido 99 não encontrado!");
  // The first processar_retorno of cupom 30 must succeed, so that the second call with the same id
  // is refused as already processed.
  insert_rows({"INSERT INTO norda_pdv.cupom (id_cupom, numero_cupom) VALUES (30, 1)"});
  run(db(), "begin norda_pdv.pkg_cupom.processar_retorno(:p_id_cupom); end;", {{"p_id_cupom", num(30)}});
  EXPECT_EQ(error_of(db(), "begin norda_pdv.pkg_cupom.processar_retorno(:p_id_cupom); end;", {{"p_id_cupom", num(30)}}),
            "ORA-20002: Cupom 30 já processado!");
  EXPECT_EQ(error_of(db(), "begin norda_fis.pkg_tributacao_saida.gera_tributacao_nota_avulsa(5); end;"),
            "ORA-20001: Nota de saída 5 não encontrada!");
}

}  // namespace
}  // namespace varonte::sandbox::testing
