#pragma once
// Refused logins counted over a sliding window (LoginFailureWindow) under three keys:
//  - a user name at a client address: LoginFailuresPerAddress refusals cool that user name down
//    at that address; other user names from the address go on logging in;
//  - a client address: refusals for LoginUserNamesPerAddress different user names (password
//    spraying) cool the whole address down;
//  - a user name: LoginFailuresPerUser refusals from any addresses cool the user name down,
//    except at the addresses it logged in from within KnownAddressDays (known_addresses.h).
// During a cool-down the key's logins are refused without a database check, and a refusal
// that comes back from the database during it neither counts nor lengthens it. A key's first
// cool-down lasts LoginCooldown; each next one, started by refusals after the last one ended,
// twice as long, up to LoginCooldownMax; a key without refusal or cool-down for LoginCooldownMax
// starts from the first length again. A successful login forgets the refusals of its user name
// at its address. Thread-safe; cooling_down() and failed() are quick, so they may run on the
// server's I/O thread.
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rest/known_addresses.h"
#include "rest/security_settings.h"

namespace varonte::rest {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // known_addresses_file: where the known addresses are kept (empty: in memory only).
  // tracked: keys of each kind remembered at most; the least recently refused one is forgotten
  // first.
  explicit LoginThrottle(const ThrottleSettings& settings, std::string known_addresses_file = {},
                         std::size_t tracked = 65536);

  bool cooling_down(std::string_view address, std::string_view user, Clock::time_point now = Clock::now());
  void failed(std::string_view address, std::string_view user, Clock::time_point now = Clock::now());
  // May write the known addresses' file: not for the I/O thread.
  void succeeded(std::string_view address, std::string_view user);

 private:
  // The refusals of one kind of key.
  class Tally {
   public:
    // threshold: refusals within the window that start a cool-down; distinct: refusals of
    // different tags (user names) instead.
    Tally(std::size_t threshold, bool distinct, const ThrottleSettings& settings, std::size_t capacity)
        : threshold_(threshold), distinct_(distinct), settings_(settings), capacity_(capacity) {}
    bool cooling_down(std::string_view key, Clock::time_point now) const;
    void failed(std::string_view key, std::string_view tag, Clock::time_point now);
    void forget(std::string_view key);
    void forget(std::string_view key, std::string_view tag);

   private:
    struct Entry {
      std::string key;
      std::vector<std::pair<Clock::time_point, std::string>> failures;  // within the window, oldest first
      Clock::time_point last_failure;
      Clock::time_point cooling_until;
      unsigned cooldowns = 0;  // how many cool-downs this key has had lately
    };
    Entry& entry(std::string_view key, Clock::time_point now);
    void drop_stale(Clock::time_point now);

    const std::size_t threshold_;
    const bool distinct_;
    const ThrottleSettings& settings_;
    const std::size_t capacity_;
    std::list<Entry> entries_;  // most recently refused first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // keys point into entries_
  };

  bool held_back(std::string_view address, const std::string& user, Clock::time_point now) const;

  const ThrottleSettings settings_;
  std::mutex mutex_;
  Tally user_at_address_;
  Tally addresses_;
  Tally users_;
  KnownAddresses known_;
};

}  // namespace varonte::rest
