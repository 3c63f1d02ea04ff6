#pragma once
// The frame every integration service is built on: one database connection per instance that
// logs in with the caller's credentials and then enables the application role and the national
// settings; write methods in one transaction with every error turned into the failure answer;
// sequences, the database's error translation, the company context and the apply step. What
// differs between the services is in ModuleSettings.
//
//   class TEstoqueAPI : public rest::ServiceInstance {
//     common::IntegrationModule module_;
//     db::Query TAlmoxarifado{module_.connection(), {.sql = {...}}};
//    public:
//     explicit TEstoqueAPI(rest::CallContext& call)
//         : module_(rest::module_context(call), common::ModuleSettings::inventory()) {}
//     json::Value AcceptMovimentoEstoque(const json::Value* body) {
//       return module_.write_method([&] {
//         ... validation steps, each throwing ValidationError with its message ...
//         module_.apply(TMovimentoEstoque);
//         return common::success_response("Registro Incluido", id);
//       });
//     }
//   };
#include <functional>
#include <memory>
#include <string>

#include "common/deployment_settings.h"
#include "common/ini_file.h"
#include "common/module_settings.h"
#include "db/connector.h"
#include "db/query.h"
#include "json/value.h"

namespace varonte::common {

// What a module needs from the call that creates it.
struct ModuleContext {
  std::shared_ptr<db::Databases> databases;
  // The login of each connect (the before-connect event): the session's "database", "username"
  // and "password" as they are when the connection opens.
  std::function<db::ConnectParams()> login;
  const IniFile& config;  // config.ini: regional settings and the role password
};

class IntegrationModule {
 public:
  // Connects at once when the settings say so; a refused login or a failing role or national
  // settings statement is then an error of the constructor.
  IntegrationModule(const ModuleContext& context, ModuleSettings settings);
  IntegrationModule(const IntegrationModule&) = delete;
  IntegrationModule& operator=(const IntegrationModule&) = delete;

  // The module's connection (FDConnection): queries of the module are declared on it.
  db::Connector& connection() { return connection_; }
  const RegionalSettings& regional() const { return regional_; }
  const ModuleSettings& settings() const { return settings_; }

  // Receives the errors of the connect events when the settings report them ("Before Connect"
  // or "After Connect", and the error's message); the connection goes on.
  std::function<void(const std::string& event, const std::string& message)> connect_event_failed;

  // A write method: starts the transaction (before or inside the handler), runs the steps,
  // commits and answers what the steps returned. Any error of the steps or the commit rolls the
  // transaction back and is answered by the failure answer (the settings', or the one given).
  json::Value write_method(const std::function<json::Value()>& steps);
  json::Value write_method(TransactionStart start, const std::function<json::Value()>& steps);
  json::Value write_method(TransactionStart start, const std::function<json::Value()>& steps,
                           const FailureAnswer& failure);

  // The next value of a sequence (Sequence / sequence).
  double Sequence(const std::string& name);
  // The database's translation of an error message (F_RetornaErroBanco / RetornaErroBanco).
  std::string F_RetornaErroBanco(const std::string& message);
  // Makes the company the database session's current one (P_Set_Empresa / SetaEmpresa).
  void P_Set_Empresa(double codigo_empresa);
  // Writes the query's pending rows, stopping at the first that fails; its database error is
  // recorded (FApplyError) and fails the method with "Erro não Catalogado: " + its translation.
  void apply(db::Query& query);
  const std::string& FApplyError() const { return apply_error_; }

 private:
  void after_connect(db::Connector& connection);
  // Runs one connect event; a reported error goes to connect_event_failed instead of failing it.
  void connect_event(const char* event, const std::function<void()>& handler);

  std::shared_ptr<db::Databases> databases_;
  ModuleSettings settings_;
  RegionalSettings regional_;
  std::string role_password_;
  db::Connector connection_;
  std::string apply_error_;
};

}  // namespace varonte::common
