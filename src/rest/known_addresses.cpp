/*
 * Remembers, for each user name and client address, when a login last succeeded, in a map guarded
 * by one mutex and mirrored to a text file. logged_in updates and prunes the map under that lock
 * and takes a snapshot of the text with a version number. The file is then written under a second
 * mutex, so known() never waits on disk work. The version lets a writer that lost the race skip
 * its older snapshot.
 */
#include "rest/known_addresses.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace varonte::rest {
namespace {

namespace fs = std::filesystem;

// A pair's time in the file is brought up to date at most once a day.
constexpr std::chrono::hours kRefresh{24};

}  // namespace

KnownAddresses::KnownAddresses(std::string file, std::chrono::hours keep, std::size_t capacity)
    : file_(std::move(file)), keep_(keep), capacity_(std::max<std::size_t>(capacity, 1)) {
  load();
}

// The address comes first and a tab separates it from the user, the same layout as a file line
// after its seconds field.
std::string KnownAddresses::key(std::string_view user, std::string_view address) {
  std::string text(address);
  text += '\t';
  text += user;
  return text;
}

bool KnownAddresses::known(std::string_view user, std::string_view address, Clock::time_point now) const {
  const std::string wanted = key(user, address);
  std::lock_guard lock(mutex_);
  auto found = last_login_.find(wanted);
  return found != last_login_.end() && now - found->second < keep_;
}

void KnownAddresses::logged_in(std::string_view user, std::string_view address, Clock::time_point now) {
  std::string text;
  std::uint64_t version = 0;
  {
    std::lock_guard lock(mutex_);
    auto [entry, added] = last_login_.try_emplace(key(user, address), now);
    // An existing pair is touched only when its stored time is a day or more old, so repeated
    // logins do not rewrite the file: logins an hour apart change nothing.
    const bool stale = !added && now - entry->second >= kRefresh;
    if (!added && !stale) return;
    entry->second = now;
    drop_old(now);
    // Without a file, the change stays in memory and no version is counted.
    if (file_.empty()) return;
    text = text_to_save();
    version = ++version_;
  }
  std::lock_guard lock(file_mutex_);
  if (version <= saved_version_) return;  // a later change is written already
  saved_version_ = version;
  std::error_code error;
  const fs::path path(file_);
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  // The text is written to a ".new" file and renamed over the old one, so the file is replaced
  // whole.
  const fs::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return;  // the addresses stay known until the restart
  }
  fs::rename(temporary, path, error);
}

void KnownAddresses::drop_old(Clock::time_point now) {
  std::erase_if(last_login_, [&](const auto& entry) { return now - entry.second >= keep_; });
  if (last_login_.size() > capacity_) {
    std::vector<Clock::time_point> times;
    for (const auto& entry : last_login_) times.push_back(entry.second);
    // nth_element finds the capacity-th newest time: with 5 times and capacity 3 it picks index 2
    // of the sorted order, and every pair older than that is dropped. Pairs that share that time
    // all stay, so the map may exceed the capacity.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() - capacity_), times.end());
    const Clock::time_point oldest_kept = times[times.size() - capacity_];
    std::erase_if(last_login_, [&](const auto& entry) { return entry.second < oldest_kept; });
  }
}

std::string KnownAddresses::text_to_save() const {
  std::string text;
  for (const auto& [pair, at] : last_login_) {
    // Times are saved as whole seconds since the clock's epoch, and load turns them back the same
    // way.
    text += std::to_string(std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count());
    text += '\t';
    text += pair;
    text += '\n';
  }
  return text;
}

void KnownAddresses::load() {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  const Clock::time_point now = Clock::now();
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long seconds = 0;
    std::string address, user;
    if (!(fields >> seconds) || fields.get() != '\t' || !std::getline(fields, address, '\t') ||
        !std::getline(fields, user) || address.empty() || user.empty())
      continue;
    const Clock::time_point at{std::chrono::seconds(seconds)};
    // Pairs already older than keep are skipped on load, and for a duplicate pair the later line
    // wins.
    if (now - at < keep_) last_login_[key(user, address)] = at;
  }
}

}  // namespace varonte::rest
