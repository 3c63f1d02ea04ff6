#include "rest/tvaronte.h"

#include <stdexcept>

#include "rest/print_server_client.h"
#include "rest/printers.h"

namespace varonte::rest {

void TVaronte::SetEmpresa(const std::string& codigo_empresa) { call_.set_session_value("codigo_empresa", codigo_empresa); }

std::string TVaronte::GetPrinters() {
  std::string text;
  for (const std::string& name : installed_printers()) text += name + "\r\n";
  return text;
}

std::string TVaronte::DoPrintServer(const json::Value* json_print) {
  std::string host = call_.session_value("printserver_host");
  std::string port = call_.session_value("printserver_port");
  try {
    if (!json_print) throw std::invalid_argument("JSONPrint: no print job was given");
    post_print_job(host, port, json::write(*json_print));
  } catch (const std::exception& e) {
    call_.set_status(500);
    call_.set_content_type("application/json");
    call_.set_reason("Server App Error (Do Print)");
    call_.set_body("Print Server (" + host + ":" + port + "): " + e.what());
  }
  return {};
}

namespace {

[[noreturn]] void not_available(const CallContext& call) {
  throw std::runtime_error(call.called_name() + " is not available in this build: it needs the database layer");
}

}  // namespace

void add_tvaronte_methods(ServiceClassBuilder builder) {
  auto value_needing_database = [](CallContext& call, const Arguments&) -> json::Value { not_available(call); };
  auto procedure_needing_database = [](CallContext& call, const Arguments&) { not_available(call); };
  builder.instances<TVaronte>()
      .method("Empresas", {}, value_needing_database)
      .method("GetDate", {}, value_needing_database)
      .method("ServerDate", {}, value_needing_database)
      .method("GetTimeStamp", {}, value_needing_database)
      .method("ServerTimestamp", {}, value_needing_database)
      .method("LoginVaronte", {Param::string("Username"), Param::string("Password")}, procedure_needing_database)
      .method("LoginVaronteDesktop",
              {Param::string("Username"), Param::string("Password"), Param::string("Database")},
              procedure_needing_database)
      .method("GetEmpresa", {}, value_needing_database)
      .method("GetPrinters", {},
              [](CallContext& call, const Arguments&) {
                return json::Value::string(call.instance<TVaronte>().GetPrinters());
              })
      .method("DoPrintServer", {Param::object("JSONPrint")},
              [](CallContext& call, const Arguments& args) {
                return json::Value::string(call.instance<TVaronte>().DoPrintServer(args.object(0)));
              })
      .method("NextVal", {Param::string("SequenceName")}, value_needing_database)
      .method("SetEmpresa", {Param::string("CodigoEmpresa")},
              [](CallContext& call, const Arguments& args) { call.instance<TVaronte>().SetEmpresa(args.string(0)); })
      .method("updateNotificacao", {Param::object("mensagem")}, value_needing_database);
}

}  // namespace varonte::rest
