#pragma once
// Limits that keep the server standing under abuse, read from config.ini beside the program.
// Every key is optional; a value that is not a positive whole number keeps the default.
//
//   [Server]
//   MaxSessions=85000              open sessions at most; when full, the user name holding the
//                                  most gives up its least recently used one (about 64 MB)
//   MaxSessionsPerUser=1000        open sessions of one user name at most; past it that user
//                                  name's own least recently used one is closed
//
//   [Security]                     (what each key cools down: rest/login_throttle.h)
//   LoginFailuresPerAddress=5      refused logins of one user name from one client address,
//   LoginUserNamesPerAddress=3     different user names refused from one client address,
//   LoginFailuresPerUser=20        refused logins of one user name (from any address),
//   LoginFailureWindow=60          within this many seconds, start a cool-down
//   LoginCooldown=60               seconds of the first cool-down; each further one of the same
//   LoginCooldownMax=3600          key lasts twice as long, up to this
//   KnownAddressDays=30            days an address a user name logged in from stays known to it
//   StateFolder=                   folder of known_addresses.txt; default: the program's folder
//   LoginChecks=4                  database login checks run at the same time at most
//   LoginTimeout=10                seconds a request waits for its login check at most
//   LoginCacheSeconds=60           seconds a login the database accepted is taken again without
//                                  a logon (sandbox and Oracle pool); 0: always log on
//   TrustedProxies=                addresses and CIDR ranges of reverse proxies whose
//                                  X-Forwarded-For / Forwarded: for= names the client
#include <chrono>
#include <cstddef>
#include <string>

#include "common/ini_file.h"
#include "http/trusted_proxies.h"
#include "rest/session_manager.h"

namespace varonte::rest {

struct ThrottleSettings {
  std::size_t failures_per_address = 5;
  std::size_t failures_per_user = 20;
  std::chrono::seconds window{60};
  std::chrono::seconds cooldown{60};
  std::chrono::seconds max_cooldown{3600};
  std::size_t user_names_per_address = 3;
  std::chrono::hours known_address_days{30 * 24};
};

struct SecuritySettings {
  std::size_t max_sessions = SessionManager::kDefaultMaxSessions;
  std::size_t max_sessions_per_user = SessionManager::kDefaultMaxSessionsPerUser;
  ThrottleSettings throttle;
  std::size_t login_checks = 4;
  std::chrono::seconds login_timeout{10};
  std::chrono::seconds login_cache{60};
  std::string state_folder;  // as written; empty: the program's folder
  http::TrustedProxies trusted_proxies;
};

SecuritySettings security_settings(const IniFile& config);

// Copies the keys above that `from` sets into `into`, over those it has.
void take_security_settings(IniFile& into, const IniFile& from);

}  // namespace varonte::rest
