#pragma once
// Server sessions: the only state shared between requests. A session is opened by a request
// without a session identifier (after authentication), kept alive by every request naming it,
// and closed by CloseSession, by inactivity or by terminate_all() (the operator's Stop).
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace varonte::rest {

using SessionData = std::map<std::string, std::string>;

// The database login kept in a session: "database", "username" and "password".
struct SessionLogin {
  std::string database;
  std::string username;
  std::string password;
};

// One session's data map (text values by key; keys are case-sensitive). Thread-safe: requests of
// the same session may run at the same time.
class Session {
 public:
  Session(std::string id, std::string user_name, SessionData data);

  const std::string& id() const { return id_; }
  const std::string& user_name() const { return user_name_; }

  std::optional<std::string> get(const std::string& key) const;
  std::string value(const std::string& key) const;  // empty text when absent
  void set(const std::string& key, std::string value);

 private:
  friend class SessionManager;
  const std::string id_;
  const std::string user_name_;
  mutable std::mutex mutex_;
  SessionData data_;
  std::atomic<std::int64_t> last_activity_{0};  // steady clock, milliseconds
  std::atomic<bool> closed_{false};
};

// Identifier "%d.%d.%d" of three integers 0..999999 from a cryptographically secure source.
std::string draw_session_id();

class SessionManager {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{1200000};

  explicit SessionManager(std::chrono::milliseconds timeout = kDefaultTimeout);

  // Opens a session with a fresh identifier (redrawn while it equals an open session's).
  std::shared_ptr<Session> open(std::string user_name, SessionData data);
  // The open session of that identifier, its activity time set to now; nullptr when the
  // identifier is unknown, closed or expired.
  std::shared_ptr<Session> find(std::string_view id);
  void close(Session& session);
  void terminate_all();

  // Milliseconds until the session expires if no request names it.
  std::int64_t remaining_ms(const Session& session) const;
  std::chrono::milliseconds timeout() const { return timeout_; }
  std::size_t open_count();

 private:
  std::int64_t now_ms() const;
  bool expired(const Session& session, std::int64_t now) const;
  void purge_expired(std::int64_t now);  // caller holds mutex_

  const std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Session>> sessions_;
  std::int64_t last_purge_ms_ = 0;
};

}  // namespace varonte::rest
