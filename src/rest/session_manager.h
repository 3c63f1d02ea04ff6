#pragma once
// Server sessions: the only state shared between requests. A session is opened by a request
// without a session identifier (after authentication), kept alive by every request naming it,
// and closed by CloseSession, by inactivity, by terminate_all() (the operator's Stop), or to make
// room when the table is full (the least recently used one goes first). A session's data, the
// database password with it, is wiped when the session ends.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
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
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& id() const { return id_; }
  const std::string& user_name() const { return user_name_; }

  std::optional<std::string> get(const std::string& key) const;
  std::string value(const std::string& key) const;  // empty text when absent
  void set(const std::string& key, std::string value);

 private:
  friend class SessionManager;
  void end();  // closed, its data wiped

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
  static constexpr std::size_t kDefaultMaxSessions = 85000;  // some 750 bytes each: about 64 MB

  explicit SessionManager(std::chrono::milliseconds timeout = kDefaultTimeout,
                          std::size_t max_sessions = kDefaultMaxSessions);
  ~SessionManager();

  // Opens a session with a fresh identifier (redrawn while it equals an open session's); when
  // the table is full, the least recently used session is closed first.
  std::shared_ptr<Session> open(std::string user_name, SessionData data);
  // The open session of that identifier, its activity time set to now; nullptr when the
  // identifier is unknown, closed or expired.
  std::shared_ptr<Session> find(std::string_view id);
  void close(Session& session);
  void terminate_all();

  // Milliseconds until the session expires if no request names it.
  std::int64_t remaining_ms(const Session& session) const;
  std::chrono::milliseconds timeout() const { return timeout_; }
  std::size_t max_sessions() const { return max_sessions_; }
  std::size_t open_count();

 private:
  using Recency = std::list<std::shared_ptr<Session>>;  // most recently used first

  std::int64_t now_ms() const;
  bool expired(const Session& session, std::int64_t now) const;
  // Ends expired sessions from the least recently used end; caller holds mutex_.
  void end_expired(std::int64_t now);
  void end_and_forget(Recency::iterator position);  // caller holds mutex_

  const std::chrono::milliseconds timeout_;
  const std::size_t max_sessions_;
  std::mutex mutex_;
  Recency recency_;
  std::unordered_map<std::string_view, Recency::iterator> by_id_;  // keys are the sessions' ids
};

}  // namespace varonte::rest
