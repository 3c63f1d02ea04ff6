// Fiscal documents made of fuzz bytes through the document walk of TContabilAPI, against an
// in-memory sandbox ERP with the demo data: the parameter row of the document's company, then
// the header and item checks with their database lookups. No input may crash, hang or trip a
// sanitizer; every refusal is an ordinary error with a message.
//
// Input: the first byte picks the document type (incoming, outgoing, coupon), the rest is the
// JSON document.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/integration_module.h"
#include "common/module_settings.h"
#include "db/connector.h"
#include "fiscal/fiscal_module.h"
#include "json/value.h"
#include "sandbox/sandbox_driver.h"

namespace {

using namespace varonte;

struct Fixture {
  Fixture() {
    sandbox::register_sandbox_driver(*databases);
    db::DatabaseSettings settings;
    settings.driver = "sandbox";
    settings.values = {{"DataFile", ":memory:"},
                       {"Seed", std::string(VARONTE_ERP_DIR) + "/erp_schema.sql," + VARONTE_ERP_DIR + "/demo_data.sql"}};
    databases->configure("FUZZ", settings);
    frame = std::make_unique<common::IntegrationModule>(
        common::ModuleContext{databases, [] { return db::ConnectParams{"FUZZ", "SANDBOX", "sandbox"}; }, config},
        common::ModuleSettings::fiscal());
    module = std::make_unique<fiscal::FiscalModule>(*frame);
  }
  std::shared_ptr<db::Databases> databases = std::make_shared<db::Databases>();
  IniFile config;
  std::unique_ptr<common::IntegrationModule> frame;
  std::unique_ptr<fiscal::FiscalModule> module;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  if (size < 1) return 0;
  static const char* const kTypes[] = {"NE", "NS", "PDV"};
  const std::string tipo = kTypes[data[0] % 3];
  json::Value document;
  try {
    document = json::parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  } catch (const std::exception&) {
    return 0;
  }
  if (!document.is_object()) return 0;
  db::Connector& connection = fixture.module->connection();
  connection.begin();
  try {
    fixture.module->open_parametros(document);
    fixture.module->walk().ValidaDadosNota(document, tipo);
  } catch (const std::exception&) {  // a refused document: its message is the answer
  }
  connection.rollback();
  return 0;
}
