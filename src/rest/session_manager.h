#pragma once
// Server sessions: the only state shared between requests. A session is opened by a request
// without a session identifier (after authentication), kept alive by every request naming it,
// and closed by CloseSession, by inactivity, by terminate_all() (the operator's Stop), or to make
// room: a user name that holds its quota of open sessions gives up its own least recently used
// one, and when the whole table is full the user name holding the most open sessions does. A
// session's data, the database password with it, is wiped when the session ends.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace varonte::rest {

using SessionData = std::map<std::string, std::string>;

// The database login kept in a session: "database", "username" and "password". The password's
// storage is wiped when the object ends.
struct SessionLogin {
  std::string database;
  std::string username;
  std::string password;
  ~SessionLogin();
};

class Session;

// The open sessions of one user name, most recently used first.
struct UserSessions {
  std::string key;  // the user name in upper case
  std::list<Session*> recency;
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
  // "database", "username" and "password", copied straight into the login (no copy in between).
  SessionLogin login() const;

 private:
  friend class SessionManager;
  void end();  // closed, its data wiped

  const std::string id_;
  const std::string user_name_;
  UserSessions* user_ = nullptr;                // set by the manager while the session is open
  std::list<Session*>::iterator user_position_;  // in user_->recency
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
  static constexpr std::size_t kDefaultMaxSessionsPerUser = 1000;

  explicit SessionManager(std::chrono::milliseconds timeout = kDefaultTimeout,
                          std::size_t max_sessions = kDefaultMaxSessions,
                          std::size_t max_sessions_per_user = kDefaultMaxSessionsPerUser);
  ~SessionManager();

  // Opens a session with a fresh identifier (redrawn while it equals an open session's). When
  // user_name (without regard to case) already holds max_sessions_per_user open sessions, its
  // own least recently used one is closed first. When the table is full, a session of the user
  // name holding the most open sessions is closed: user_name's own when it holds as many as any,
  // else the least recently used one of such a holder. So a flood of one user name closes
  // another's session only while that one holds more sessions than the flooder.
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
  std::size_t max_sessions_per_user() const { return max_sessions_per_user_; }
  std::size_t open_count();

 private:
  using Recency = std::list<std::shared_ptr<Session>>;  // most recently used first

  std::int64_t now_ms() const;
  bool expired(const Session& session, std::int64_t now) const;
  // Ends expired sessions from the least recently used end; caller holds mutex_.
  void end_expired(std::int64_t now);
  void end_and_forget(Recency::iterator position);  // caller holds mutex_
  void end_and_forget(Session& session);             // caller holds mutex_
  // The session that makes room for a new one of `user` (null: none open); caller holds mutex_.
  Session& room_maker(const UserSessions* user);
  // Per-user bookkeeping; caller holds mutex_.
  void count_in(Session& session);
  void count_out(Session& session);
  void touch(Session& session);

  const std::chrono::milliseconds timeout_;
  const std::size_t max_sessions_;
  const std::size_t max_sessions_per_user_;
  std::mutex mutex_;
  Recency recency_;
  std::unordered_map<std::string_view, Recency::iterator> by_id_;  // keys are the sessions' ids
  std::unordered_map<std::string, UserSessions> by_user_;          // by upper-case user name
  std::set<std::pair<std::size_t, UserSessions*>> by_count_;       // (open sessions, user), most last
};

}  // namespace varonte::rest
