/*
 * Checks parse_command_line and help_text against tables of argument lists. Each accepted list
 * must give the expected mode and headless port, database and config file. Each rejected list must
 * throw UsageError with an exact message. The parameterized suites run one test body per table
 * row, so a new case is a new row, not a new test.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varonte::host {
namespace {

// One accepted argument list and what it must parse to; an empty optional means the option must
// stay unset in parsed.headless.
struct ParseCase {
  std::vector<std::string> args;
  Mode mode;
  std::optional<std::uint16_t> port;
  std::optional<std::string> database;
  std::optional<std::string> config;
};

class ParseCommandLine : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, GivesModeAndOptions) {
  const ParseCase& c = GetParam();
  // All four results are compared, so a row that leaves an option unset also asserts that the
  // parser did not set it.
  CommandLine parsed = parse_command_line(c.args);
  EXPECT_EQ(parsed.mode, c.mode);
  EXPECT_EQ(parsed.headless.port, c.port);
  EXPECT_EQ(parsed.headless.database, c.database);
  EXPECT_EQ(parsed.headless.config_file, c.config);
}

// Rows cover both the separate-value and the --name=value forms, the bounds 0 and 65535, and a
// leading zero ("08080" reads as 8080). They also cover sql taking every later argument, even an
// invalid --port, and --help winning over --headless and --version whatever the order.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLine,
    testing::Values(
        ParseCase{{}, Mode::Window, {}, {}, {}},
        ParseCase{{"--headless"}, Mode::Headless, {}, {}, {}},
        ParseCase{{"--headless", "--port", "9000", "--database", "TESTE", "--config", "/etc/v.ini"},
                  Mode::Headless, 9000, "TESTE", "/etc/v.ini"},
        ParseCase{{"--port=0", "--headless", "--database=homo"}, Mode::Headless, 0, "homo", {}},
        ParseCase{{"--headless", "--port", "65535"}, Mode::Headless, 65535, {}, {}},
        ParseCase{{"--headless", "--port", "08080"}, Mode::Headless, 8080, {}, {}},
        // The sql command takes its own options, whatever they are.
        ParseCase{{"sql", "--user", "X", "--port", "nonsense", "select 1 from dual"}, Mode::Sql, {}, {}, {}},
        ParseCase{{"--help"}, Mode::Help, {}, {}, {}},
        ParseCase{{"-h"}, Mode::Help, {}, {}, {}},
        ParseCase{{"--headless", "--version", "--help"}, Mode::Help, {}, {}, {}},
        ParseCase{{"--version"}, Mode::Version, {}, {}, {}}));

struct UsageCase {
  std::vector<std::string> args;
  std::string message;
};

class RejectCommandLine : public testing::TestWithParam<UsageCase> {};

// Only UsageError is caught; a parse that returns normally reaches FAIL, and any other exception
// escapes and fails the test.
TEST_P(RejectCommandLine, ThrowsUsageErrorSayingWhy) {
  try {
    parse_command_line(GetParam().args);
    FAIL() << "accepted";
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// Rows give the message for each rule. Unknown options include the bare word headless and the
// short -p. A value can be missing, written as --port= or an empty next argument. 80a is a
// conversion error, while 65536 and -1 are range errors. Duplicates are counted across both forms.
// Server options need --headless, --headless takes no value, and sql must come first.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectCommandLine,
    testing::Values(
        UsageCase{{"--verbose"}, "unknown option '--verbose'"},
        UsageCase{{"--headless", "-p", "80"}, "unknown option '-p'"},
        UsageCase{{"headless"}, "unknown option 'headless'"},
        UsageCase{{"--headless", "--port"}, "--port needs a value"},
        UsageCase{{"--headless", "--port="}, "--port needs a value"},
        UsageCase{{"--headless", "--database", ""}, "--database needs a value"},
        UsageCase{{"--headless", "--port", "80a"}, "--port: '80a' is not a valid integer value"},
        UsageCase{{"--headless", "--port", "65536"}, "--port: 65536 is not a valid port number (0 to 65535)"},
        UsageCase{{"--headless", "--port", "-1"}, "--port: -1 is not a valid port number (0 to 65535)"},
        UsageCase{{"--headless", "--port", "1", "--port", "2"}, "--port given more than once"},
        UsageCase{{"--headless", "--config", "a", "--config=b"}, "--config given more than once"},
        UsageCase{{"--port", "9000"}, "--port, --database and --config need --headless"},
        UsageCase{{"--headless=yes"}, "--headless takes no value"},
        UsageCase{{"--headless", "sql"}, "sql must be the first argument"}));

// Each option, setting and signal name is searched as a plain substring and streamed as the
// failure note when absent; descriptions and order are not checked.
TEST(HelpText, NamesEveryOptionAndSetting) {
  std::string help = help_text();
  for (const char* option : {"--headless", "--port", "--database", "--config", "--help", "--version", "sql",
                             "--user", "VARONTE_PASSWORD", "TlsPort", "TlsCertificate", "TlsKey",
                             "TlsMinVersion", "PlainHttp", "SIGHUP"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace varonte::host
