// Stock movements over real HTTP: create, read, change and remove through both REST contexts,
// every check of the accept with its message, the unchangeable members of the update, and
// failures that leave the ledger as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "estoque_test_server.h"

namespace varonte::inventory::testing {
namespace {

// REST path of the movements under the api context; the datasnap test builds its own path.
const std::string kPath = "/api/rest/TEstoqueAPI/MovimentoEstoque";
// Ledger table that holds the movements; tests read it directly to check what was stored.
const std::string kLedger = "norda_mat.conta_corrente_estoque";

// A movement of material 15 into store 12 with the given document and extra members.
std::string movement(const std::string& documento, const std::string& more = "") {
  // Always store 12 and material 15. more is placed before the closing brace and must begin with a
  // comma, e.g. movement("A", R"(,"quantidade":1)").
  return R"({"documento":")" + documento + R"(","operacao":"E","especie":"NF","codigo_almoxarifado":12,)"
         R"("codigo_material":15)" + more + "}";
}

class MovimentoEstoqueTest : public EstoqueApiTest {
 protected:
  // Creates a movement and answers its id.
  std::string created(const std::string& body) {
    // On a refusal, the EXPECT shows the body; callers assert the returned id is not empty before
    // they use it.
    HttpResult result = call("PUT", kPath, body);
    EXPECT_EQ(message_of(result), "Registro Incluido") << result.body;
    return id_of(result);
  }
  static std::string stored(const std::string& id, const std::string& columns) {
    // The id is put into the SQL unquoted, so it must be the numeric id the service returned.
    return rows("select " + columns + " from " + kLedger + " where sequencial_material = " + id);
  }
};

TEST_F(MovimentoEstoqueTest, AcceptReadUpdateAndCancelThroughTheApiContext) {
  HttpResult accepted = call(
      "PUT", kPath,
      movement("NF-100", R"(,"quantidade":10,"valor_unitario":2.5,"valor_total":25,"data_movimento":"2024-05-31 10:00:00")"));
  EXPECT_EQ(accepted.status, 201);
  const std::string id = id_of(accepted);
  ASSERT_FALSE(id.empty()) << accepted.body;
  // On success the member name carries a trailing space, "id_integracao "; failure answers use
  // "id_integracao" without it.
  EXPECT_EQ(accepted.body, R"({"status":"OK","message":"Registro Incluido","id_integracao ":")" + id + "\"}");

  // The date given as data_movimento is the balance date; the type comes from kind and operation.
  HttpResult read = call("GET", kPath + "/" + id);
  EXPECT_EQ(read.status, 200);
  // Numbers come back as decimals (12.0), codigo_tipo_movimentacao 21 comes from especie NF with
  // operation E, and historico is filled in by the service.
  EXPECT_EQ(read.body, R"([{"especie":"NF","documento":"NF-100","data_movimento":"2024-05-31 10:00:00","operacao":"E",)"
                       R"("codigo_almoxarifado":12.0,"codigo_material":15.0,"quantidade":10.0,"valor_unitario":2.5,)"
                       R"("valor_total":25.0,"codigo_objeto_custo":null,"sequencial_material":)" +
                           id + R"(.0,"data_saldo":"2024-05-31 10:00:00","codigo_tipo_movimentacao":21.0,)"
                                R"("historico":"Integra\u00E7\u00E3o"}])");
  // to_char formats the column, so the comparison does not depend on the session's date format.
  EXPECT_EQ(stored(id, "to_char(data_saldo, 'YYYY-MM-DD HH24:MI:SS') data_saldo"),
            R"([{"data_saldo":"2024-05-31 10:00:00"}])");

  // A client may send back the date, operation, store and material it read.
  HttpResult updated = call("POST", kPath + "/" + id,
                            R"({"quantidade":12,"historico":"Ajuste","data_movimento":"2024-05-31 10:00:00",)"
                            R"("codigo_almoxarifado":12,"codigo_material":15,"operacao":"E"})");
  EXPECT_EQ(updated.status, 200);
  EXPECT_EQ(updated.body, R"({"status":"OK","message":"Registro Atualizado","id_integracao ":")" + id + "\"}");
  EXPECT_EQ(stored(id, "quantidade, historico"), R"([{"quantidade":12.0,"historico":"Ajuste"}])");

  HttpResult cancelled = call("DELETE", kPath + "/" + id);
  EXPECT_EQ(cancelled.status, 200);
  EXPECT_EQ(cancelled.body, R"({"status":"OK","message":"Registro Excluido","id_integracao ":")" + id + "\"}");
  // A missing record reads as the text null, and the row is gone from the ledger.
  EXPECT_EQ(call("GET", kPath + "/" + id).body, "null");
  EXPECT_EQ(count(kLedger, "sequencial_material = " + id), 0);
}

TEST_F(MovimentoEstoqueTest, DatasnapContextAnswersInTheResultEnvelope) {
  const std::string path = "/datasnap/rest/TEstoqueAPI/MovimentoEstoque";
  // data_saldo is given instead of data_movimento, and the read shows that date as data_movimento.
  HttpResult accepted = call("PUT", path, movement("DS-1", R"(,"data_saldo":"2024-06-01 00:00:00")"));
  EXPECT_EQ(accepted.status, 201);
  const std::string id = id_of(accepted);
  ASSERT_FALSE(id.empty()) << accepted.body;
  // The same answer as under the api context, wrapped in a result array.
  EXPECT_EQ(accepted.body, R"({"result":[{"status":"OK","message":"Registro Incluido","id_integracao ":")" + id + "\"}]}");

  const std::string read = call("GET", path + "/" + id).body;
  // rfind at position 0 checks that the body begins with this prefix.
  EXPECT_EQ(read.rfind(R"({"result":[[{"especie":"NF","documento":"DS-1","data_movimento":"2024-06-01 00:00:00",)", 0), 0u)
      << read;
  EXPECT_EQ(call("POST", path + "/" + id, R"({"valor_total":7})").body,
            R"({"result":[{"status":"OK","message":"Registro Atualizado","id_integracao ":")" + id + "\"}]}");
  EXPECT_EQ(call("DELETE", path + "/" + id).body,
            R"({"result":[{"status":"OK","message":"Registro Excluido","id_integracao ":")" + id + "\"}]}");
  // Not found is a null inside the result array.
  EXPECT_EQ(call("GET", path + "/" + id).body, R"({"result":[null]})");
}

TEST_F(MovimentoEstoqueTest, EachCheckOfTheAcceptAnswersItsMessageAndWritesNothing) {
  // Each body passes the checks before it and fails the next, so the order of the checks is tested
  // too. "Documento" shows that member names must match in case, and "e" shows that the operation
  // must be upper case.
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "O campo DOCUMENTO não foi informado corretamente !"},
      {R"({"Documento":"V-1","operacao":"E"})", "O campo DOCUMENTO não foi informado corretamente !"},
      {R"({"documento":"V-1"})", "O campo OPERACAO não foi informado corretamente !"},
      {R"({"documento":"V-1","operacao":"e"})", "Para o campo OPERACAO, deverá ser preenchido com E - Entrada ou S - Saída !"},
      {R"({"documento":"V-1","operacao":"ES"})", "Para o campo OPERACAO, deverá ser preenchido com E - Entrada ou S - Saída !"},
      {R"({"documento":"V-1","operacao":"S"})", "O campo ESPECIE não foi informado corretamente !"},
      {R"({"documento":"V-1","operacao":"S","especie":""})", "É Necessário informar o campo ESPECIE !"},
      {R"({"documento":"V-1","operacao":"S","especie":"REQ"})",
       "Tipo de Movimentação do Estoque não Cadastrada no Sistema para a Espécie e Operação !"},
      {R"({"documento":"V-1","operacao":"S","especie":"NF"})", "O campo CODIGO_ALMOXARIFADO não foi informado corretamente !"},
      {R"({"documento":"V-1","operacao":"S","especie":"NF","codigo_almoxarifado":"abc"})", "Código Almoxarifado não Informado !"},
      {R"({"documento":"V-1","operacao":"S","especie":"NF","codigo_almoxarifado":0})", "Código Almoxarifado não Informado !"},
      {R"({"documento":"V-1","operacao":"S","especie":"NF","codigo_almoxarifado":12})",
       "O campo CODIGO_MATERIAL não foi informado corretamente !"},
      {R"({"documento":"V-1","operacao":"S","especie":"NF","codigo_almoxarifado":12,"codigo_material":"x"})",
       "Código Material não Informado !"},
      {R"({"documento":"V-1","operacao":"S","especie":"NF","codigo_almoxarifado":99,"codigo_material":15})",
       "Almoxarifado (99) não cadastrado no Sistema !"},
      {R"({"documento":"V-1","operacao":"S","especie":"NF","codigo_almoxarifado":12,"codigo_material":99})",
       "Material (99) não cadastrado no Sistema !"},
      // Codes given as strings pass the checks but decimal fields need JSON numbers.
      {R"({"documento":"V-1","operacao":"S","especie":"NF","codigo_almoxarifado":"12","codigo_material":15})",
       "Valor [12] inválido para o campo [codigo_almoxarifado]"},
      {movement("V-1", R"(,"quantidade":"10")"), "Valor [10] inválido para o campo [quantidade]"},
      {movement("V-1", R"(,"data_movimento":"2024-05-31")"), "Valor [2024-05-31] inválido para o campo [data_movimento]"},
  };
  // Ledger rows counted before the cases and compared afterwards, so no case wrote anything.
  const double before = count(kLedger);
  for (const auto& [body, message] : cases) {
    HttpResult result = call("PUT", kPath, body);
    // Refused creates still answer 201; only the message tells the outcome.
    EXPECT_EQ(result.status, 201) << body;
    EXPECT_EQ(message_of(result), message) << body;
    // The failure answer carries an empty id.
    EXPECT_EQ(json::parse(result.body).find("id_integracao")->as_string(), "") << body;
  }
  EXPECT_EQ(count(kLedger), before);
}

TEST_F(MovimentoEstoqueTest, DocumentIsEnteredOncePerStoreAndMaterial) {
  // A document is refused again for the same store and material, but accepted for another material
  // or store, which makes three rows.
  ASSERT_FALSE(created(movement("NF1")).empty());
  EXPECT_EQ(message_of(call("PUT", kPath, movement("NF1"))), "Documento NF1 já Cadastrado no Sistema !");
  EXPECT_EQ(message_of(call("PUT", kPath, R"({"documento":"NF1","operacao":"S","especie":"NF",)"
                                          R"("codigo_almoxarifado":12,"codigo_material":16})")),
            "Registro Incluido");
  EXPECT_EQ(message_of(call("PUT", kPath, R"({"documento":"NF1","operacao":"E","especie":"NF",)"
                                          R"("codigo_almoxarifado":13,"codigo_material":15})")),
            "Registro Incluido");
  EXPECT_EQ(count(kLedger, "documento = 'NF1'"), 3);
}

TEST_F(MovimentoEstoqueTest, UpdateRefusesChangesOfDateOperationStoreAndMaterial) {
  const std::string id = created(movement("UPD-1", R"(,"quantidade":5,"data_movimento":"2024-05-31 10:00:00")"));
  ASSERT_FALSE(id.empty());
  // The row as read before the refused updates; it must be the same afterwards.
  const std::string row = call("GET", kPath + "/" + id).body;
  // The date is compared as text: a change of one second, or the same instant written another way,
  // both count as a change. A material of 15.0 also counts as a change from 15.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"data_movimento":"2024-05-31 10:00:01"})",
       "A data do lancamento não pode ser alterada, exclua este lançamento e faça um novo !"},
      {R"({"data_movimento":"31/05/2024 10:00:00"})",
       "A data do lancamento não pode ser alterada, exclua este lançamento e faça um novo !"},
      {R"({"operacao":"S"})", "Não é permitido alterar a Operação de um lançamento, exclua este lançamento e faça um novo !"},
      {R"({"codigo_almoxarifado":13})", "Não é permitido alterar o almoxarifado , exclua este lançamento e faça um novo !"},
      {R"({"codigo_material":15.0})",
       "Não é permitido alterar o material de um lançamento , exclua este lançamento e faça um novo !"},
      {R"({"codigo_material":16})",
       "Não é permitido alterar o material de um lançamento , exclua este lançamento e faça um novo !"},
      // The same text as a string passes the comparison, then fails as a decimal field's value.
      {R"({"codigo_material":"15","quantidade":6})", "Valor [15] inválido para o campo [codigo_material]"},
      {R"({"quantidade":"6"})", "Valor [6] inválido para o campo [quantidade]"},
      {"", "JSON Value Uninformed."},
  };
  for (const auto& [body, message] : cases) {
    HttpResult result = call("POST", kPath + "/" + id, body);
    // Refused updates answer 200, while refused creates answer 201.
    EXPECT_EQ(result.status, 200) << body;
    EXPECT_EQ(message_of(result), message) << body;
  }
  // None of the refused updates reached the row.
  EXPECT_EQ(call("GET", kPath + "/" + id).body, row);
  EXPECT_EQ(message_of(call("POST", kPath + "/" + id, R"({"codigo_material":15,"quantidade":6})")), "Registro Atualizado");
}

TEST_F(MovimentoEstoqueTest, UpdateTakesBackTheNullDateItRead) {
  // Created without data_movimento, so the stored date is null.
  const std::string id = created(movement("UPD-2"));
  ASSERT_FALSE(id.empty());
  EXPECT_NE(call("GET", kPath + "/" + id).body.find(R"("data_movimento":null)"), std::string::npos);
  // null sent for a null date is no change; a real date is a change.
  EXPECT_EQ(message_of(call("POST", kPath + "/" + id, R"({"data_movimento":null,"quantidade":3})")), "Registro Atualizado");
  EXPECT_EQ(message_of(call("POST", kPath + "/" + id, R"({"data_movimento":"2024-05-31 00:00:00"})")),
            "A data do lancamento não pode ser alterada, exclua este lançamento e faça um novo !");
  // The ledger keeps the new quantity and the null date.
  EXPECT_EQ(stored(id, "quantidade, data_saldo"), R"([{"quantidade":3.0,"data_saldo":null}])");
}

TEST_F(MovimentoEstoqueTest, UnknownIdentifiersAreNotFound) {
  // A non-numeric key and a number with no row both give not-found, from POST, DELETE and GET
  // alike.
  for (const std::string key : {"abc", "999999"}) {
    EXPECT_EQ(message_of(call("POST", kPath + "/" + key, R"({"quantidade":1})")),
              "Registro não encontrado para o ID_INTEGRACAO = " + key);
    HttpResult cancelled = call("DELETE", kPath + "/" + key);
    // DELETE's answer is compared raw: status ERRO, the accent escaped, and an empty id under the
    // name without the trailing space.
    EXPECT_EQ(cancelled.body, R"({"status":"ERRO","message":"Registro n\u00E3o encontrado para o ID_INTEGRACAO = )" + key +
                                  R"(","id_integracao":""})");
    EXPECT_EQ(call("GET", kPath + "/" + key).body, "null");
  }
}

TEST_F(MovimentoEstoqueTest, DatabaseRefusalIsTranslatedAndRolledBack) {
  ASSERT_FALSE(created(movement("DUP-A")).empty());
  const std::string id = created(movement("DUP-B", R"(,"quantidade":1)"));
  ASSERT_FALSE(id.empty());
  // Changing DUP-B's document to DUP-A passes the service's own checks and is refused by the
  // database; that message is prefixed with "Erro não Catalogado".
  HttpResult refused = call("POST", kPath + "/" + id, R"({"documento":"DUP-A","quantidade":2})");
  EXPECT_EQ(message_of(refused),
            "Erro não Catalogado: Documento já lançado no estoque para este material e almoxarifado.");
  // The refused update changed nothing, its quantity included.
  EXPECT_EQ(stored(id, "documento, quantidade"), R"([{"documento":"DUP-B","quantidade":1.0}])");
}

TEST_F(MovimentoEstoqueTest, NumbersNoColumnHoldsAreRefusedAndWriteNothing) {
  struct Case {
    std::string documento, members, error;
  };
  // 1e400, -1e400 and 400 nines are beyond a double's range; 1e127 and -1E126 are beyond an Oracle
  // NUMBER's largest magnitude, just under 1e126. A seven-digit codigo_objeto_custo is more than
  // that column's precision.
  const std::vector<Case> cases = {
      {"NUM-1", R"(,"quantidade":1e400)", "ORA-01426: numeric overflow"},
      {"NUM-2", R"(,"quantidade":-1e400)", "ORA-01426: numeric overflow"},
      {"NUM-3", R"(,"quantidade":)" + std::string(400, '9'), "ORA-01426: numeric overflow"},
      {"NUM-4", R"(,"quantidade":1e127)", "ORA-01426: numeric overflow"},
      {"NUM-5", R"(,"valor_total":-1E126)", "ORA-01426: numeric overflow"},
      {"NUM-6", R"(,"codigo_objeto_custo":1234567)", "ORA-01438: value larger than specified precision"},
  };
  for (const Case& c : cases) {
    HttpResult refused = call("PUT", kPath, movement(c.documento, c.members));
    // The service answers a failed write with its message in place of "Registro Incluido".
    EXPECT_NE(message_of(refused).find(c.error), std::string::npos) << c.members << ": " << refused.body;
    EXPECT_EQ(count(kLedger, "documento = '" + c.documento + "'"), 0) << c.members;
  }
  // The largest magnitudes a NUMBER holds are stored as given.
  const std::string id = created(movement("NUM-7", R"(,"quantidade":9.5e125,"valor_total":-1e-5)"));
  EXPECT_EQ(stored(id, "quantidade, valor_total"), R"([{"quantidade":9.5E125,"valor_total":-0.00001}])");
}

TEST_F(MovimentoEstoqueTest, AcceptSendsItsLookupsAndOneInsertOfTheAssignedColumns) {
  // Called once and its result dropped before the create, so the second call lists only this
  // create's statements.
  sandbox().statements();
  const std::string id = created(movement("JRN-1", R"(,"quantidade":4)"));
  ASSERT_FALSE(id.empty());
  std::vector<std::string> sent = sandbox().statements();
  auto sent_text = [&](const std::string& text) { return std::find(sent.begin(), sent.end(), text) != sent.end(); };
  // Statements are matched as exact text, whitespace and line breaks included.
  EXPECT_TRUE(sent_text("select t.codigo_tipo_movimentacao\n from norda_mat.tipo_movimentacao t\n\n"
                        " where t.especie_relacionada  = :especie\n  and  t.operacao             = :operacao"));
  EXPECT_TRUE(sent_text("SELECT NORDA_MAT.SQ_CONTA_CORRENTE_ESTOQUE.NEXTVAL SEQUENCIAL FROM DUAL"));
  // The insert lists only the columns that are assigned: those given in the request plus the
  // sequence, the movement type and the history; no date or value columns.
  EXPECT_TRUE(sent_text("INSERT INTO norda_mat.conta_corrente_estoque (ESPECIE, DOCUMENTO, OPERACAO, CODIGO_ALMOXARIFADO, "
                        "CODIGO_MATERIAL, QUANTIDADE, SEQUENCIAL_MATERIAL, CODIGO_TIPO_MOVIMENTACAO, HISTORICO) VALUES "
                        "(:ESPECIE, :DOCUMENTO, :OPERACAO, :CODIGO_ALMOXARIFADO, :CODIGO_MATERIAL, :QUANTIDADE, "
                        ":SEQUENCIAL_MATERIAL, :CODIGO_TIPO_MOVIMENTACAO, :HISTORICO)"))
      << ::testing::PrintToString(sent);
}

#ifdef VARONTE_THROUGH_ORACLE
TEST_F(MovimentoEstoqueTest, CallsReachTheErpThroughTheOracleDriver) {
  const auto before = db::oracle::testing::standin_counters();
  HttpResult read = call("GET", kPath + "/0");
  EXPECT_EQ(read.status, 200) << read.body;
  // fetch_calls must grow, which shows the GET went through the Oracle driver.
  EXPECT_GT(db::oracle::testing::standin_counters().fetch_calls, before.fetch_calls);

  // A login the database refuses (ORA-01017 through the driver) answers 401 and opens no session.
  HttpResult refused = server_.call("GET", kPath + "/0", "", "estoque", "errada");
  EXPECT_EQ(refused.status, 401) << refused.body;
}
#endif

}  // namespace
}  // namespace varonte::inventory::testing
