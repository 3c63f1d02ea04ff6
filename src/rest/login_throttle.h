#pragma once
// Refused logins counted per client address and per user name over a sliding window. Past the
// threshold the address (or the user name) is in a cool-down: its logins are refused without a
// database check. Each further cool-down of the same address or user name lasts twice as long as
// the one before, up to the maximum; a successful login forgets the address's and the user
// name's failures. Thread-safe; every call is quick, so it may run on the server's I/O thread.
#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rest/security_settings.h"

namespace varonte::rest {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // tracked: addresses (and, apart, user names) remembered at most; the least recently failed
  // one is forgotten first.
  explicit LoginThrottle(const ThrottleSettings& settings, std::size_t tracked = 65536);

  bool cooling_down(std::string_view address, std::string_view user, Clock::time_point now = Clock::now());
  void failed(std::string_view address, std::string_view user, Clock::time_point now = Clock::now());
  void succeeded(std::string_view address, std::string_view user);

 private:
  // The failures of one kind of key (addresses or user names).
  class Tally {
   public:
    Tally(std::size_t threshold, const ThrottleSettings& settings, std::size_t capacity)
        : threshold_(threshold), settings_(settings), capacity_(capacity) {}
    bool cooling_down(std::string_view key, Clock::time_point now) const;
    void failed(std::string_view key, Clock::time_point now);
    void forget(std::string_view key);

   private:
    struct Entry {
      std::string key;
      std::vector<Clock::time_point> failures;  // within the window, oldest first
      Clock::time_point last_failure;
      Clock::time_point cooling_until;
      unsigned cooldowns = 0;  // how many cool-downs this key has had
    };
    void drop_stale(Clock::time_point now);

    const std::size_t threshold_;
    const ThrottleSettings& settings_;
    const std::size_t capacity_;
    std::list<Entry> entries_;  // most recently failed first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // keys point into entries_
  };

  const ThrottleSettings settings_;
  std::mutex mutex_;
  Tally addresses_;
  Tally users_;
};

}  // namespace varonte::rest
