// The README's livestock examples, taken from README.md itself, against a sandbox ERP holding the
// demo data, with the [Livestock] account of the shipped deploy/config.ini.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "common/sandbox_server.h"
#include "json/value.h"

namespace varonte::livestock::testing {
namespace {

using common::testing::HttpResult;
using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

// The source tree root, two levels above the fixtures directory, holding README.md and
// deploy/config.ini.
const std::string kSourceDir = VARONTE_FIXTURES_DIR "/../..";

struct Example {
  std::string resource, body;
};

// The PUT examples of the TVaronteApi section: the resource after ".../TVaronteApi/" and the
// body after "-d '".
std::vector<Example> readme_examples() {
  std::ifstream file(kSourceDir + "/README.md");
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  std::vector<Example> examples;
  const std::string marker = "-X PUT http://localhost:8080/api/rest/TVaronteApi/";
  // The search starts at the TVaronteApi heading. Each pass finds the next PUT marker and takes
  // the resource up to a space, backslash or newline. The body runs from the next "-d '" (hence
  // +4) to the following single quote, and the search resumes after the body.
  for (std::size_t at = readme.find("## TVaronteApi"); (at = readme.find(marker, at)) != std::string::npos;) {
    at += marker.size();
    const std::size_t resource_end = readme.find_first_of(" \\\n", at);
    const std::size_t body_start = readme.find("-d '", resource_end) + 4;
    const std::size_t body_end = readme.find('\'', body_start);
    examples.push_back({readme.substr(at, resource_end - at), readme.substr(body_start, body_end - body_start)});
    at = body_end;
  }
  return examples;
}

TEST(ReadmeExamples, ReceptionScheduleAndWeighingOnTheDemoData) {
  const IniFile shipped = IniFile::load(kSourceDir + "/deploy/config.ini");
  // The sandbox uses the database alias that the shipped config names and is loaded with the demo
  // data.
  SandboxDatabases demo(shipped.get("Livestock", "Database", ""), {VARONTE_PROGRAM_DIR "/sandbox/demo_data.sql"});
  std::string livestock = "[Livestock]\n";
  // The shipped [Livestock] section is copied key by key, so the server connects with the same
  // account the README assumes.
  for (const auto& [key, value] : shipped.section("Livestock")) livestock += key + "=" + value + "\n";
  SandboxServer server(demo, livestock);
  auto put = [&](const Example& example) {
    HttpResult result = server.call("PUT", "/api/rest/TVaronteApi/" + example.resource, example.body, "sandbox", "sandbox");
    json::Value answer = json::parse(result.body);
    return answer.find("result")->as_string() + " " + answer.find("status")->as_string();
  };

  const std::vector<Example> examples = readme_examples();
  // The README must hold exactly three PUT examples, in this order: reception, slaughter schedule,
  // weighing.
  ASSERT_EQ(examples.size(), 3u);
  EXPECT_EQ(put(examples[0]), "1 Recebimento de Animais processado com sucesso!");
  EXPECT_EQ(put(examples[1]), "1 Escala de Abate processada com sucesso!");
  EXPECT_EQ(put(examples[2]), "1 Pesagem do Abate processada com sucesso!");
  // Sending the weighing again still answers result 1, but with a message that lot 4701 was
  // already processed.
  EXPECT_EQ(put(examples[2]), "1 Lote Abate 4701 ja processado!");
  // One lot on the demo date, linked to its pen and holding one weighing, shows that the three
  // calls built on each other.
  EXPECT_EQ(demo.rows("select l.id_lote_abate_integra, c.id_lote_curral_integra, "
                      "(select count(*) from norda_pec.carcaca_pesagem p where p.id_lote_abate = l.id_lote_abate) pesagens "
                      "from norda_pec.lote_abate l, norda_pec.lote_abate_curral c "
                      "where l.data = to_date('2025-01-16', 'YYYY-MM-DD') and c.id_lote_abate = l.id_lote_abate"),
            R"([{"id_lote_abate_integra":4701.0,"id_lote_curral_integra":4501.0,"pesagens":1.0}])");
}

}  // namespace
}  // namespace varonte::livestock::testing
