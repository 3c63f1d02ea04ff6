#pragma once
// Passwords of the sandbox's users: PBKDF2-HMAC-SHA256 with a random salt, never kept in clear.
// A login that has succeeded once is remembered as a keyed digest, so that the connect of each
// request does not pay the slow hash again.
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
  VerifiedLogins();
  bool known(const std::string& user, const std::string& password) const;
  void remember(const std::string& user, const std::string& password);
  void forget_all();

 private:
  std::vector<std::uint8_t> digest(const std::string& user, const std::string& password) const;
  std::vector<std::uint8_t> key_;  // random per process
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::uint8_t>> verified_;
};

}  // namespace varonte::sandbox
