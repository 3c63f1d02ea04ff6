// TVaronte's database methods and the database login of new sessions, over real HTTP against a
// sandbox ERP.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "json/value.h"
#include "rest/text_shape.h"
#include "sandbox_server.h"

namespace varonte::common::testing {
namespace {

using rest::testing::has_shape;
using rest::testing::session_of;

// The expected body of a failed call is a JSON object with a single "error" member. It is written
// by the same JSON writer, so escaping matches byte for byte.
std::string error_body(const std::string& message) {
  return json::write(json::Value::object({{"error", json::Value::string(message)}}));
}

// Formats the current local date, so expectations follow the day the test runs. Formats such as
// "%d\\/%m\\/%Y" yield the slash escaped as JSON writes it.
std::string today(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// The sandbox databases are built once per suite and shared: one seeded with users and companies,
// one with users only. Each test gets a fresh SandboxServer over the first and a session opened by
// SetEmpresa/1 before its body runs.
class TVaronteDatabase : public ::testing::Test {
 protected:
  // Rows written by one test stay in the shared database for later ones, so tests query only their
  // own ids or subjects.
  static void SetUpTestSuite() {
    sandbox_ = new SandboxDatabases("FRAME_TESTE", {"users.sql", "companies.sql"});
    empty_ = new SandboxDatabases("VAZIO", {"users.sql"});
  }
  static void TearDownTestSuite() {
    delete sandbox_;
    delete empty_;
  }
  void SetUp() override {
    // ASSERT stops the test when the answer carried no session id.
    session = session_of(server.call("GET", "/api/rest/TVaronte/SetEmpresa/1"));
    ASSERT_FALSE(session.empty());
  }
  HttpResult in_session(const std::string& method, const std::string& path, const std::string& body = "") {
    // Calls made under the stored session reuse its login instead of authenticating again.
    return server.in_session(session, method, path, body);
  }
  // Reads a stored value straight from the server's session container; the session must still be
  // open.
  std::string session_value(const std::string& key) { return server.container().sessions().find(session)->value(key); }

  static SandboxDatabases* sandbox_;
  static SandboxDatabases* empty_;
  // Dereferences sandbox_, which SetUpTestSuite has filled before any fixture object is built.
  SandboxServer server{*sandbox_};
  std::string session;
};
SandboxDatabases* TVaronteDatabase::sandbox_ = nullptr;
SandboxDatabases* TVaronteDatabase::empty_ = nullptr;

TEST_F(TVaronteDatabase, NewSessionsNeedALoginTheDatabaseAccepts) {
  const std::size_t open = server.container().sessions().open_count();
  // A wrong password for a known user and an unknown user are refused alike: 401 with a Basic
  // challenge and an empty body.
  for (auto [user, password] : {std::pair("frame", "errada"), std::pair("ninguem", "segredo")}) {
    auto refused = server.call("GET", "/api/rest/TVaronte/GetDate", "", user, password);
    EXPECT_EQ(refused.status, 401) << user;
    ASSERT_NE(refused.header("WWW-Authenticate"), nullptr);
    EXPECT_EQ(*refused.header("WWW-Authenticate"), "Basic realm=\"REST\"");
    EXPECT_EQ(refused.body, "");
  }
  // An empty password still gets 401, while an empty user name gets 403.
  EXPECT_EQ(server.call("GET", "/api/rest/TVaronte/GetDate", "", "frame", "").status, 401);
  EXPECT_EQ(server.call("GET", "/api/rest/TVaronte/GetDate", "", "", "segredo").status, 403);
  // None of the refused calls left a session open.
  EXPECT_EQ(server.container().sessions().open_count(), open);

  // The session's login stays in force: a later call naming it is not authenticated again.
  auto reused = varonte::testing::http({.url = server.url("/api/rest/TVaronte/GetDate"),
                                        .headers = {{"Pragma", "dssession=" + session}},
                                        .basic_auth = std::pair("frame", "errada")});
  EXPECT_EQ(reused.status, 200) << reused.body;
  EXPECT_EQ(session_value("password"), "segredo");
}

TEST_F(TVaronteDatabase, ALoginThatCannotBeTriedAnswers500AndOpensNoSession) {
  server.dir().write("config.ini", "[Server]\nDatabase=SEM_CLIENTE\n");
  const std::size_t open = server.container().sessions().open_count();
  auto failed = server.call("GET", "/api/rest/TVaronte/GetDate");
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.body, error_body("Oracle client library not available: alias SEM_CLIENTE is not configured as a "
                                    "sandbox in config.ini"));
  EXPECT_EQ(failed.header("Pragma"), nullptr);
  EXPECT_EQ(server.container().sessions().open_count(), open);
}

TEST_F(TVaronteDatabase, ServerDateAndTimeInTheRegionalFormat) {
  for (const char* method : {"GetDate", "ServerDate"})
    EXPECT_EQ(in_session("GET", std::string("/api/rest/TVaronte/") + method).body, "\"" + today("%d\\/%m\\/%Y") + "\"");
  for (const char* method : {"GetTimeStamp", "ServerTimestamp"}) {
    auto stamp = in_session("GET", std::string("/datasnap/rest/TVaronte/") + method);
    // On the /datasnap path the value is wrapped in {"result":[...]}. has_shape compares digits
    // against the 9s of the pattern.
    EXPECT_TRUE(has_shape(stamp.body, R"({"result":["99\/99\/9999 99:99:99"]})")) << stamp.body;
  }
  // A second server whose Regional section changes the date format and separator returns the same
  // date as yyyy-mm-dd.
  SandboxServer iso(*sandbox_, "[Regional]\nShortDateFormat=yyyy-mm-dd\nDateSeparator=-\n");
  auto date = iso.call("GET", "/api/rest/TVaronte/GetDate");
  EXPECT_EQ(date.body, "\"" + today("%Y-%m-%d") + "\"");
}

TEST_F(TVaronteDatabase, CompaniesAsRowsAsADatasetListOrNull) {
  // The /api form gives an array of objects with lowercase keys and numbers written as floats.
  EXPECT_EQ(in_session("GET", "/api/rest/TVaronte/Empresas").body,
            R"([{"codigo_empresa":1.0,"razao_social":"FRIGORIFICO SERRA VERDE LTDA","nome_fantasia":"01 - SERRA VERDE"},)"
            R"({"codigo_empresa":12.0,"razao_social":"CURTUME RIO CLARO S.A.","nome_fantasia":"12 - RIO CLARO"}])");
  // The /datasnap form gives a dataset: its name, the column metadata, then the rows as arrays.
  EXPECT_EQ(in_session("GET", "/datasnap/rest/TVaronte/GetEmpresa").body,
            R"({"result":[[{"name":"qEmpresa","columns":[)"
            R"({"name":"CODIGO_EMPRESA","type":"FmtBcd","size":38,"scale":0,"required":true},)"
            R"({"name":"RAZAO_SOCIAL","type":"String","size":60,"scale":0,"required":false},)"
            R"({"name":"NOME_FANTASIA","type":"String","size":66,"scale":0,"required":false}],)"
            R"("rows":[[1.0,"FRIGORIFICO SERRA VERDE LTDA","01 - SERRA VERDE"],)"
            R"([12.0,"CURTUME RIO CLARO S.A.","12 - RIO CLARO"]]}]]})");

  SandboxServer without_companies(*empty_);
  // With no companies, Empresas answers null, wrapped in result on the /datasnap path.
  EXPECT_EQ(without_companies.call("GET", "/datasnap/rest/TVaronte/Empresas").body, R"({"result":[null]})");
  EXPECT_EQ(without_companies.call("GET", "/api/rest/TVaronte/Empresas").body, "null");
  auto list = without_companies.call("GET", "/api/rest/TVaronte/GetEmpresa").body;
  // GetEmpresa still returns the dataset, with an empty rows array.
  EXPECT_NE(list.find(R"("rows":[])"), std::string::npos) << list;
}

TEST_F(TVaronteDatabase, NextValDrawsNumbersAndRefusesAnyOtherName) {
  // The sequence name is schema-qualified and matched without regard to case: the next draw in
  // lower case returns n + 1.
  auto first = in_session("GET", "/api/rest/TVaronte/NextVal/NORDA.SQ_NOTIFICACAO_ANEXO");
  ASSERT_EQ(first.status, 200);
  ASSERT_TRUE(has_shape(first.body, "9999.0")) << first.body;
  const long n = std::stol(first.body);
  EXPECT_EQ(in_session("GET", "/datasnap/rest/TVaronte/NextVal/norda.sq_notificacao_anexo").body,
            "{\"result\":[" + std::to_string(n + 1) + ".0]}");

  const std::string long_part(129, 'S');
  // Each pair holds the URL-encoded path segment and the decoded name the error must echo. The
  // cases cover trailing SQL, parentheses, quoted names, a leading blank, an empty part, a doubled
  // dot, three parts and a second part of 129 characters.
  const std::pair<std::string, std::string> refused[] = {
      {"NORDA.SQ_NOTIFICACAO.NEXTVAL%20SEQUENCIA%20FROM%20DUAL%3B--", "NORDA.SQ_NOTIFICACAO.NEXTVAL SEQUENCIA FROM DUAL;--"},
      {"(SELECT%201%20FROM%20DUAL)", "(SELECT 1 FROM DUAL)"},
      {"%22NORDA%22.SQ_NOTIFICACAO", "\"NORDA\".SQ_NOTIFICACAO"},
      {"%20NORDA.SQ_NOTIFICACAO", " NORDA.SQ_NOTIFICACAO"},
      {"NORDA.", "NORDA."},
      {"NORDA..SQ", "NORDA..SQ"},
      {"A.B.C", "A.B.C"},
      {"NORDA." + long_part, "NORDA." + long_part},
  };
  // Read once before the loop, so the empty list checked after it covers only the refused names.
  sandbox_->statements();
  for (const auto& [segment, name] : refused) {
    auto answer = in_session("GET", "/api/rest/TVaronte/NextVal/" + segment);
    EXPECT_EQ(answer.status, 500) << name;
    EXPECT_EQ(answer.body, error_body("Sequence " + name + " não existe!"));
  }
  EXPECT_EQ(sandbox_->statements(), std::vector<std::string>{}) << "nothing reached the database";
  // A single name of 128 characters, "S" plus 127 more, is also answered with 500.
  EXPECT_EQ(in_session("GET", "/api/rest/TVaronte/NextVal/S" + std::string(127, 's')).status, 500);
  // A well-formed name of a sequence that does not exist reaches the database, and the answer
  // carries the database's error code.
  auto unknown = in_session("GET", "/api/rest/TVaronte/NextVal/NORDA_MAT.SQ_INEXISTENTE");
  EXPECT_EQ(unknown.status, 500);
  EXPECT_NE(unknown.body.find("ORA-02289"), std::string::npos) << unknown.body;
}

TEST_F(TVaronteDatabase, LogInStoresTheLoginAndTriesItAtOnce) {
  // The login is stored in the session and tried at once. Success answers an empty result array.
  auto desktop = in_session("GET", "/datasnap/rest/TVaronte/LoginVaronteDesktop/consulta/consulta/FRAME_TESTE");
  EXPECT_EQ(desktop.status, 200);
  EXPECT_EQ(desktop.body, R"({"result":[]})");
  EXPECT_EQ(session_value("username"), "consulta");
  EXPECT_EQ(in_session("GET", "/api/rest/TVaronte/GetDate").status, 200);

  // A refused login answers 500 with the database's error. The stored password stays, so the next
  // call in the session fails too.
  auto refused = in_session("GET", "/datasnap/rest/TVaronte/LoginVaronteDesktop/frame/errada/FRAME_TESTE");
  EXPECT_EQ(refused.status, 500);
  EXPECT_NE(refused.body.find("ORA-01017"), std::string::npos) << refused.body;
  EXPECT_EQ(session_value("password"), "errada") << "the session keeps what was stored";
  EXPECT_EQ(in_session("GET", "/api/rest/TVaronte/GetDate").status, 500);

  // LoginVaronte takes the alias from config.ini in the working directory.
  const auto previous = std::filesystem::current_path();
  // LoginVaronte reads config.ini from the working directory, so the test switches to the server's
  // directory for the call and restores the previous one right after.
  std::filesystem::current_path(server.dir().path());
  auto login = in_session("GET", "/datasnap/rest/TVaronte/LoginVaronte/frame/segredo");
  std::filesystem::current_path(previous);
  EXPECT_EQ(login.status, 200) << login.body;
  EXPECT_EQ(session_value("database"), "FRAME_TESTE");
  EXPECT_EQ(in_session("GET", "/api/rest/TVaronte/GetDate").status, 200);
}

// A notification body; members given as null are left out.
std::string notification(const std::string& assunto, const std::string& extra) {
  // extra is appended as given, so it must begin with a comma. assunto is inserted without
  // escaping.
  return R"({"id_notificacao":0,"tipo":"E","assunto":")" + assunto + R"(","mensagem":"Carga liberada")" + extra + "}";
}

TEST_F(TVaronteDatabase, NotificationWithoutAndWithAttachment) {
  // Empty upload_file and nome_arquivo mean no attachment row.
  auto plain = in_session("POST", "/api/rest/TVaronte/Notificacao", notification("Sem anexo", R"(,"upload_file":"","nome_arquivo":"")"));
  ASSERT_EQ(plain.status, 200) << plain.body;
  json::Value answer = json::parse(plain.body);
  // The answer holds exactly three members: status, message and the new id.
  ASSERT_EQ(answer.members().size(), 3u);
  EXPECT_EQ(answer.find("status")->as_string(), "OK");
  EXPECT_EQ(answer.find("message")->as_string(), "");
  const std::string id = answer.find("id_notificaoo")->as_string();
  EXPECT_EQ(sandbox_->rows("select tipo, assunto, enviado, usuario_criacao from norda.notificacao where id_notificacao = " + id),
            R"([{"tipo":"E","assunto":"Sem anexo","enviado":0.0,"usuario_criacao":"FRAME"}])");
  EXPECT_EQ(sandbox_->rows("select to_char(data_criacao, 'DD/MM/YYYY') dia from norda.notificacao where id_notificacao = " + id),
            "[{\"dia\":\"" + today("%d\\/%m\\/%Y") + "\"}]");
  // rows() answers "null" when the select returns no row.
  EXPECT_EQ(sandbox_->rows("select id_notificacao_anexo from norda.notificacao_anexo where id_notificacao = " + id), "null");

  auto with_file = in_session("POST", "/datasnap/rest/TVaronte/Notificacao",
                              notification("Com anexo", R"(,"upload_file":"T2zDoSwg\r\nVmFyb250ZSE=","nome_arquivo":"ola.txt")"));
  ASSERT_EQ(with_file.status, 200) << with_file.body;
  const std::string second = json::parse(with_file.body).find("result")->items()[0].find("id_notificaoo")->as_string();
  EXPECT_EQ(sandbox_->rows("select nome_arquivo, anexo from norda.notificacao_anexo where id_notificacao = " + second),
            R"([{"nome_arquivo":"ola.txt","anexo":[79,108,195,161,44,32,86,97,114,111,110,116,101,33]}])");
}

TEST_F(TVaronteDatabase, NotificationFailuresAnswer500WithTheObjectAndLeaveNoRow) {
  // Each case pairs a body with the message expected both as the HTTP reason phrase and inside
  // {"status":"Erro","message":...}. The cases are a missing id_notificacao, content without a
  // file name, a name without content, each member left out, and an invalid enviado.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"tipo":"E","assunto":"Falha 1","upload_file":"","nome_arquivo":""})", "Field 'ID_NOTIFICACAO' must have a value"},
      {notification("Falha 2", R"(,"upload_file":"QUJD","nome_arquivo":"")"), "Informar o nome do arquivo anexado"},
      {notification("Falha 3", R"(,"upload_file":"","nome_arquivo":"nota.pdf")"),
       "O conteudo do arquivo \"nota.pdf\" nao foi enviado"},
      {notification("Falha 4", R"(,"nome_arquivo":"")"), "Value 'upload_file' not found"},
      {notification("Falha 5", R"(,"upload_file":"QUJD")"), "Value 'nome_arquivo' not found"},
      {notification("Falha 6", R"(,"enviado":"1","upload_file":"","nome_arquivo":"")"),
       "Valor [1] inválido para o campo [enviado]"},
  };
  for (const auto& [body, message] : cases) {
    auto failed = in_session("POST", "/api/rest/TVaronte/Notificacao", body);
    EXPECT_EQ(failed.status, 500) << message;
    EXPECT_EQ(failed.reason, message);
    EXPECT_EQ(failed.body, json::write(json::Value::object(
                               {{"status", json::Value::string("Erro")}, {"message", json::Value::string(message)}})));
  }
  // No subject starting with "Falha" reached the table, so a failed notification leaves no row.
  EXPECT_EQ(sandbox_->rows("select id_notificacao from norda.notificacao where assunto like 'Falha%'"), "null");
}

// Texts of the body carry NUL and other control characters into the message: the JSON answer
// keeps every character (escaped), the status line has a blank for each control character.
TEST_F(TVaronteDatabase, NotificationMessagesKeepEveryCharacterOfTheInput) {
  using namespace std::string_literals;
  // The "s" literals keep the embedded NUL inside std::string. Splitting "\x01" "c" keeps the hex
  // escape from swallowing the following letter.
  const std::pair<std::string, std::string> cases[] = {
      {notification("Controle 1", R"(,"upload_file":"","nome_arquivo":"a\u0000b\u0001c\u001fd\te")"),
       "O conteudo do arquivo \"a\0b\x01" "c\x1f" "d\te\" nao foi enviado"s},
      {R"({"id_notificacao":"1\u00002","assunto":"Controle 2","upload_file":"","nome_arquivo":""})",
       "Valor [1\0" "2] inválido para o campo [id_notificacao]"s},
  };
  for (const auto& [body, message] : cases) {
    auto failed = in_session("POST", "/api/rest/TVaronte/Notificacao", body);
    EXPECT_EQ(failed.status, 500) << body;
    EXPECT_EQ(failed.body, json::write(json::Value::object(
                               {{"status", json::Value::string("Erro")}, {"message", json::Value::string(message)}})));
    std::string status_text = message;
    // The cast to unsigned char keeps bytes of 0x80 and above, such as the UTF-8 bytes in
    // "inválido", from counting as control characters. Only bytes below 0x20, tab included, turn
    // into blanks.
    for (char& c : status_text) c = static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    EXPECT_EQ(failed.reason, status_text);
  }
  auto failed = in_session("POST", "/api/rest/TVaronte/Notificacao", cases[0].first);
  EXPECT_NE(failed.body.find(R"(a\u0000b\u0001c\u001Fd\te)"), std::string::npos) << failed.body;
  EXPECT_EQ(failed.reason, R"(O conteudo do arquivo "a b c d e" nao foi enviado)");
}

}  // namespace
}  // namespace varonte::common::testing
