#pragma once
// The client addresses from which each user name logged in successfully within the last
// KnownAddressDays. A user name in a cool-down still logs in from those addresses, so that an
// attack on a shared integration user from elsewhere does not lock out the servers that have
// used it for months. Kept in a small text file (one "seconds<TAB>address<TAB>USER" line per
// pair), written anew when a pair is new or a day older than the file says, so that the
// addresses survive a restart. Thread-safe; known() is quick (it never touches the file).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace varonte::rest {

class KnownAddresses {
 public:
  using Clock = std::chrono::system_clock;

  // file: empty keeps the addresses in memory only. capacity: pairs kept at most; the longest
  // unused ones go first.
  KnownAddresses(std::string file, std::chrono::hours keep, std::size_t capacity = 100000);

  // user: as the throttle keys it (upper case).
  bool known(std::string_view user, std::string_view address, Clock::time_point now = Clock::now()) const;
  // Remembers the pair; writes the file when it changed (outside the lock known() takes).
  void logged_in(std::string_view user, std::string_view address, Clock::time_point now = Clock::now());

 private:
  static std::string key(std::string_view user, std::string_view address);
  void load();
  void drop_old(Clock::time_point now);  // expired pairs, and the longest unused past the capacity
  std::string text_to_save() const;

  const std::string file_;
  const std::chrono::hours keep_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::map<std::string, Clock::time_point, std::less<>> last_login_;  // "address\tUSER"
  std::uint64_t version_ = 0;  // of last_login_, counted at each change to save

  std::mutex file_mutex_;
  std::uint64_t saved_version_ = 0;
};

}  // namespace varonte::rest
