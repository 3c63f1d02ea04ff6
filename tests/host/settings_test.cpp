/*
 * Unit tests for the settings layer used by the window and headless modes. parse_port turns text
 * into a port or throws PortError. read_server_config and write_server_config map the [Server]
 * section to a ServerConfig holding text. resolve_headless_settings combines HeadlessOptions from
 * the command line with a loaded IniFile and throws ConfigError messages prefixed with the file
 * and key. INI input goes through a real file in a per-test temporary folder, so IniFile::load's
 * parsing is part of every case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/headless_settings.h"
#include "host/port_number.h"
#include "host/server_config.h"

namespace varonte::host {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary directory, removed at the end of the test.
class TempDir {
 public:
  // Named by process id and test name, and cleared first in case an earlier run left it behind.
  TempDir() : path_(fs::temp_directory_path() / ("varonte-host-" + std::to_string(::getpid()) + "-" +
                                                 testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const std::string& name, const std::string& content) const {
    // Binary mode writes the content's line endings exactly as given.
    std::ofstream(path_ / name, std::ios::binary) << content;
    return (path_ / name).string();
  }
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The TempDir and its file are removed when this returns, so the returned IniFile must not depend
// on the file still existing.
IniFile ini_from(const std::string& text) {
  TempDir dir;
  return IniFile::load(dir.file("config.ini", text));
}

TEST(ParsePort, ConvertsDecimalText) {
  // A leading plus is accepted, and 0 and 65535 are the inclusive bounds.
  EXPECT_EQ(parse_port("8080"), 8080);
  EXPECT_EQ(parse_port("0"), 0);
  EXPECT_EQ(parse_port("+443"), 443);
  EXPECT_EQ(parse_port("65535"), 65535);
}

// Text that is not a plain decimal integer gets the conversion message: empty, leading space, hex,
// a lone or doubled sign, and 99999999999. An integer outside 0 to 65535, such as 65536 or -80,
// gets the range message instead.
TEST(ParsePort, RefusesWithTheConversionMessage) {
  struct Case {
    std::string text, message;
  };
  for (const Case& c : {
           Case{"80a", "'80a' is not a valid integer value"},
           Case{"", "'' is not a valid integer value"},
           Case{" 80", "' 80' is not a valid integer value"},
           Case{"0x50", "'0x50' is not a valid integer value"},
           Case{"-", "'-' is not a valid integer value"},
           Case{"+-1", "'+-1' is not a valid integer value"},
           Case{"99999999999", "'99999999999' is not a valid integer value"},
           Case{"65536", "65536 is not a valid port number (0 to 65535)"},
           Case{"-80", "-80 is not a valid port number (0 to 65535)"},
       }) {
    try {
      parse_port(c.text);
      ADD_FAILURE() << "accepted '" << c.text << "'";
    } catch (const PortError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ServerConfigFile, MissingKeysGiveTheWindowDefaults) {
  ServerConfig none = read_server_config(IniFile());
  EXPECT_EQ(none.database, "HOMO_VERDALIS");
  EXPECT_EQ(none.port, "8080");
  // Lowercase [server] and port are still found; keys that are missing fall back to HOMO_VERDALIS
  // and 8080, with the port kept as text.
  ServerConfig partial = read_server_config(ini_from("[server]\nport=9001\n"));
  EXPECT_EQ(partial.database, "HOMO_VERDALIS");
  EXPECT_EQ(partial.port, "9001");
}

TEST(ServerConfigFile, WriteCreatesTheFileAndKeepsOtherSections) {
  TempDir dir;
  std::string created = dir.path("new.ini");
  write_server_config(created, {"PROD", "80a"});
  // A new file gets CRLF line endings, and the invalid port is written as given.
  EXPECT_EQ(read_file(created), "[Server]\r\nDatabase=PROD\r\nPort=80a\r\n");

  std::string existing = dir.file("config.ini", "[PROD]\nDriver=sandbox\n[Server]\nPort=1\nDatabase=X\n");
  // Rewriting an existing file keeps the [PROD] section and replaces only the [Server] keys.
  write_server_config(existing, {"HOMO", "8081"});
  IniFile ini = IniFile::load(existing);
  EXPECT_EQ(ini.get("PROD", "Driver", ""), "sandbox");
  ServerConfig written = read_server_config(ini);
  EXPECT_EQ(written.database, "HOMO");
  EXPECT_EQ(written.port, "8081");
}

struct HeadlessCase {
  // Becomes the generated test name through the lambda at the end of the instantiation.
  const char* name;
  std::string ini;
  HeadlessOptions options;
  std::string database;
  std::uint16_t port;
};

class ResolveHeadless : public testing::TestWithParam<HeadlessCase> {};

TEST_P(ResolveHeadless, OptionsOverrideTheFile) {
  const HeadlessCase& c = GetParam();
  HeadlessSettings settings = resolve_headless_settings(c.options, ini_from(c.ini));
  EXPECT_EQ(settings.database, c.database);
  EXPECT_EQ(settings.port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveHeadless,
    testing::Values(
        HeadlessCase{"NoFile", "", {}, "HOMO_VERDALIS", 8080},
        HeadlessCase{"FileValues", "[Server]\nDatabase=PROD\nPort=9000\n", {}, "PROD", 9000},
        HeadlessCase{"OptionsWin", "[Server]\nDatabase=PROD\nPort=9000\n", {.port = 0, .database = "TESTE"},
                     "TESTE", 0},
        // A bad port in the file does not matter when the command line gives one.
        HeadlessCase{"PortOptionHidesBadFilePort", "[Server]\nPort=80a\n", {.port = 81}, "HOMO_VERDALIS", 81},
        HeadlessCase{"DatabaseKeptAsWritten", "[Server]\nDatabase=homo\n", {}, "homo", 8080}),
    [](const auto& info) { return std::string(info.param.name); });

// The message joins the config_file name, the section and key, then the parse message.
TEST(ResolveHeadless, BadPortInTheFileNamesFileAndKey) {
  HeadlessOptions options{.config_file = "site.ini"};
  try {
    resolve_headless_settings(options, ini_from("[Server]\nPort=80a\n"));
    FAIL() << "accepted";
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()), "site.ini: [Server] Port: '80a' is not a valid integer value");
  }
}

TEST(ResolveHeadless, HttpsSettingsWithFilesBesideTheConfigurationFile) {
  HeadlessOptions options{.config_file = "/etc/varonte/site.ini"};
  // Without TLS keys only plain HTTP is set up, and listeners() reports no TLS port.
  HeadlessSettings plain = resolve_headless_settings(options, ini_from("[Server]\nPort=8080\n"));
  EXPECT_TRUE(plain.plain_http);
  EXPECT_FALSE(plain.tls_port);
  EXPECT_EQ(plain.listeners().plain_port, 8080);
  EXPECT_FALSE(plain.listeners().tls_port);

  HeadlessSettings both = resolve_headless_settings(
      options, ini_from("[Server]\nPort=8080\nTlsPort=8443\nTlsCertificate=tls/chain.pem\nTlsKey=/keys/k.pem\n"));
  EXPECT_EQ(both.tls_port, 8443);
  // A relative TlsCertificate is resolved against the folder of config_file, while an absolute
  // TlsKey is kept; TlsMinVersion defaults to 1.2.
  EXPECT_EQ(both.tls.certificate_file, "/etc/varonte/tls/chain.pem");
  EXPECT_EQ(both.tls.key_file, "/keys/k.pem");
  EXPECT_EQ(both.tls.min_version, http::TlsVersion::tls1_2);
  EXPECT_EQ(both.listeners().plain_port, 8080);
  EXPECT_EQ(both.listeners().tls_port, 8443);

  HeadlessSettings https_only = resolve_headless_settings(
      options, ini_from("[Server]\nPlainHttp=0\nTlsPort=0\nTlsCertificate=c\nTlsKey=k\nTlsMinVersion=TLSv1.3\n"));
  EXPECT_FALSE(https_only.listeners().plain_port);
  EXPECT_EQ(https_only.listeners().tls_port, 0);
  EXPECT_EQ(https_only.tls.min_version, http::TlsVersion::tls1_3);
}

// Each row breaks one rule among PlainHttp, TlsPort, the certificate and key files and
// TlsMinVersion; the message names the key the check belongs to.
TEST(ResolveHeadless, HttpsSettingsThatDoNotFitTogetherNameFileAndKey) {
  HeadlessOptions options{.config_file = "site.ini"};
  const std::string files = "TlsCertificate=c.pem\nTlsKey=k.pem\n";
  struct Case {
    std::string server_section, message;
  };
  for (const Case& c : {
           Case{"PlainHttp=no\n", "site.ini: [Server] PlainHttp: 'no' is not 0 or 1"},
           Case{"PlainHttp=0\n" + files, "site.ini: [Server] PlainHttp: 0 needs a TlsPort to serve on"},
           Case{"TlsPort=443x\n" + files, "site.ini: [Server] TlsPort: '443x' is not a valid integer value"},
           Case{"TlsPort=8443\nTlsCertificate=c.pem\n", "site.ini: [Server] TlsPort: HTTPS needs TlsCertificate and TlsKey"},
           Case{"TlsPort=8443\nTlsKey=k.pem\n", "site.ini: [Server] TlsPort: HTTPS needs TlsCertificate and TlsKey"},
           Case{"TlsPort=8443\nTlsMinVersion=1.1\n" + files, "site.ini: [Server] TlsMinVersion: '1.1' is not 1.2 or 1.3"},
       }) {
    try {
      resolve_headless_settings(options, ini_from("[Server]\n" + c.server_section));
      ADD_FAILURE() << "accepted " << c.server_section;
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(LoadHeadlessConfig, ExplicitFileMustExistWorkingDirectoryFileMayNot) {
  TempDir dir;
  HeadlessOptions missing{.config_file = dir.path("absent.ini")};
  // An explicit config_file must exist.
  EXPECT_THROW(load_headless_config(missing), ConfigError);

  HeadlessOptions given{.config_file = dir.file("site.ini", "[Server]\nPort=7000\n")};
  EXPECT_EQ(load_headless_config(given).get("Server", "Port", ""), "7000");

  fs::path previous = fs::current_path();
  // The current directory moves into the temporary folder, which has no config.ini. Without an
  // explicit file, loading falls back to config.ini and gives an empty IniFile, and the directory
  // is put back before the folder is removed.
  fs::current_path(dir.path(""));
  EXPECT_TRUE(load_headless_config({}).sections().empty());
  EXPECT_EQ(headless_config_file({}), "config.ini");
  fs::current_path(previous);
}

}  // namespace
}  // namespace varonte::host
