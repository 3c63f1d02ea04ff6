/*
 * Exercises Databases, which maps each alias to a Driver made by a factory registered under a
 * driver name. Aliases are configured directly or from an ini file, and an alias without settings
 * falls back to the "oracle" driver. Each alias gets one driver, created on first use and matched
 * without regard to case.
 */
#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "db/driver.h"

namespace varonte::db {
namespace {

// A driver that only remembers the settings it was made with.
struct RecordingDriver : Driver {
  // connect always throws with the alias in its message, so any connection through this driver
  // fails.
  explicit RecordingDriver(DatabaseSettings s) : settings(std::move(s)) {}
  std::unique_ptr<Connection> connect(const ConnectParams&) override { throw DatabaseError("refused: " + settings.alias); }
  DatabaseSettings settings;
};

DriverFactory recording_factory(int& made) {
  // made is captured by reference, so it must outlive the factory. It counts how many drivers were
  // built.
  return [&made](const DatabaseSettings& s) {
    ++made;
    return std::make_shared<RecordingDriver>(s);
  };
}

TEST(Databases, AliasWithoutSettingsNeedsTheOracleDriver) {
  Databases databases;
  try {
    // No "oracle" factory is registered yet, so connecting fails with the fallback message.
    databases.connect({"PROD_ERP", "u", "p"});
    FAIL() << "connected without an oracle driver";
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(),
                 "Oracle client library not available: alias PROD_ERP is not configured as a sandbox in config.ini");
  }
  int made = 0;
  databases.add_driver("oracle", recording_factory(made));
  // Once the factory exists, the same unconfigured alias gets an oracle driver built with its
  // alias.
  auto driver = std::dynamic_pointer_cast<RecordingDriver>(databases.driver_for("PROD_ERP"));
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->settings.driver, "oracle");
  EXPECT_EQ(driver->settings.alias, "PROD_ERP");
}

TEST(Databases, OneDriverPerAliasWhateverItsCase) {
  Databases databases;
  int made = 0;
  databases.add_driver("sandbox", recording_factory(made));
  DatabaseSettings settings;
  // The Driver value "Sandbox" matches the factory registered as "sandbox".
  settings.values["Driver"] = "Sandbox";
  settings.values["Seed"] = "seed.sql";
  databases.configure("Homo", settings);
  auto a = databases.driver_for("HOMO");
  auto b = databases.driver_for("homo");
  // "HOMO" and "homo" return the same driver, built only once.
  EXPECT_EQ(a, b);
  EXPECT_EQ(made, 1);
  auto driver = std::dynamic_pointer_cast<RecordingDriver>(a);
  // value() finds keys whatever their case, and returns the given default for a key that is
  // absent.
  EXPECT_EQ(driver->settings.value("seed"), "seed.sql");
  EXPECT_EQ(driver->settings.value("missing", "x"), "x");
  // The recording driver refuses every connection.
  EXPECT_THROW(databases.connect({"homo", "", ""}), DatabaseError);
}

TEST(Databases, UnknownDriverNameIsAClearError) {
  Databases databases;
  DatabaseSettings settings;
  settings.driver = "mystery";
  databases.configure("X", settings);
  try {
    // The alias is configured, but no factory carries its driver name.
    databases.driver_for("X");
    FAIL();
  } catch (const DatabaseError& e) {
    EXPECT_STREQ(e.what(), "Database driver 'mystery' of alias X is not available");
  }
}

TEST(Databases, ConfiguresSectionsThatNameADriver) {
  IniFile ini;
  ini.set("Server", "Database", "HOMO");
  ini.set("HOMO", "Driver", "sandbox");
  ini.set("HOMO", "DataFile", "erp.db");
  Databases databases;
  int made = 0;
  databases.add_driver("sandbox", recording_factory(made));
  databases.add_driver("oracle", recording_factory(made));
  // Only sections that carry a Driver key become aliases, and each receives the given base
  // directory.
  databases.configure_from(ini, "/opt/varonte");
  auto homo = std::dynamic_pointer_cast<RecordingDriver>(databases.driver_for("homo"));
  EXPECT_EQ(homo->settings.driver, "sandbox");
  EXPECT_EQ(homo->settings.base_dir, "/opt/varonte");
  EXPECT_EQ(homo->settings.value("DATAFILE"), "erp.db");
  auto server = std::dynamic_pointer_cast<RecordingDriver>(databases.driver_for("Server"));
  // "Server" is not configured, so it falls back to the oracle driver like any unknown alias.
  EXPECT_EQ(server->settings.driver, "oracle");  // a section without Driver is no alias
}

}  // namespace
}  // namespace varonte::db
