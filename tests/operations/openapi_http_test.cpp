// GET /openapi.json over real HTTP: every registered method appears with its verb and path, the
// body members its description declares, the shared answers and security; a method registered by
// any service appears without touching the generator; and @redocly/cli lints the document clean
// (skipped with a message where the npm tools are not installed).
#include <gtest/gtest.h>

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
  for (auto [prefix, verb] : {std::pair{"accept", "PUT"}, {"update", "POST"}, {"cancel", "DELETE"}}) {
    const std::string p = prefix;
    if (name.size() > p.size() && strncasecmp(name.c_str(), p.c_str(), p.size()) == 0) return {verb, name.substr(p.size())};
  }
  return {"GET", name};
}

std::string lower(std::string text) {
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
    const json::Value* item = doc.find("paths")->find(path);
    return item ? item->find(lower(verb)) : nullptr;
  }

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
      const auto [verb, segment] = verb_and_segment(method.name);
      const std::string id = service_class->name + "." + method.name;
      std::string found_path;
      for (const auto& [path, item] : doc.find("paths")->members()) {
        const json::Value* op = item.find(lower(verb));
        if (op && op->find("operationId")->as_string() == id) found_path = path;
      }
      const std::string base = "/api/rest/" + service_class->name + "/" + segment;
      ASSERT_TRUE(found_path.starts_with(base)) << id << " at " << found_path;
      // One path segment per URL parameter; the JSON object of PUT and POST is the body.
      const std::string rest = found_path.substr(base.size());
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
  const json::Value* put = operation(doc, "/api/rest/TEstoqueAPI/MovimentoEstoque", "PUT");
  ASSERT_NE(put, nullptr);
  const json::Value& schema = *put->find("requestBody")->find("content")->find("application/json")->find("schema");
  EXPECT_EQ(schema.find("properties")->find("quantidade")->find("type")->as_string(), "number");
  EXPECT_EQ(schema.find("properties")->find("documento")->find("type")->as_string(), "string");
  EXPECT_EQ(put->find("responses")->find("201")->find("content")->find("application/json")->find("schema")->find("$ref")->as_string(),
            "#/components/schemas/RespostaIntegracao");
  for (const char* status : {"401", "403", "500"}) EXPECT_NE(put->find("responses")->find(status), nullptr) << status;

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

TEST_F(OpenApi, RedoclyLintsTheDocumentClean) {
  const std::filesystem::path redocly = std::filesystem::path(VARONTE_SOURCE_DIR) / "tools/npm/node_modules/.bin/redocly";
  if (!std::filesystem::exists(redocly))
    GTEST_SKIP() << "@redocly/cli is not installed (scripts/install-deps.sh installs it from npm)";
  const std::filesystem::path file = server.dir().path() / "openapi.json";
  std::ofstream(file) << http({.url = server.url("/openapi.json")}).body;
  const std::string command = "REDOCLY_TELEMETRY=off REDOCLY_SUPPRESS_UPDATE_NOTICE=true " + redocly.string() +
                              " lint --format=stylish " + file.string() + " 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
}  // namespace varonte::common::testing
