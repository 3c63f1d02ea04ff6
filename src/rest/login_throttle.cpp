#include "rest/login_throttle.h"

#include <algorithm>

namespace varonte::rest {
namespace {

// The database does not tell user names apart by case, so neither do the counts.
std::string user_key(std::string_view user) {
  std::string key(user);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

LoginThrottle::LoginThrottle(const ThrottleSettings& settings, std::size_t tracked)
    : settings_(settings),
      addresses_(settings.failures_per_address, settings_, tracked),
      users_(settings.failures_per_user, settings_, tracked) {}

bool LoginThrottle::cooling_down(std::string_view address, std::string_view user, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  return addresses_.cooling_down(address, now) || users_.cooling_down(user_key(user), now);
}

void LoginThrottle::failed(std::string_view address, std::string_view user, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  addresses_.failed(address, now);
  users_.failed(user_key(user), now);
}

void LoginThrottle::succeeded(std::string_view address, std::string_view user) {
  std::lock_guard lock(mutex_);
  addresses_.forget(address);
  users_.forget(user_key(user));
}

bool LoginThrottle::Tally::cooling_down(std::string_view key, Clock::time_point now) const {
  auto found = index_.find(key);
  return found != index_.end() && now < found->second->cooling_until;
}

void LoginThrottle::Tally::failed(std::string_view key, Clock::time_point now) {
  drop_stale(now);
  auto found = index_.find(key);
  if (found == index_.end()) {
    if (entries_.size() >= capacity_) {
      index_.erase(entries_.back().key);
      entries_.pop_back();
    }
    entries_.push_front(Entry{std::string(key), {}, now, {}, 0});
    found = index_.emplace(entries_.front().key, entries_.begin()).first;
  } else {
    entries_.splice(entries_.begin(), entries_, found->second);
  }
  Entry& entry = *found->second;
  entry.last_failure = now;
  std::erase_if(entry.failures, [&](Clock::time_point failure) { return now - failure >= settings_.window; });
  entry.failures.push_back(now);
  if (entry.failures.size() < threshold_) return;
  entry.failures.clear();
  // The first cool-down lasts LoginCooldown; each further one twice the one before.
  auto cooldown = settings_.cooldown;
  for (unsigned i = 0; i < entry.cooldowns && cooldown < settings_.max_cooldown; ++i) cooldown *= 2;
  ++entry.cooldowns;
  entry.cooling_until = now + std::min(cooldown, settings_.max_cooldown);
}

void LoginThrottle::Tally::forget(std::string_view key) {
  auto found = index_.find(key);
  if (found == index_.end()) return;
  auto entry = found->second;
  index_.erase(found);
  entries_.erase(entry);
}

// A key is remembered (with its count of cool-downs) until it has been quiet for the longest
// cool-down after its last failure and after its last cool-down, so that failing again soon after
// a cool-down earns a longer one. The least recently failed entries are at the back; a few are
// looked at per failure.
void LoginThrottle::Tally::drop_stale(Clock::time_point now) {
  const auto quiet = std::max<Clock::duration>(settings_.window, settings_.max_cooldown);
  for (int i = 0; i < 4 && !entries_.empty(); ++i) {
    const Entry& oldest = entries_.back();
    if (now - std::max(oldest.last_failure, oldest.cooling_until) < quiet) return;
    index_.erase(oldest.key);
    entries_.pop_back();
  }
}

}  // namespace varonte::rest
