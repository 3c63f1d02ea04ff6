// /docs in a real headless Chromium, in the program folder that the run command (scripts/run.sh)
// builds: the folder's docs/ is removed, the target that scripts/run.sh builds is built again, and
// the program started from that folder serves Swagger UI, which reads /openapi.json, lists the
// operations of the registered services and shows the API's overview text whole (its placeholders
// such as <class> included).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "../host/child_process.h"
#include "webdriver.h"

namespace varonte::testing {
namespace {

namespace fs = std::filesystem;

// The target that scripts/run.sh builds ("cmake --build <folder> ... --target <name>").
std::string run_command_target() {
  std::ifstream script(fs::path(VARONTE_SOURCE_DIR) / "scripts/run.sh");
  std::stringstream text;
  text << script.rdbuf();
  std::smatch match;
  const std::string content = text.str();
  if (!std::regex_search(content, match, std::regex(R"(cmake --build \S+[^\n]*--target (\S+))")))
    throw std::runtime_error("scripts/run.sh builds no --target");
  return match[1];
}

TEST(DocsInBrowser, TheRunCommandsProgramFolderServesSwaggerUiWithTheWholeOverview) {
  if (!fs::exists(fs::path(VARONTE_SOURCE_DIR) / "tools/npm/node_modules/swagger-ui-dist/swagger-ui-bundle.js"))
    GTEST_SKIP() << "Swagger UI is not installed in tools/npm (scripts/install-deps.sh installs it from npm)";
  std::unique_ptr<Browser> browser;
  try {
    browser = std::make_unique<Browser>();
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << "no headless browser: " << e.what();
  }

  const fs::path program_dir = VARONTE_PROGRAM_DIR;
  fs::remove_all(program_dir / "docs");
  const std::string build = std::string(VARONTE_CMAKE_COMMAND) + " --build " + VARONTE_BINARY_DIR + " --target " +
                            run_command_target() + " > /dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;
  ASSERT_TRUE(fs::exists(program_dir / "docs/swagger-ui-bundle.js")) << "the run command's build leaves no docs/";

  // The program as scripts/run.sh starts it, on a sandbox of its own.
  const fs::path work = fs::temp_directory_path() / ("varonte_docs_" + std::to_string(::getpid()));
  fs::create_directories(work);
  std::ofstream(work / "config.ini") << "[Server]\nDatabase=DOCS\n\n[DOCS]\nDriver=sandbox\nDataFile=:memory:\nSeed="
                                     << (program_dir / "sandbox/erp_schema.sql").string() << "\n";
  std::optional<std::string> listening;
  {
    host::testing::ChildProcess program((program_dir / "varonte-api").string(),
                                        {"--headless", "--port", "0", "--config", (work / "config.ini").string()},
                                        work.string());
    listening = program.wait_for_line("Listening on port ");
    ASSERT_TRUE(listening) << program.errors();
    const std::string base = "http://127.0.0.1:" + listening->substr(std::string("Listening on port ").size());

    browser->open(base + "/docs");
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
    EXPECT_NE(paths.find("/datasnap/rest/TVaronte/GetDate"), std::string::npos) << paths;
    EXPECT_NE(browser->text(browser->find(".info .title")).find("Varonte API"), std::string::npos);
    const std::string overview = browser->text(browser->find(".info .description"));
    for (const char* shown : {"/api/rest/<class>/<method>", "{\"result\":[value]}",
                              "Pragma: dssession=<id>,dssessionexpires=<ms>", "sid=<id>", "20 minutes",
                              "labelled application/json although it is no JSON text."})
      EXPECT_NE(overview.find(shown), std::string::npos) << shown << " missing from: " << overview;
  }
  fs::remove_all(work);
}

}  // namespace
}  // namespace varonte::testing
