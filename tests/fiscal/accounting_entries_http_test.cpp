// Journal entries over real HTTP: an entry with its lines accepted and cancelled (with the lines'
// budget rows and the late-posting record), the validations through a table of cases leaving no
// row behind, and the three reference lists with their exact JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contabil_test_server.h"

namespace varonte::fiscal::testing {
namespace {

// Each call below goes to this resource. DELETE appends the entry id to it.
const std::string kPath = "/api/rest/TContabilAPI/LancamentoContabil";
// The two tables whose row counts must stay unchanged when a PUT is refused.
const std::vector<std::string> kLedgerTables = {"norda_fis.lancamento_contabil", "norda_fis.item_lancamento_contabil"};

// A balanced entry: the supplier's account debited (analytic: the supplier by CNPJ), the bank
// credited (analytic: the account number).
std::string entry(const std::string& lines = "") {
  // With an empty argument the two default lines are used. Any other text replaces the whole line
  // list as given, so callers write the line objects themselves, separated by commas.
  return R"({"codigo_empresa":1,"codigo_historico":1,"data":"2025-03-05 00:00:00","documento":"PG-77",)"
         R"("complemento":"PAGAMENTO NF 7001","valor":150,"itens":[)" +
         (lines.empty() ? R"({"conta_contabil":201,"tipo":"D","valor":150,"origem_analitica":"DAF",)"
                          R"("codigo_analitico":"52819374000137"},)"
                          R"({"conta_contabil":102,"tipo":"C","valor":150,"origem_analitica":"DAB","codigo_analitico":"12345"})"
                        : lines) +
         "]}";
}

// Gives this file's tests their own name over ContabilApiTest.
class LancamentoContabilTest : public ContabilApiTest {};

TEST_F(LancamentoContabilTest, EntryIsAcceptedWithItsLinesAndCancelled) {
  // The id in the reply keys the later SQL checks and the DELETE path.
  HttpResult result = call("PUT", kPath, entry());
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  const std::string id = id_of(result);
  // Header fields absent from the body are filled by the API: origin 99, operation 'N' and user
  // VARONTE_API. Numbers read back as doubles, hence the '.0'.
  EXPECT_EQ(rows("select id_historico, codigo_empresa, documento, origem, operacao, usuario_alteracao, valor from "
                 "norda_fis.lancamento_contabil where id_lancamento_contabil = " + id),
            R"([{"id_historico":1.0,"codigo_empresa":1.0,"documento":"PG-77","origem":99.0,"operacao":"N",)"
            R"("usuario_alteracao":"VARONTE_API","valor":150.0}])");
  // Accounts are sent by reduced code but stored as other ids (201 as 7, 102 as 4). The supplier's
  // CNPJ is stored as the supplier's code 3, while the bank account number 12345 stays as sent.
  EXPECT_EQ(rows("select codigo_conta_contabil, tipo, valor, origem_analitica, codigo_analitico from "
                 "norda_fis.item_lancamento_contabil where id_lancamento_contabil = " + id + " order by id_item_lancamento"),
            R"([{"codigo_conta_contabil":7.0,"tipo":"D","valor":150.0,"origem_analitica":"DAF","codigo_analitico":3.0},)"
            R"({"codigo_conta_contabil":4.0,"tipo":"C","valor":150.0,"origem_analitica":"DAB","codigo_analitico":12345.0}])");

  // Reads the lowest line id of the entry and writes it as JSON text, so it can be spliced into
  // the SQL below.
  const std::string first_line = json::write(*json::parse(rows(
      "select min(id_item_lancamento) n from norda_fis.item_lancamento_contabil where id_lancamento_contabil = " + id))
      .items()[0].find("n"));
  // Adds two budget rows on the first line and a late-posting row on the entry. The DELETE must
  // remove all of them with the entry.
  sandbox().run("INSERT INTO norda_ger.conta_corrente_orcamento (id_conta_corrente_orcamento, id_item_lancamento, valor) "
                "VALUES (201, " + first_line + ", 150); INSERT INTO norda_ger.conta_corrente_orcamento "
                "(id_conta_corrente_orcamento, id_item_lancamento, valor) VALUES (202, " + first_line + ", 1); "
                "INSERT INTO norda_fis.lancamento_extemporaneo (id_lancamento_extemporaneo, id_apuracao_contabil, "
                "id_lancamento_contabil) VALUES (201, 1, " + id + ");");
  // A second DELETE of the same id finds nothing and reports the id in its message.
  EXPECT_EQ(message_of(call("DELETE", kPath + "/" + id)), "Registro Excluido");
  EXPECT_EQ(count("norda_fis.lancamento_contabil", "id_lancamento_contabil = " + id), 0);
  EXPECT_EQ(count("norda_fis.item_lancamento_contabil", "id_lancamento_contabil = " + id), 0);
  EXPECT_EQ(count("norda_ger.conta_corrente_orcamento", "id_conta_corrente_orcamento in (201, 202)"), 0);
  EXPECT_EQ(count("norda_fis.lancamento_extemporaneo", "id_lancamento_contabil = " + id), 0);
  EXPECT_EQ(message_of(call("DELETE", kPath + "/" + id)), "Registro não encontrado para o ID_INTEGRACAO = " + id);

  // Only entries of origin 99 are removed here.
  result = call("PUT", kPath, R"({"codigo_empresa":1,"origem":5,"documento":"OUTRA"})");
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  EXPECT_EQ(message_of(call("DELETE", kPath + "/" + id_of(result))),
            "Registro não encontrado para o ID_INTEGRACAO = " + id_of(result));
}

TEST_F(LancamentoContabilTest, ValidationsRefuseAndWriteNothing) {
  struct Case {
    std::string body;
    std::string message;
  };
  // A one-unit debit on account 302, left open so each case adds its own fields and the closing
  // brace.
  const std::string line = R"({"conta_contabil":302,"tipo":"D","valor":1)";
  // Each row pairs a refused body with its exact message. The analytic origin must be one of the
  // known codes and carry a code, and the code must match a record of that kind. Accounts are
  // checked per company, so 302 fails for company 2. Account 11 is synthetic, and 301 needs a cost
  // object. A text account goes through the float parser, but a text value is refused outright. An
  // object in place of the line array gives a cast error.
  const Case cases[] = {
      {entry(line + R"(,"origem_analitica":"DAX","codigo_analitico":"1"})"), "Código analítico DAX, não é um código válido"},
      {entry(line + R"(,"origem_analitica":"DAC"})"),
       "Não informado o código analítico para o lançamento contábil de Origem "},
      {entry(line + R"(,"origem_analitica":"DAC","codigo_analitico":"52819374000137"})"),
       "Não existe cliente cadastrado com o CNPJ: 52819374000137 contido no codigo analitico"},
      {entry(line + R"(,"origem_analitica":"DAF","codigo_analitico":"73148526000197"})"),
       "Não existe cliente cadastrado com o CNPJ: 73148526000197 contido no codigo analitico"},
      {entry(line + R"(,"origem_analitica":"DAB","codigo_analitico":"55555"})"),
       "Conta Corrente não localizada com o número 55555 vindo no código analítico!"},
      {entry(R"({"conta_contabil":999,"valor":1})"), "Contas Contábil 999, não é uma conta válida"},
      {entry(R"({"conta_contabil":"abc","valor":1})"), "'abc' is not a valid floating point value"},
      {entry(R"({"conta_contabil":11,"valor":1})"), "Conta Contábil 11, não é uma conta analítica"},
      {entry(R"({"conta_contabil":301,"valor":1})"), "Conta Contábil 301, requer objeto de custo e o mesmo não foi informado"},
      {entry(line + R"(,"complemento":")" + std::string(101, 'x') + R"("})"),
       "O Campo \"complemento\" não pode ser maior que 100 caracteres."},
      {R"({"codigo_empresa":1,"codigo_historico":9})", "Codigo_Historico \"9\" não existe no Varonte!"},
      {R"({"itens":[{"conta_contabil":302,"valor":1}]})", "É Necessário Informar a codigo_empresa !"},
      {R"({"codigo_empresa":2,"itens":[{"conta_contabil":302,"valor":1}]})", "Contas Contábil 302, não é uma conta válida"},
      {R"({"codigo_empresa":1,"itens":[{"conta_contabil":302,"valor":"1"}]})", "Valor [1] inválido para o campo [valor]"},
      {R"({"codigo_empresa":1,"itens":{}})", "Invalid class typecast"},
  };
  // The counts cover all cases together, so any refused PUT that left a header or partial lines
  // changes the total.
  const std::string before = counts(kLedgerTables);
  for (const Case& c : cases) EXPECT_EQ(message_of(call("PUT", kPath, c.body)), c.message) << c.body;
  EXPECT_EQ(counts(kLedgerTables), before);

  // The edges that pass: 100 characters, an account that needs a cost object with one, a DAC customer.
  HttpResult result = call("PUT", kPath,
                           entry(line + R"(,"complemento":")" + std::string(100, 'x') +
                                 R"("},{"conta_contabil":301,"valor":1,"codigo_objeto_custo":"2"},)"
                                 R"({"conta_contabil":103,"valor":2,"origem_analitica":"DAC","codigo_analitico":"73148526000197"})"));
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  // Lines without an analytic origin store '.' with a null code. The cost object text '2' is
  // stored as the number 2, and the customer CNPJ becomes its code 1.
  EXPECT_EQ(rows("select codigo_conta_contabil, codigo_objeto_custo, origem_analitica, codigo_analitico from "
                 "norda_fis.item_lancamento_contabil where id_lancamento_contabil = " + id_of(result) +
                 " order by id_item_lancamento"),
            R"([{"codigo_conta_contabil":10.0,"codigo_objeto_custo":null,"origem_analitica":".","codigo_analitico":null},)"
            R"({"codigo_conta_contabil":9.0,"codigo_objeto_custo":2.0,"origem_analitica":".","codigo_analitico":null},)"
            R"({"codigo_conta_contabil":5.0,"codigo_objeto_custo":null,"origem_analitica":"DAC","codigo_analitico":1.0}])");
}

TEST_F(LancamentoContabilTest, ReferenceListsAnswerTheirRowsExactly) {
  // Each reference list returns its rows as a bare JSON array. Numbers are doubles, and dates are
  // written with '\/' for each slash.
  HttpResult history = call("GET", "/api/rest/TContabilAPI/HistoricoContabil");
  EXPECT_EQ(history.body,
            R"([{"codigo_historico":1.0,"descricao":"PAGAMENTO A FORNECEDOR","data_alteracao":"2025\/01\/02 00:00:00"},{"codi)"
            R"(go_historico":2.0,"descricao":"RECEBIMENTO DE CLIENTE","data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_hist)"
            R"(orico":3.0,"descricao":"FOLHA DE PAGAMENTO","data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_historico":4.0,)"
            R"("descricao":"TARIFAS BANCARIAS","data_alteracao":"2025\/01\/02 00:00:00"}])");
  HttpResult costs = call("GET", "/api/rest/TContabilAPI/ObjetoCusto");
  EXPECT_EQ(costs.body,
            R"([{"codigo_objeto_custo":1.0,"descricao":"ADMINISTRACAO","data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_obj)"
            R"(eto_custo":2.0,"descricao":"ABATE","data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_objeto_custo":3.0,"descr)"
            R"(icao":"DESOSSA","data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_objeto_custo":4.0,"descricao":"EXPEDICAO",")"
            R"(data_alteracao":"2025\/01\/02 00:00:00"}])");
  // Rows come in classification order. Accounts without an analytic origin show it as an empty
  // string.
  HttpResult chart = call("GET", "/api/rest/TContabilAPI/PlanoContas/1");
  // Synthetic accounts are those with accounts below them; analytic origins by their letters.
  EXPECT_EQ(chart.body,
            R"([{"codigo_empresa":1.0,"codigo_reduzido":1.0,"classificacao":"1","descricao":"ATIVO","natureza":"S","origem_an)"
            R"(alitica":"","requer_objeto_custo":0.0,"data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_empresa":1.0,"codigo_)"
            R"(reduzido":11.0,"classificacao":"1.1","descricao":"ATIVO CIRCULANTE","natureza":"S","origem_analitica":"","requ)"
            R"(er_objeto_custo":0.0,"data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_empresa":1.0,"codigo_reduzido":101.0,")"
            R"(classificacao":"1.1.01","descricao":"CAIXA GERAL","natureza":"A","origem_analitica":"","requer_objeto_custo":0)"
            R"(.0,"data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_empresa":1.0,"codigo_reduzido":102.0,"classificacao":"1.)"
            R"(1.02","descricao":"BANCOS CONTA MOVIMENTO","natureza":"A","origem_analitica":"DAB","requer_objeto_custo":0.0,")"
            R"(data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_empresa":1.0,"codigo_reduzido":103.0,"classificacao":"1.1.03)"
            R"(","descricao":"CLIENTES","natureza":"A","origem_analitica":"DAC","requer_objeto_custo":0.0,"data_alteracao":"2)"
            R"(025\/01\/02 00:00:00"},{"codigo_empresa":1.0,"codigo_reduzido":2.0,"classificacao":"2","descricao":"PASSIVO",")"
            R"(natureza":"S","origem_analitica":"","requer_objeto_custo":0.0,"data_alteracao":"2025\/01\/02 00:00:00"},{"codi)"
            R"(go_empresa":1.0,"codigo_reduzido":201.0,"classificacao":"2.1","descricao":"FORNECEDORES","natureza":"A","orige)"
            R"(m_analitica":"DAF","requer_objeto_custo":0.0,"data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_empresa":1.0,")"
            R"(codigo_reduzido":3.0,"classificacao":"3","descricao":"DESPESAS","natureza":"S","origem_analitica":"","requer_o)"
            R"(bjeto_custo":0.0,"data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_empresa":1.0,"codigo_reduzido":301.0,"clas)"
            R"(sificacao":"3.1","descricao":"SALARIOS E ORDENADOS","natureza":"A","origem_analitica":"","requer_objeto_custo")"
            R"(:1.0,"data_alteracao":"2025\/01\/02 00:00:00"},{"codigo_empresa":1.0,"codigo_reduzido":302.0,"classificacao":")"
            R"(3.2","descricao":"TARIFAS BANCARIAS","natureza":"A","origem_analitica":"","requer_objeto_custo":0.0,"data_alte)"
            R"(racao":"2025\/01\/02 00:00:00"}])");
  // An unknown company gives the JSON literal null rather than an empty array.
  EXPECT_EQ(call("GET", "/api/rest/TContabilAPI/PlanoContas/77").body, "null");
  // The company segment is read as a float. The resulting ConversionError becomes status 500, with
  // its message in an error object.
  HttpResult bad = call("GET", "/api/rest/TContabilAPI/PlanoContas/x");
  EXPECT_EQ(bad.status, 500);
  EXPECT_EQ(bad.body, R"({"error":"'x' is not a valid floating point value"})");
}

}  // namespace
}  // namespace varonte::fiscal::testing
