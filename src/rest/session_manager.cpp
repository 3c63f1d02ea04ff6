#include "rest/session_manager.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace varonte::rest {
namespace {

void wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

// Expired sessions ended per request at most: a mass expiry is spread over several requests.
constexpr int kEndedPerSweep = 64;

}  // namespace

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

void Session::set(const std::string& key, std::string value) {
  std::lock_guard lock(mutex_);
  std::string& stored = data_[key];
  wipe(stored);  // the value replaced may be a password
  stored = std::move(value);
}

void Session::end() {
  closed_ = true;
  std::lock_guard lock(mutex_);
  for (auto& [key, value] : data_) wipe(value);
  data_.clear();
}

SessionManager::SessionManager(std::chrono::milliseconds timeout, std::size_t max_sessions)
    : timeout_(timeout), max_sessions_(std::max<std::size_t>(1, max_sessions)) {}

SessionManager::~SessionManager() { terminate_all(); }

std::int64_t SessionManager::now_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SessionManager::expired(const Session& session, std::int64_t now) const {
  return now - session.last_activity_.load() >= timeout_.count();
}

std::shared_ptr<Session> SessionManager::open(std::string user_name, SessionData data) {
  std::int64_t now = now_ms();
  std::lock_guard lock(mutex_);
  end_expired(now);
  while (recency_.size() >= max_sessions_) end_and_forget(std::prev(recency_.end()));
  std::string id;
  do {
    id = draw_session_id();
  } while (by_id_.count(id));
  auto session = std::make_shared<Session>(std::move(id), std::move(user_name), std::move(data));
  session->last_activity_ = now;
  recency_.push_front(session);
  by_id_.emplace(session->id(), recency_.begin());
  return session;
}

std::shared_ptr<Session> SessionManager::find(std::string_view id) {
  std::int64_t now = now_ms();
  std::lock_guard lock(mutex_);
  end_expired(now);
  auto found = by_id_.find(id);
  if (found == by_id_.end()) return nullptr;
  Recency::iterator position = found->second;
  if (expired(**position, now)) {
    end_and_forget(position);
    return nullptr;
  }
  (*position)->last_activity_ = now;
  recency_.splice(recency_.begin(), recency_, position);
  return *position;
}

void SessionManager::close(Session& session) {
  {
    std::lock_guard lock(mutex_);
    auto found = by_id_.find(session.id());
    if (found != by_id_.end() && found->second->get() == &session) {
      recency_.erase(found->second);
      by_id_.erase(found);
    }
  }
  session.end();
}

void SessionManager::terminate_all() {
  std::lock_guard lock(mutex_);
  for (auto& session : recency_) session->end();
  by_id_.clear();
  recency_.clear();
}

std::int64_t SessionManager::remaining_ms(const Session& session) const {
  if (session.closed_) return 0;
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
  for (int i = 0; i < kEndedPerSweep && !recency_.empty() && expired(*recency_.back(), now); ++i) {
    end_and_forget(std::prev(recency_.end()));
  }
}

void SessionManager::end_and_forget(Recency::iterator position) {
  std::shared_ptr<Session> session = std::move(*position);
  by_id_.erase(session->id());
  recency_.erase(position);
  session->end();
}

}  // namespace varonte::rest
