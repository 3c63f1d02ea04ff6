#pragma once
// Authenticated Oracle sessions of one alias, kept open between calls. A call checks out a
// session of its user (logging in anew when none is free) and gives it back when it ends; a
// session with a transaction open is rolled back before it is kept, so no call sees another's
// open transaction, and a session whose connection broke is closed at once (when an error says
// so, or at checkout when the client knows the connection is gone).
// A free session is only handed to a login with the same password (kept as a salted digest,
// never in clear) that the database accepted within the last login_cache; after that the next
// checkout of the login logs on anew, and a refusal closes the free sessions of that login (a
// changed password no longer opens them). At most PoolSize sessions are open; a free session of another user is
// closed to make room, else the call waits up to PoolWaitTimeout. Sessions unused for
// PoolIdleTimeout are closed by a background thread.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "db/oracle/oci_session.h"

namespace varonte::db::oracle {

class SessionPool {
 public:
  using Digest = std::array<unsigned char, 32>;
  using Open = std::function<std::unique_ptr<OciSession>(const std::string& user, const std::string& password)>;

  SessionPool(std::string alias, Open open, std::size_t size, std::chrono::milliseconds idle_timeout,
              std::chrono::milliseconds wait, std::chrono::milliseconds login_cache = std::chrono::seconds(60));
  ~SessionPool();  // closes the free sessions; sessions still checked out close when given back

  struct Lease {
    std::unique_ptr<OciSession> session;
    std::string user;  // as the pool keys it (upper case)
    Digest digest{};
  };

  Lease checkout(const std::string& user, const std::string& password);
  // Rolls back the session's open transaction and keeps the session for the next call of the
  // same user, or closes it when it is broken or the rollback fails.
  void give_back(Lease lease);

  std::size_t open_sessions() const;
  std::size_t free_sessions() const;

 private:
  struct Free {
    Lease lease;
    std::chrono::steady_clock::time_point since;
  };
  using Login = std::pair<std::string, Digest>;  // user, password digest
  Digest digest_of(const std::string& password) const;
  bool accepted_lately(const Login& login, std::chrono::steady_clock::time_point now) const;
  void refused(const Login& login);
  void free_place();  // a session that was counted open is not
  void close_idle();
  void run_reaper();

  const std::string alias_;
  const Open log_in_;
  const std::size_t size_;
  const std::chrono::milliseconds idle_timeout_;
  const std::chrono::milliseconds wait_;
  const std::chrono::milliseconds login_cache_;
  std::array<unsigned char, 16> salt_{};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::list<Free> free_;  // most recently given back first
  std::size_t open_ = 0;  // free, checked out, or being opened
  std::map<Login, std::chrono::steady_clock::time_point> accepted_;  // last logon of each login
  bool stopping_ = false;
  std::condition_variable stop_;
  std::thread reaper_;
};

}  // namespace varonte::db::oracle
