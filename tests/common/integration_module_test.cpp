// The integration module frame against a sandbox ERP: connect events, write methods, sequences,
// error translation, company context and apply, in each service's variant.
#include "common/integration_module.h"

#include <gtest/gtest.h>

#include "common/query_pattern.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "error_text.h"
#include "sandbox_databases.h"

namespace varonte::common {
namespace {

using testing::error_of;

using testing::SandboxDatabases;

// One sandbox serves the suite, so rows persist between tests. Reading statements() empties the
// log, which is why SetUp and several tests call it and discard the result before the calls they
// check.
class Frame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sandbox_ = new SandboxDatabases("FRAME_TESTE", {"users.sql", "companies.sql"}); }
  static void TearDownTestSuite() { delete sandbox_; }
  void SetUp() override { sandbox_->statements(); }

  // The connect-parameters lambda captures the password by value, so every connect the module
  // makes uses it. config is the fixture's IniFile, which a test may edit before building a
  // module.
  std::unique_ptr<IntegrationModule> module(ModuleSettings settings, const std::string& password = "segredo") {
    return std::make_unique<IntegrationModule>(
        ModuleContext{sandbox_->databases(),
                      [password] { return db::ConnectParams{"FRAME_TESTE", "Frame", password}; }, config}, std::move(settings));
  }
  static std::vector<std::string> statements() { return sandbox_->statements(); }
  static std::string rows(const std::string& sql) { return sandbox_->rows(sql); }
  static void run(const std::string& script) { sandbox_->run(script); }

  IniFile config;
  static SandboxDatabases* sandbox_;
};
SandboxDatabases* Frame::sandbox_ = nullptr;

// The role statement exactly as the log shows it, with the password masked.
const std::string kRole = "SET ROLE NORDA_USER IDENTIFIED BY ********";

TEST_F(Frame, EachServiceConnectsWhenAndAsItsSettingsSay) {
  // The third value says whether the module is already connected when its constructor returns. The
  // statements are the connect sequence each service runs: the role, then the NLS block in that
  // service's case, or nothing further for livestock. The explicit connect() on an already
  // connected module adds nothing to the log.
  const std::tuple<const char*, ModuleSettings, bool, std::vector<std::string>> cases[] = {
      {"inventory", ModuleSettings::inventory(), true, {kRole, " BEGIN NORDA.SET_NLS_PARAMETERS; END;"}},
      {"fiscal", ModuleSettings::fiscal(), true, {kRole, " BEGIN NORDA.SET_NLS_PARAMETERS; END;"}},
      {"livestock", ModuleSettings::livestock(), true, {kRole}},
      {"production", ModuleSettings::production(), false, {kRole, " BEGIN NORDA.SET_NLS_PARAMETERS; END;"}},
      {"session service", ModuleSettings::session_service(), false, {kRole, "begin norda.set_nls_parameters; end;"}},
  };
  for (const auto& [name, settings, at_creation, connect_statements] : cases) {
    auto m = module(settings);
    EXPECT_EQ(m->connection().connected(), at_creation) << name;
    m->connection().connect();
    EXPECT_EQ(m->connection().user_name(), "Frame") << name;  // as typed
    EXPECT_EQ(statements(), connect_statements) << name;
  }
}

// A module that connects at creation throws the database login error from its constructor. A
// configured RolePassword that does not match gives the role error, but production does not
// connect at creation, so building it raises nothing.
TEST_F(Frame, LoginAndRoleFailuresAreTheDatabaseErrors) {
  std::string refused = error_of([&] { module(ModuleSettings::inventory(), "errada"); });
  EXPECT_EQ(refused.rfind("ORA-01017", 0), 0u) << refused;

  config.set("ERP", "RolePassword", "outra-senha");
  std::string role = error_of([&] { module(ModuleSettings::inventory()); });
  EXPECT_EQ(role, "ORA-01979: missing or invalid password for role 'NORDA_USER'");
  EXPECT_EQ(error_of([&] { module(ModuleSettings::production()); }), "(no error)") << "connects at first use";
}

// On success write_method commits and returns the handler's answer. On a throw it rolls back, so
// row 501 is gone, and it answers ERRO with an empty id_integracao.
TEST_F(Frame, WriteMethodCommitsOrAnswersTheFailureAndLeavesNothing) {
  auto m = module(ModuleSettings::inventory());
  json::Value ok = m->write_method([&] {
    m->connection().execute("insert into norda.notificacao (id_notificacao, assunto) values (500, 'ok')");
    return success_response("Registro Incluido", "500");
  });
  EXPECT_EQ(json::write(ok), R"({"status":"OK","message":"Registro Incluido","id_integracao ":"500"})");

  json::Value failed = m->write_method([&]() -> json::Value {
    m->connection().execute("insert into norda.notificacao (id_notificacao, assunto) values (501, 'desfeita')");
    throw ValidationError("Código Material não Informado !");
  });
  EXPECT_EQ(json::write(failed),
            R"({"status":"ERRO","message":"C\u00F3digo Material n\u00E3o Informado !","id_integracao":""})");
  EXPECT_EQ(rows("select id_notificacao from norda.notificacao where id_notificacao >= 500"),
            R"([{"id_notificacao":500.0}])");
}

// Both modules carry a wrong password and connect only at first use. BeforeHandler lets that
// connect error escape write_method, while InsideHandler turns the same error into an ERRO answer
// with the same message.
TEST_F(Frame, TransactionStartDecidesWhoAnswersAFailureToStart) {
  auto before = module(ModuleSettings::production(), "errada");
  std::string escaped = error_of([&] { before->write_method(TransactionStart::BeforeHandler, [] { return json::Value(); }); });
  EXPECT_EQ(escaped.rfind("ORA-01017", 0), 0u) << escaped;

  auto inside = module(ModuleSettings::production(), "errada");
  json::Value answered = inside->write_method(TransactionStart::InsideHandler, [] { return json::Value(); });
  EXPECT_EQ(answered.find("status")->as_string(), "ERRO");
  EXPECT_EQ(answered.find("message")->as_string(), escaped);
}

// failure_answer in the settings replaces the failure answer for every write method of the
// service; a third argument to write_method overrides it for that call alone.
TEST_F(Frame, FailureAnswerOfTheServiceOrOfTheMethod) {
  ModuleSettings settings = ModuleSettings::livestock();
  settings.failure_answer = [](const std::string& message) {
    return json::Value::object({{"result", json::Value::string("0")}, {"status", json::Value::string(message)}});
  };
  auto m = module(settings);
  auto fail = []() -> json::Value { throw std::runtime_error("Curral inexistente"); };
  EXPECT_EQ(json::write(m->write_method(fail)), R"({"result":"0","status":"Curral inexistente"})");
  EXPECT_EQ(json::write(m->write_method(TransactionStart::InsideHandler, fail,
                                        [](const std::string& message) { return failure_response(message, "77"); })),
            R"({"status":"ERRO","message":"Curral inexistente","id_integracao":"77"})");
}

// The name is trimmed of spaces and tabs, and each call runs one nextval, so the second value is
// the first plus one. Inventory writes the query in upper case and fiscal in lower case. The
// failure text is the service's own; production instead lets the database error through and runs a
// differently aliased query.
TEST_F(Frame, SequenceTextAndFailureOfEachService) {
  auto inventory = module(ModuleSettings::inventory());
  statements();
  const double first = inventory->Sequence("  NORDA.SQ_NOTIFICACAO \t");
  EXPECT_EQ(inventory->Sequence("NORDA.SQ_NOTIFICACAO"), first + 1);
  EXPECT_GE(first, 1000);
  EXPECT_EQ(statements(), (std::vector<std::string>{"SELECT NORDA.SQ_NOTIFICACAO.NEXTVAL SEQUENCIAL FROM DUAL",
                                                    "SELECT NORDA.SQ_NOTIFICACAO.NEXTVAL SEQUENCIAL FROM DUAL"}));

  auto fiscal = module(ModuleSettings::fiscal());
  statements();
  fiscal->Sequence(" norda.sq_notificacao ");
  EXPECT_EQ(statements(), std::vector<std::string>{"select norda.sq_notificacao.nextval sequencial from dual"});

  const std::pair<ModuleSettings, const char*> failures[] = {
      {ModuleSettings::inventory(), "Sequence NORDA_MAT.SQ_INEXISTENTE não existe!"},
      {ModuleSettings::commercial(), "Sequence NORDA_MAT.SQ_INEXISTENTE não existe !"},
      {ModuleSettings::fiscal(), "Sequence NORDA_MAT.SQ_INEXISTENTE não existe !"},
  };
  for (const auto& [settings, message] : failures)
    EXPECT_EQ(error_of([&, &s = settings] { module(s)->Sequence("  NORDA_MAT.SQ_INEXISTENTE  "); }), message);

  auto production = module(ModuleSettings::production());
  std::string passed = error_of([&] { production->Sequence("norda_mat.sq_inexistente"); });
  EXPECT_EQ(passed.rfind("ORA-02289", 0), 0u) << passed;
  EXPECT_EQ(statements().back(), "select norda_mat.sq_inexistente.nextval id from dual ");
}

// Inventory translates through pkg_erro.mensagem_erro with the whole message bound as MENSAGEM.
// Fiscal first tries mensagem_pkg wrapped in mensagem_erro: for the ORA-20001 text that single
// query is enough, while the ORA-00001 text takes a second, plain query. Production returns the
// message unchanged.
TEST_F(Frame, ErrorTranslationOfEachService) {
  const std::string violation = "ORA-00001: unique constraint (NORDA.PK_NOTIFICACAO) violated";
  auto inventory = module(ModuleSettings::inventory());
  statements();
  EXPECT_EQ(inventory->F_RetornaErroBanco(violation), "Notificação já cadastrada.");
  auto journal = sandbox_->driver().journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].sql, " select norda.pkg_erro.mensagem_erro(:MENSAGEM ) DESCRICAO\n  from dual");
  ASSERT_EQ(journal[0].binds.size(), 1u);
  EXPECT_EQ(journal[0].binds[0], (std::pair<std::string, db::Value>("MENSAGEM", violation)));

  auto fiscal = module(ModuleSettings::fiscal());
  statements();
  EXPECT_EQ(fiscal->F_RetornaErroBanco("ORA-20001: Empresa bloqueada\nORA-06512: at line 3"), "Empresa bloqueada");
  EXPECT_EQ(statements().size(), 1u) << "the package message was enough";
  EXPECT_EQ(fiscal->F_RetornaErroBanco(violation), "Notificação já cadastrada.");
  EXPECT_EQ(statements(),
            (std::vector<std::string>{
                " select norda.pkg_erro.mensagem_erro(norda.pkg_erro.mensagem_pkg(:mensagem )) descricao\n  from dual",
                " select norda.pkg_erro.mensagem_erro(:mensagem ) descricao\n  from dual"}));

  auto production = module(ModuleSettings::production());
  EXPECT_EQ(production->F_RetornaErroBanco(violation), violation);
}

// Each service runs its own block with its own bind name, spelled as the service spells it; the
// company code is bound as 12.0.
TEST_F(Frame, CompanyContextBlockOfEachService) {
  const std::tuple<ModuleSettings, std::string, std::string> cases[] = {
      {ModuleSettings::inventory(), " BEGIN\n   NORDA.PKG_NORDA.SET_EMPRESA(:CODIGO_EMRPESA); \n END;", "CODIGO_EMRPESA"},
      {ModuleSettings::fiscal(), " begin\n   norda.pkg_norda.set_empresa(:codigo_empresa); \n end;", "codigo_empresa"},
  };
  for (const auto& [settings, block, parameter] : cases) {
    auto m = module(settings);
    statements();
    m->P_Set_Empresa(12);
    auto journal = sandbox_->driver().journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].sql, block);
    EXPECT_EQ(journal[0].binds, (sandbox::Binds{{parameter, 12.0}}));
  }
}

// The notifications as a writable query of the frame.
db::QueryDef notifications() {
  // With cached_updates, posted rows stay pending until IntegrationModule::apply writes them.
  return {.sql = {"select id_notificacao, assunto", "  from norda.notificacao n"},
          .fields = {{"ID_NOTIFICACAO", db::FieldKind::FmtBcd, 38, db::Required | db::Update | db::Where | db::Key},
                     {"ASSUNTO", db::FieldKind::String, 250, db::Update}},
          .cached_updates = true};
}

TEST_F(Frame, ApplyWritesThePendingRowsOrFailsWithTheTranslatedError) {
  auto m = module(ModuleSettings::inventory());
  db::Query query(m->connection(), notifications());
  // reopen returns false when no row matches, leaving the query open and empty for the append.
  EXPECT_FALSE(reopen(query, {" where n.id_notificacao = :id"}, {{"id", 600.0}}));
  query.append();
  query["ID_NOTIFICACAO"].set_float(600);
  query["ASSUNTO"].set_string("nova");
  query.post();
  m->apply(query);
  EXPECT_EQ(rows("select assunto from norda.notificacao where id_notificacao = 600"), R"([{"assunto":"nova"}])");

  query.append();
  query["ID_NOTIFICACAO"].set_float(1);
  query.post();
  // A duplicate key makes apply throw the translated message behind the "Erro não Catalogado: "
  // prefix, while FApplyError keeps the raw database text.
  EXPECT_EQ(error_of([&] { m->apply(query); }), "Erro não Catalogado: Notificação já cadastrada.");
  EXPECT_EQ(m->FApplyError().rfind("ORA-00001", 0), 0u) << m->FApplyError();
}

// The row is deleted after the query read it, so the edited row's update matches nothing and apply
// fails with an uncatalogued message.
TEST_F(Frame, ApplyOfAnUpdateThatMatchesNoRowFails) {
  run("insert into norda.notificacao (id_notificacao, assunto) values (700, 'apagada')");
  auto m = module(ModuleSettings::inventory());
  db::Query query(m->connection(), notifications());
  ASSERT_TRUE(reopen(query, {" where n.id_notificacao = :id"}, {{"id", 700.0}}));
  run("delete from norda.notificacao where id_notificacao = 700");
  query.edit();
  query["ASSUNTO"].set_string("alterada");
  query.post();
  std::string message = error_of([&] { m->apply(query); });
  EXPECT_EQ(message.rfind("Erro não Catalogado: ", 0), 0u) << message;
}

// require_member finds only the exact lower-case name, takes the first duplicate, and text() keeps
// the number as written ("12.50"). A null member's text is "null". A null body counts as a missing
// member, and member_text's own message upper-cases the member name.
TEST(RequestBody, MembersByExactNameAndTheirText) {
  const json::Value body = json::parse(R"({"Documento":"x","documento":12.50,"documento":"segundo","vazio":null})");
  EXPECT_EQ(require_member(&body, "documento", "ausente").text(), "12.50");
  EXPECT_EQ(member_text(&body, "vazio"), "null");
  EXPECT_FALSE(has_member(&body, "DOCUMENTO"));
  EXPECT_FALSE(has_member(nullptr, "documento"));
  EXPECT_EQ(error_of([&] { require_member(nullptr, "documento", "O campo DOCUMENTO não foi informado corretamente !"); }),
            "O campo DOCUMENTO não foi informado corretamente !");
  EXPECT_EQ(error_of([&] { member_text(&body, "codigo_material"); }),
            "O campo CODIGO_MATERIAL não foi informado corretamente !");
}

// Brazilian defaults use a comma decimal and trim surrounding spaces; "12.5", "abc" and "" all
// give 0, while an exponent is accepted.
TEST(RequestBody, NumbersByTheRegionalRulesOrZero) {
  const db::FormatSettings brazilian = regional_settings(IniFile()).format;
  const std::pair<const char*, double> cases[] = {{"12", 12},  {" 12,5 ", 12.5}, {"12.5", 0}, {"abc", 0},
                                                  {"", 0},     {"-3", -3},       {"1e3", 1000}};
  for (auto [text, number] : cases) EXPECT_EQ(number_or_zero(text, brazilian), number) << text;
}

// With no entries, dates format as dd/mm/yyyy hh:nn:ss, thousands use '.', and role_password has a
// built-in value. Each Regional or ERP entry then overrides its own default.
TEST(DeploymentSettings, BrazilianDefaultsAndConfiguredValues) {
  IniFile config;
  RegionalSettings defaults = regional_settings(config);
  EXPECT_EQ(db::format_date_time({2024, 5, 31, 8, 5, 0}, defaults.format), "31/05/2024 08:05:00");
  EXPECT_EQ(defaults.thousand_separator, '.');
  EXPECT_EQ(role_password(config), "BKF739157347W3EMQ9085BU865893");

  config.set("Regional", "ShortDateFormat", "yyyy-mm-dd");
  config.set("Regional", "DateSeparator", "-");
  config.set("Regional", "LongTimeFormat", "hh:nn");
  config.set("Regional", "DecimalSeparator", ".");
  config.set("Regional", "ThousandSeparator", ",");
  config.set("ERP", "RolePassword", "nova");
  RegionalSettings configured = regional_settings(config);
  EXPECT_EQ(db::format_date_time({2024, 5, 31, 8, 5, 0}, configured.format), "2024-05-31 08:05");
  EXPECT_EQ(number_or_zero("2.5", configured.format), 2.5);
  EXPECT_EQ(configured.thousand_separator, ',');
  EXPECT_EQ(role_password(config), "nova");
}

}  // namespace
}  // namespace varonte::common
