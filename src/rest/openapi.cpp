/*
 * Builds the OpenAPI 3.0.3 description of every registered service method as JSON text.
 * method_route() derives each method's verb and path segment from its name. route_of() turns its
 * leading parameters into path segments and, for PUT or POST, its first object parameter into the
 * request body. describe() writes the operation twice: under /api/rest with the bare answer and
 * under /datasnap/rest with the answer in a one-item result array. Shared schemas, responses,
 * headers and security schemes sit under components and are reached by $ref; one PathNames lives
 * for the whole document, so paths of the same shape share parameter names.
 */
#include "rest/openapi.h"

#include <map>
#include <optional>

#include "json/standard_writer.h"
#include "json/value.h"
#include "rest/service_registry.h"
#include "rest/text_util.h"

namespace varonte::rest {
namespace {

using json::Value;

// Markdown (Swagger UI renders it): placeholders stay in code spans, where "<id>" is no HTML.
constexpr const char* kDescription =
    "REST/JSON gateway in front of the ERP database. Every resource is reached under "
    "`/api/rest/<class>/<method>`, which answers the result value alone, and under "
    "`/datasnap/rest/<class>/<method>` (tag *datasnap*), which wraps it in the envelope `{\"result\":[value]}`; "
    "errors are `{\"error\": message}` in both.\n\n"
    "A request without a session identifier opens a server session after its HTTP Basic credentials log in to "
    "the database (a request with neither a session nor a user name is answered 403 without body). Every answer "
    "in a session names it in the header `Pragma: dssession=<id>,dssessionexpires=<ms>`; later requests that send "
    "`Pragma: dssession=<id>`, or the query parameter `sid=<id>` (also `sessionid`), work in it without "
    "credentials. A session ends after 20 minutes without requests; its identifier is then answered 403 "
    "`{\"SessionExpired\": ...}`.\n\n"
    "Request bodies are JSON; members are read by their exact names and members that name nothing are ignored. "
    "Answers escape every character above 127 as `\\uXXXX` and write `/` as `\\/`. Failures of the production "
    "service (`TProducaoAPI`) and of `TVaronte/DoPrintServer` are HTTP 500 whose body is the bare message, "
    "labelled `application/json` although it is no JSON text.";

// Tag of every /datasnap/rest operation and prefix of its operationId, which keeps those ids apart
// from the /api/rest ones built from the same class and method names.
constexpr const char* kDatasnapTag = "datasnap";

Value text(std::string s) { return Value::string(std::move(s)); }
// A JSON Reference object; where is a pointer into this document such as
// #/components/responses/Error.
Value json_ref(const std::string& where) { return Value::object({{"$ref", text(where)}}); }
Value schema_ref(const std::string& name) { return json_ref("#/components/schemas/" + name); }
Value typed(const char* type) { return Value::object({{"type", text(type)}}); }
// An array of strings, used for enum values and required lists.
Value texts(std::initializer_list<const char*> items) {
  Value array = Value::array();
  for (const char* item : items) array.push_back(text(item));
  return array;
}

// Declared ahead because member_schema() and properties_of() call each other for nested members.
Value properties_of(const std::vector<BodyMember>& members);

// The members that must be present, as a "required" list; nothing when none must.
void add_required(Value& schema, const std::vector<BodyMember>& members) {
  // Only members flagged required are collected, in their declared order; an empty list is not
  // written as [].
  Value required = Value::array();
  for (const BodyMember& member : members)
    if (member.required) required.push_back(text(member.name));
  if (!required.items().empty()) schema.add("required", std::move(required));
}

Value object_schema(const std::vector<BodyMember>& members) {
  Value schema = Value::object({{"type", text("object")}, {"properties", properties_of(members)}});
  add_required(schema, members);
  return schema;
}

// The type comes from the member's JsonType; nested members become the properties of an object or
// the item schema of an array.
Value member_schema(const BodyMember& member) {
  Value schema = Value::object();
  switch (member.type) {
    case JsonType::String: schema.add("type", text("string")); break;
    case JsonType::Number: schema.add("type", text("number")); break;
    case JsonType::Integer: schema.add("type", text("integer")); break;
    case JsonType::Boolean: schema.add("type", text("boolean")); break;
    case JsonType::Object: schema.add("type", text("object")); break;
    case JsonType::Array: schema.add("type", text("array")); break;
    // TextOrNumber has no single type, so either a string or a number matches; Any adds no type
    // keyword, so every value matches.
    case JsonType::TextOrNumber: schema.add("oneOf", Value::array({typed("string"), typed("number")})); break;
    case JsonType::Any: break;
  }
  if (!member.description.empty()) schema.add("description", text(member.description));
  // An object member without nested members stays an open {"type":"object"} schema.
  if (member.type == JsonType::Object && !member.members.empty()) {
    schema.add("properties", properties_of(member.members));
    add_required(schema, member.members);
  }
  // Items with members are always objects; without members the items schema is {}, so items of any
  // type match.
  if (member.type == JsonType::Array)
    schema.add("items", member.members.empty() ? Value::object() : object_schema(member.members));
  return schema;
}

Value properties_of(const std::vector<BodyMember>& members) {
  Value properties = Value::object();
  for (const BodyMember& member : members) properties.add(member.name, member_schema(member));
  return properties;
}

// Wraps a schema as the content map of a JSON body: {"application/json":{"schema":...}}.
Value json_content(Value schema) {
  return Value::object({{"application/json", Value::object({{"schema", std::move(schema)}})}});
}

// Properties are written in the order given; required names are taken as given and not checked
// against the properties, and an empty list writes no required key.
Value object_of(std::vector<std::pair<std::string, Value>> properties, std::initializer_list<const char*> required,
                const char* description = nullptr) {
  Value members = Value::object();
  for (auto& [name, schema] : properties) members.add(name, std::move(schema));
  Value schema = Value::object({{"type", text("object")}});
  if (description) schema.add("description", text(description));
  schema.add("properties", std::move(members));
  if (required.size() > 0) schema.add("required", texts(required));
  return schema;
}

// A string schema that admits only the listed values.
Value one_of_texts(std::initializer_list<const char*> values) {
  return Value::object({{"type", text("string")}, {"enum", texts(values)}});
}

Value schemas() {
  Value schemas = Value::object();
  // The two alternatives differ in their required key, "id_integracao " with a trailing blank or
  // "id_integracao" without it, so dropping the blank would let both match the same answer.
  schemas.add("RespostaIntegracao",
              Value::object({{"description", text("Answer of a write: exactly one of \"id_integracao \" (with a trailing "
                                                  "blank, success) and \"id_integracao\" (failure) comes back.")},
                             {"oneOf", Value::array({schema_ref("RespostaIntegracaoOK"), schema_ref("RespostaIntegracaoErro")})}}));
  schemas.add("RespostaIntegracaoOK",
              object_of({{"status", one_of_texts({"OK"})},
                         {"message", typed("string")},
                         {"id_integracao ", Value::object({{"type", text("string")},
                                                           {"description", text("the record's integration identifier")}})}},
                        {"status", "message", "id_integracao "}, "The write was done."));
  schemas.add("RespostaIntegracaoErro",
              object_of({{"status", one_of_texts({"ERRO"})},
                         {"message", typed("string")},
                         {"id_integracao", Value::object({{"type", text("string")},
                                                          {"description", text("empty, or the record that exists already")}})}},
                        {"status", "message", "id_integracao"}, "The write failed and wrote nothing."));
  // Here the key has no trailing blank, and only success is described: failure_response() gives
  // these methods TextFailure.
  schemas.add("RespostaRegistro",
              object_of({{"status", one_of_texts({"OK"})}, {"message", typed("string")}, {"id_integracao", typed("string")}},
                        {"status", "message", "id_integracao"},
                        "Answer of a write recorded in the integration log (no blank in \"id_integracao\"); a failure "
                        "answers HTTP 500 with the bare message."));
  schemas.add("RespostaResultado",
              object_of({{"result", one_of_texts({"1", "0"})}, {"status", typed("string")}}, {"result", "status"},
                        "Answer of a write: \"result\" is \"1\" when it was done, \"0\" when it failed and wrote "
                        "nothing; \"status\" says what happened."));
  schemas.add("Erro", object_of({{"error", typed("string")}}, {"error"}));
  schemas.add("SessaoExpirada", object_of({{"SessionExpired", typed("string")}}, {"SessionExpired"}));
  // Either a plain string or, when the failure was not recorded, the Erro object.
  schemas.add("FalhaTexto",
              Value::object({{"description", text("The bare message, not JSON text although labelled application/json; "
                                                  "{\"error\": message} when the failure could not be recorded.")},
                             {"oneOf", Value::array({typed("string"), schema_ref("Erro")})}}));
  // nullable lets the whole answer be null; additionalProperties true admits a row with any column
  // names.
  schemas.add("Linhas", Value::object({{"type", text("array")},
                                       {"nullable", Value::boolean(true)},
                                       {"description", text("Database rows: one object per row, its columns by their "
                                                            "names in lower case (numbers of decimal columns as 1.0, "
                                                            "dates as \"yyyy-mm-dd hh:nn:ss\", NULL as null); null "
                                                            "when there is no row.")},
                                       {"items", Value::object({{"type", text("object")}, {"additionalProperties", Value::boolean(true)}})}}));
  return schemas;
}

// The session's header, on every answer of a session.
Value session_header(bool required) {
  // required is true for the copy under components.headers that successes reference, false on
  // error responses.
  return Value::object(
      {{"description", text("The session of the request: `dssession=<id>,dssessionexpires=<ms>` (milliseconds left).")},
       {"required", Value::boolean(required)},
       {"schema", Value::object({{"type", text("string")}, {"pattern", text("^dssession=[^,]+,dssessionexpires=[0-9]+$")}})}});
}

Value components() {
  // Shared by the Error and TextFailure responses.
  Value error_headers = Value::object({{"Pragma", session_header(false)}});
  Value responses = Value::object(
      {{"Unauthorized",
        Value::object({{"description", text("The database refused the HTTP Basic credentials of a new session (no body).")},
                       {"headers", Value::object({{"WWW-Authenticate",
                                                   Value::object({{"description", text("Basic realm=\"REST\"")},
                                                                  {"schema", typed("string")}})}})}})},
       {"Forbidden",
        Value::object({{"description", text("The session identifier is unknown, closed or expired (status text "
                                            "\"Session has expired\"); a request with neither a session nor a user name "
                                            "is answered 403 without body.")},
                       {"content", json_content(schema_ref("SessaoExpirada"))}})},
       {"Error", Value::object({{"description", text("The call failed: the message of the error.")},
                                {"headers", error_headers},
                                {"content", json_content(schema_ref("Erro"))}})},
       {"TextFailure",
        Value::object({{"description", text("The call failed: the body is the bare message, not JSON text, although it "
                                            "is labelled application/json.")},
                       {"headers", error_headers},
                       {"content", json_content(schema_ref("FalhaTexto"))}})}});
  // The top-level security list offers these as alternatives, so any single one satisfies an
  // operation.
  Value schemes = Value::object(
      {{"basic", Value::object({{"type", text("http")}, {"scheme", text("basic")},
                                {"description", text("Database user and password; checked when a session opens.")}})},
       {"session", Value::object({{"type", text("apiKey")}, {"in", text("header")}, {"name", text("Pragma")},
                                  {"description", text("`dssession=<id>` of an open session.")}})},
       {"sid", Value::object({{"type", text("apiKey")}, {"in", text("query")}, {"name", text("sid")},
                              {"description", text("The identifier of an open session, a second way to name it "
                                                   "(also `sessionid`); the query wins over Pragma.")}})}});
  return Value::object({{"schemas", schemas()},
                        {"responses", std::move(responses)},
                        {"headers", Value::object({{"Pragma", session_header(true)}})},
                        {"securitySchemes", std::move(schemes)}});
}

// The schema of a method's answer under /api/rest; nothing for a method without result.
std::optional<Value> answer_schema(const ServiceMethod& method) {
  // Without a result there is no schema, so no success body; the three write kinds refer to shared
  // schemas, and a plain Value uses its own answer_schema text.
  if (!method.returns_value) return std::nullopt;
  const MethodDescription& about = method.description;
  switch (about.answer) {
    case AnswerKind::ResponseObject: return schema_ref("RespostaIntegracao");
    case AnswerKind::LoggedRecord: return schema_ref("RespostaRegistro");
    case AnswerKind::ResultStatus: return schema_ref("RespostaResultado");
    case AnswerKind::Value: break;
  }
  // An empty answer_schema gives {}, which admits any value.
  return about.answer_schema.empty() ? Value::object() : json::parse(about.answer_schema);
}

// The same answer in the envelope of /datasnap/rest.
Value envelope(std::optional<Value> answer) {
  // A method with answer A gives items A, minItems 1, maxItems 1; one without answer gives
  // maxItems 0, so only {"result":[]} matches.
  Value result = Value::object({{"type", text("array")}});
  if (answer) {
    result.add("items", std::move(*answer));
    result.add("minItems", Value::number(std::int64_t{1}));
  }
  result.add("maxItems", Value::number(std::int64_t{answer ? 1 : 0}));
  return object_of({{"result", std::move(result)}}, {"result"});
}

// Logged writes and methods marked bare_text_failure answer with the bare message and use
// TextFailure; otherwise the method's own failure_schema, when given, is offered beside the
// generic Erro object.
Value failure_response(const MethodDescription& about) {
  if (about.answer == AnswerKind::LoggedRecord || about.bare_text_failure) return json_ref("#/components/responses/TextFailure");
  if (about.failure_schema.empty()) return json_ref("#/components/responses/Error");
  return Value::object(
      {{"description", text("The call failed.")},
       {"headers", Value::object({{"Pragma", session_header(false)}})},
       {"content", json_content(Value::object(
                       {{"oneOf", Value::array({json::parse(about.failure_schema), schema_ref("Erro")})}}))}});
}

// The documented success status: 201 for PUT, 200 for every other verb.
int ok_status(const char* verb) { return std::string_view(verb) == "PUT" ? 201 : 200; }

// The part of an operation that both contexts share: its path under the context, its path
// parameters and its optional request body.
struct Operation {
  std::string path;  // after the context, e.g. "/TEstoqueAPI/MovimentoEstoque/{AChave}"
  // Points to one of the string literals in method_route(), so it outlives the Operation.
  const char* verb;
  Value parameters;
  std::optional<Value> request_body;
};

// The path of a method; path parameter names are shared by every method whose path has the same
// shape (a path may have only one set of names).
class PathNames {
 public:
  std::vector<std::string> names(const std::string& base, const std::vector<std::string>& own) {
    // The key is the lower-cased path with the parameter count, so /api/rest/TFoo/Bar and
    // /api/rest/tfoo/bar, each with one parameter, share a key; try_emplace keeps the names of the
    // first method and returns them to every later one.
    auto [found, added] = names_.try_emplace(to_lower(base) + "/" + std::to_string(own.size()), own);
    return found->second;
  }

 private:
  std::map<std::string, std::vector<std::string>> names_;
};

Operation route_of(const ServiceClass& service_class, const ServiceMethod& method, PathNames& path_names) {
  const MethodRoute route = method_route(method);
  // Only PUT and POST carry a body; an Object parameter of a GET or DELETE method is a path
  // segment holding JSON text.
  const bool has_body = std::string_view(route.verb) == "PUT" || std::string_view(route.verb) == "POST";
  const MethodDescription& about = method.description;
  std::vector<std::string> own;
  const Param* body_param = nullptr;
  // Parameters up to the first Object parameter of a body method become path segments; that one
  // becomes the body, and the loop stops there.
  for (const Param& param : method.params) {
    if (has_body && param.kind == ParamKind::Object) {
      body_param = &param;
      break;
    }
    own.push_back(param.name);
  }
  const std::string base = "/" + service_class.name + "/" + route.segment;
  // The names may come from an earlier method of the same shape, so names[i] can differ from
  // params[i].name; the description below keeps this method's own name.
  const std::vector<std::string> names = path_names.names("/api/rest" + base, own);
  Operation operation{base, route.verb, Value::array(), std::nullopt};
  for (std::size_t i = 0; i < names.size(); ++i) {
    operation.path += "/{" + names[i] + "}";
    // names has own.size() entries, all taken from leading parameters, so params[i] is in range.
    const Param& param = method.params[i];
    std::string description = param.name;
    if (param.kind == ParamKind::Object) description += ": JSON text of an object";
    description += "; the segment null gives no value";
    Value parameter = Value::object({{"name", text(names[i])}, {"in", text("path")}, {"required", Value::boolean(true)},
                                     {"description", text(description)}, {"schema", typed("string")}});
    // Examples pair with path parameters by position; extra examples are not used.
    if (i < about.argument_examples.size()) parameter.add("example", text(about.argument_examples[i]));
    operation.parameters.push_back(std::move(parameter));
  }
  if (body_param) {
    // Without described members the body is an open object and is not required; with them it is
    // required and lists its members' schemas.
    Value schema = about.body.empty() ? Value::object({{"type", text("object")}, {"description", text("Members not described.")}})
                                      : object_schema(about.body);
    Value media = Value::object({{"schema", std::move(schema)}});
    // body_example is JSON text, parsed into the example value.
    if (!about.body_example.empty()) media.add("example", json::parse(about.body_example));
    operation.request_body = Value::object({{"description", text(body_param->name)},
                                            {"required", Value::boolean(!about.body.empty())},
                                            {"content", Value::object({{"application/json", std::move(media)}})}});
  }
  return operation;
}

// The operation of a method in one context: the answers differ, the rest is the same.
Value describe(const ServiceClass& service_class, const ServiceMethod& method, const Operation& route, bool datasnap) {
  const MethodDescription& about = method.description;
  // operationId is Class.Method under /api/rest and datasnap.Class.Method under /datasnap/rest, so
  // both copies of one method have distinct ids.
  const std::string id = service_class.name + "." + method.name;
  Value operation = Value::object({{"tags", Value::array({text(datasnap ? kDatasnapTag : service_class.name)})},
                                   {"operationId", text(datasnap ? std::string(kDatasnapTag) + "." + id : id)},
                                   {"summary", text(about.summary.empty() ? id : about.summary)}});
  // An empty parameter list is left out of the operation.
  if (!route.parameters.items().empty()) operation.add("parameters", route.parameters);
  if (route.request_body) operation.add("requestBody", *route.request_body);

  std::optional<Value> answer = answer_schema(method);
  Value success = Value::object({{"description", text(answer ? "The method's result." : "Done; no body.")},
                                 {"headers", Value::object({{"Pragma", json_ref("#/components/headers/Pragma")}})}});
  // Under /datasnap/rest every success has a body, {"result":[]} when there is no result; under
  // /api/rest a method without result has none.
  if (datasnap) {
    success.add("content", json_content(envelope(std::move(answer))));
  } else if (answer) {
    success.add("content", json_content(std::move(*answer)));
  }
  // Every operation lists 401, 403 and 500 beside its success code from ok_status().
  operation.add("responses", Value::object({{std::to_string(ok_status(route.verb)), std::move(success)},
                                            {"401", json_ref("#/components/responses/Unauthorized")},
                                            {"403", json_ref("#/components/responses/Forbidden")},
                                            {"500", failure_response(about)}}));
  return operation;
}

}  // namespace

// A name starting with accept, update or cancel gives PUT, POST or DELETE, and the rest of the
// name is the segment: AcceptPedido gives PUT Pedido; any other name gives GET with the whole
// name.
MethodRoute method_route(const ServiceMethod& method) {
  struct Prefix {
    const char* name;
    const char* verb;
  };
  for (const Prefix& prefix : {Prefix{"accept", "PUT"}, Prefix{"update", "POST"}, Prefix{"cancel", "DELETE"}}) {
    const std::string_view p = prefix.name;
    // The name must be longer than the prefix, so a method named exactly Accept stays GET Accept.
    if (method.name.size() > p.size() && istarts_with(method.name, p)) return {prefix.verb, method.name.substr(p.size())};
  }
  return {"GET", method.name};
}

// paths is a sorted map, so order keeps the registration order for output; all /api/rest paths
// come before their /datasnap/rest copies.
std::string openapi_document(const ServiceRegistry& registry) {
  PathNames path_names;
  std::vector<std::string> order;  // paths in registration order, /api/rest first
  std::map<std::string, Value> paths;
  auto add = [&](const std::string& path, const char* verb, Value operation) {
    auto [item, added] = paths.try_emplace(path, Value::object());
    if (added) order.push_back(path);
    // When two methods reach the same path and verb, the later operation is left out of the
    // document.
    if (!item->second.find(to_lower(verb))) item->second.add(to_lower(verb), std::move(operation));  // first one wins
  };
  Value tags = Value::array();
  std::vector<std::pair<Operation, Value>> datasnap;
  for (const auto& service_class : registry.classes()) {
    tags.push_back(Value::object({{"name", text(service_class->name)},
                                  {"description", text("Service class " + service_class->name + ".")}}));
    for (const ServiceMethod& method : service_class->methods) {
      // Each route is kept with its datasnap description for the second pass, which reuses the
      // same path and parameters.
      const Operation route = route_of(*service_class, method, path_names);
      add("/api/rest" + route.path, route.verb, describe(*service_class, method, route, false));
      datasnap.emplace_back(route, describe(*service_class, method, route, true));
    }
  }
  // Added only after every /api/rest path, so those come first in the output.
  for (auto& [route, operation] : datasnap) add("/datasnap/rest" + route.path, route.verb, std::move(operation));
  tags.push_back(Value::object({{"name", text(kDatasnapTag)},
                                {"description", text("The same methods under `/datasnap/rest`: answers in the envelope "
                                                     "`{\"result\":[value]}` (`{\"result\":[]}` for a method without "
                                                     "result), errors as under `/api/rest`.")}}));
  Value path_items = Value::object();
  // Each path appears once in order, so every moved-from entry is read only once.
  for (const std::string& path : order) path_items.add(path, std::move(paths[path]));

  Value document = Value::object(
      {{"openapi", text("3.0.3")},
       {"info", Value::object({{"title", text("Varonte API")},
                               {"version", text(VARONTE_API_VERSION)},
                               {"description", text(kDescription)},
                               {"license", Value::object({{"name", text("Proprietary")}, {"url", text("https://example.invalid/license")}})}})},
       {"servers", Value::array({Value::object({{"url", text("/")}})})},
       {"security", Value::array({Value::object({{"basic", Value::array()}}), Value::object({{"session", Value::array()}}),
                                  Value::object({{"sid", Value::array()}})})},
       {"tags", std::move(tags)},
       {"paths", std::move(path_items)},
       {"components", components()}});
  return json::write_with_plain_slashes(document);
}

}  // namespace varonte::rest
