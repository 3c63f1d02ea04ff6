// GET /openapi.json over real HTTP: every registered method appears with its verb and path, the
// body members its description declares, the shared answers and security; a method registered by
// any service appears without touching the generator; and @redocly/cli lints the document clean
// (skipped with a message where the npm tools are not installed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "json/value.h"
#include "rest/service_registry.h"
#include "sandbox_suite.h"

namespace varonte::common::testing {
namespace {

using varonte::testing::http;

// The verb a client uses for a method, by the REST convention of verb prefixes.
std::pair<std::string, std::string> verb_and_segment(const std::string& name) {
  // The prefix match ignores case and needs the name to be longer than the prefix. "AcceptPedido"
  // gives PUT with segment "Pedido", while a name that is only "Accept" stays GET with its whole
  // name. strncasecmp comes from POSIX.
  for (auto [prefix, verb] : {std::pair{"accept", "PUT"}, {"update", "POST"}, {"cancel", "DELETE"}}) {
    const std::string p = prefix;
    if (name.size() > p.size() && strncasecmp(name.c_str(), p.c_str(), p.size()) == 0) return {verb, name.substr(p.size())};
  }
  return {"GET", name};
}

std::string lower(std::string text) {
  // Casting to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class OpenApi : public SandboxSuite {
 protected:
  json::Value document() {
    HttpResult answer = http({.url = server.url("/openapi.json")});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(*answer.header("Content-Type"), "application/json");
    EXPECT_EQ(answer.header("Pragma"), nullptr);  // no session
    return json::parse(answer.body);
  }
  // The operation of that verb at that path, or nullptr.
  static const json::Value* operation(const json::Value& doc, const std::string& path, const std::string& verb) {
    // A path that is not in paths gives nullptr. OpenAPI keys its verbs in lower case, hence
    // lower(verb).
    const json::Value* item = doc.find("paths")->find(path);
    return item ? item->find(lower(verb)) : nullptr;
  }
  // The path and operation of that verb whose operationId is "<class>.<method>", or an empty
  // path and nullptr.
  static std::pair<std::string, const json::Value*> operation_by_id(const json::Value& doc, const std::string& verb,
                                                                    const std::string& id) {
    // An operationId does not give its path, so every path is scanned and the first one whose
    // operation of that verb carries the id is returned.
    for (const auto& [path, item] : doc.find("paths")->members())
      if (const json::Value* op = item.find(lower(verb)); op && op->find("operationId")->as_string() == id) return {path, op};
    return {"", nullptr};
  }

  // Registers TTeste.AcceptPedido with a string URL parameter and an object parameter, plus a
  // summary and one number body member. The document must then carry this method with no change to
  // the generator.
  SandboxServer server{*sandbox_, "", [](rest::ServiceRegistry& registry) {
                         registry.add_class("TTeste", rest::Lifetime::Invocation)
                             .method("AcceptPedido", {rest::Param::string("Loja"), rest::Param::object("jObject")},
                                     [](rest::CallContext&, const rest::Arguments&) {})
                             .describe("AcceptPedido", {"Um pedido", {rest::body::number("valor")}, rest::AnswerKind::ResponseObject});
                       }};
};

TEST_F(OpenApi, EveryRegisteredMethodAppearsWithItsVerbAndPath) {
  const json::Value doc = document();
  EXPECT_EQ(doc.find("openapi")->as_string(), "3.0.3");
  std::size_t methods = 0;
  for (const auto& service_class : server.container().registry().classes()) {
    for (const rest::ServiceMethod& method : service_class->methods) {
      ++methods;
      // TTeste.AcceptPedido gives PUT, and its path must begin /api/rest/TTeste/Pedido.
      const auto [verb, segment] = verb_and_segment(method.name);
      const std::string id = service_class->name + "." + method.name;
      const std::string found_path = operation_by_id(doc, verb, id).first;
      const std::string base = "/api/rest/" + service_class->name + "/" + segment;
      ASSERT_TRUE(found_path.starts_with(base)) << id << " at " << found_path;
      // One path segment per URL parameter; the JSON object of PUT and POST is the body.
      const std::string rest = found_path.substr(base.size());
      // Counts the slashes left after the base. "/{Loja}" gives 1, and Loja is the single URL
      // parameter, since jObject is an object of a PUT and so travels in the body. An object of a
      // GET still counts as a URL parameter.
      const std::size_t segments = std::count(rest.begin(), rest.end(), '/');
      std::size_t url_params = 0;
      for (const rest::Param& param : method.params)
        if (!(param.kind == rest::ParamKind::Object && (verb == "PUT" || verb == "POST"))) ++url_params;
      EXPECT_EQ(segments, url_params) << id;
    }
  }
  EXPECT_GE(methods, 22u);  // TVaronte's, TEstoqueAPI's and the test's at least
}

TEST_F(OpenApi, DescribesBodiesAnswersAndSecurity) {
  const json::Value doc = document();
  // The prefix accept makes MovimentoEstoque a PUT. Its body schema names typed properties, and
  // its 201 answer refers to the shared RespostaIntegracao schema.
  const json::Value* put = operation(doc, "/api/rest/TEstoqueAPI/MovimentoEstoque", "PUT");
  ASSERT_NE(put, nullptr);
  const json::Value& schema = *put->find("requestBody")->find("content")->find("application/json")->find("schema");
  EXPECT_EQ(schema.find("properties")->find("quantidade")->find("type")->as_string(), "number");
  EXPECT_EQ(schema.find("properties")->find("documento")->find("type")->as_string(), "string");
  EXPECT_EQ(put->find("responses")->find("201")->find("content")->find("application/json")->find("schema")->find("$ref")->as_string(),
            "#/components/schemas/RespostaIntegracao");
  for (const char* status : {"401", "403", "500"}) EXPECT_NE(put->find("responses")->find(status), nullptr) << status;

  // The prefix update makes this a POST, with its two URL parameters as path segments. The prefix
  // cancel puts a DELETE on the same path.
  const json::Value* update = operation(doc, "/api/rest/TEstoqueAPI/Fornecedor/{AFiltro}/{AChave}", "POST");
  ASSERT_NE(update, nullptr);
  const json::Value& supplier = *update->find("requestBody")->find("content")->find("application/json")->find("schema");
  EXPECT_EQ(supplier.find("properties")->find("produtor")->find("type")->as_string(), "object");
  EXPECT_NE(operation(doc, "/api/rest/TEstoqueAPI/Fornecedor/{AFiltro}/{AChave}", "DELETE"), nullptr);
  EXPECT_NE(operation(doc, "/api/rest/TVaronte/Notificacao", "POST"), nullptr);
  EXPECT_NE(operation(doc, "/api/rest/TVaronte/LoginVaronte/{Username}/{Password}", "GET"), nullptr);

  // A method of any service appears by its registration alone, with its description.
  const json::Value* added = operation(doc, "/api/rest/TTeste/Pedido/{Loja}", "PUT");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->find("summary")->as_string(), "Um pedido");

  const json::Value& schemes = *doc.find("components")->find("securitySchemes");
  EXPECT_EQ(schemes.find("basic")->find("scheme")->as_string(), "basic");
  EXPECT_EQ(schemes.find("session")->find("name")->as_string(), "Pragma");
  EXPECT_NE(doc.find("info")->find("description")->as_string().find("/datasnap/rest"), std::string::npos);
}

// A schema's JSON type; "string|number" for a member that takes either.
std::string type_of(const json::Value& schema) {
  // A schema with its own type returns it. Otherwise the types of its oneOf choices are joined
  // with "|" in order, through nested choices as well, so string and number give "string|number".
  // A schema with neither gives "".
  if (const json::Value* type = schema.find("type")) return type->as_string();
  std::string types;
  if (const json::Value* one_of = schema.find("oneOf"))
    for (const json::Value& choice : one_of->items()) types += (types.empty() ? "" : "|") + type_of(choice);
  return types;
}

// The schema of a member of a request body; "itens/cfop" is the member cfop of the objects of the
// array itens. nullptr when the path is not described.
const json::Value* body_member(const json::Value& operation, const std::string& path) {
  const json::Value* schema = operation.find("requestBody")->find("content")->find("application/json")->find("schema");
  // Traces "itens/difal/aliquota_uf_termino" this way: "itens" leads to an array schema, its items
  // lead to the element object, "difal" leads on, and the last name, having no slash after it, is
  // returned.
  std::size_t start = 0;
  while (schema) {
    // An array is replaced by its items only before a further step, so "itens" alone still has the
    // type "array".
    if (const json::Value* items = schema->find("items")) schema = items;
    const json::Value* properties = schema->find("properties");
    const std::size_t slash = path.find('/', start);
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // A schema without properties, or a name it does not list, ends the walk with nullptr.
    schema = properties ? properties->find(name) : nullptr;
    if (slash == std::string::npos) return schema;
    start = slash + 1;
  }
  return nullptr;
}

TEST_F(OpenApi, EveryWriteOfEveryServiceDescribesItsBody) {
  const json::Value doc = document();
  for (const auto& service_class : server.container().registry().classes()) {
    for (const rest::ServiceMethod& method : service_class->methods) {
      const auto [verb, segment] = verb_and_segment(method.name);
      const bool takes_object = std::any_of(method.params.begin(), method.params.end(),
                                            [](const rest::Param& p) { return p.kind == rest::ParamKind::Object; });
      // Only PUT and POST methods that take an object are checked. Their body must list at least
      // one property, and their registration must carry a summary.
      if ((verb != "PUT" && verb != "POST") || !takes_object) continue;
      const std::string id = service_class->name + "." + method.name;
      const json::Value* op = operation_by_id(doc, verb, id).second;
      ASSERT_NE(op, nullptr) << id;
      const json::Value& schema = *op->find("requestBody")->find("content")->find("application/json")->find("schema");
      const json::Value* properties = schema.find("properties");
      EXPECT_TRUE(properties && !properties->members().empty()) << id << " has no described body";
      EXPECT_FALSE(method.description.summary.empty()) << id;
    }
  }
}

TEST_F(OpenApi, DescribesTheMembersEachServiceReadsWithTheirTypes) {
  const json::Value doc = document();
  struct Case {
    const char* path;
    const char* verb;
    const char* member;
    const char* type;
  };
  // Each row names one operation and one body member, as a slash path for body_member, with the
  // type that type_of must return.
  const Case cases[] = {
      {"/api/rest/TComercialAPI/Cliente", "PUT", "tipo_pessoa", "string"},
      {"/api/rest/TComercialAPI/Cliente", "PUT", "codigo_agente_venda", "number"},
      {"/api/rest/TComercialAPI/Cliente/{AFiltro}/{AChave}", "POST", "data_validade_suframa", "string"},
      {"/api/rest/TComercialAPI/PedidoVenda", "PUT", "itens", "array"},
      {"/api/rest/TComercialAPI/PedidoVenda/{AChave}", "POST", "itens/codigo_produto", "number"},
      {"/api/rest/TComercialAPI/StatusPedido", "POST", "situacao", "string"},
      {"/api/rest/TContabilAPI/DocumentoEntrada", "PUT", "participante_dados", "object"},
      {"/api/rest/TContabilAPI/DocumentoEntrada", "PUT", "participante_dados/telefone", "string"},
      {"/api/rest/TContabilAPI/DocumentoEntrada", "PUT", "itens/cfop", "number"},
      {"/api/rest/TContabilAPI/DocumentoEntrada", "PUT", "itens/difal/aliquota_uf_termino", "number"},
      {"/api/rest/TContabilAPI/DocumentoSaida", "PUT", "cupom_fiscal/id_pdv", "string"},
      {"/api/rest/TContabilAPI/DocumentoSaida", "PUT", "itens/difal/difal_fundo_combate_pobreza", "number"},
      {"/api/rest/TContabilAPI/LancamentoContabil", "PUT", "itens/origem_analitica", "string"},
      {"/api/rest/TProducaoAPI/PesagemAbate", "POST", "id_linha_producao", "string|number"},
      {"/api/rest/TProducaoAPI/PesagemAbate", "POST", "peso_liquido_carcaca", "string|number"},
      {"/api/rest/TContabilAPI/DocumentoEntrada", "PUT", "forma_pagamento", "string|number"},
      {"/api/rest/TContabilAPI/DocumentoSaida", "PUT", "serie", "string|number"},
      {"/api/rest/TProducaoAPI/ExpedicaoPedido", "POST", "etiquetas_lidas/serial_etiqueta", "string"},
      {"/api/rest/TProducaoAPI/ConsumoMP", "POST", "data_consumo", "string"},
      {"/api/rest/TVaronteApi/Recebimento", "PUT", "recebimento_curral/numero_curral", "number"},
      {"/api/rest/TVaronteApi/Recebimento", "PUT", "cnpj/cnpj", "string"},
      {"/api/rest/TVaronteApi/EscalaAbate", "POST", "data_abate", "string"},
      {"/api/rest/TVaronteApi/PesagemAbate", "PUT", "carcaca_pesagem/peso1", "number"},
  };
  for (const Case& c : cases) {
    const json::Value* op = operation(doc, c.path, c.verb);
    ASSERT_NE(op, nullptr) << c.verb << " " << c.path;
    const json::Value* member = body_member(*op, c.member);
    ASSERT_NE(member, nullptr) << c.verb << " " << c.path << " " << c.member;
    EXPECT_EQ(type_of(*member), c.type) << c.verb << " " << c.path << " " << c.member;
  }

  // Each service's own answer shape, and the production failure that is no JSON object.
  struct Answer {
    const char* path;
    const char* verb;
    const char* status;
    const char* ref;
  };
  // Each row gives the $ref that a service's success answer must name.
  const Answer answers[] = {
      {"/api/rest/TComercialAPI/PedidoVenda", "PUT", "201", "#/components/schemas/RespostaIntegracao"},
      {"/api/rest/TContabilAPI/LancamentoContabil/{AChave}", "DELETE", "200", "#/components/schemas/RespostaIntegracao"},
      {"/api/rest/TProducaoAPI/ItemProduzido", "POST", "200", "#/components/schemas/RespostaRegistro"},
      {"/api/rest/TVaronteApi/Recebimento", "PUT", "201", "#/components/schemas/RespostaResultado"},
  };
  for (const Answer& a : answers) {
    const json::Value* op = operation(doc, a.path, a.verb);
    ASSERT_NE(op, nullptr) << a.verb << " " << a.path;
    EXPECT_EQ(op->find("responses")->find(a.status)->find("content")->find("application/json")->find("schema")->find("$ref")->as_string(),
              a.ref)
        << a.verb << " " << a.path;
  }
  // The 500 answers refer to shared responses: TextFailure for the production service, and Error
  // for TVaronteApi.
  EXPECT_EQ(operation(doc, "/api/rest/TProducaoAPI/ItemProduzido", "POST")->find("responses")->find("500")->find("$ref")->as_string(),
            "#/components/responses/TextFailure");
  EXPECT_EQ(operation(doc, "/api/rest/TVaronteApi/Recebimento", "PUT")->find("responses")->find("500")->find("$ref")->as_string(),
            "#/components/responses/Error");
}

// What client tools need besides the types: an answer schema for every method with a result in
// both contexts, examples for every path parameter and every described body, the session header
// and the second way to name a session, and the write answers as one of success and failure.
TEST_F(OpenApi, DescribesEveryAnswerSessionAndExampleInBothContexts) {
  const json::Value doc = document();
  for (const auto& service_class : server.container().registry().classes()) {
    // Only the services' own classes are checked here. The test's TTeste is left out.
    if (service_class->name == "TTeste") continue;
    for (const rest::ServiceMethod& method : service_class->methods) {
      const auto [verb, segment] = verb_and_segment(method.name);
      const std::string id = service_class->name + "." + method.name;
      // Each method must appear twice. Its plain id is under /api/rest, and "datasnap." plus its
      // id is under /datasnap/rest.
      for (const std::string& context : {std::string(), std::string("datasnap.")}) {
        const auto [path, op] = operation_by_id(doc, verb, context + id);
        ASSERT_NE(op, nullptr) << context << id;
        EXPECT_TRUE(path.starts_with(context.empty() ? "/api/rest/" : "/datasnap/rest/")) << path;
        const json::Value& success = *op->find("responses")->find(verb == "PUT" ? "201" : "200");
        EXPECT_NE(success.find("headers")->find("Pragma"), nullptr) << context << id;
        const json::Value* content = success.find("content");
        if (!context.empty()) {
          ASSERT_NE(content, nullptr) << context << id;
          const json::Value& result = *content->find("application/json")->find("schema")->find("properties")->find("result");
          // The datasnap answer wraps the result in an array with maxItems 1 for a method that
          // returns a value, and 0 otherwise. Both are compared as text.
          EXPECT_EQ(result.find("maxItems")->text(), method.returns_value ? "1" : "0") << id;
        } else if (method.returns_value) {
          ASSERT_NE(content, nullptr) << id;
          EXPECT_FALSE(content->find("application/json")->find("schema")->members().empty()) << id << " answers {}";
        } else {
          // A plain-context method without a result must declare no content at all, not an empty
          // schema.
          EXPECT_EQ(content, nullptr) << id;
        }
        // Every path parameter needs an example, and any request body must be required and have an
        // example.
        if (const json::Value* parameters = op->find("parameters"))
          for (const json::Value& parameter : parameters->items())
            EXPECT_NE(parameter.find("example"), nullptr) << id << " " << parameter.find("name")->as_string();
        if (const json::Value* body = op->find("requestBody")) {
          EXPECT_TRUE(body->find("required")->as_boolean()) << id;
          EXPECT_NE(body->find("content")->find("application/json")->find("example"), nullptr) << id;
        }
      }
    }
  }
  const json::Value& schemas = *doc.find("components")->find("schemas");
  // The write answer is a oneOf with exactly two choices. The OK schema and the Erro schema each
  // declare their own id_integracao property.
  const json::Value& write = *schemas.find("RespostaIntegracao")->find("oneOf");
  ASSERT_EQ(write.items().size(), 2u);
  EXPECT_NE(schemas.find("RespostaIntegracaoOK")->find("properties")->find("id_integracao "), nullptr);
  EXPECT_NE(schemas.find("RespostaIntegracaoErro")->find("properties")->find("id_integracao"), nullptr);
  // A second scheme names the session by a query parameter.
  EXPECT_EQ(doc.find("components")->find("securitySchemes")->find("sid")->find("in")->as_string(), "query");

  // Members the service cannot do without are required.
  const json::Value* status = operation(doc, "/api/rest/TComercialAPI/StatusPedido", "POST");
  const json::Value& required = *status->find("requestBody")->find("content")->find("application/json")->find("schema")->find("required");
  // json::write gives compact output, so the required list must be exactly these two names in this
  // order.
  EXPECT_EQ(json::write(required), R"(["numero_pedido","situacao"])");
}

TEST_F(OpenApi, IsServedWithPlainSlashesAndPlaceholdersInCodeSpans) {
  HttpResult answer = http({.url = server.url("/openapi.json")});
  // No slash is escaped: none follows an odd number of backslashes.
  for (std::size_t slash = answer.body.find('/'); slash != std::string::npos; slash = answer.body.find('/', slash + 1)) {
    std::size_t backslashes = 0;
    while (backslashes < slash && answer.body[slash - 1 - backslashes] == '\\') ++backslashes;
    ASSERT_EQ(backslashes % 2, 0u) << answer.body.substr(slash < 40 ? 0 : slash - 40, 80);
  }
  // The path must appear in the body as written, slashes and all.
  EXPECT_NE(answer.body.find("\"/api/rest/TEstoqueAPI/MovimentoEstoque\""), std::string::npos);
  const std::string overview = json::parse(answer.body).find("info")->find("description")->as_string();
  for (const char* placeholder : {"<class>", "<method>", "<id>", "<ms>"}) {
    // Every placeholder stands inside a code span, where Markdown shows it as it is.
    for (std::size_t at = overview.find(placeholder); at != std::string::npos; at = overview.find(placeholder, at + 1)) {
      // An odd number of backticks before the placeholder means a code span is open there. For
      // example, "GET `/api/rest/<class>`" has one backtick before <class>.
      const std::size_t ticks_before = std::count(overview.begin(), overview.begin() + static_cast<std::ptrdiff_t>(at), '`');
      EXPECT_EQ(ticks_before % 2, 1u) << placeholder << " outside a code span at " << at;
    }
  }
}

TEST_F(OpenApi, RedoclyLintsTheDocumentClean) {
  // VARONTE_SOURCE_DIR must be defined by the build. It is the root under which the npm tools are
  // installed.
  const std::filesystem::path redocly = std::filesystem::path(VARONTE_SOURCE_DIR) / "tools/npm/node_modules/.bin/redocly";
  if (!std::filesystem::exists(redocly))
    GTEST_SKIP() << "@redocly/cli is not installed (scripts/install-deps.sh installs it from npm)";
  // The served document is written into the server's own directory, so redocly can lint it from a
  // file.
  const std::filesystem::path file = server.dir().path() / "openapi.json";
  std::ofstream(file) << http({.url = server.url("/openapi.json")}).body;
  // The environment variables turn off telemetry and update notices. 2>&1 brings the lint's error
  // output into the pipe, so a failure message shows everything it printed.
  const std::string command = "REDOCLY_TELEMETRY=off REDOCLY_SUPPRESS_UPDATE_NOTICE=true " + redocly.string() +
                              " lint --format=stylish " + file.string() + " 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose returns the command's wait status, which is 0 only when redocly exits 0.
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
}  // namespace varonte::common::testing
