#pragma once
// The frame every TProducaoAPI operation runs in: a fresh error list, one transaction, the
// registration check of the called resource, and one integration-log entry per call, good or
// bad. Success answers {"status":"OK","message":...,"id_integracao":...}; a failure is
// answered with HTTP 500 whose body is the bare message, with the operation's reason phrase.
//
//   return frame_.run(kPesagemAbate, json::write(*body), [&](LogRecord& log) {
//     ... checks, each throwing common::ValidationError with its message ...
//     frame_.apply(Q_CarcacaPesagem);
//     frame_.check_errors("Erro ao Atuaizar Carcaça Pesagem: ");
//     return key_text;   // id_integracao
//   });
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/integration_module.h"
#include "db/query.h"
#include "json/value.h"
#include "rest/call_context.h"

namespace varonte::production {

// The integration-log record of one call (tLogIntegracao), in the order the log procedure takes.
struct LogRecord {
  std::string nomeAPI{}, nomeRecurso{}, dataHora{}, identificador{}, chave{}, situacao{}, jsonEnvio{}, jsonRetorno{},
      mensagemRetorno{};
};

// What sets one operation apart in the frame.
struct Operation {
  const char* resource;    // registered resource name, e.g. "PESAGEM-ABATE"
  const char* identifier;  // log identifier until the operation names its record
  const char* reason;      // reason phrase of the error answer
  bool reversal;           // DELETE operations answer "Registro Estornado"
};

class ProductionFrame {
 public:
  explicit ProductionFrame(rest::CallContext& call);

  // Runs the work (which answers the record's key) in the frame and answers the success object,
  // or null with the call's answer set to the error (status 500, bare message).
  json::Value run(const Operation& operation, std::string json_envio,
                  const std::function<std::string(LogRecord&)>& work);

  db::Connector& connection() { return module_.connection(); }
  const common::RegionalSettings& regional() const { return module_.regional(); }
  // The caller's database user name exactly as typed (the session's "username").
  const std::string& user_name() const { return user_name_; }

  // Next value of the named sequence.
  double sequence(const std::string& name) { return module_.Sequence(name); }

  // The error list of the call: apply() writes every pending change of the query, gathering the
  // database error of each row that fails and going on; check_errors() ends the call with the
  // prefix and the gathered messages, each followed by CR LF.
  void errosAdd(const std::string& MsgErro) { erros_.push_back(MsgErro); }
  void apply(db::Query& query);
  void check_errors(const std::string& prefix);

 private:
  void validarRecursoIntegracao(const LogRecord& log);
  void gravarLogIntegracao(const LogRecord& log);
  void report_connect_event(const std::string& event, const std::string& message);

  rest::CallContext& call_;
  std::string user_name_;
  common::IntegrationModule module_;
  std::vector<std::string> erros_;
  std::string connect_event_errors_;  // what the connect events reported, for the log
  db::Query Q_RecursoIntegracao;
};

// The text with every character outside "0".."9" removed.
std::string so_numeros(std::string_view texto);

// A line for the server's own log (standard error), with the local time.
void server_log(const std::string& line);

}  // namespace varonte::production
