#include "rest/session_manager.h"

#include <algorithm>

namespace varonte::rest {

Session::Session(std::string id, std::string user_name, SessionData data)
    : id_(std::move(id)), user_name_(std::move(user_name)), data_(std::move(data)) {}

std::optional<std::string> Session::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = data_.find(key);
  if (found == data_.end()) return std::nullopt;
  return found->second;
}

std::string Session::value(const std::string& key) const { return get(key).value_or(std::string()); }

void Session::set(const std::string& key, std::string value) {
  std::lock_guard lock(mutex_);
  data_[key] = std::move(value);
}

SessionManager::SessionManager(std::chrono::milliseconds timeout) : timeout_(timeout) {}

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
  purge_expired(now);
  std::string id;
  do {
    id = draw_session_id();
  } while (sessions_.count(id));
  auto session = std::make_shared<Session>(id, std::move(user_name), std::move(data));
  session->last_activity_ = now;
  sessions_.emplace(std::move(id), session);
  return session;
}

std::shared_ptr<Session> SessionManager::find(std::string_view id) {
  std::int64_t now = now_ms();
  std::lock_guard lock(mutex_);
  purge_expired(now);
  auto found = sessions_.find(std::string(id));
  if (found == sessions_.end()) return nullptr;
  std::shared_ptr<Session> session = found->second;
  if (expired(*session, now)) {
    session->closed_ = true;
    sessions_.erase(found);
    return nullptr;
  }
  session->last_activity_ = now;
  return session;
}

void SessionManager::close(Session& session) {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(session.id());
  if (found != sessions_.end() && found->second.get() == &session) sessions_.erase(found);
  session.closed_ = true;
}

void SessionManager::terminate_all() {
  std::lock_guard lock(mutex_);
  for (auto& [id, session] : sessions_) session->closed_ = true;
  sessions_.clear();
}

std::int64_t SessionManager::remaining_ms(const Session& session) const {
  if (session.closed_) return 0;
  return std::max<std::int64_t>(0, timeout_.count() - (now_ms() - session.last_activity_.load()));
}

std::size_t SessionManager::open_count() {
  std::lock_guard lock(mutex_);
  purge_expired(now_ms());
  return sessions_.size();
}

void SessionManager::purge_expired(std::int64_t now) {
  // A full sweep at most every minute (or every timeout, if shorter) keeps the table small
  // without scanning it on every request.
  std::int64_t interval = std::min<std::int64_t>(timeout_.count(), 60000);
  if (now - last_purge_ms_ < interval) return;
  last_purge_ms_ = now;
  std::erase_if(sessions_, [&](const auto& entry) {
    if (!expired(*entry.second, now)) return false;
    entry.second->closed_ = true;
    return true;
  });
}

}  // namespace varonte::rest
