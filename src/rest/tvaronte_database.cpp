// TVaronte's methods that use the database: companies, server date and time, log-in, sequences
// and notifications.
#include "common/converter.h"
#include "common/dataset_transport.h"
#include "common/field_declarations.h"
#include "common/ini_file.h"
#include "common/integration_module.h"
#include "common/message_error.h"
#include "db/driver.h"
#include "db/names.h"
#include "rest/base64.h"
#include "rest/desktop_databases.h"
#include "rest/module_context.h"
#include "rest/session_login_admission.h"
#include "rest/tvaronte.h"

namespace varonte::rest {
namespace {

using db::FieldKind;
using db::Required;
using db::Update;

using common::date_time;
using common::decimal;
using common::text;

// The flags of the ID column in both notification queries.
constexpr unsigned kKey = Required | Update | db::Where | db::Key;

// A sequence name is pasted into the statement, so only a plain identifier or
// schema.identifier (letters, digits, "_", "$", "#"; at most 128 characters a part) may reach it.
bool is_plain_sequence_name(std::string_view name) {
  // Only the first dot splits the name, so "a.b.c" leaves "b.c" as the second part, and its dot
  // makes the part fail.
  const std::size_t dot = name.find('.');
  auto is_part = [](std::string_view part) {
    // An empty part refuses names such as "a." and ".a".
    if (part.empty() || part.size() > 128) return false;
    for (char c : part) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '$' && c != '#') return false;
    }
    return true;
  };
  if (dot == std::string_view::npos) return is_part(name);
  return is_part(name.substr(0, dot)) && is_part(name.substr(dot + 1));
}

// A body member read as text; the member must exist.
std::string value_text(const json::Value* body, const std::string& name) {
  // A null body is treated like a missing member.
  const json::Value* member = body ? body->find(name) : nullptr;
  if (!member) throw MessageError("Value '" + name + "' not found");
  return member->text();
}

}  // namespace

struct TVaronte::Database {
  // FDConnection is bound from module, which is declared first and so is constructed first.
  explicit Database(CallContext& call)
      : module(module_context(call), common::ModuleSettings::session_service()), FDConnection(module.connection()) {
    // The latest apply error is kept so that apply can raise it as the call's error.
    auto record = [this](const db::DatabaseError& error) { FApplyError = error.message(); };
    tNotificacao.reconcile_error = record;
    tNotificacaoAnexo.reconcile_error = record;
  }

  common::IntegrationModule module;
  db::Connector& FDConnection;
  db::Query FDGeneralQuery{FDConnection};
  db::Query qEmpresa{FDConnection,
                     {.sql = {"select e.codigo_empresa,e.razao_social, to_char(e.codigo_empresa,'FM00')|| ' - ' || "
                              "e.nome_fantasia nome_fantasia",
                              "  from norda.empresas_permitidas t , norda_fis.empresa e",
                              " where e.codigo_empresa = t.codigo_empresa"},
                      .fields = {{"CODIGO_EMPRESA", FieldKind::FmtBcd, 38, Required},
                                 {"RAZAO_SOCIAL", FieldKind::String, 60},
                                 {"NOME_FANTASIA", FieldKind::String, 66}}}};
  db::Query tNotificacao{
      FDConnection,
      {.sql = {"select * from norda.notificacao"},
       .fields = {decimal("ID_NOTIFICACAO", kKey), decimal("ID_PROCESSO_NOTIFICACAO"), date_time("DATA_CRIACAO"),
                  text("USUARIO_CRIACAO", 30), text("TIPO", 1), text("TABELA", 60), decimal("CHAVE"),
                  text("REMETENTE", 250), text("DESTINATARIO", 250), text("ASSUNTO", 250), text("MENSAGEM", 4000),
                  decimal("ENVIADO", Update, 1), date_time("DATA_ENVIO"), text("MSG_ERRO", 1024),
                  text("TIPO_MINE", 30), decimal("CODIGO_EMPRESA"), decimal("TENTATIVA"),
                  decimal("NOTIFICACAO_EXPIRADA", Update, 1), decimal("PRIORIDADE", Update, 1)},
       .cached_updates = true}};
  db::Query tNotificacaoAnexo{FDConnection,
                              {.sql = {"select * from norda.notificacao_anexo"},
                               .fields = {decimal("ID_NOTIFICACAO_ANEXO", kKey), decimal("ID_NOTIFICACAO"),
                                          {"ANEXO", FieldKind::OraBlob, 0, Update}, text("NOME_ARQUIVO", 100)},
                               .cached_updates = true}};
  // Written only by the reconcile_error callbacks set in the constructor.
  std::string FApplyError;

  // Posts and writes the query's row; a failed row raises the database's error.
  void apply(db::Query& query) {
    query.post();
    // A nonzero result means at least one row failed.
    if (query.apply_updates() > 0) throw MessageError(FApplyError);
  }
};

TVaronte::TVaronte(CallContext& call) : call_(call) {}
TVaronte::~TVaronte() = default;

TVaronte::Database& TVaronte::database() {
  // The database objects are made at the first call that needs them and reused for the rest of
  // this instance.
  if (!database_) database_ = std::make_unique<Database>(call_);
  return *database_;
}

json::Value TVaronte::Empresas() {
  Database& d = database();
  d.qEmpresa.open();
  return common::AsJSONArray(d.qEmpresa);
}

json::Value TVaronte::GetEmpresa() {
  Database& d = database();
  // It is closed first so the rows are read again.
  d.qEmpresa.close();
  d.qEmpresa.open();
  return common::DataSetListToJSON({{"qEmpresa", &d.qEmpresa}});
}

std::string TVaronte::server_time(const std::string& sql, const std::string& column) {
  Database& d = database();
  d.FDGeneralQuery.set_sql({sql});
  d.FDGeneralQuery.open();
  // The date and time are formatted with the module's regional format.
  return db::format_date_time(d.FDGeneralQuery.field(column).as_date_time(), d.module.regional().format);
}

std::string TVaronte::GetDate() { return server_time("select trunc(sysdate) server_date from dual", "server_date"); }

std::string TVaronte::GetTimeStamp() {
  return server_time("select sysdate server_timestamp from dual", "server_timestamp");
}

void TVaronte::LoginVaronte(const std::string& username, const std::string& password) {
  // The alias comes from the Database key of the Server section, with empty text when it is
  // missing.
  log_in(IniFile::load("config.ini").get("Server", "Database", ""), username, password);
}

void TVaronte::LoginVaronteDesktop(const std::string& username, const std::string& password,
                                   const std::string& database_alias) {
  // The alias is checked against the session's stored database before anything is stored.
  if (!desktop_database_allowed(call_.environment(), call_.session_value("database"), database_alias))
    throw MessageError("Banco de dados " + database_alias + " não configurado no servidor");
  log_in(database_alias, username, password);
}

void TVaronte::log_in(const std::string& database_alias, const std::string& username, const std::string& password) {
  // The values are stored before admission and before connecting, so a refused login still leaves
  // them in the session.
  call_.set_session_value("database", database_alias);
  call_.set_session_value("username", username);
  call_.set_session_value("password", password);
  // Throttled, counted and checked like a new session's login; a refusal during a cool-down is
  // answered as the database answers a wrong password.
  if (!SessionLoginAdmission::admit({database_alias, username, password}))
    throw db::DatabaseError("ORA-01017: invalid username/password; logon denied", 1017);
  // Reopening makes the connection try the new login at once, so a wrong password fails in this
  // call.
  database().FDConnection.reopen();
}

double TVaronte::NextVal(const std::string& sequence_name) {
  if (!is_plain_sequence_name(sequence_name)) throw MessageError("Sequence " + sequence_name + " não existe!");
  // The name that passed the check above is the only text pasted into the statement.
  db::Query query(database().FDConnection, {.sql = {"SELECT " + sequence_name + ".NEXTVAL SEQUENCIA FROM DUAL"}});
  query.open();
  return query.field("SEQUENCIA").as_float();
}

json::Value TVaronte::updateNotificacao(const json::Value* mensagem) {
  Database& d = database();
  auto steps = [&] {
    d.tNotificacao.close();
    // "where 1=2" opens the table with no rows, so a new row can be appended without reading
    // existing ones.
    d.tNotificacao.sql_add("where 1=2");
    d.tNotificacao.open();
    d.tNotificacao.append();
    // A null body is converted as an empty JSON value.
    common::TJSONConverter::New().Source(mensagem ? *mensagem : json::Value()).ToRecord(d.tNotificacao);

    d.tNotificacao.edit();
    // The id from the sequence replaces any value the converter copied from the body.
    d.tNotificacao["ID_NOTIFICACAO"].set_float(NextVal("NORDA.SQ_NOTIFICACAO"));
    // GetTimeStamp formats the server's time with the regional format, so it is parsed back with
    // the same format.
    d.tNotificacao["DATA_CRIACAO"].set_date_time(db::parse_date_time(GetTimeStamp(), d.module.regional().format));
    d.tNotificacao["USUARIO_CRIACAO"].set_string(db::upper_name(d.FDConnection.user_name()));
    d.tNotificacao["ENVIADO"].set_integer(0);
    d.apply(d.tNotificacao);
    // The id is read after the row has been applied.
    const std::string id = d.tNotificacao["ID_NOTIFICACAO"].as_string();

    // This runs after the notification row has been written; value_text throws when either member
    // is missing, even when no attachment is meant.
    const std::string upload_file = value_text(mensagem, "upload_file");
    // The two members must be given together: an upload_file with an empty nome_arquivo is
    // refused, and the reverse case is refused below.
    if (!upload_file.empty() && value_text(mensagem, "nome_arquivo").empty())
      throw MessageError("Informar o nome do arquivo anexado");
    const std::string nome_arquivo = value_text(mensagem, "nome_arquivo");
    if (!nome_arquivo.empty() && upload_file.empty())
      throw MessageError("O conteudo do arquivo \"" + nome_arquivo + "\" nao foi enviado");

    if (!upload_file.empty() && !nome_arquivo.empty()) {
      // base64_decode gives nullopt for text that is not valid Base64.
      std::optional<std::string> bytes = base64_decode(upload_file);
      if (!bytes) throw MessageError("O conteudo do arquivo \"" + nome_arquivo + "\" nao esta em Base64");
      d.tNotificacaoAnexo.close();
      d.tNotificacaoAnexo.sql_add("where 1=2");
      d.tNotificacaoAnexo.open();
      d.tNotificacaoAnexo.append();
      d.tNotificacaoAnexo["ID_NOTIFICACAO_ANEXO"].set_float(NextVal("NORDA.SQ_NOTIFICACAO_ANEXO"));
      // The attachment points to the notification just written, through its id.
      d.tNotificacaoAnexo["ID_NOTIFICACAO"].set(d.tNotificacao["ID_NOTIFICACAO"].value());
      d.tNotificacaoAnexo["NOME_ARQUIVO"].set_string(nome_arquivo);
      d.tNotificacaoAnexo["ANEXO"].set_blob(db::Blob(bytes->begin(), bytes->end()));
      d.apply(d.tNotificacaoAnexo);
    }
    // "id_notificaoo" is the key that clients read, as the header states.
    return json::Value::object({{"status", json::Value::string("OK")},
                                {"message", json::Value::string("")},
                                {"id_notificaoo", json::Value::string(id)}});
  };
  // On failure the call answers with status 500 and the message as status text, and returns the
  // error object.
  auto failure = [this](const std::string& message) {
    call_.set_status(500);
    call_.set_reason(message);
    return json::Value::object({{"status", json::Value::string("Erro")}, {"message", json::Value::string(message)}});
  };
  // The transaction is started before steps runs, and failure builds the answer when a step fails.
  return d.module.write_method(common::TransactionStart::BeforeHandler, steps, failure);
}

}  // namespace varonte::rest
