// The ERP's own definition files (schema and demo data) load through the bridge, and a few of
// the services' statements run on the demo data.
#include <gtest/gtest.h>

#include <filesystem>

#include "sandbox_fixture.h"

namespace varonte::sandbox::testing {
namespace {

TEST(ErpDefinition, SchemaAndDemoDataLoad) {
  SandboxSettings settings;
  settings.data_file = ":memory:";
  std::string dir = std::string(VARONTE_PROGRAM_DIR) + "/sandbox/";
  settings.seeds = {dir + "erp_schema.sql", dir + "demo_data.sql"};
  SandboxDriver driver(settings);
  auto owner = driver.connect_as_owner();
  EXPECT_GT(std::get<std::int64_t>(scalar(*owner, "select count(*) from norda_fis.empresa")), 0);
}

}  // namespace
}  // namespace varonte::sandbox::testing
