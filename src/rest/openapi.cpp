#include "rest/openapi.h"

#include <map>

#include "json/value.h"
#include "rest/service_registry.h"
#include "rest/text_util.h"

namespace varonte::rest {
namespace {

using json::Value;

constexpr const char* kDescription =
    "REST/JSON gateway in front of the ERP database. Every resource is reached under /api/rest/<class>/<method>, "
    "which answers the result value alone, and under /datasnap/rest/<class>/<method>, which wraps it in the "
    "envelope {\"result\":[value]}; errors are {\"error\": message} in both. A request without a session "
    "identifier opens a server session after its HTTP Basic credentials log in to the database; the answer "
    "names the session in its header \"Pragma: dssession=<id>,dssessionexpires=<ms>\", and later requests "
    "that send \"Pragma: dssession=<id>\" (or the query parameter sid) work in it without credentials. A "
    "session ends after 20 minutes without requests. Texts are escaped as \\uXXXX above character 127.";

Value text(std::string s) { return Value::string(std::move(s)); }
Value ref(const std::string& where) { return Value::object({{"$ref", text(where)}}); }

const char* json_type_name(JsonType type) {
  switch (type) {
    case JsonType::String: return "string";
    case JsonType::Number: return "number";
    case JsonType::Integer: return "integer";
    case JsonType::Boolean: return "boolean";
    case JsonType::Object: return "object";
    case JsonType::Array: return "array";
    case JsonType::Any: return nullptr;
  }
  return nullptr;
}

Value properties_of(const std::vector<BodyMember>& members);

Value member_schema(const BodyMember& member) {
  Value schema = Value::object();
  if (const char* type = json_type_name(member.type)) schema.add("type", text(type));
  if (!member.description.empty()) schema.add("description", text(member.description));
  if (member.type == JsonType::Object && !member.members.empty()) schema.add("properties", properties_of(member.members));
  if (member.type == JsonType::Array) {
    schema.add("items", member.members.empty()
                            ? Value::object()
                            : Value::object({{"type", text("object")}, {"properties", properties_of(member.members)}}));
  }
  return schema;
}

Value properties_of(const std::vector<BodyMember>& members) {
  Value properties = Value::object();
  for (const BodyMember& member : members) properties.add(member.name, member_schema(member));
  return properties;
}

Value object_schema(const std::vector<BodyMember>& members) {
  return Value::object({{"type", text("object")}, {"properties", properties_of(members)}});
}

Value json_content(Value schema) {
  return Value::object({{"application/json", Value::object({{"schema", std::move(schema)}})}});
}

Value components() {
  Value response_object = Value::object(
      {{"type", text("object")},
       {"description", text("Answer of a write: \"id_integracao \" (with a trailing blank) holds the record's "
                            "integration identifier on success; on failure the member is \"id_integracao\" and empty.")},
       {"properties", Value::object({{"status", Value::object({{"type", text("string")}, {"enum", Value::array({text("OK"), text("ERRO")})}})},
                                     {"message", Value::object({{"type", text("string")}})},
                                     {"id_integracao ", Value::object({{"type", text("string")}})},
                                     {"id_integracao", Value::object({{"type", text("string")}})}})},
       {"required", Value::array({text("status"), text("message")})}});
  Value logged_record = Value::object(
      {{"type", text("object")},
       {"description", text("Answer of a write recorded in the integration log: \"id_integracao\" holds the record's "
                            "identifier; a failure answers HTTP 500 instead.")},
       {"properties", Value::object({{"status", Value::object({{"type", text("string")}, {"enum", Value::array({text("OK")})}})},
                                     {"message", Value::object({{"type", text("string")}})},
                                     {"id_integracao", Value::object({{"type", text("string")}})}})},
       {"required", Value::array({text("status"), text("message"), text("id_integracao")})}});
  Value result_status = Value::object(
      {{"type", text("object")},
       {"description", text("Answer of a write: \"result\" is \"1\" when it was done, \"0\" when it failed and wrote "
                            "nothing; \"status\" says what happened.")},
       {"properties", Value::object({{"result", Value::object({{"type", text("string")}, {"enum", Value::array({text("1"), text("0")})}})},
                                     {"status", Value::object({{"type", text("string")}})}})},
       {"required", Value::array({text("result"), text("status")})}});
  Value error = Value::object({{"type", text("object")},
                               {"properties", Value::object({{"error", Value::object({{"type", text("string")}})}})},
                               {"required", Value::array({text("error")})}});
  Value expired = Value::object({{"type", text("object")},
                                 {"properties", Value::object({{"SessionExpired", Value::object({{"type", text("string")}})}})}});
  Value responses = Value::object(
      {{"Unauthorized",
        Value::object({{"description", text("The database refused the HTTP Basic credentials of a new session.")},
                       {"headers", Value::object({{"WWW-Authenticate",
                                                   Value::object({{"description", text("Basic realm=\"REST\"")},
                                                                  {"schema", Value::object({{"type", text("string")}})}})}})}})},
       {"SessionExpired",
        Value::object({{"description", text("The session identifier is unknown, closed or expired (status text "
                                            "\"Session has expired\"); an empty user name is answered 403 without body.")},
                       {"content", json_content(ref("#/components/schemas/SessaoExpirada"))}})},
       {"Error", Value::object({{"description", text("The call failed: the message of the error.")},
                                {"content", json_content(ref("#/components/schemas/Erro"))}})},
       {"LoggedError",
        Value::object({{"description", text("The call failed and was recorded in the integration log: the body is the "
                                            "message itself, not JSON text; {\"error\": message} when the failure "
                                            "could not be recorded.")}})}});
  Value schemes = Value::object(
      {{"basic", Value::object({{"type", text("http")}, {"scheme", text("basic")},
                                {"description", text("Database user and password; checked when a session opens.")}})},
       {"session", Value::object({{"type", text("apiKey")}, {"in", text("header")}, {"name", text("Pragma")},
                                  {"description", text("dssession=<session identifier> of an open session.")}})}});
  return Value::object({{"schemas", Value::object({{"RespostaIntegracao", std::move(response_object)},
                                                   {"RespostaRegistro", std::move(logged_record)},
                                                   {"RespostaResultado", std::move(result_status)},
                                                   {"Erro", std::move(error)},
                                                   {"SessaoExpirada", std::move(expired)}})},
                        {"responses", std::move(responses)},
                        {"securitySchemes", std::move(schemes)}});
}

// The schema of a method's answer object, or nullptr for any value.
const char* answer_schema(AnswerKind answer) {
  switch (answer) {
    case AnswerKind::ResponseObject: return "RespostaIntegracao";
    case AnswerKind::LoggedRecord: return "RespostaRegistro";
    case AnswerKind::ResultStatus: return "RespostaResultado";
    case AnswerKind::Value: return nullptr;
  }
  return nullptr;
}

int ok_status(const char* verb) { return std::string_view(verb) == "PUT" ? 201 : 200; }

struct Operation {
  std::string path;
  const char* verb;
  Value operation;
};

// The path of a method; path parameter names are shared by every method whose path has the same
// shape (a path may have only one set of names).
class PathNames {
 public:
  std::vector<std::string> names(const std::string& base, const std::vector<std::string>& own) {
    auto [found, added] = names_.try_emplace(to_lower(base) + "/" + std::to_string(own.size()), own);
    return found->second;
  }

 private:
  std::map<std::string, std::vector<std::string>> names_;
};

Operation describe(const ServiceClass& service_class, const ServiceMethod& method, PathNames& path_names) {
  const MethodRoute route = method_route(method);
  const bool has_body = std::string_view(route.verb) == "PUT" || std::string_view(route.verb) == "POST";
  std::vector<std::string> own;
  const Param* body_param = nullptr;
  for (const Param& param : method.params) {
    if (has_body && param.kind == ParamKind::Object) {
      body_param = &param;
      break;
    }
    own.push_back(param.name);
  }
  const std::string base = "/api/rest/" + service_class.name + "/" + route.segment;
  const std::vector<std::string> names = path_names.names(base, own);
  std::string path = base;
  Value parameters = Value::array();
  for (std::size_t i = 0; i < names.size(); ++i) {
    path += "/{" + names[i] + "}";
    const Param& param = method.params[i];
    std::string description = param.name;
    if (param.kind == ParamKind::Object) description += ": JSON text of an object";
    description += "; the segment null gives no value";
    parameters.push_back(Value::object({{"name", text(names[i])}, {"in", text("path")}, {"required", Value::boolean(true)},
                                        {"description", text(description)},
                                        {"schema", Value::object({{"type", text("string")}})}}));
  }

  const MethodDescription& about = method.description;
  Value operation = Value::object(
      {{"tags", Value::array({text(service_class.name)})},
       {"operationId", text(service_class.name + "." + method.name)},
       {"summary", text(about.summary.empty() ? service_class.name + "." + method.name : about.summary)}});
  if (!parameters.items().empty()) operation.add("parameters", std::move(parameters));
  if (body_param) {
    Value schema = about.body.empty()
                       ? Value::object({{"type", text("object")}, {"description", text("Members not described.")}})
                       : object_schema(about.body);
    operation.add("requestBody", Value::object({{"description", text(body_param->name)}, {"content", json_content(std::move(schema))}}));
  }
  Value success = Value::object();
  if (!method.returns_value) {
    success.add("description", text("Done; no body under /api/rest ({\"result\":[]} under /datasnap/rest)."));
  } else if (const char* schema = answer_schema(about.answer)) {
    success.add("description", text("The response object."));
    success.add("content", json_content(rest::ref(std::string("#/components/schemas/") + schema)));
  } else {
    success.add("description", text("The method's result."));
    success.add("content", json_content(Value::object()));
  }
  operation.add("responses", Value::object({{std::to_string(ok_status(route.verb)), std::move(success)},
                                            {"401", ref("#/components/responses/Unauthorized")},
                                            {"403", ref("#/components/responses/SessionExpired")},
                                            {"500", ref(about.answer == AnswerKind::LoggedRecord
                                                            ? "#/components/responses/LoggedError"
                                                            : "#/components/responses/Error")}}));
  return {path, route.verb, std::move(operation)};
}

}  // namespace

MethodRoute method_route(const ServiceMethod& method) {
  struct Prefix {
    const char* name;
    const char* verb;
  };
  for (const Prefix& prefix : {Prefix{"accept", "PUT"}, Prefix{"update", "POST"}, Prefix{"cancel", "DELETE"}}) {
    const std::string_view p = prefix.name;
    if (method.name.size() > p.size() && istarts_with(method.name, p)) return {prefix.verb, method.name.substr(p.size())};
  }
  return {"GET", method.name};
}

std::string openapi_document(const ServiceRegistry& registry) {
  PathNames path_names;
  std::vector<std::string> order;  // paths in registration order
  std::map<std::string, Value> paths;
  Value tags = Value::array();
  for (const auto& service_class : registry.classes()) {
    tags.push_back(Value::object({{"name", text(service_class->name)},
                                  {"description", text("Service class " + service_class->name + ".")}}));
    for (const ServiceMethod& method : service_class->methods) {
      Operation operation = describe(*service_class, method, path_names);
      auto [item, added] = paths.try_emplace(operation.path, Value::object());
      if (added) order.push_back(operation.path);
      const std::string verb = to_lower(operation.verb);
      if (!item->second.find(verb)) item->second.add(verb, std::move(operation.operation));  // first one wins
    }
  }
  Value path_items = Value::object();
  for (const std::string& path : order) path_items.add(path, std::move(paths[path]));

  Value document = Value::object(
      {{"openapi", text("3.0.3")},
       {"info", Value::object({{"title", text("Varonte API")},
                               {"version", text(VARONTE_API_VERSION)},
                               {"description", text(kDescription)},
                               {"license", Value::object({{"name", text("Proprietary")}, {"url", text("https://example.invalid/license")}})}})},
       {"servers", Value::array({Value::object({{"url", text("/")}})})},
       {"security", Value::array({Value::object({{"basic", Value::array()}}), Value::object({{"session", Value::array()}})})},
       {"tags", std::move(tags)},
       {"paths", std::move(path_items)},
       {"components", components()}});
  return json::write(document);
}

}  // namespace varonte::rest
