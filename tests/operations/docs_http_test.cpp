// GET /docs over real HTTP: Swagger UI's page and files from the docs/ folder beside the program,
// a clear answer where they are not installed, and no file outside that folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "sandbox_suite.h"

namespace varonte::common::testing {
namespace {

using varonte::testing::http;

class DocsPage : public SandboxSuite {
 protected:
  SandboxServer server{*sandbox_};
};

// With no docs folder, the 404 body names the install script and the /openapi.json address.
TEST_F(DocsPage, SaysHowToInstallSwaggerUiWhenItIsMissing) {
  HttpResult docs = http({.url = server.url("/docs")});
  EXPECT_EQ(docs.status, 404);
  EXPECT_NE(docs.body.find("scripts/install-deps.sh"), std::string::npos) << docs.body;
  EXPECT_NE(docs.body.find("/openapi.json"), std::string::npos);
}

TEST_F(DocsPage, ServesThePageAndItsFilesFromTheDocsFolder) {
  server.dir().write("docs/swagger-ui-bundle.js", "window.SwaggerUIBundle = function () {};\n");
  server.dir().write("docs/swagger-ui.css", "body {}\n");
  // This file sits outside docs/ and must never be served through /docs.
  server.dir().write("config.ini.js", "secret\n");
  // Both forms serve the same page, which points Swagger UI at /openapi.json and at the bundle
  // under /docs.
  for (const char* path : {"/docs", "/docs/"}) {
    HttpResult page = http({.url = server.url(path)});
    EXPECT_EQ(page.status, 200) << path;
    EXPECT_EQ(*page.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find(R"(url: "/openapi.json")"), std::string::npos);
    EXPECT_NE(page.body.find(R"(src="/docs/swagger-ui-bundle.js")"), std::string::npos);
  }
  HttpResult script = http({.url = server.url("/docs/swagger-ui-bundle.js")});
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(*script.header("Content-Type"), "text/javascript");
  EXPECT_EQ(script.body, "window.SwaggerUIBundle = function () {};\n");
  EXPECT_EQ(*http({.url = server.url("/docs/swagger-ui.css")}).header("Content-Type"), "text/css");
  // A plain or percent-encoded "..", a missing file and an extension that is not served all give
  // 404.
  for (const char* outside : {"/docs/../config.ini.js", "/docs/%2e%2e/config.ini.js", "/docs/missing.js", "/docs/x.exe"})
    EXPECT_EQ(http({.url = server.url(outside)}).status, 404) << outside;
}

}  // namespace
}  // namespace varonte::common::testing
