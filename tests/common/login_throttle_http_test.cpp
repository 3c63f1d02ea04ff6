// Refused logins over real HTTP against a sandbox ERP: past the threshold the 401 challenge is
// answered without a database login, while other addresses and open sessions are served.
#include <gtest/gtest.h>

#include <atomic>

#include "db/driver.h"
#include "rest/rest_test_server.h"
#include "sandbox_server.h"

namespace varonte::common::testing {
namespace {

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

  void SetUp() override {
    // New sessions log in through the counting driver, on the sandbox's data.
    const std::string alias = "CONTADO_" + std::to_string(++servers_);
    db::DatabaseSettings settings;
    settings.alias = alias;
    settings.driver = "counting";
    sandbox_->databases()->add_driver("counting", [this](const db::DatabaseSettings&) { return counting_; });
    sandbox_->databases()->configure(alias, settings);
    server.container().authenticator().set_database_alias(alias);
  }

  HttpResult login(const std::string& user, const std::string& password, const std::string& address) {
    return varonte::testing::http({.url = server.url("/api/rest/TVaronte/SetEmpresa/01"),
                                   .basic_auth = std::pair(user, password),
                                   .local_address = address});
  }
  static void expect_challenge(const HttpResult& result) {
    EXPECT_EQ(result.status, 401);
    ASSERT_NE(result.header("WWW-Authenticate"), nullptr);
    EXPECT_EQ(*result.header("WWW-Authenticate"), R"(Basic realm="REST")");
    EXPECT_EQ(result.header("Pragma"), nullptr);
  }

  static SandboxDatabases* sandbox_;
  static int servers_;
  std::shared_ptr<CountingDriver> counting_ =
      std::make_shared<CountingDriver>(sandbox_->databases()->driver_for(sandbox_->alias()));
  SandboxServer server{*sandbox_, "[Security]\nLoginFailuresPerAddress=3\nLoginFailuresPerUser=5\n"};
};
SandboxDatabases* LoginThrottleOverHttp::sandbox_ = nullptr;
int LoginThrottleOverHttp::servers_ = 0;

TEST_F(LoginThrottleOverHttp, PastTheThresholdAnAddressIsRefusedWithoutADatabaseLogin) {
  for (int i = 0; i < 3; ++i) expect_challenge(login("frame", "errada", "127.0.0.1"));
  EXPECT_EQ(counting_->logins, 3);
  // Cooling down: any user name and even the right password from that address.
  expect_challenge(login("frame", "segredo", "127.0.0.1"));
  expect_challenge(login("consulta", "consulta", "127.0.0.1"));
  expect_challenge(login("frame", "errada", "127.0.0.1"));
  EXPECT_EQ(counting_->logins, 3);
  const std::string metrics = varonte::testing::http({.url = server.url("/metrics")}).body;
  EXPECT_NE(metrics.find("\nvaronte_logins_throttled_total 3\n"), std::string::npos) << metrics;

  auto other_address = login("frame", "segredo", "127.0.0.2");
  EXPECT_EQ(other_address.status, 200) << other_address.body;
  EXPECT_EQ(counting_->logins, 4);
  // An open session is served from the cooling address too.
  auto in_session = server.in_session(session_of(other_address), "GET", "/api/rest/TVaronte/SetEmpresa/01");
  EXPECT_EQ(in_session.status, 200);
}

TEST_F(LoginThrottleOverHttp, AUserNameRefusedFromManyAddressesCoolsDownEverywhere) {
  for (int i = 0; i < 5; ++i) expect_challenge(login("consulta", "errada", "127.0.0." + std::to_string(10 + i)));
  EXPECT_EQ(counting_->logins, 5);
  expect_challenge(login("consulta", "consulta", "127.0.0.20"));
  EXPECT_EQ(counting_->logins, 5);
  EXPECT_EQ(login("frame", "segredo", "127.0.0.20").status, 200);
}

TEST_F(LoginThrottleOverHttp, ASuccessfulLoginStartsTheAddressCountAgain) {
  for (int i = 0; i < 2; ++i) expect_challenge(login("frame", "errada", "127.0.0.30"));
  EXPECT_EQ(login("frame", "segredo", "127.0.0.30").status, 200);
  for (int i = 0; i < 2; ++i) expect_challenge(login("frame", "errada", "127.0.0.30"));
  EXPECT_EQ(login("frame", "segredo", "127.0.0.30").status, 200);
  EXPECT_EQ(counting_->logins, 6);
}

}  // namespace
}  // namespace varonte::common::testing
