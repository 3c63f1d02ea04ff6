// The pieces that protect logins: the refused-login throttle, the bounded login checks and the
// [Security] settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/message_error.h"
#include "rest/login_checks.h"
#include "rest/login_throttle.h"
#include "rest/security_settings.h"

namespace varonte::rest {
namespace {

using namespace std::chrono_literals;
using Clock = LoginThrottle::Clock;

// Small limits so each test reaches them in a few calls: 3 refusals per address and user name, 5
// per user name, counted within 60 s; cool-downs start at 60 s and are capped at 200 s.
ThrottleSettings throttle_settings() {
  ThrottleSettings settings;
  settings.failures_per_address = 3;
  settings.failures_per_user = 5;
  settings.window = 60s;
  settings.cooldown = 60s;
  settings.max_cooldown = 200s;
  return settings;
}

TEST(LoginThrottle, RefusalsOfOneUserNameCoolItDownAtThatAddressOnly) {
  LoginThrottle throttle(throttle_settings());
  const Clock::time_point t0 = Clock::now();
  // Refusals at t0, t0+30 s, t0+61 s and t0+62 s go to one key, because "ana", "Ana" and "ANA"
  // count as the same user name.
  throttle.failed("10.0.0.1", "ana", t0);
  throttle.failed("10.0.0.1", "Ana", t0 + 30s);
  EXPECT_FALSE(throttle.cooling_down("10.0.0.1", "ana", t0 + 30s));
  throttle.failed("10.0.0.1", "ana", t0 + 61s);  // the first refusal has left the window
  EXPECT_FALSE(throttle.cooling_down("10.0.0.1", "ana", t0 + 61s));
  throttle.failed("10.0.0.1", "ANA", t0 + 62s);
  // The refusals at t0+30 s, t0+61 s and t0+62 s are three within 60 s, so the cool-down starts at
  // t0+62 s.
  EXPECT_TRUE(throttle.cooling_down("10.0.0.1", "ana", t0 + 62s));
  EXPECT_FALSE(throttle.cooling_down("10.0.0.1", "bia", t0 + 62s));  // another user name
  EXPECT_FALSE(throttle.cooling_down("10.0.0.2", "ana", t0 + 62s));  // another address
  // The cool-down lasts 60 s from t0+62 s: it holds at t0+121 s and has ended at t0+122 s.
  EXPECT_TRUE(throttle.cooling_down("10.0.0.1", "ana", t0 + 121s));
  EXPECT_FALSE(throttle.cooling_down("10.0.0.1", "ana", t0 + 122s));
}

TEST(LoginThrottle, DifferentUserNamesRefusedFromOneAddressCoolDownTheWholeAddress) {
  LoginThrottle throttle(throttle_settings());
  const Clock::time_point t0 = Clock::now();
  throttle.failed("10.0.0.1", "ana", t0);
  throttle.failed("10.0.0.1", "ANA", t0);  // the same user name
  throttle.failed("10.0.0.1", "bia", t0);
  throttle.succeeded("10.0.0.1", "bia");   // bia's refusal was a typing error: it no longer counts
  throttle.failed("10.0.0.1", "caio", t0 + 1s);
  // Only "ana" and "caio" still count as refused names at this address, so one more distinct name
  // is needed.
  EXPECT_FALSE(throttle.cooling_down("10.0.0.1", "davi", t0 + 1s));
  throttle.failed("10.0.0.1", "davi", t0 + 2s);
  // The third distinct refused name cools the whole address down, for names never refused too,
  // like "eva".
  for (const char* user : {"ana", "bia", "eva"}) EXPECT_TRUE(throttle.cooling_down("10.0.0.1", user, t0 + 2s)) << user;
  EXPECT_FALSE(throttle.cooling_down("10.0.0.2", "eva", t0 + 2s));
  // That cool-down began at t0+2 s and ended 60 s later.
  EXPECT_FALSE(throttle.cooling_down("10.0.0.1", "eva", t0 + 62s));
}

TEST(LoginThrottle, RefusalsDuringACooldownNeitherCountNorLengthenIt) {
  LoginThrottle throttle(throttle_settings());
  const Clock::time_point t0 = Clock::now();
  // The third refusal at t0 starts a 60 s cool-down, ending at t0+60 s.
  for (int i = 0; i < 3; ++i) throttle.failed("10.0.0.9", "ana", t0);
  // A flood's logins checked before the cool-down began come back refused during it.
  for (int s = 0; s < 60; ++s) throttle.failed("10.0.0.9", "ana", t0 + std::chrono::seconds(s));
  EXPECT_TRUE(throttle.cooling_down("10.0.0.9", "ana", t0 + 59s));
  // The 60 refusals made during the cool-down left its end at t0+60 s.
  EXPECT_FALSE(throttle.cooling_down("10.0.0.9", "ana", t0 + 60s));
  // Refusals after it ended start the next one, twice as long.
  for (int i = 0; i < 3; ++i) throttle.failed("10.0.0.9", "ana", t0 + 61s);
  // The second cool-down starts at t0+61 s and lasts 120 s, so it ends at t0+181 s.
  EXPECT_TRUE(throttle.cooling_down("10.0.0.9", "ana", t0 + 180s));
  EXPECT_FALSE(throttle.cooling_down("10.0.0.9", "ana", t0 + 181s));
}

TEST(LoginThrottle, RepeatedCooldownsGrowUpToTheMaximumAndAQuietKeyStartsAgain) {
  LoginThrottle throttle(throttle_settings());
  Clock::time_point now = Clock::now();
  // Three refusals at `now` start a cool-down; its length is found from when it ends.
  const std::vector<std::chrono::seconds> expected = {60s, 120s, 200s, 200s};
  for (std::chrono::seconds length : expected) {
    for (int i = 0; i < 3; ++i) throttle.failed("10.0.0.9", "ana", now);
    EXPECT_TRUE(throttle.cooling_down("10.0.0.9", "ana", now + length - 1s)) << length.count();
    EXPECT_FALSE(throttle.cooling_down("10.0.0.9", "ana", now + length)) << length.count();
    // The next three refusals come as the cool-down ends, so they count towards a longer one.
    now += length;
  }
  now += 200s;  // LoginCooldownMax without a refusal after the last cool-down
  for (int i = 0; i < 3; ++i) throttle.failed("10.0.0.9", "ana", now);
  // After the quiet time the length is back to 60 s, so the cool-down has ended at now+60 s.
  EXPECT_FALSE(throttle.cooling_down("10.0.0.9", "ana", now + 60s));
}

TEST(LoginThrottle, AUserNameCoolsDownEverywhereButAtItsKnownAddresses) {
  // The process id keeps the folder apart from other runs; removing it first makes the test start
  // with no known addresses.
  const auto folder = std::filesystem::temp_directory_path() / ("varonte-known-" + std::to_string(::getpid()));
  const std::string file = (folder / "known_addresses.txt").string();
  std::filesystem::remove_all(folder);
  const Clock::time_point t0 = Clock::now();
  {
    LoginThrottle throttle(throttle_settings(), file);
    throttle.succeeded("10.0.5.1", "ana");
    // Five refusals from five addresses reach failures_per_user, even though no single address
    // reaches its own limit.
    for (int i = 0; i < 5; ++i) throttle.failed("10.0.1." + std::to_string(i), i % 2 ? "ana" : "Ana", t0);
    EXPECT_TRUE(throttle.cooling_down("10.0.2.1", "ANA", t0));  // one user name in any case
    EXPECT_FALSE(throttle.cooling_down("10.0.2.1", "bia", t0));
    // At its known address the user name is not cooled down.
    EXPECT_FALSE(throttle.cooling_down("10.0.5.1", "ana", t0));
  }
  // Another throttle reads the known addresses back; the days they are kept are a setting.
  LoginThrottle restarted(throttle_settings(), file);
  for (int i = 0; i < 5; ++i) restarted.failed("10.0.1." + std::to_string(i), "ana", t0);
  EXPECT_TRUE(restarted.cooling_down("10.0.2.1", "ana", t0));
  EXPECT_FALSE(restarted.cooling_down("10.0.5.1", "ana", t0));
  ThrottleSettings forgetful = throttle_settings();
  // With a keeping time of zero, the address read from the file no longer counts as known.
  forgetful.known_address_days = 0h;
  LoginThrottle expired(forgetful, file);
  for (int i = 0; i < 5; ++i) expired.failed("10.0.1." + std::to_string(i), "ana", t0);
  EXPECT_TRUE(expired.cooling_down("10.0.5.1", "ana", t0));
  std::filesystem::remove_all(folder);
}

TEST(LoginThrottle, ASuccessfulLoginStartsItsCountAgain) {
  LoginThrottle throttle(throttle_settings());
  const Clock::time_point t0 = Clock::now();
  throttle.failed("10.0.3.1", "bia", t0);
  throttle.failed("10.0.3.1", "bia", t0);
  throttle.succeeded("10.0.3.1", "bia");
  throttle.failed("10.0.3.1", "bia", t0);
  // The success cleared the two earlier refusals, so only one counts, below the limit of 3.
  EXPECT_FALSE(throttle.cooling_down("10.0.3.1", "bia", t0));
}

TEST(LoginThrottle, TrackedKeysAreBounded) {
  // The third argument limits the throttle to 4 tracked keys, and {} gives it no known-address
  // file.
  LoginThrottle throttle(throttle_settings(), {}, 4);
  const Clock::time_point t0 = Clock::now();
  for (int i = 0; i < 3; ++i) throttle.failed("10.0.0.1", "ana", t0);
  ASSERT_TRUE(throttle.cooling_down("10.0.0.1", "ana", t0));
  // Four new keys need more room than the limit leaves, so the cooled-down key for "ana" is
  // dropped.
  for (int i = 0; i < 4; ++i) throttle.failed("10.9.0." + std::to_string(i), "u" + std::to_string(i), t0);
  EXPECT_FALSE(throttle.cooling_down("10.0.0.1", "ana", t0));  // forgotten to make room
}

TEST(LoginChecks, VerdictsAndErrorsOfTheCheckPassThrough) {
  // One thread, per the other test's comment, and a 5 s time-out.
  LoginChecks checks(2, 5s);
  EXPECT_TRUE(checks.run([] { return true; }));
  EXPECT_FALSE(checks.run([] { return false; }));
  // The check's own exception reaches the caller with its type kept.
  EXPECT_THROW(checks.run([]() -> bool { throw std::runtime_error("ORA-12154"); }), std::runtime_error);
}

TEST(LoginChecks, ACheckThatDoesNotEndIsLeftAfterTheTimeOutAndWaitingIsBounded) {
  LoginChecks checks(1, 500ms);
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  const auto started = std::chrono::steady_clock::now();
  // The check blocks on the gate, so run gives up after 500 ms with a MessageError. The lambda
  // holds its own copy of the shared future because the check keeps running after run returns.
  EXPECT_THROW(checks.run([gate] { gate.wait(); return true; }), MessageError);
  // The caller waited at least the whole time-out.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 500ms);

  // The one thread is still busy: four more checks may wait, a fifth is refused at once.
  std::vector<std::thread> waiting;
  for (int i = 0; i < 4; ++i) {
    // Each of these waits behind the blocked check and times out too.
    waiting.emplace_back([&checks] { EXPECT_THROW(checks.run([] { return true; }), MessageError); });
  }
  // The waiters give up 500 ms after they start, so all four must be seen queued within 400 ms.
  const auto queued_by = std::chrono::steady_clock::now() + 400ms;  // before the first of them gives up
  while (checks.waiting() < 4 && std::chrono::steady_clock::now() < queued_by) std::this_thread::yield();
  EXPECT_EQ(checks.waiting(), 4u);
  try {
    checks.run([] { return true; });
    ADD_FAILURE() << "a fifth waiting check was taken";
  } catch (const MessageError& e) {
    EXPECT_EQ(e.message(), "Too many logins are being checked at the moment. Please try again later");
  }
  for (std::thread& thread : waiting) thread.join();
  EXPECT_EQ(checks.waiting(), 0u);  // the checks given up left the queue
  // Opening the gate ends the first check and frees the thread, so the next check can run.
  release.set_value();
  EXPECT_TRUE(checks.run([] { return true; }));
}

TEST(SecuritySettings, ReadFromConfigWithDefaults) {
  IniFile config;
  // An empty config gives the default of every setting.
  SecuritySettings defaults = security_settings(config);
  EXPECT_EQ(defaults.max_sessions, 85000u);
  EXPECT_EQ(defaults.throttle.failures_per_address, 5u);
  EXPECT_EQ(defaults.throttle.failures_per_user, 20u);
  EXPECT_EQ(defaults.throttle.window, 60s);
  EXPECT_EQ(defaults.login_checks, 4u);
  EXPECT_EQ(defaults.login_timeout, 10s);
  EXPECT_EQ(defaults.throttle.user_names_per_address, 3u);
  EXPECT_EQ(defaults.throttle.known_address_days, 30 * 24h);
  EXPECT_EQ(defaults.login_cache, 60s);
  EXPECT_TRUE(defaults.trusted_proxies.empty());

  config.set("Server", "MaxSessions", "2500");
  config.set("Security", "LoginFailuresPerAddress", "7");
  config.set("Security", "LoginCooldown", "30");
  // Zero is not taken, so the 3600 s default stays, as checked below.
  config.set("Security", "LoginCooldownMax", "0");  // not positive: the default
  // "5s" is not a whole number, so LoginTimeout keeps its 10 s default.
  config.set("Security", "LoginTimeout", "5s");     // not a whole number: the default
  config.set("Security", "KnownAddressDays", "7");
  // Unlike LoginCooldownMax, zero is taken here.
  config.set("Security", "LoginCacheSeconds", "0");  // 0: always log on
  // A comma-separated list with spaces; it holds both a CIDR range and a single address.
  config.set("Security", "TrustedProxies", "10.0.0.0/8, ::1");
  SecuritySettings read = security_settings(config);
  EXPECT_EQ(read.max_sessions, 2500u);
  EXPECT_EQ(read.throttle.failures_per_address, 7u);
  EXPECT_EQ(read.throttle.cooldown, 30s);
  EXPECT_EQ(read.throttle.max_cooldown, 3600s);
  EXPECT_EQ(read.login_timeout, 10s);
  EXPECT_EQ(read.throttle.known_address_days, 7 * 24h);
  EXPECT_EQ(read.login_cache, 0s);
  EXPECT_TRUE(read.trusted_proxies.trusts("10.20.30.40"));
  EXPECT_TRUE(read.trusted_proxies.trusts("::1"));
}

}  // namespace
}  // namespace varonte::rest
