/*
 * Registers the TTeste service class that the REST tests call over HTTP. add_test_service is
 * handed to the test server's start, which passes it the registry to fill. Each method either
 * echoes its bound arguments as a JSON array, returns a fixed value, throws, or shapes the answer
 * itself through CallContext. Guarda and Le write and read values in the caller's session, so
 * session tests can check what an earlier request stored. TTeste's static counters let Vivos
 * report how many instances are alive during a call.
 */
#pragma once
// A small service class used only by the tests to exercise binding, envelopes and answers.
#include <stdexcept>

#include "rest/call_context.h"
#include "rest/service_registry.h"

namespace varonte::rest::testing {

// Counts instances, to show that each call gets its own and releases it.
struct TTeste : ServiceInstance {
  // Each call constructs its own instance (Lifetime::Invocation with instances<TTeste>()): created
  // only grows, while alive falls back when the instance is destroyed. Both are atomic because
  // they are shared by all instances.
  explicit TTeste(CallContext&) { ++created; ++alive; }
  ~TTeste() override { --alive; }
  static inline std::atomic<int> created{0};
  static inline std::atomic<int> alive{0};
};

// Copies each bound argument in order into a JSON array, so a call's answer shows exactly how its
// path segments or body were bound; with no arguments the result is [].
inline json::Value describe(const Arguments& args) {
  json::Value all = json::Value::array();
  for (std::size_t i = 0; i < args.size(); ++i) all.push_back(args.value(i));
  return all;
}

inline void add_test_service(ServiceRegistry& registry) {
  // One lambda serves several methods; they differ only in how their parameters are declared
  // (string, object or plain value), which is what the binding tests compare.
  auto echo_args = [](CallContext&, const Arguments& args) { return describe(args); };
  registry.add_class("TTeste", Lifetime::Invocation)
      .instances<TTeste>()
      .method("Echo", {Param::string("Texto")}, echo_args)
      .method("Fornecedor", {Param::string("Codigo")}, echo_args)
      .method("AcceptFornecedor", {Param::object("JSON")}, echo_args)
      .method("UpdateFornecedor", {Param::string("A"), Param::string("B"), Param::object("JSON")}, echo_args)
      .method("CancelFornecedor", {Param::string("Codigo")}, echo_args)
      .method("Tres", {Param::value("A"), Param::string("B"), Param::object("C")}, echo_args)
      .method("Mensagem", {}, [](CallContext&, const Arguments&) { return json::Value::string("Registro Incluído"); })
      .method("Nada", {}, [](CallContext&, const Arguments&) {})
      .method("Falha", {}, [](CallContext&, const Arguments&) -> json::Value { throw std::runtime_error("Falhou"); })
      .method("FalhaComStatus", {},
              [](CallContext& call, const Arguments&) -> json::Value {
                // Sets a status and then throws, so a test can see which status reaches the client
                // when the method fails.
                call.set_status(409);
                throw std::runtime_error("Conflito");
              })
      .method("Personalizada", {},
              [](CallContext& call, const Arguments&) {
                // Sets status, reason, content type and body explicitly and also returns a value,
                // so a test can see which of the two reaches the client.
                call.set_status(202);
                call.set_reason("Aceito Depois");
                call.set_content_type("text/plain");
                call.set_body("corpo");
                return json::Value::string("ignorado");
              })
      .method("Vazia", {},
              [](CallContext& call, const Arguments&) {
                // A body of a single blank, which is distinct from setting no body at all.
                call.set_body(" ");
                return json::Value::string("ignorado");
              })
      .method("StatusProprio", {},
              [](CallContext& call, const Arguments&) {
                call.set_status(500);
                call.set_reason("Erro proprio");
                return json::Value::object({{"status", json::Value::string("Erro")}});
              })
      .method("Guarda", {Param::string("Chave"), Param::string("Valor")},
              [](CallContext& call, const Arguments& args) { call.set_session_value(args.string(0), args.string(1)); })
      .method("Le", {Param::string("Chave")},
              [](CallContext& call, const Arguments& args) { return json::Value::string(call.session_value(args.string(0))); })
      .method("Vivos", {}, [](CallContext& call, const Arguments&) {
        // Asks the call for its TTeste instance before reading alive, so the count taken includes
        // this call's own instance.
        call.instance<TTeste>();
        return json::Value::number(static_cast<std::int64_t>(TTeste::alive.load()));
      });
}

}  // namespace varonte::rest::testing
