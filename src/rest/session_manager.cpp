/*
 * Keeps the open sessions in one list ordered by last use, with an index by identifier and
 * per-user lists ranked by size in an ordered set, all guarded by the manager's mutex. open, find
 * and open_count first end up to 64 expired sessions from the list's back, and open then evicts
 * sessions until the per-user and total caps leave room before inserting at the front. count_in
 * and count_out keep by_user_, by_count_ and each session's user_ and user_position_ in step, and
 * touch repeats find's move to the front in the user's own list. Each Session guards its data with
 * its own mutex, and end wipes every value.
 */
#include "rest/session_manager.h"

#include <algorithm>
#include <cctype>

#include "common/secret_text.h"

namespace varonte::rest {
namespace {

// Expired sessions ended per request at most: a mass expiry is spread over several requests.
constexpr int kEndedPerSweep = 64;
// Sessions looked at from the least recently used end for one of the largest holder's; past
// that, that holder's own least recently used one goes.
constexpr int kLookedAtForRoom = 64;

// Database user names are matched without regard to case, so the quota counts them so too.
std::string user_key(const std::string& user_name) {
  std::string key = user_name;
  // The cast to unsigned char keeps toupper defined for bytes above 127; "admin" and "Admin" both
  // give "ADMIN" and share one quota.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

SessionLogin::~SessionLogin() { wipe_secret(password); }

Session::Session(std::string id, std::string user_name, SessionData data)
    : id_(std::move(id)), user_name_(std::move(user_name)), data_(std::move(data)) {}

Session::~Session() { end(); }

std::optional<std::string> Session::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = data_.find(key);
  if (found == data_.end()) return std::nullopt;
  return found->second;
}

std::string Session::value(const std::string& key) const { return get(key).value_or(std::string()); }

SessionLogin Session::login() const {
  SessionLogin login;
  std::lock_guard lock(mutex_);
  // The pairs hold pointers into the new login, so copying each pair still writes the found value
  // straight into its field.
  for (auto [key, field] : {std::pair{"database", &login.database}, std::pair{"username", &login.username},
                            std::pair{"password", &login.password}})
    if (auto found = data_.find(key); found != data_.end()) *field = found->second;
  return login;
}

void Session::set(const std::string& key, std::string value) {
  std::lock_guard lock(mutex_);
  // operator[] inserts an empty value when the key is absent, so the wipe below then has nothing
  // to clear.
  std::string& stored = data_[key];
  wipe_secret(stored);  // the value replaced may be a password
  stored = std::move(value);
  wipe_secret(value);  // what a short text's move leaves behind
}

void Session::end() {
  // This is set before the data lock is taken, so remaining_ms, which takes no lock, reports 0
  // even while a request still holds the data.
  closed_ = true;
  std::lock_guard lock(mutex_);
  for (auto& [key, value] : data_) wipe_secret(value);
  data_.clear();
}

SessionManager::SessionManager(std::chrono::milliseconds timeout, std::size_t max_sessions,
                               std::size_t max_sessions_per_user)
    : timeout_(timeout),
      max_sessions_(std::max<std::size_t>(1, max_sessions)),
      max_sessions_per_user_(std::max<std::size_t>(1, max_sessions_per_user)) {}

SessionManager::~SessionManager() { terminate_all(); }

std::int64_t SessionManager::now_ms() const {
  using namespace std::chrono;
  // The steady clock is used so that changing the wall clock neither expires sessions nor extends
  // them.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SessionManager::expired(const Session& session, std::int64_t now) const {
  // The >= makes a session expire exactly at the timeout: with a timeout of 1200000, last activity
  // 1000 and now 1201000, it is expired.
  return now - session.last_activity_.load() >= timeout_.count();
}

std::shared_ptr<Session> SessionManager::open(std::string user_name, SessionData data) {
  std::int64_t now = now_ms();
  std::lock_guard lock(mutex_);
  // Expired sessions are ended first so they do not count against either cap.
  end_expired(now);
  const std::string key = user_key(user_name);
  // The entry is looked up again on each use because ending the user's last session erases it from
  // by_user_, which would leave a held pointer dangling.
  auto user = [&]() -> const UserSessions* {
    auto found = by_user_.find(key);
    return found == by_user_.end() ? nullptr : &found->second;
  };
  while (user() && user()->recency.size() >= max_sessions_per_user_) end_and_forget(*user()->recency.back());
  while (recency_.size() >= max_sessions_) end_and_forget(room_maker(user()));
  std::string id;
  do {
    id = draw_session_id();
  } while (by_id_.count(id));
  auto session = std::make_shared<Session>(std::move(id), std::move(user_name), std::move(data));
  session->last_activity_ = now;
  recency_.push_front(session);
  // The key is a view into the session's own id, which lives as long as the session; begin() is
  // the node just pushed.
  by_id_.emplace(session->id(), recency_.begin());
  count_in(*session);
  return session;
}

Session& SessionManager::room_maker(const UserSessions* user) {
  // by_count_ is not empty here, because the table is full and its cap is at least 1. Example: A
  // holds 5 and B holds 3, and B opens a session: most is 5.
  const std::size_t most = by_count_.rbegin()->first;
  // Ties count too, so a user name holding as many sessions as the largest holder gives up its own
  // least recently used one.
  if (user && user->recency.size() >= most) return *user->recency.back();
  int looked_at = 0;
  for (auto position = recency_.rbegin(); position != recency_.rend() && looked_at < kLookedAtForRoom;
       ++position, ++looked_at) {
    // Only the first 64 sessions from the least recently used end are looked at, which bounds the
    // time spent under the lock.
    if ((*position)->user_->recency.size() == most) return **position;
  }
  // Otherwise the last entry of by_count_ gives a largest holder, and its least recently used
  // session goes.
  return *by_count_.rbegin()->second->recency.back();
}

std::shared_ptr<Session> SessionManager::find(std::string_view id) {
  std::int64_t now = now_ms();
  std::lock_guard lock(mutex_);
  end_expired(now);
  auto found = by_id_.find(id);
  if (found == by_id_.end()) return nullptr;
  Recency::iterator position = found->second;
  // The sweep stops after 64 sessions, so this session can be expired even though it was not ended
  // above.
  if (expired(**position, now)) {
    end_and_forget(position);
    return nullptr;
  }
  (*position)->last_activity_ = now;
  // splice moves the node without invalidating iterators, so the iterator stored in by_id_ stays
  // valid.
  recency_.splice(recency_.begin(), recency_, position);
  touch(**position);
  return *position;
}

void SessionManager::close(Session& session) {
  {
    std::lock_guard lock(mutex_);
    auto found = by_id_.find(session.id());
    // The pointer is compared because a session that has already ended can share its id with a
    // newer one, and that newer session must stay.
    if (found != by_id_.end() && found->second->get() == &session) {
      count_out(session);
      recency_.erase(found->second);
      by_id_.erase(found);
    }
  }
  // The data is wiped outside the manager's lock, so other sessions' requests are not held up.
  session.end();
}

void SessionManager::terminate_all() {
  std::lock_guard lock(mutex_);
  for (auto& session : recency_) {
    // by_user_ is cleared below, which would leave user_ pointing at freed entries.
    session->user_ = nullptr;
    session->end();
  }
  by_id_.clear();
  recency_.clear();
  by_user_.clear();
  by_count_.clear();
}

std::int64_t SessionManager::remaining_ms(const Session& session) const {
  if (session.closed_) return 0;
  // Example: with a timeout of 1200000 and 200000 ms idle, the result is 1000000. A session idle
  // past the timeout but not yet swept gives 0.
  return std::max<std::int64_t>(0, timeout_.count() - (now_ms() - session.last_activity_.load()));
}

std::size_t SessionManager::open_count() {
  std::lock_guard lock(mutex_);
  end_expired(now_ms());
  return recency_.size();
}

// The least recently used sessions are at the back, so the expired ones are found there
// without looking at the others.
void SessionManager::end_expired(std::int64_t now) {
  // The list is ordered by last use, so the sweep stops at the first session that has not expired.
  for (int i = 0; i < kEndedPerSweep && !recency_.empty() && expired(*recency_.back(), now); ++i) {
    end_and_forget(std::prev(recency_.end()));
  }
}

void SessionManager::end_and_forget(Recency::iterator position) {
  // Moving the pointer out keeps the session alive through the erasures; by_id_ is erased while
  // the id its key points into still exists.
  std::shared_ptr<Session> session = std::move(*position);
  count_out(*session);
  by_id_.erase(session->id());
  recency_.erase(position);
  session->end();
}

// at() throws when the id is not in the table.
void SessionManager::end_and_forget(Session& session) { end_and_forget(by_id_.at(session.id())); }

void SessionManager::count_in(Session& session) {
  const std::string key = user_key(session.user_name());
  UserSessions& user = by_user_[key];
  // The old (count, user) pair must be removed before the size changes, because the set is keyed
  // by that count.
  if (user.recency.empty()) user.key = key;
  else by_count_.erase({user.recency.size(), &user});
  user.recency.push_front(&session);
  by_count_.emplace(user.recency.size(), &user);
  session.user_ = &user;
  session.user_position_ = user.recency.begin();
}

void SessionManager::count_out(Session& session) {
  UserSessions* user = session.user_;
  if (!user) return;
  // The pair is erased while its count still matches the set's key.
  by_count_.erase({user->recency.size(), user});
  user->recency.erase(session.user_position_);
  session.user_ = nullptr;
  // When the user's list becomes empty, erasing it from by_user_ destroys the entry that user
  // points to, so user is not used after that.
  if (user->recency.empty()) by_user_.erase(user->key);
  else by_count_.emplace(user->recency.size(), user);
}

void SessionManager::touch(Session& session) {
  // The per-user list follows the same order as recency_, so its back is the user's least recently
  // used session.
  if (session.user_) session.user_->recency.splice(session.user_->recency.begin(), session.user_->recency,
                                                    session.user_position_);
}

}  // namespace varonte::rest
