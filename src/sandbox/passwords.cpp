#include "sandbox/passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace varonte::sandbox {
namespace {

constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::vector<std::uint8_t> random_bytes(int count) {
  std::vector<std::uint8_t> bytes(count);
  if (RAND_bytes(bytes.data(), count) != 1) throw std::runtime_error("no random bytes available");
  return bytes;
}

std::vector<std::uint8_t> derive(const std::string& password, const std::vector<std::uint8_t>& salt, int iterations) {
  std::vector<std::uint8_t> out(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kHashBytes, out.data()) != 1)
    throw std::runtime_error("password hashing failed");
  return out;
}

}  // namespace

PasswordHash hash_password(const std::string& password) {
  PasswordHash h;
  h.salt = random_bytes(kSaltBytes);
  h.iterations = kIterations;
  h.hash = derive(password, h.salt, h.iterations);
  return h;
}

bool verify_password(const std::string& password, const PasswordHash& stored) {
  if (stored.hash.size() != kHashBytes || stored.iterations <= 0) return false;
  auto computed = derive(password, stored.salt, stored.iterations);
  return CRYPTO_memcmp(computed.data(), stored.hash.data(), kHashBytes) == 0;
}

bool same_secret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

VerifiedLogins::VerifiedLogins() : key_(random_bytes(32)) {}

std::vector<std::uint8_t> VerifiedLogins::digest(const std::string& user, const std::string& password) const {
  std::string message = user + '\0' + password;
  std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), out.data(), &length);
  out.resize(length);
  return out;
}

bool VerifiedLogins::known(const std::string& user, const std::string& password) const {
  auto d = digest(user, password);
  std::lock_guard lock(mutex_);
  auto found = verified_.find(user);
  return found != verified_.end() && CRYPTO_memcmp(found->second.data(), d.data(), d.size()) == 0;
}

void VerifiedLogins::remember(const std::string& user, const std::string& password) {
  auto d = digest(user, password);
  std::lock_guard lock(mutex_);
  verified_[user] = std::move(d);
}

void VerifiedLogins::forget_all() {
  std::lock_guard lock(mutex_);
  verified_.clear();
}

}  // namespace varonte::sandbox
