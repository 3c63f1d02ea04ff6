#pragma once
// The service classes the REST dispatchers can call, with their public methods.
//
// Service folders register their classes and methods at start-up, before the server serves:
//
//   registry.add_class("TEstoqueAPI", Lifetime::Invocation)
//       .instances<TEstoqueAPI>()   // a fresh TEstoqueAPI(CallContext&) per call
//       .method("AcceptFornecedor", {Param::string("Codigo"), Param::object("JSON")},
//               [](CallContext& call, const Arguments& args) {
//                 return call.instance<TEstoqueAPI>().AcceptFornecedor(args.string(0), args.object(1));
//               });
//
// A method whose function returns void has no result; otherwise it returns the json::Value that
// the dispatcher writes as the call's result. Class and method names are looked up without regard to case. The registry is
// read-only once the server runs, so lookups need no lock.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "json/value.h"

namespace varonte::rest {

class CallContext;

// Kept as registration data: every REST call works on a fresh instance whatever the lifetime.
enum class Lifetime { Invocation, Session };

enum class ParamKind {
  String,  // takes a URL segment unchanged, or a JSON value read as text
  Object,  // a JSON object (a URL segment holding JSON text is parsed)
  Value,   // any JSON value
};

struct Param {
  std::string name;
  ParamKind kind = ParamKind::String;

  static Param string(std::string name) { return {std::move(name), ParamKind::String}; }
  static Param object(std::string name) { return {std::move(name), ParamKind::Object}; }
  static Param value(std::string name) { return {std::move(name), ParamKind::Value}; }
};

// The bound input parameters of one call, in declaration order. A parameter that received
// nothing (or the URL segment "null") is null.
class Arguments {
 public:
  Arguments() = default;
  explicit Arguments(std::vector<json::Value> values) : values_(std::move(values)) {}
  ~Arguments();  // wipes the texts: the log-in methods' arguments hold passwords

  std::size_t size() const { return values_.size(); }
  bool is_null(std::size_t index) const { return value(index).is_null(); }
  const json::Value& value(std::size_t index) const;
  // A string parameter's text; null gives the empty text, other values their text form.
  std::string string(std::size_t index) const;
  // An object parameter; nullptr when null ("the method sees no object").
  const json::Value* object(std::size_t index) const;

 private:
  std::vector<json::Value> values_;
};

// Base of every service instance. One instance is created for each call and destroyed (with
// whatever it holds, e.g. a database connection) when the call ends.
class ServiceInstance {
 public:
  virtual ~ServiceInstance() = default;
};

// What the API description (GET /openapi.json) says of a method beyond its verb and path, which
// come from its name and parameters. Kept beside each service; see README "Describing a method".
// TextOrNumber: a member read as text and converted, so that "1" and 1 are both taken.
enum class JsonType { String, Number, Integer, Boolean, Object, Array, Any, TextOrNumber };

// One member of the JSON object a method reads from its request body.
struct BodyMember {
  std::string name;  // exact, case-sensitive
  JsonType type = JsonType::String;
  std::string description;          // e.g. the text form of a date, the allowed values
  std::vector<BodyMember> members;  // of an object member, or of the objects of an array member
  bool required = false;            // the method refuses a body without it
};

namespace body {
inline BodyMember text(std::string name, std::string description = "") {
  return {std::move(name), JsonType::String, std::move(description), {}};
}
inline BodyMember number(std::string name, std::string description = "") {
  return {std::move(name), JsonType::Number, std::move(description), {}};
}
inline BodyMember integer(std::string name, std::string description = "") {
  return {std::move(name), JsonType::Integer, std::move(description), {}};
}
inline BodyMember text_or_number(std::string name, std::string description = "") {
  return {std::move(name), JsonType::TextOrNumber, std::move(description), {}};
}
inline BodyMember date_time(std::string name) {
  return {std::move(name), JsonType::String, "date and time as \"yyyy-mm-dd hh:nn:ss\"", {}};
}
inline BodyMember object(std::string name, std::vector<BodyMember> members, std::string description = "") {
  return {std::move(name), JsonType::Object, std::move(description), std::move(members)};
}
inline BodyMember array_of(std::string name, std::vector<BodyMember> members, std::string description = "") {
  return {std::move(name), JsonType::Array, std::move(description), std::move(members)};
}
inline BodyMember required(BodyMember member) {
  member.required = true;
  return member;
}
}  // namespace body

enum class AnswerKind {
  Value,           // any JSON value (the default)
  ResponseObject,  // {"status", "message", "id_integracao "} of the integration services' writes
  LoggedRecord,    // {"status", "message", "id_integracao"} of a logged write; a failure is HTTP 500 with the bare message
  ResultStatus,    // {"result": "1" or "0", "status": message}
};

struct MethodDescription {
  std::string summary{};           // one line for people
  std::vector<BodyMember> body{};  // members of the method's JSON object parameter
  AnswerKind answer = AnswerKind::Value;
  // JSON text of the JSON Schema of an AnswerKind::Value answer; empty for a method without result.
  std::string answer_schema{};
  // A failure answers HTTP 500 with the bare message as its body (labelled application/json, but
  // no JSON text), as AnswerKind::LoggedRecord does.
  bool bare_text_failure = false;
  // JSON text of the JSON Schema of a failure (HTTP 500) when it is not {"error": message}.
  std::string failure_schema{};
  // JSON text of a request body, and a value of each URL parameter in order, that work on the
  // sandbox's demo data (the README's examples).
  std::string body_example{};
  std::vector<std::string> argument_examples{};
};

using InstanceFactory = std::function<std::unique_ptr<ServiceInstance>(CallContext&)>;
using MethodFunction = std::function<std::optional<json::Value>(CallContext&, const Arguments&)>;

struct ServiceMethod {
  std::string name;
  std::vector<Param> params;
  bool returns_value = false;
  MethodFunction function;
  MethodDescription description;
  // Needs no database and never waits (it only reads or stores session values): a call in a
  // live session runs on the I/O thread at once, without the hand-over to a worker and back.
  bool at_once = false;
};

struct ServiceClass {
  std::string name;
  Lifetime lifetime = Lifetime::Session;
  InstanceFactory factory;              // creates the call's instance
  std::vector<ServiceMethod> methods;   // in registration order

  const ServiceMethod* find_method(std::string_view method_name) const;  // any case

 private:
  friend class ServiceClassBuilder;
  std::unordered_map<std::string, std::size_t> index_;  // lower-case name -> position
};

class ServiceClassBuilder {
 public:
  explicit ServiceClassBuilder(ServiceClass& service_class) : class_(&service_class) {}

  ServiceClassBuilder& factory(InstanceFactory factory);
  // Each call gets a `new Service(CallContext&)`.
  template <class Service>
  ServiceClassBuilder& instances() {
    return factory([](CallContext& call) -> std::unique_ptr<ServiceInstance> {
      return std::make_unique<Service>(call);
    });
  }

  // Declares a public method with its input parameters in declaration order. Registering a name
  // that exists (any case) replaces that method.
  template <class F>
  ServiceClassBuilder& method(std::string name, std::vector<Param> params, F function) {
    using Result = std::invoke_result_t<F&, CallContext&, const Arguments&>;
    if constexpr (std::is_void_v<Result>) {
      return add({std::move(name), std::move(params), false,
                  [function](CallContext& call, const Arguments& args) -> std::optional<json::Value> {
                    function(call, args);
                    return std::nullopt;
                  },
                  {}});
    } else {
      return add({std::move(name), std::move(params), true,
                  [function](CallContext& call, const Arguments& args) -> std::optional<json::Value> {
                    return json::Value(function(call, args));
                  },
                  {}});
    }
  }

  // Describes a method declared before (any case) for the API description; throws
  // std::out_of_range for a name that is not declared.
  ServiceClassBuilder& describe(std::string_view method_name, MethodDescription description);
  // Marks a method declared before (any case) as one that runs at once (see ServiceMethod);
  // throws std::out_of_range for a name that is not declared.
  ServiceClassBuilder& at_once(std::string_view method_name);

  ServiceClass& service_class() { return *class_; }

 private:
  ServiceClassBuilder& add(ServiceMethod method);
  ServiceMethod& declared(std::string_view method_name);
  ServiceClass* class_;
};

class ServiceRegistry {
 public:
  // Registers a class (an existing registration of that name is kept and its lifetime updated).
  // Without a factory, instances are plain ServiceInstance objects.
  ServiceClassBuilder add_class(const std::string& name, Lifetime lifetime, InstanceFactory factory = {});
  // The builder of a registered class, to add methods from another folder; throws
  // std::out_of_range when no class of that name is registered.
  ServiceClassBuilder service_class(std::string_view name);

  const ServiceClass* find(std::string_view name) const;  // any case; nullptr when unknown
  const std::vector<std::unique_ptr<ServiceClass>>& classes() const { return classes_; }

 private:
  ServiceClass* find_mutable(std::string_view name) const;
  std::vector<std::unique_ptr<ServiceClass>> classes_;
};

}  // namespace varonte::rest
