// /docs in a real headless Chromium: Swagger UI, loaded from the program's own folder, reads
// /openapi.json and lists the operations of the registered services.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "sandbox_server.h"
#include "webdriver.h"

namespace varonte::testing {
namespace {

using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

TEST(DocsInBrowser, ListsTheOperationsOfTheRegisteredServices) {
  const std::filesystem::path docs = std::filesystem::path(VARONTE_PROGRAM_DIR) / "docs";
  if (!std::filesystem::exists(docs / "swagger-ui-bundle.js"))
    GTEST_SKIP() << "Swagger UI is not installed beside the program (scripts/install-deps.sh, then build)";
  SandboxDatabases sandbox("DOCS_NAVEGADOR", {"users.sql"});
  SandboxServer server(sandbox);
  std::filesystem::copy(docs, server.dir().path() / "docs", std::filesystem::copy_options::recursive);
  std::unique_ptr<Browser> browser;
  try {
    browser = std::make_unique<Browser>();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "no headless browser: " << e.what();
  }
  browser->open(server.url("/docs"));
  std::string paths;
  EXPECT_TRUE(eventually(
      [&] {
        paths = browser->script(
                           "return Array.from(document.querySelectorAll('.opblock-summary-path'))"
                           ".map(e => e.getAttribute('data-path') || e.textContent.replace(/\\u200b/g, '')).join(' ');")
                    .as_string();
        return paths.find("/api/rest/TEstoqueAPI/MovimentoEstoque") != std::string::npos;
      },
      std::chrono::seconds(15)))
      << paths;
  EXPECT_NE(paths.find("/api/rest/TVaronte/GetDate"), std::string::npos) << paths;
  EXPECT_NE(browser->text(browser->find(".info .title")).find("Varonte API"), std::string::npos);
}

}  // namespace
}  // namespace varonte::testing
