/*
 * Runs each production operation through the module's write_method and records it in the
 * integration log. run clears the collected errors, builds the log record, checks that the
 * resource is registered and then runs the work. On failure it writes an error log and answers
 * HTTP 500 with the bare message. On success it answers OK with the key the work returned and
 * writes an OK log. apply pushes a query's changes and collects each row error, and check_errors
 * turns the collected errors into one ValidationError.
 */
#include "production/production_frame.h"

#include <iostream>
#include <mutex>
#include <optional>

#include "common/message_error.h"
#include "common/query_pattern.h"
#include "common/request_body.h"
#include "db/regional.h"
#include "db/value.h"
#include "rest/module_context.h"

namespace varonte::production {
namespace {

constexpr const char* kNomeApi = "VARONTE-API";

// The timestamp uses the regional short date and long time formats, joined by a space.
std::string now_text(const db::FormatSettings& format) {
  return db::format_pattern(format.short_date_format + " " + format.long_time_format, db::local_now(), format);
}

}  // namespace

// user_name_ comes from the session's username. Q_RecursoIntegracao is prepared once per frame and
// reopened on each validation.
ProductionFrame::ProductionFrame(rest::CallContext& call)
    : call_(call),
      user_name_(call.session_value("username")),
      module_(rest::module_context(call), common::ModuleSettings::production()),
      Q_RecursoIntegracao(module_.connection(),
                          {.sql = {"select r.id_integracao_recurso", "      from norda_mat.integracao_recurso r",
                                   "          ,norda_mat.integracao_api a",
                                   "     where a.id_integracao_api = r.id_integracao_api",
                                   "       and upper(a.nome) = trim(upper(:p_nome_api))",
                                   "       and upper(r.nome_recurso) = trim(upper(:p_nome_recurso))"}}) {
  // Set in the constructor so that a failed role or settings statement at connect time reaches
  // report_connect_event. The handler captures this and is held by module_, a member, so it lives
  // no longer than the frame.
  module_.connect_event_failed = [this](const std::string& event, const std::string& message) {
    report_connect_event(event, message);
  };
}

// An error of the role or national-settings statement does not stop the call: the work that
// commits is answered as done (a failure would make the sender post it again), and the error is
// kept for the server's log and the call's log entry.
void ProductionFrame::report_connect_event(const std::string& event, const std::string& message) {
  const std::string text = "Server App Error (" + event + "): " + message;
  server_log(call_.called_name() + ": " + text);
  // Each error starts with CRLF, so when appended to a log message it begins on its own line.
  connect_event_errors_ += "\r\n" + text;
}

json::Value ProductionFrame::run(const Operation& operation, std::string json_envio,
                                 const std::function<std::string(LogRecord&)>& work) {
  // Errors are cleared at the start of each run, so messages from an earlier operation on the same
  // frame cannot reach check_errors.
  erros_.clear();
  LogRecord log{.nomeAPI = kNomeApi,
                .nomeRecurso = operation.resource,
                .dataHora = now_text(regional().format),
                .identificador = operation.identifier,
                .jsonEnvio = std::move(json_envio)};
  std::string key;
  std::optional<std::string> failure;
  // The resource check runs inside the handler before the work, so an unregistered resource fails
  // like any other work error. key is set only when the work returns.
  module_.write_method(
      common::TransactionStart::InsideHandler,
      [&] {
        validarRecursoIntegracao(log);
        key = work(log);
        return json::Value();
      },
      [&](const std::string& message) {
        failure = message;
        return json::Value();
      });

  if (failure) {
    log.situacao = "Erro";
    log.mensagemRetorno = *failure + connect_event_errors_;
    gravarLogIntegracao(log);  // a failure here reaches the REST frame's error answer
    call_.set_status(500);
    call_.set_reason(operation.reason);
    call_.set_content_type("application/json");
    call_.set_body(failure->empty() ? " " : *failure);
    return json::Value();
  }

  // The answer's message has no accent while the log text has one; for a reversal, both read
  // "Registro Estornado".
  json::Value answer = json::Value::object(
      {{"status", json::Value::string("OK")},
       {"message", json::Value::string(operation.reversal ? "Registro Estornado" : "Registro Incluido")},
       {"id_integracao", json::Value::string(key)}});
  log.situacao = "OK";
  log.mensagemRetorno = (operation.reversal ? "Registro Estornado" : "Registro Incluído") + connect_event_errors_;
  log.jsonRetorno = json::write(answer);
  // The work is committed: a log that cannot be written is the server's to report, not the
  // caller's, who would otherwise send the same record again.
  try {
    gravarLogIntegracao(log);
  } catch (const std::exception& e) {
    server_log(call_.called_name() + ": integration log not written after commit (" + log.identificador +
               ", id " + key + "): " + varonte::message_of(e));
  }
  return answer;
}

void ProductionFrame::validarRecursoIntegracao(const LogRecord& log) {
  // A false result from reopen means the resource is not registered. The names are compared
  // upper-cased, and only the bound values are trimmed.
  if (!common::reopen(Q_RecursoIntegracao, {}, {{"p_nome_api", log.nomeAPI}, {"p_nome_recurso", log.nomeRecurso}}))
    throw common::ValidationError("Recurso " + log.nomeRecurso + " não cadastrado para API Integração " + log.nomeAPI +
                                  " Verifique no Console de Integração");
}

void ProductionFrame::gravarLogIntegracao(const LogRecord& log) {
  db::Query block(connection(),
                  {.sql = {" begin",
                           "   norda_mat.pkg_integracao_log.inserir_log_integracao(:p_nome_api,",
                           "                                                       :p_nome_recurso,",
                           "                                                       :p_datahora,",
                           "                                                       :p_identificador,",
                           "                                                       :p_chave,",
                           "                                                       :p_situacao,",
                           "                                                       :p_jsonenvio,",
                           "                                                       :p_jsonretorno,",
                           "                                                       :p_mensagemretorno);",
                           "  end;"}});
  // An empty field is bound as null instead of an empty string.
  auto bind = [&](const char* name, const std::string& value) {
    if (value.empty())
      block.param(name).clear();
    else
      block.param(name).set_string(value);
  };
  bind("p_nome_api", log.nomeAPI);
  bind("p_nome_recurso", log.nomeRecurso);
  bind("p_datahora", log.dataHora);
  bind("p_identificador", log.identificador);
  bind("p_chave", log.chave);
  bind("p_situacao", log.situacao);
  bind("p_jsonenvio", log.jsonEnvio);
  bind("p_jsonretorno", log.jsonRetorno);
  bind("p_mensagemretorno", log.mensagemRetorno);
  block.execute();
}

void ProductionFrame::apply(db::Query& query) {
  // Each row error is added to erros_, and applying continues with the next row; a later
  // check_errors raises all of them together.
  query.reconcile_error = [this](const db::DatabaseError& error) { errosAdd(varonte::message_of(error)); };
  query.apply_updates(db::ApplyMode::ContinueAfterErrors);
  query.commit_updates();  // failed changes are skipped, not retried
}

// With prefix P and messages A and B, the text is "PA\r\nB\r\n": the prefix runs straight into the
// first message.
void ProductionFrame::check_errors(const std::string& prefix) {
  if (erros_.empty()) return;
  std::string text = prefix;
  for (const std::string& message : erros_) text += message + "\r\n";
  throw common::ValidationError(text);
}

// Keeps only the ASCII digits, so "12.345/6-7" becomes "1234567".
std::string so_numeros(std::string_view texto) {
  std::string digits;
  for (char c : texto)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

void server_log(const std::string& line) {
  // The static mutex serialises writers so lines from concurrent calls do not interleave. The
  // timestamp uses a fixed neutral format, whatever the regional settings.
  static std::mutex mutex;
  const db::DateTime now = db::local_now();
  const std::string stamp = db::format_pattern("yyyy-mm-dd hh:nn:ss", now, db::FormatSettings::neutral());
  std::lock_guard lock(mutex);
  std::cerr << stamp << " " << line << std::endl;
}

}  // namespace varonte::production
