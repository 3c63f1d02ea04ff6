/*
 * Implements TVaronte's methods that need no database and registers every TVaronte method with the
 * service builder, binding each method name and parameter list to a lambda that fetches the call's
 * TVaronte instance. The text helper wraps methods returning text as JSON strings, and ServerDate
 * and ServerTimestamp are registered as second names for GetDate and GetTimeStamp.
 */
#include "rest/tvaronte.h"

#include <stdexcept>

#include "common/message_error.h"
#include "rest/print_server_client.h"
#include "rest/printers.h"

namespace varonte::rest {

void TVaronte::SetEmpresa(const std::string& codigo_empresa) { call_.set_session_value("codigo_empresa", codigo_empresa); }

std::string TVaronte::GetPrinters() {
  std::string text;
  // Each printer name is followed by "\r\n", so no printers gives empty text.
  for (const std::string& name : installed_printers()) text += name + "\r\n";
  return text;
}

std::string TVaronte::DoPrintServer(const json::Value* json_print) {
  // The server address is read before the try block so that the error text can name it.
  std::string host = call_.session_value("printserver_host");
  std::string port = call_.session_value("printserver_port");
  try {
    if (!json_print) throw std::invalid_argument("JSONPrint: no print job was given");
    post_print_job(host, port, json::write(*json_print));
  } catch (const std::exception& e) {
    call_.set_status(500);
    call_.set_content_type("application/json");
    call_.set_reason("Server App Error (Do Print)");
    call_.set_body("Print Server (" + host + ":" + port + "): " + message_of(e));
  }
  // Empty text is returned both on success and on failure.
  return {};
}

void add_tvaronte_methods(ServiceClassBuilder builder) {
  // Takes a pointer to a TVaronte member function and returns a handler that calls it on the
  // call's instance.
  auto text = [](std::string (TVaronte::*method)()) {
    return [method](CallContext& call, const Arguments&) { return json::Value::string((call.instance<TVaronte>().*method)()); };
  };
  builder.instances<TVaronte>()
      .method("Empresas", {}, [](CallContext& call, const Arguments&) { return call.instance<TVaronte>().Empresas(); })
      .method("GetDate", {}, text(&TVaronte::GetDate))
      .method("ServerDate", {}, text(&TVaronte::GetDate))
      .method("GetTimeStamp", {}, text(&TVaronte::GetTimeStamp))
      .method("ServerTimestamp", {}, text(&TVaronte::GetTimeStamp))
      .method("LoginVaronte", {Param::string("Username"), Param::string("Password")},
              [](CallContext& call, const Arguments& args) {
                // SessionLogin's members are in the order database, username, password, so the
                // database is left empty here.
                const SessionLogin login{{}, args.string(0), args.string(1)};  // password wiped at the end
                call.instance<TVaronte>().LoginVaronte(login.username, login.password);
              })
      .method("LoginVaronteDesktop",
              {Param::string("Username"), Param::string("Password"), Param::string("Database")},
              [](CallContext& call, const Arguments& args) {
                // Held in a login so that the password's copy is wiped at the end.
                const SessionLogin login{args.string(2), args.string(0), args.string(1)};
                // The arguments are given as Username, Password, Database, so indexes 2, 0 and 1
                // fill database, username and password.
                call.instance<TVaronte>().LoginVaronteDesktop(login.username, login.password, login.database);
              })
      .method("GetEmpresa", {}, [](CallContext& call, const Arguments&) { return call.instance<TVaronte>().GetEmpresa(); })
      .method("GetPrinters", {}, text(&TVaronte::GetPrinters))
      .method("DoPrintServer", {Param::object("JSONPrint")},
              [](CallContext& call, const Arguments& args) {
                // args.object(0) can be null, and DoPrintServer answers that case itself.
                return json::Value::string(call.instance<TVaronte>().DoPrintServer(args.object(0)));
              })
      .method("NextVal", {Param::string("SequenceName")},
              [](CallContext& call, const Arguments& args) {
                return json::Value::number(call.instance<TVaronte>().NextVal(args.string(0)));
              })
      .method("SetEmpresa", {Param::string("CodigoEmpresa")},
              [](CallContext& call, const Arguments& args) { call.instance<TVaronte>().SetEmpresa(args.string(0)); })
      .at_once("SetEmpresa")
      .method("updateNotificacao", {Param::object("mensagem")}, [](CallContext& call, const Arguments& args) {
        return call.instance<TVaronte>().updateNotificacao(args.object(0));
      });
  // The descriptions are added after every method has been declared on the builder.
  describe_tvaronte(builder);
}

}  // namespace varonte::rest
