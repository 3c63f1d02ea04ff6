// Refused logins over real HTTP against a sandbox ERP: which key a refusal cools down (a user
// name at an address, a sprayed address, a user name away from its known addresses), that a
// cool-down ends when it said, the client address behind a trusted proxy, and the login methods
// of an open session going through the same throttle.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "db/driver.h"
#include "operations/access_log.h"
#include "rest/rest_test_server.h"
#include "sandbox_server.h"

namespace varonte::common::testing {
namespace {

using namespace std::chrono_literals;
using rest::testing::session_of;

// The sandbox's driver, counting the logins tried through it.
class CountingDriver : public db::Driver {
 public:
  explicit CountingDriver(std::shared_ptr<db::Driver> sandbox) : sandbox_(std::move(sandbox)) {}
  std::unique_ptr<db::Connection> connect(const db::ConnectParams& params) override {
    ++logins;
    return sandbox_->connect(params);
  }
  std::atomic<int> logins{0};

 private:
  std::shared_ptr<db::Driver> sandbox_;
};

class LoginThrottleOverHttp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sandbox_ = new SandboxDatabases("THROTTLE_TESTE", {"users.sql"}); }
  static void TearDownTestSuite() { delete sandbox_; }

  // A server whose new sessions log in through the counting driver, on the sandbox's data.
  std::unique_ptr<SandboxServer> start(const std::string& security = "") {
    const std::string alias = "CONTADO_" + std::to_string(++servers_);
    db::DatabaseSettings settings;
    settings.alias = alias;
    settings.driver = "counting";
    sandbox_->databases()->add_driver("counting", [this](const db::DatabaseSettings&) { return counting_; });
    sandbox_->databases()->configure(alias, settings);
    auto server = std::make_unique<SandboxServer>(
        *sandbox_, "[Security]\nLoginFailuresPerAddress=3\nLoginFailuresPerUser=5\n" + security);
    server->container().authenticator().set_database_alias(alias);
    alias_ = alias;
    return server;
  }
  void SetUp() override { server_ = start(); }

  HttpResult login(const std::string& user, const std::string& password, const std::string& address,
                   const varonte::testing::Headers& headers = {}) {
    return varonte::testing::http({.url = server_->url("/api/rest/TVaronte/SetEmpresa/01"),
                                   .headers = headers,
                                   .basic_auth = std::pair(user, password),
                                   .local_address = address});
  }
  static void expect_challenge(const HttpResult& result) {
    EXPECT_EQ(result.status, 401);
    ASSERT_NE(result.header("WWW-Authenticate"), nullptr);
    EXPECT_EQ(*result.header("WWW-Authenticate"), R"(Basic realm="REST")");
    EXPECT_EQ(result.header("Pragma"), nullptr);
  }
  std::string metrics() { return varonte::testing::http({.url = server_->url("/metrics")}).body; }
  static bool has_line(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
  }

  static SandboxDatabases* sandbox_;
  static int servers_;
  std::shared_ptr<CountingDriver> counting_ =
      std::make_shared<CountingDriver>(sandbox_->databases()->driver_for(sandbox_->alias()));
  std::string alias_;
  std::unique_ptr<SandboxServer> server_;
};
SandboxDatabases* LoginThrottleOverHttp::sandbox_ = nullptr;
int LoginThrottleOverHttp::servers_ = 0;

TEST_F(LoginThrottleOverHttp, AUserNameRefusedFromAnAddressCoolsDownThereAndOtherUserNamesGoOn) {
  for (int i = 0; i < 3; ++i) expect_challenge(login("frame", "errada", "127.0.0.1"));
  EXPECT_EQ(counting_->logins, 3);
  // Cooling down: even the right password, answered without a database login.
  expect_challenge(login("frame", "segredo", "127.0.0.1"));
  expect_challenge(login("FRAME", "errada", "127.0.0.1"));
  EXPECT_EQ(counting_->logins, 3);
  EXPECT_TRUE(has_line(metrics(), "varonte_logins_throttled_total 2"));
  EXPECT_TRUE(has_line(metrics(), R"(varonte_database_logins_total{outcome="refused"} 3)"));

  // Another user name from that address, and that user name from another address, log in.
  auto other_user = login("consulta", "consulta", "127.0.0.1");
  EXPECT_EQ(other_user.status, 200) << other_user.body;
  auto other_address = login("frame", "segredo", "127.0.0.2");
  EXPECT_EQ(other_address.status, 200) << other_address.body;
  EXPECT_EQ(counting_->logins, 5);
  // An open session is served from the cooling address too.
  auto in_session = server_->in_session(session_of(other_address), "GET", "/api/rest/TVaronte/SetEmpresa/01");
  EXPECT_EQ(in_session.status, 200);
}

TEST_F(LoginThrottleOverHttp, AnAddressRefusedForSeveralUserNamesCoolsDownForEveryUserName) {
  for (const char* user : {"frame", "consulta", "ninguem"}) expect_challenge(login(user, "errada", "127.0.0.40"));
  EXPECT_EQ(counting_->logins, 3);
  expect_challenge(login("consulta", "consulta", "127.0.0.40"));
  expect_challenge(login("outro", "outro", "127.0.0.40"));
  EXPECT_EQ(counting_->logins, 3);
  EXPECT_EQ(login("consulta", "consulta", "127.0.0.41").status, 200);
}

TEST_F(LoginThrottleOverHttp, ASuccessfulLoginStartsItsCountAgain) {
  for (int i = 0; i < 2; ++i) expect_challenge(login("frame", "errada", "127.0.0.30"));
  EXPECT_EQ(login("frame", "segredo", "127.0.0.30").status, 200);
  for (int i = 0; i < 2; ++i) expect_challenge(login("frame", "errada", "127.0.0.30"));
  EXPECT_EQ(login("frame", "segredo", "127.0.0.30").status, 200);
  EXPECT_EQ(counting_->logins, 6);
}

TEST_F(LoginThrottleOverHttp, AUserNameUnderAttackStillLogsInFromTheAddressesItKnowsAfterARestart) {
  char pattern[] = "/tmp/varonte-state-XXXXXX";
  const std::filesystem::path state = ::mkdtemp(pattern);
  const std::string setting = "StateFolder=" + state.string() + "\n";
  server_ = start(setting);
  EXPECT_EQ(login("frame", "segredo", "127.0.0.50").status, 200);
  ASSERT_TRUE(std::filesystem::exists(state / "known_addresses.txt"));

  server_ = start(setting);  // a restart: the known addresses are read back
  for (int i = 0; i < 5; ++i) expect_challenge(login("frame", "errada", "127.0.0." + std::to_string(10 + i)));
  const int logins = counting_->logins;
  expect_challenge(login("frame", "segredo", "127.0.0.20"));  // a new address: cooling down
  EXPECT_EQ(counting_->logins, logins);
  auto known = login("frame", "segredo", "127.0.0.50");
  EXPECT_EQ(known.status, 200) << known.body;
  EXPECT_EQ(login("consulta", "consulta", "127.0.0.20").status, 200);
  std::filesystem::remove_all(state);
}

TEST_F(LoginThrottleOverHttp, AFloodThatStopsIsOverAfterTheFirstCooldown) {
  // Many connections at once: logins still being checked when the cool-down starts come back
  // refused during it. The cool-down outlasts LoginTimeout, so every one of them does, however
  // slow the password hash is on this machine.
  server_ = start("LoginCooldown=11\nLoginTimeout=10\n");
  std::atomic<bool> flooding{true};
  std::vector<std::thread> flood;
  for (int t = 0; t < 12; ++t) {
    flood.emplace_back([&] {
      while (flooding) {
        try {
          login("frame", "errada", "127.0.0.60");
        } catch (const std::runtime_error&) {  // no answer within the client's time: flood on
        }
      }
    });
  }
  // Flood on until a login is answered unchecked: the cool-down has begun by then.
  const auto limit = std::chrono::steady_clock::now() + 60s;
  while (has_line(metrics(), "varonte_logins_throttled_total 0") && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(100ms);
  }
  const auto began_by = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(500ms);
  flooding = false;
  for (std::thread& thread : flood) thread.join();
  EXPECT_GE(counting_->logins, 3);
  expect_challenge(login("frame", "segredo", "127.0.0.60"));

  // The cool-down lasts LoginCooldown from when it began.
  std::this_thread::sleep_until(began_by + 11200ms);
  auto after = login("frame", "segredo", "127.0.0.60");
  EXPECT_EQ(after.status, 200) << after.body;
}

TEST_F(LoginThrottleOverHttp, BehindATrustedProxyEachForwardedClientHasItsOwnCooldown) {
  server_ = start("TrustedProxies=127.0.0.1, ::1\n");
  const auto log_file = std::filesystem::path(server_->dir().path()) / "access.log";
  auto log = std::make_unique<operations::AccessLog>(operations::AccessLogSettings{.destination = log_file.string()});
  operations::AccessLog& access_log = *log;
  server_->container().set_access_log(std::move(log));

  const varonte::testing::Headers client_a = {{"X-Forwarded-For", "6.6.6.6, 198.51.100.7"}};
  const varonte::testing::Headers client_b = {{"Forwarded", "for=198.51.100.8;proto=https"}};
  for (int i = 0; i < 3; ++i) expect_challenge(login("frame", "errada", "127.0.0.1", client_a));
  expect_challenge(login("frame", "segredo", "127.0.0.1", client_a));
  auto other_client = login("frame", "segredo", "127.0.0.1", client_b);
  EXPECT_EQ(other_client.status, 200) << other_client.body;
  EXPECT_EQ(login("frame", "segredo", "127.0.0.1").status, 200);  // the proxy itself

  access_log.flush();
  std::ifstream in(log_file);
  const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find("client=198.51.100.7 "), std::string::npos) << lines;
  EXPECT_NE(lines.find("client=198.51.100.8 "), std::string::npos) << lines;
  EXPECT_EQ(lines.find("6.6.6.6"), std::string::npos) << lines;
}

TEST_F(LoginThrottleOverHttp, ForwardedHeadersOfAnUntrustedPeerAreIgnored) {
  for (int i = 0; i < 3; ++i) {
    expect_challenge(login("frame", "errada", "127.0.0.70", {{"X-Forwarded-For", "198.51.100." + std::to_string(i)}}));
  }
  expect_challenge(login("frame", "segredo", "127.0.0.70", {{"X-Forwarded-For", "198.51.100.99"}}));
  EXPECT_EQ(counting_->logins, 3);
}

TEST_F(LoginThrottleOverHttp, AChangedPasswordOpensNoNewSessionOnceTheLoginCacheHasPassed) {
  // The server's sandbox takes a verified login again for a second; the password is changed
  // through another driver on the same data file, as another process would.
  sandbox::SandboxSettings settings;
  settings.name = "CACHE_TESTE";
  settings.data_file = sandbox_->driver().data_file();
  settings.login_cache = 1s;
  auto driver = std::make_shared<sandbox::SandboxDriver>(settings);
  sandbox_->databases()->add_driver("short_cache", [driver](const db::DatabaseSettings&) { return driver; });
  db::DatabaseSettings alias;
  alias.alias = settings.name;
  alias.driver = "short_cache";
  sandbox_->databases()->configure(settings.name, alias);
  server_->container().authenticator().set_database_alias(settings.name);

  EXPECT_EQ(login("consulta", "consulta", "127.0.0.95").status, 200);
  sandbox_->run("ALTER USER consulta IDENTIFIED BY trocada;");
  std::this_thread::sleep_for(1100ms);
  expect_challenge(login("consulta", "consulta", "127.0.0.95"));
  EXPECT_EQ(login("consulta", "trocada", "127.0.0.95").status, 200);
  sandbox_->run("ALTER USER consulta IDENTIFIED BY consulta;");
}

TEST_F(LoginThrottleOverHttp, TheLoginMethodsOfAnOpenSessionAreThrottledAndCounted) {
  auto opened = login("consulta", "consulta", "127.0.0.90");
  ASSERT_EQ(opened.status, 200);
  const std::string session = session_of(opened);
  auto switch_to = [&](const std::string& path) {
    return varonte::testing::http({.url = server_->url(path),
                                   .headers = {{"Pragma", "dssession=" + session}},
                                   .local_address = "127.0.0.90"});
  };
  const std::string desktop = "/datasnap/rest/TVaronte/LoginVaronteDesktop/frame/";
  for (int i = 0; i < 3; ++i) {
    auto refused = switch_to(desktop + "errada/" + alias_);
    EXPECT_EQ(refused.status, 500);
    EXPECT_NE(refused.body.find("ORA-01017"), std::string::npos) << refused.body;
  }
  const int logins = counting_->logins;
  auto cooling = switch_to(desktop + "segredo/" + alias_);
  EXPECT_EQ(cooling.status, 500);
  EXPECT_NE(cooling.body.find("ORA-01017"), std::string::npos) << cooling.body;
  EXPECT_EQ(counting_->logins, logins);  // refused without a database login
  // Another user name from that address switches the session (before LoginVaronte
  // names the working directory's database for it).
  EXPECT_EQ(switch_to(desktop.substr(0, desktop.size() - 6) + "consulta/consulta/" + alias_).status, 200);
  // LoginVaronte (the alias of config.ini in the working directory) shares the cool-down.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(server_->dir().path());
  auto login_varonte = switch_to("/datasnap/rest/TVaronte/LoginVaronte/FRAME/segredo");
  std::filesystem::current_path(previous);
  EXPECT_EQ(login_varonte.status, 500);
  const std::string counters = metrics();
  EXPECT_TRUE(has_line(counters, R"(varonte_database_logins_total{outcome="refused"} 3)")) << counters;
  EXPECT_TRUE(has_line(counters, "varonte_logins_throttled_total 2")) << counters;
}

}  // namespace
}  // namespace varonte::common::testing
