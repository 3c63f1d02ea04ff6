// The integration module frame inside a service, over real HTTP against a sandbox ERP: answers of
// write methods under both contexts, conversion failures, exact member names, Sequence, apply of
// an update that matches no row, and reads without rows.
#include <gtest/gtest.h>

#include "common/converter.h"
#include "common/integration_module.h"
#include "common/query_pattern.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "json/value.h"
#include "rest/module_context.h"
#include "sandbox_server.h"

namespace varonte::common::testing {
namespace {

// A small service written on the frame the way the integration services are: notifications as
// its records, drawn from a sequence by the after-insert handler.
class TNotificacaoAPI : public rest::ServiceInstance {
 public:
  // module_ is built from the call's module context with inventory settings. The after_insert
  // handler draws ID_NOTIFICACAO from the sequence on every append, so a new row has its key
  // before the body is applied; set_float is used because Sequence returns a double.
  explicit TNotificacaoAPI(rest::CallContext& call) : module_(rest::module_context(call), ModuleSettings::inventory()) {
    TNotificacao.after_insert = [this](db::RowSet& row) {
      row["ID_NOTIFICACAO"].set_float(module_.Sequence("NORDA.SQ_NOTIFICACAO"));
    };
  }

  // Runs inside write_method, so any throw becomes the ERRO answer and the transaction is undone.
  // The required member is checked by exact lower-case name before the query opens. The query is
  // reopened on key 0 so that the append starts from a freshly opened set, and apply writes the
  // pending insert.
  json::Value AcceptNotificacao(const json::Value* body) {
    return module_.write_method([&] {
      require_member(body, "assunto", "O campo ASSUNTO não foi informado corretamente !");
      reopen(TNotificacao, {" where n.id_notificacao = :id_notificacao"}, {{"id_notificacao", 0.0}});
      TNotificacao.append();
      RecordFromJSONObject(TNotificacao, *body);
      module_.apply(TNotificacao);
      // The new key comes back as integer text read from the row the sequence filled.
      return success_response("Registro Incluido", std::to_string(TNotificacao["ID_NOTIFICACAO"].as_integer()));
    });
  }

  // "apagada": true in the body stands for another user deleting the row before it is written.
  json::Value UpdateNotificacao(const std::string& chave, const json::Value* body) {
    // The key is parsed with the regional rules, so text that is not a number becomes 0, matches
    // no row, and fails quoting the raw key. The "apagada" branch deletes the row on the same
    // connection before apply, so apply's update matches nothing and fails; the whole transaction,
    // delete included, is then rolled back.
    return module_.write_method([&] {
      if (!reopen(TNotificacao, {" where n.id_notificacao = :id_notificacao"},
                  {{"id_notificacao", number_or_zero(chave, module_.regional().format)}}))
        throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + chave);
      RecordFromJSONObject(TNotificacao, *body);
      if (has_member(body, "apagada"))
        module_.connection().execute("delete from norda.notificacao where id_notificacao = :id",
                                     {{"id", TNotificacao["ID_NOTIFICACAO"].value()}});
      module_.apply(TNotificacao);
      return success_response("Registro Atualizado", chave);
    });
  }

  json::Value UpdateSequencia(const std::string& nome) {
    // A sequence that does not exist throws inside write_method and comes back as an ERRO answer.
    return module_.write_method([&] { return success_response("Sequência", json::format_number(module_.Sequence(nome))); });
  }

  // Not wrapped in write_method, so a read with no rows answers AsJSONArray's null.
  json::Value Notificacao(const std::string& chave) {
    reopen(TNotificacao, {" where n.id_notificacao = :id_notificacao"},
           {{"id_notificacao", number_or_zero(chave, module_.regional().format)}});
    return AsJSONArray(TNotificacao);
  }

  // The verb picks the method by prefix, as the tests show: PUT /Notificacao reaches
  // AcceptNotificacao, POST reaches UpdateNotificacao or UpdateSequencia, and GET reaches the
  // plain name. Path segments fill the string parameters in order, and the body fills the object.
  static void add_to(rest::ServiceRegistry& registry) {
    using rest::Param;
    auto instance = [](rest::CallContext& call) -> TNotificacaoAPI& { return call.instance<TNotificacaoAPI>(); };
    registry.add_class("TNotificacaoAPI", rest::Lifetime::Invocation)
        .instances<TNotificacaoAPI>()
        .method("AcceptNotificacao", {Param::object("jObject")},
                [=](rest::CallContext& call, const rest::Arguments& args) { return instance(call).AcceptNotificacao(args.object(0)); })
        .method("UpdateNotificacao", {Param::string("AChave"), Param::object("jObject")},
                [=](rest::CallContext& call, const rest::Arguments& args) {
                  return instance(call).UpdateNotificacao(args.string(0), args.object(1));
                })
        .method("UpdateSequencia", {Param::string("Nome")},
                [=](rest::CallContext& call, const rest::Arguments& args) { return instance(call).UpdateSequencia(args.string(0)); })
        .method("Notificacao", {Param::string("AChave")},
                [=](rest::CallContext& call, const rest::Arguments& args) { return instance(call).Notificacao(args.string(0)); });
  }

 private:
  IntegrationModule module_;
  // Declared after module_ because its initializer calls module_.connection(), and members are
  // initialized in declaration order. cached_updates keeps posted rows pending until module_.apply
  // writes them.
  db::Query TNotificacao{
      module_.connection(),
      {.sql = {"select id_notificacao, assunto, data_criacao, prioridade, mensagem", "  from norda.notificacao n"},
       .fields = {{"ID_NOTIFICACAO", db::FieldKind::FmtBcd, 38, db::Required | db::Update | db::Where | db::Key},
                  {"ASSUNTO", db::FieldKind::String, 250, db::Update},
                  {"DATA_CRIACAO", db::FieldKind::DateTime, 0, db::Update},
                  {"PRIORIDADE", db::FieldKind::FmtBcd, 1, db::Update},
                  {"MENSAGEM", db::FieldKind::String, 4000, db::Update}},
       .cached_updates = true}};
};

class FrameOverHttp : public ::testing::Test {
 protected:
  // One sandbox serves the whole suite, so rows written by one test stay for the next; each test
  // gets its own server over it.
  static void SetUpTestSuite() { sandbox_ = new SandboxDatabases("FRAME_TESTE", {"users.sql", "companies.sql"}); }
  static void TearDownTestSuite() { delete sandbox_; }

  HttpResult call(const std::string& method, const std::string& path, const std::string& body = "") {
    return server.call(method, path, body);
  }
  // Creates a notification and gives its identifier.
  std::string created(const std::string& body) {
    // The success answer spells its key with a trailing space, "id_integracao ", while the failure
    // answer has none, so this lookup uses the spaced key and yields "" for any failure.
    json::Value answer = json::parse(call("PUT", "/api/rest/TNotificacaoAPI/Notificacao", body).body);
    return answer.find("id_integracao ") ? answer.find("id_integracao ")->as_string() : "";
  }

  static SandboxDatabases* sandbox_;
  SandboxServer server{*sandbox_, "", TNotificacaoAPI::add_to};
};
SandboxDatabases* FrameOverHttp::sandbox_ = nullptr;

// PUT answers 201 even when the method failed. The datasnap path wraps the same answer in
// {"result":[...]}. "Assunto" does not count as "assunto", so both calls fail the required-member
// check.
TEST_F(FrameOverHttp, WriteAnswersTheResponseObjectWithTheVerbsStatusInBothContexts) {
  const std::string failure = R"({"status":"ERRO","message":"O campo ASSUNTO n\u00E3o foi informado corretamente !","id_integracao":""})";
  auto api = call("PUT", "/api/rest/TNotificacaoAPI/Notificacao", R"({"Assunto":"maiuscula"})");
  EXPECT_EQ(api.status, 201);
  EXPECT_EQ(api.body, failure);
  auto datasnap = call("PUT", "/datasnap/rest/TNotificacaoAPI/Notificacao", "{}");
  EXPECT_EQ(datasnap.status, 201);
  EXPECT_EQ(datasnap.body, R"({"result":[)" + failure + "]}");

  // When assunto repeats, the first occurrence wins ("Primeiro"); "extra" is ignored; and the 'T'
  // form of the date is accepted.
  auto ok = call("PUT", "/api/rest/TNotificacaoAPI/Notificacao",
                 R"({"assunto":"Primeiro","Assunto":"ignorado","assunto":"segundo","data_criacao":"2024-05-31T00:00:00",)"
                 R"("prioridade":3,"extra":true})");
  EXPECT_EQ(ok.status, 201);
  const std::string id = json::parse(ok.body).find("id_integracao ")->as_string();
  EXPECT_EQ(ok.body, R"({"status":"OK","message":"Registro Incluido","id_integracao ":")" + id + "\"}");
  EXPECT_EQ(call("GET", "/api/rest/TNotificacaoAPI/Notificacao/" + id).body,
            R"([{"id_notificacao":)" + id + R"(.0,"assunto":"Primeiro","data_criacao":"2024-05-31 00:00:00",)"
            R"("prioridade":3.0,"mensagem":""}])");
}

// Conversion errors from RecordFromJSONObject come back as ordinary ERRO answers, and the rollback
// leaves no row with that subject, so the check reads "null".
TEST_F(FrameOverHttp, ConversionFailuresAreOrdinaryFailuresAndLeaveNoRow) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"assunto":"Falha","prioridade":"3"})", "Valor [3] inv\\u00E1lido para o campo [prioridade]"},
      {R"({"assunto":"Falha","data_criacao":"2024-05-31"})", "Valor [2024-05-31] inv\\u00E1lido para o campo [data_criacao]"},
  };
  for (auto [body, message] : cases) {
    auto failed = call("PUT", "/api/rest/TNotificacaoAPI/Notificacao", body);
    EXPECT_EQ(failed.status, 201);
    EXPECT_EQ(failed.body, std::string(R"({"status":"ERRO","message":")") + message + R"(","id_integracao":""})");
  }
  EXPECT_EQ(sandbox_->rows("select id_notificacao from norda.notificacao where assunto = 'Falha'"), "null");
}

TEST_F(FrameOverHttp, SequenceFailureNamesTheTrimmedSequence) {
  // The URL-encoded spaces around the name are trimmed both in the query and in the message; POST
  // answers 200.
  auto failed = call("POST", "/api/rest/TNotificacaoAPI/Sequencia/%20%20NORDA_MAT.SQ_INEXISTENTE%20");
  EXPECT_EQ(failed.status, 200);
  EXPECT_EQ(failed.body, R"({"status":"ERRO","message":"Sequence NORDA_MAT.SQ_INEXISTENTE n\u00E3o existe!","id_integracao":""})");
}

TEST_F(FrameOverHttp, UpdateOfARowDeletedMeanwhileFailsUncataloguedAndRollsBack) {
  const std::string id = created(R"({"assunto":"Original"})");
  ASSERT_FALSE(id.empty());
  // A successful update answers with the raw key under the spaced id_integracao key.
  auto changed = call("POST", "/api/rest/TNotificacaoAPI/Notificacao/" + id, R"({"assunto":"Alterado"})");
  EXPECT_EQ(changed.body, R"({"status":"OK","message":"Registro Atualizado","id_integracao ":")" + id + "\"}");

  auto failed = call("POST", "/api/rest/TNotificacaoAPI/Notificacao/" + id, R"({"assunto":"Perdido","apagada":true})");
  json::Value answer = json::parse(failed.body);
  EXPECT_EQ(answer.find("status")->as_string(), "ERRO");
  EXPECT_EQ(answer.find("message")->as_string().rfind("Erro não Catalogado: ", 0), 0u) << failed.body;
  // The row still reads "Alterado", so the failed update and the delete done in that transaction
  // were both rolled back.
  EXPECT_EQ(sandbox_->rows("select assunto from norda.notificacao where id_notificacao = " + id), R"([{"assunto":"Alterado"}])");

  // "abc" parses to 0, which matches no row, so the message quotes "abc" as it was sent.
  auto missing = call("POST", "/api/rest/TNotificacaoAPI/Notificacao/abc", "{}");
  EXPECT_EQ(missing.body,
            R"({"status":"ERRO","message":"Registro n\u00E3o encontrado para o ID_INTEGRACAO = abc","id_integracao":""})");
}

TEST_F(FrameOverHttp, ReadWithoutRowsAnswersNull) {
  // No rows means a body of null; under datasnap that null sits inside the result array.
  EXPECT_EQ(call("GET", "/api/rest/TNotificacaoAPI/Notificacao/999999").body, "null");
  EXPECT_EQ(call("GET", "/datasnap/rest/TNotificacaoAPI/Notificacao/abc").body, R"({"result":[null]})");
}

}  // namespace
}  // namespace varonte::common::testing
