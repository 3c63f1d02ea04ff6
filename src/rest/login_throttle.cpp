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

std::string user_at(std::string_view address, std::string_view user) {
  std::string key(address);
  key += '\t';
  key += user;
  return key;
}

}  // namespace

LoginThrottle::LoginThrottle(const ThrottleSettings& settings, std::string known_addresses_file, std::size_t tracked)
    : settings_(settings),
      user_at_address_(settings.failures_per_address, false, settings_, tracked),
      addresses_(settings.user_names_per_address, true, settings_, tracked),
      users_(settings.failures_per_user, false, settings_, tracked),
      known_(std::move(known_addresses_file), settings.known_address_days) {}

bool LoginThrottle::cooling_down(std::string_view address, std::string_view user_name, Clock::time_point now) {
  const std::string user = user_key(user_name);
  std::lock_guard lock(mutex_);
  return held_back(address, user, now);
}

bool LoginThrottle::held_back(std::string_view address, const std::string& user, Clock::time_point now) const {
  if (addresses_.cooling_down(address, now) || user_at_address_.cooling_down(user_at(address, user), now)) return true;
  return users_.cooling_down(user, now) && !known_.known(user, address);
}

void LoginThrottle::failed(std::string_view address, std::string_view user_name, Clock::time_point now) {
  const std::string user = user_key(user_name);
  std::lock_guard lock(mutex_);
  // A flood's logins checked before its cool-down began come back refused during it: they are
  // not held against any key, so that the cool-down ends when it said.
  if (held_back(address, user, now)) return;
  user_at_address_.failed(user_at(address, user), {}, now);
  addresses_.failed(address, user, now);
  users_.failed(user, {}, now);
}

void LoginThrottle::succeeded(std::string_view address, std::string_view user_name) {
  const std::string user = user_key(user_name);
  {
    std::lock_guard lock(mutex_);
    user_at_address_.forget(user_at(address, user));
    addresses_.forget(address, user);
  }
  known_.logged_in(user, address);
}

bool LoginThrottle::Tally::cooling_down(std::string_view key, Clock::time_point now) const {
  auto found = index_.find(key);
  return found != index_.end() && now < found->second->cooling_until;
}

LoginThrottle::Tally::Entry& LoginThrottle::Tally::entry(std::string_view key, Clock::time_point now) {
  drop_stale(now);
  auto found = index_.find(key);
  if (found != index_.end()) {
    entries_.splice(entries_.begin(), entries_, found->second);
    return entries_.front();
  }
  if (entries_.size() >= capacity_) {
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
  entries_.push_front(Entry{std::string(key), {}, now, {}, 0});
  index_.emplace(entries_.front().key, entries_.begin());
  return entries_.front();
}

void LoginThrottle::Tally::failed(std::string_view key, std::string_view tag, Clock::time_point now) {
  Entry& entry = this->entry(key, now);
  if (now < entry.cooling_until) return;  // e.g. a user name's, refused at a known address
  if (now - std::max(entry.last_failure, entry.cooling_until) >= settings_.max_cooldown) entry.cooldowns = 0;
  entry.last_failure = now;
  std::erase_if(entry.failures, [&](const auto& failure) {
    return now - failure.first >= settings_.window || (distinct_ && failure.second == tag);
  });
  entry.failures.emplace_back(now, tag);
  if (entry.failures.size() < threshold_) return;
  entry.failures.clear();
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

void LoginThrottle::Tally::forget(std::string_view key, std::string_view tag) {
  auto found = index_.find(key);
  if (found != index_.end()) std::erase_if(found->second->failures, [&](const auto& failure) { return failure.second == tag; });
}

// A key is remembered (with its count of cool-downs) until it has been quiet for the longest
// cool-down after its last refusal and after its last cool-down: after that it would start from
// the first length anyway. The least recently refused entries are at the back; a few are looked
// at per refusal.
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
