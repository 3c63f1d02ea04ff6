#pragma once
// Passwords of the sandbox's users: PBKDF2-HMAC-SHA256 with a random salt, never kept in clear.
// A login that has succeeded is remembered as a keyed digest for a while, so that the connect of
// each request does not pay the slow hash again; after that the hash is checked anew, so that a
// password changed elsewhere (another process on the same data file) stops working.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace varonte::sandbox {

struct PasswordHash {
  std::vector<std::uint8_t> salt, hash;
  int iterations = 0;
};

PasswordHash hash_password(const std::string& password);
bool verify_password(const std::string& password, const PasswordHash& stored);
// Compares without revealing where two texts first differ.
bool same_secret(const std::string& a, const std::string& b);

class VerifiedLogins {
 public:
  // lifetime: how long a verification stands; 0: none is kept.
  explicit VerifiedLogins(std::chrono::milliseconds lifetime = std::chrono::seconds(60));
  // True when this login was verified within the lifetime.
  bool known(const std::string& user, const std::string& password) const;
  void remember(const std::string& user, const std::string& password);
  // The login was refused: a verification of the same password is dropped.
  void forget(const std::string& user, const std::string& password);
  void forget_all();

 private:
  using Clock = std::chrono::steady_clock;
  struct Verified {
    std::vector<std::uint8_t> digest;
    Clock::time_point at;
  };
  std::vector<std::uint8_t> digest(const std::string& user, const std::string& password) const;
  bool same_login(const Verified& verified, const std::vector<std::uint8_t>& digest) const;

  const std::chrono::milliseconds lifetime_;
  std::vector<std::uint8_t> key_;  // random per process
  mutable std::mutex mutex_;
  std::map<std::string, Verified> verified_;
};

}  // namespace varonte::sandbox
