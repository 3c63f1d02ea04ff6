/*
 * Reads the session limits and the login-throttle, login-check, state-folder and proxy settings
 * from an IniFile into a SecuritySettings. It starts from the struct's defaults and replaces a
 * numeric one only when its key holds a whole number at or above that key's floor. number parses
 * the entire text, positive sets the floor at 1, and seconds applies it to the Security section.
 * take_security_settings instead copies the raw keys from one IniFile into another without
 * checking them.
 */
#include "rest/security_settings.h"

#include <charconv>
#include <string>

namespace varonte::rest {
namespace {

// A whole number of the section's key of at least `least`, or the fallback.
template <class Number>
Number number(const IniFile& config, const char* section, const char* key, Number fallback, long long least) {
  // An absent key reads as the empty text, which from_chars refuses, so the fallback stays.
  const std::string text = config.get(section, key, "");
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text with a trailing part such as "60s", a value outside long long, or one below the floor
  // keeps the fallback; with floor 1, "0" and "-3" both do.
  if (error != std::errc() || end != text.data() + text.size() || value < least) return fallback;
  return static_cast<Number>(value);
}

template <class Number>
Number positive(const IniFile& config, const char* section, const char* key, Number fallback) {
  return number(config, section, key, fallback, 1);
}

// The fallback's count is passed as the fallback number, so the key is read as a positive count of
// seconds.
std::chrono::seconds seconds(const IniFile& config, const char* key, std::chrono::seconds fallback) {
  return std::chrono::seconds(positive(config, "Security", key, fallback.count()));
}

}  // namespace

SecuritySettings security_settings(const IniFile& config) {
  SecuritySettings settings;
  settings.max_sessions = positive(config, "Server", "MaxSessions", settings.max_sessions);
  settings.max_sessions_per_user = positive(config, "Server", "MaxSessionsPerUser", settings.max_sessions_per_user);
  ThrottleSettings& throttle = settings.throttle;
  throttle.failures_per_address = positive(config, "Security", "LoginFailuresPerAddress", throttle.failures_per_address);
  throttle.failures_per_user = positive(config, "Security", "LoginFailuresPerUser", throttle.failures_per_user);
  throttle.window = seconds(config, "LoginFailureWindow", throttle.window);
  throttle.cooldown = seconds(config, "LoginCooldown", throttle.cooldown);
  throttle.max_cooldown = seconds(config, "LoginCooldownMax", throttle.max_cooldown);
  throttle.user_names_per_address =
      positive(config, "Security", "LoginUserNamesPerAddress", throttle.user_names_per_address);
  // Days are read and kept as hours: the default 720 hours gives the fallback 30 days, and "7"
  // gives 168 hours.
  throttle.known_address_days =
      std::chrono::hours(24 * positive(config, "Security", "KnownAddressDays", throttle.known_address_days.count() / 24));
  settings.login_checks = positive(config, "Security", "LoginChecks", settings.login_checks);
  settings.login_timeout = seconds(config, "LoginTimeout", settings.login_timeout);
  // This is the only key with floor 0, so "0" is kept as 0 seconds instead of falling back.
  settings.login_cache =
      std::chrono::seconds(number(config, "Security", "LoginCacheSeconds", settings.login_cache.count(), 0));
  settings.state_folder = config.get("Security", "StateFolder", "");
  settings.trusted_proxies = http::TrustedProxies::parse(config.get("Security", "TrustedProxies", ""));
  return settings;
}

// The two Server keys are copied only when `from` has them, and every Security key and value is
// copied as written. Checking happens only later, in security_settings.
void take_security_settings(IniFile& into, const IniFile& from) {
  for (const char* key : {"MaxSessions", "MaxSessionsPerUser"})
    if (auto value = from.get("Server", key)) into.set("Server", key, *value);
  for (const auto& [key, value] : from.section("Security")) into.set("Security", key, value);
}

}  // namespace varonte::rest
