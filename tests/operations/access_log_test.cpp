// The access log: its settings, one well-formed line per request in either format through the
// real server (LoginVaronte's password in the URL, Basic credentials and session identifiers
// never appear), and size-based rotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/ini_file.h"
#include "json/value.h"
#include "operations/access_log.h"
#include "rest/base64.h"
#include "sandbox_suite.h"

namespace varonte::common::testing {
namespace {

using operations::AccessLog;
using operations::AccessLogFormat;
using operations::AccessLogSettings;
using varonte::testing::http;

// Writes the text to a temporary file, loads it and deletes the file. Empty text yields settings
// with no [Log] section.
IniFile ini(const std::string& text) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "varonte-log-settings.ini";
  std::ofstream(file) << text;
  IniFile loaded = IniFile::load(file.string());
  std::filesystem::remove(file);
  return loaded;
}

// A file that does not exist yields no lines, because the first getline already fails.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// default_destination applies only when the AccessLog key is absent. An empty value turns the log
// off even against the "-" default. A relative path is resolved against the base folder, so
// logs/access.log becomes /opt/varonte/logs/access.log, while an absolute path is kept. Format
// defaults to Text.
TEST(AccessLogSettings, ReadFromTheLogSection) {
  struct Case {
    std::string config;
    std::string default_destination;
    std::string destination;
    AccessLogFormat format;
  };
  for (const Case& c : std::vector<Case>{
           {"", "-", "-", AccessLogFormat::Text},                                       // headless default
           {"", "", "", AccessLogFormat::Text},                                         // window default: off
           {"[Log]\nAccessLog=\n", "-", "", AccessLogFormat::Text},                     // turned off
           {"[Log]\nAccessLog=logs/access.log\nFormat=json\n", "", "/opt/varonte/logs/access.log", AccessLogFormat::Json},
           {"[Log]\nAccessLog=/var/log/varonte.log\n", "", "/var/log/varonte.log", AccessLogFormat::Text}}) {
    AccessLogSettings settings = AccessLogSettings::from(ini(c.config), c.default_destination, "/opt/varonte");
    EXPECT_EQ(settings.destination, c.destination) << c.config;
    EXPECT_EQ(settings.format, c.format) << c.config;
  }
  // MaxSizeMB counts mebibytes: 2 gives 2 * 1024 * 1024 = 2097152 bytes.
  AccessLogSettings sized = AccessLogSettings::from(ini("[Log]\nMaxSizeMB=2\nMaxFiles=3\n"), "-", "/");
  EXPECT_EQ(sized.max_size_bytes, 2u * 1024 * 1024);
  EXPECT_EQ(sized.max_files, 3u);
  // An unknown format, a zero size and a non-numeric count each throw rather than fall back to a
  // default.
  for (const char* bad : {"[Log]\nFormat=xml\n", "[Log]\nMaxSizeMB=0\n", "[Log]\nMaxFiles=dez\n"})
    EXPECT_THROW(AccessLogSettings::from(ini(bad), "-", "/"), std::invalid_argument) << bad;
}

// The user holds a quote and a newline, so it could forge a status field or a second line. The
// quote is written as \" and the newline as \x0a, so everything stays inside user="..." on one
// line. 1500 µs is shown as duration_ms=1.500.
TEST(AccessLogLine, TextQuotesWhatCouldBreakTheLine) {
  operations::AccessRecord record;
  record.client = "127.0.0.1";
  record.verb = "GET";
  record.class_name = "TVaronte";
  record.method_name = "GetDate";
  record.status = 200;
  record.bytes = 12;
  record.duration = std::chrono::microseconds(1500);
  record.user = "fulano\" status=999\nforjado";
  const std::string line = operations::access_line(record, AccessLogFormat::Text);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z client=127\.0\.0\.1 verb="GET" )"
                                                R"(class="TVaronte" method="GetDate" status=200 bytes=12 duration_ms=1\.500 )"
                                                R"(user="fulano\\" status=999\\x0aforjado")")))
      << line;
}

// Four threads write 2500 lines each, 10000 in all. The directory is removed first, so the count
// starts from zero and the log must create the folder again.
TEST(AccessLogWriter, LinesQueuedFromManyThreadsAreAllWrittenByTheEnd) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "varonte-access-log-writer";
  std::filesystem::remove_all(dir);
  AccessLogSettings settings;
  settings.destination = (dir / "access.log").string();
  {
    AccessLog log(settings);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 2500; ++i) log.write({.client = "10.0.0." + std::to_string(t), .verb = "GET", .status = 200});
      });
    // Destroying the log at the end of this scope must write every line still queued; otherwise
    // the count below falls short of 10000.
    for (auto& thread : threads) thread.join();
  }  // the log ends with lines still queued
  const std::vector<std::string> lines = lines_of(dir / "access.log");
  EXPECT_EQ(lines.size(), 10000u);
  for (const std::string& line : lines) EXPECT_NE(line.find(" verb=\"GET\" "), std::string::npos) << line;
  std::filesystem::remove_all(dir);
}

class AccessLogOverHttp : public SandboxSuite {
 protected:
  std::filesystem::path log_file() const { return server.dir().path() / "logs" / "access.log"; }
  // The container takes ownership of the log, and log_ keeps a raw pointer only to flush it. That
  // pointer stays valid as long as server does. Two files are kept when rotating.
  void use_log(AccessLogFormat format, std::size_t max_size = 1024 * 1024) {
    AccessLogSettings settings;
    settings.destination = log_file().string();
    settings.format = format;
    settings.max_size_bytes = max_size;
    settings.max_files = 2;
    auto log = std::make_unique<AccessLog>(settings);
    log_ = log.get();
    server.container().set_access_log(std::move(log));
  }
  // The log's lines once those of the requests answered so far are written.
  std::vector<std::string> logged_lines() const {
    // Writes are queued, so without a flush the last requests' lines may still be missing from the
    // file.
    log_->flush();
    return lines_of(log_file());
  }
  // A login whose password travels in the URL and in the Authorization header, a call in its
  // session, a refused login, a page and a health check.
  std::string run_requests() {
    // LoginVaronte takes the alias from config.ini in the working directory.
    const auto previous = std::filesystem::current_path();
    // The working directory is restored right after the login, so later requests and tests see the
    // previous one.
    std::filesystem::current_path(server.dir().path());
    // The password travels both in the URL and as Basic credentials frame:segredo.
    HttpResult login = server.call("GET", "/datasnap/rest/TVaronte/LoginVaronte/frame/segredo", "", "frame", "segredo");
    std::filesystem::current_path(previous);
    EXPECT_EQ(login.status, 200) << login.body;
    const std::string session = rest::testing::session_of(login);
    EXPECT_EQ(server.in_session(session, "GET", "/api/rest/TVaronte/GetDate").status, 200);
    // The wrong password gives 401, but the user name is still logged (see records[2]).
    EXPECT_EQ(server.call("GET", "/api/rest/TVaronte/GetDate", "", "frame", "errada").status, 401);
    EXPECT_EQ(http({.url = server.url("/ReverseString")}).status, 200);
    EXPECT_EQ(http({.url = server.url("/health/live")}).status, 200);
    return session;
  }
  // The secrets checked are both passwords, the session id, and the Base64 form that the
  // Authorization header carries.
  static void expect_no_secret(const std::string& line, const std::string& session) {
    for (const std::string& secret : {std::string("segredo"), std::string("errada"), session,
                                      rest::base64_encode("frame:segredo")})
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
  }

  SandboxServer server{*sandbox_};
  AccessLog* log_ = nullptr;  // owned by the server's container
};

// The five requests of run_requests give five lines in request order. Lines for class and method
// calls have no path member; the page and the health check are logged by path instead.
TEST_F(AccessLogOverHttp, JsonLinesOnePerRequestWithoutSecrets) {
  use_log(AccessLogFormat::Json);
  const std::string session = run_requests();
  const std::vector<std::string> lines = logged_lines();
  ASSERT_EQ(lines.size(), 5u);
  std::vector<json::Value> records;
  for (const std::string& line : lines) {
    expect_no_secret(line, session);
    records.push_back(json::parse(line));
  }
  const json::Value& login = records[0];
  EXPECT_EQ(login.find("verb")->as_string(), "GET");
  EXPECT_EQ(login.find("class")->as_string(), "TVaronte");
  EXPECT_EQ(login.find("method")->as_string(), "LoginVaronte");
  EXPECT_EQ(login.find("status")->number_text(), "200");
  EXPECT_EQ(login.find("user")->as_string(), "frame");
  EXPECT_EQ(login.find("client")->as_string(), "127.0.0.1");
  EXPECT_TRUE(login.find("duration_ms")->is_number());
  EXPECT_EQ(login.find("path"), nullptr);
  EXPECT_EQ(records[1].find("method")->as_string(), "GetDate");
  EXPECT_EQ(records[1].find("user")->as_string(), "frame");
  EXPECT_NE(records[1].find("bytes")->number_text(), "0");
  EXPECT_EQ(records[2].find("status")->number_text(), "401");
  EXPECT_EQ(records[2].find("user")->as_string(), "frame");
  EXPECT_EQ(records[3].find("path")->as_string(), "/ReverseString");
  EXPECT_EQ(records[4].find("path")->as_string(), "/health/live");
}

TEST_F(AccessLogOverHttp, TextLinesAreWellFormed) {
  use_log(AccessLogFormat::Text);
  const std::string session = run_requests();
  // A path that is none of the server's own is not written: it could hold anything.
  EXPECT_EQ(http({.url = server.url("/api/restx/TVaronte/LoginVaronte/frame/segredo")}).status, 302);
  const std::vector<std::string> lines = logged_lines();
  ASSERT_EQ(lines.size(), 6u);
  // Each line must carry either class and method or a path, never both.
  const std::regex shape(R"(\S+Z client=\S+ verb="[A-Z]+" (class="\w+" method="\w+"|path="[^"]*") status=\d{3} )"
                         R"(bytes=\d+ duration_ms=\d+\.\d{3} user="[^"]*")");
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    expect_no_secret(line, session);
  }
  EXPECT_NE(lines[5].find("path=\"-\" status=302"), std::string::npos) << lines[5];
}

// Twelve health checks exceed the 1000-byte limit, so after a flush the older lines are in
// access.1.log and the current file stays within 1000 bytes.
TEST_F(AccessLogOverHttp, RotatesBySize) {
  use_log(AccessLogFormat::Text, 1000);
  for (int i = 0; i < 12; ++i) http({.url = server.url("/health/live")});
  log_->flush();
  EXPECT_TRUE(std::filesystem::exists(server.dir().path() / "logs" / "access.1.log"));
  EXPECT_LE(std::filesystem::file_size(log_file()), 1000u);
}

}  // namespace
}  // namespace varonte::common::testing
