#pragma once
// TVaronte: the session and utility service that clients call around their real work (log in,
// company choice, printers, print forwarding, server date, sequences, notifications).
#include <memory>
#include <string>

#include "json/value.h"
#include "rest/call_context.h"
#include "rest/service_registry.h"

namespace varonte::rest {

class TVaronte : public ServiceInstance {
 public:
  explicit TVaronte(CallContext& call);
  ~TVaronte() override;

  // Stores "codigo_empresa" in the session.
  void SetEmpresa(const std::string& codigo_empresa);
  // Device names of the host's printers, each followed by CR LF; empty text without printers.
  std::string GetPrinters();
  // Posts the print job to the session's print server ("printserver_host"/"printserver_port").
  // A failure replaces the call's answer (status 500, "Server App Error (Do Print)").
  std::string DoPrintServer(const json::Value* json_print);

  // The methods below use the database with the session's login (connected at the first query,
  // with the role and national settings enabled after connecting).

  // The companies the user may work for, in the JSON row format; null when there are none.
  json::Value Empresas();
  // The same rows as a dataset list (common/dataset_transport.h).
  json::Value GetEmpresa();
  // The database server's date, and date and time, as text in the host's regional format.
  std::string GetDate();
  std::string GetTimeStamp();
  // Store the login in the session and try it at once with a new connection; a refused login is
  // the database's error (the session keeps what was stored). LoginVaronte takes the database
  // alias from config.ini in the working directory. LoginVaronteDesktop accepts only an alias the
  // configuration names (rest/desktop_databases.h); any other fails before anything is stored.
  void LoginVaronte(const std::string& username, const std::string& password);
  void LoginVaronteDesktop(const std::string& username, const std::string& password, const std::string& database);
  // The next value of a sequence named by a plain identifier or schema.identifier; any other name
  // fails with "Sequence <name> não existe!".
  double NextVal(const std::string& sequence_name);
  // Inserts a notification and its optional Base64 attachment in one transaction. Answers
  // {"status":"OK","message":"","id_notificaoo":<id>}; a failure answers
  // {"status":"Erro","message":<message>} with status 500 and the message as status text.
  json::Value updateNotificacao(const json::Value* mensagem);

 private:
  struct Database;  // the connection and queries, made by the first method that needs them
  Database& database();
  void log_in(const std::string& database_alias, const std::string& username, const std::string& password);
  std::string server_time(const std::string& sql, const std::string& column);

  CallContext& call_;
  std::unique_ptr<Database> database_;
};

// Declares every public method of TVaronte with its parameters, and describes them.
void add_tvaronte_methods(ServiceClassBuilder builder);
// What the API description says of each method (tvaronte_description.cpp).
void describe_tvaronte(ServiceClassBuilder builder);

}  // namespace varonte::rest
