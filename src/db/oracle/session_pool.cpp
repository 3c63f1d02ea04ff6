/*
 * Keeps logged-on Oracle sessions between calls, counted in open_ and guarded by mutex_. checkout
 * reuses the most recently given-back free session of the same user and password digest while that
 * login was accepted lately; otherwise it reserves a place (evicting the free session idle
 * longest, or waiting on changed_) and logs on outside the lock. give_back pushes kept sessions to
 * the front of free_, so free_.back() is always the one idle longest, which eviction and
 * close_idle take. Sessions being closed are moved into locals and destroyed once the lock is
 * released, and a reaper thread runs close_idle until the destructor sets stopping_.
 */
#include "db/oracle/session_pool.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <vector>

#include "common/blocking_wait.h"
#include "db/driver.h"
#include "db/logon_denied.h"
#include "db/names.h"

namespace varonte::db::oracle {

SessionPool::SessionPool(std::string alias, Open open, std::size_t size, std::chrono::milliseconds idle_timeout,
                         std::chrono::milliseconds wait, std::chrono::milliseconds login_cache)
    : alias_(std::move(alias)), log_in_(std::move(open)), size_(std::max<std::size_t>(size, 1)),
      idle_timeout_(idle_timeout), wait_(wait), login_cache_(login_cache) {
  // The salt is random for each pool, so equal passwords give different digests in different
  // pools; without a random source the pool is not built at all.
  if (RAND_bytes(salt_.data(), static_cast<int>(salt_.size())) != 1)
    throw DatabaseError("Oracle session pool: no random source for the password digests");
  // The reaper starts last, after every member it reads has been initialised.
  reaper_ = std::thread([this] { run_reaper(); });
}

SessionPool::~SessionPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the reaper cannot test stopping_ and then miss the notify before it
    // waits.
    stopping_ = true;
  }
  stop_.notify_all();
  reaper_.join();
  // Free sessions are swapped out under the lock and closed when closing goes out of scope, after
  // it; checked-out sessions are not touched here.
  std::list<Free> closing;
  {
    std::lock_guard lock(mutex_);
    closing.swap(free_);
  }
}

// SHA-256 over the salt followed by the password, 32 bytes, the size of Digest.
SessionPool::Digest SessionPool::digest_of(const std::string& password) const {
  Digest digest{};
  unsigned int length = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  EVP_DigestUpdate(context, salt_.data(), salt_.size());
  EVP_DigestUpdate(context, password.data(), password.size());
  EVP_DigestFinal_ex(context, digest.data(), &length);
  EVP_MD_CTX_free(context);
  return digest;
}

SessionPool::Lease SessionPool::checkout(const std::string& user, const std::string& password) {
  Lease lease;
  lease.user = upper_name(user);
  lease.digest = digest_of(password);
  const Login login{lease.user, lease.digest};
  std::unique_ptr<OciSession> evicted;  // closed outside the lock
  std::vector<std::unique_ptr<OciSession>> lost;  // free sessions whose connection broke
  {
    std::unique_lock lock(mutex_);
    // Fixed once, so several wakeups together never wait longer than wait_.
    const auto deadline = std::chrono::steady_clock::now() + wait_;
    for (;;) {
      auto mine = free_.end();
      // Only a login the database accepted within login_cache may take a free session; any other
      // falls through to a fresh logon, which makes the database check the password again.
      if (accepted_lately(login, std::chrono::steady_clock::now())) {
        mine = std::find_if(free_.begin(), free_.end(), [&](const Free& f) {
          return f.lease.user == lease.user && f.lease.digest == lease.digest;
        });
      }
      if (mine != free_.end()) {
        std::unique_ptr<OciSession> session = std::move(mine->lease.session);
        free_.erase(mine);
        // A dead free session gives up its place and the search repeats; it is closed only after
        // the lock is released.
        if (!session->connected()) {  // e.g. the server restarted or a firewall cut the idle line
          lost.push_back(std::move(session));
          --open_;
          continue;
        }
        lease.session = std::move(session);
        lock.unlock();
        lost.clear();
        return lease;
      }
      if (open_ < size_) break;
      if (!free_.empty()) {  // the longest unused session of another login makes room
        evicted = std::move(free_.back().lease.session);
        free_.pop_back();
        break;
      }
      // Any wakeup reruns the whole loop, so a session given back or a place freed is picked up on
      // the next pass.
      const bool timed_out = [&] {
        const BlockingWait waiting;
        return changed_.wait_until(lock, deadline) == std::cv_status::timeout;
      }();
      // A timeout throws only if there is still no room; a place freed right at the deadline is
      // taken on the next pass.
      if (timed_out && open_ >= size_ && free_.empty())
        throw DatabaseError("Oracle session pool of " + alias_ + " is exhausted: all " + std::to_string(size_) +
                            " sessions are in use");
    }
    if (!evicted) ++open_;  // an evicted session's place passes to the new one
  }
  evicted.reset();
  try {
    // The place is already counted in open_, so every failure below must hand it back through
    // free_place.
    lease.session = log_in_(user, password);
  } catch (const DatabaseError& error) {
    free_place();
    // A denial also drops the login's free sessions and its accepted_ entry, so none of them is
    // reused.
    if (logon_denied(error)) refused(login);
    throw;
  } catch (...) {
    free_place();
    throw;
  }
  {
    std::lock_guard lock(mutex_);
    // Starts the login_cache window in which free sessions of this login may be reused.
    accepted_[login] = std::chrono::steady_clock::now();
  }
  return lease;
}

void SessionPool::free_place() {
  {
    std::lock_guard lock(mutex_);
    --open_;
  }
  changed_.notify_one();
}

bool SessionPool::accepted_lately(const Login& login, std::chrono::steady_clock::time_point now) const {
  auto found = accepted_.find(login);
  // With login_cache 60 s, a logon 59 s ago gives true and one 60 s ago gives false.
  return found != accepted_.end() && now - found->second < login_cache_;
}

// The database refused a login: its free sessions were opened with a password it no longer takes.
void SessionPool::refused(const Login& login) {
  std::vector<std::unique_ptr<OciSession>> closing;
  {
    std::lock_guard lock(mutex_);
    accepted_.erase(login);
    for (auto free = free_.begin(); free != free_.end();) {
      // Both user and digest must match; sessions of the same user opened with another password
      // stay.
      if (free->lease.user != login.first || free->lease.digest != login.second) {
        ++free;
        continue;
      }
      closing.push_back(std::move(free->lease.session));
      free = free_.erase(free);
      --open_;
    }
  }
  // Several places may have opened, so every waiter is woken.
  if (!closing.empty()) changed_.notify_all();
}

void SessionPool::give_back(Lease lease) {
  if (!lease.session) return;
  bool keep = !lease.session->broken();
  if (keep && lease.session->transaction_open()) {
    try {
      lease.session->rollback();
    } catch (const DatabaseError&) {
      keep = false;
    }
  }
  if (!keep) {
    lease.session.reset();
    free_place();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // since is the give-back time, so idle time is counted from here.
    free_.push_front({std::move(lease), std::chrono::steady_clock::now()});
  }
  changed_.notify_one();
}

std::size_t SessionPool::open_sessions() const {
  std::lock_guard lock(mutex_);
  return open_;
}

std::size_t SessionPool::free_sessions() const {
  std::lock_guard lock(mutex_);
  return free_.size();
}

void SessionPool::close_idle() {
  std::vector<std::unique_ptr<OciSession>> closing;
  {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // Stops at the first session not yet idle, because all older ones lie behind it.
    while (!free_.empty() && now - free_.back().since >= idle_timeout_) {
      closing.push_back(std::move(free_.back().lease.session));
      free_.pop_back();
      --open_;
    }
    // Entries past login_cache no longer allow reuse, so they are dropped to keep accepted_ small.
    std::erase_if(accepted_, [&](const auto& login) { return now - login.second >= login_cache_; });
  }
  if (!closing.empty()) changed_.notify_all();
}

void SessionPool::run_reaper() {
  // Half the idle timeout, clamped: 30 s gives 5 s, 4 s gives 2 s, 8 ms gives 10 ms. A session may
  // therefore stay open up to about idle_timeout plus one period.
  const auto period = std::clamp<std::chrono::milliseconds>(idle_timeout_ / 2, std::chrono::milliseconds(10),
                                                             std::chrono::milliseconds(5000));
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    stop_.wait_for(lock, period);
    if (stopping_) break;
    // close_idle takes mutex_ itself, so the lock is released around the call.
    lock.unlock();
    close_idle();
    lock.lock();
  }
}

}  // namespace varonte::db::oracle
