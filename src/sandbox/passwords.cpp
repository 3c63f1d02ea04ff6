/*
 * Hashes and checks user passwords with PBKDF2-HMAC-SHA256, and keeps a per-process cache of
 * recent successful logins. hash_password draws a 16-byte salt and derives a 32-byte hash over
 * 100000 iterations. verify_password derives again with the stored salt and iteration count and
 * compares the results in constant time. For each user, VerifiedLogins keeps an HMAC of user and
 * password under a random key made in this process, along with when it was recorded. known,
 * remember and forget read or update that map under a single mutex.
 */
#include "sandbox/passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace varonte::sandbox {
namespace {

// Each hash stores its own iteration count, so changing this constant affects only new hashes;
// existing ones are still verified with their stored count.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::vector<std::uint8_t> random_bytes(int count) {
  std::vector<std::uint8_t> bytes(count);
  // RAND_bytes returns 1 only on success; on failure this throws instead of returning a salt or
  // key that could be predicted.
  if (RAND_bytes(bytes.data(), count) != 1) throw std::runtime_error("no random bytes available");
  return bytes;
}

// HMAC-SHA256 with its algorithms looked up once: looking them up for each login takes
// OpenSSL's process-wide algorithm lock in every request's connect. Each digest starts from a copy.
const EVP_MAC_CTX& hmac_sha256() {
  // Built once. If HMAC or its SHA256 parameter is unavailable, this throws, and because the
  // static was never initialised, the next call tries again.
  static EVP_MAC_CTX* const prepared = [] {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    EVP_MAC_free(mac);
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    if (!ctx || EVP_MAC_CTX_set_params(ctx, params) != 1) throw std::runtime_error("HMAC-SHA256 is not available");
    return ctx;
  }();
  return *prepared;
}

std::vector<std::uint8_t> derive(const std::string& password, const std::vector<std::uint8_t>& salt, int iterations) {
  std::vector<std::uint8_t> out(kHashBytes);
  // The int casts assume password and salt lengths fit in an int.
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
  // A stored record with a hash of the wrong length or a non-positive iteration count is rejected
  // before any hashing, so the comparison below never reads past the stored hash.
  if (stored.hash.size() != kHashBytes || stored.iterations <= 0) return false;
  auto computed = derive(password, stored.salt, stored.iterations);
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  return CRYPTO_memcmp(computed.data(), stored.hash.data(), kHashBytes) == 0;
}

bool same_secret(const std::string& a, const std::string& b) {
  // Checking the size first reveals only whether the lengths match.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

VerifiedLogins::VerifiedLogins(std::chrono::milliseconds lifetime) : lifetime_(lifetime), key_(random_bytes(32)) {}

std::vector<std::uint8_t> VerifiedLogins::digest(const std::string& user, const std::string& password) const {
  // The NUL separator keeps ("ab","c") and ("a","bc") from producing the same message.
  std::string message = user + '\0' + password;
  std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
  std::size_t length = 0;
  // Each call works on its own duplicate of the shared prepared context, so concurrent digests
  // never write to the shared one.
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_dup(&hmac_sha256());
  bool made = ctx && EVP_MAC_init(ctx, key_.data(), key_.size(), nullptr) == 1 &&
              EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1 &&
              EVP_MAC_final(ctx, out.data(), &length, out.size()) == 1;
  EVP_MAC_CTX_free(ctx);
  // The clear-text password copy is wiped whether or not the digest succeeded.
  OPENSSL_cleanse(message.data(), message.size());
  if (!made) throw std::runtime_error("login digest failed");
  // length is the MAC size actually written, 32 bytes for SHA-256.
  out.resize(length);
  return out;
}

bool VerifiedLogins::same_login(const Verified& verified, const std::vector<std::uint8_t>& digest) const {
  return verified.digest.size() == digest.size() && CRYPTO_memcmp(verified.digest.data(), digest.data(), digest.size()) == 0;
}

bool VerifiedLogins::known(const std::string& user, const std::string& password) const {
  auto d = digest(user, password);
  std::lock_guard lock(mutex_);
  auto found = verified_.find(user);
  // Expired entries are ignored here rather than erased; they stay until remember overwrites them
  // or forget removes them.
  return found != verified_.end() && Clock::now() - found->second.at < lifetime_ && same_login(found->second, d);
}

void VerifiedLogins::remember(const std::string& user, const std::string& password) {
  // With a lifetime of zero or less nothing is stored, so known always returns false.
  if (lifetime_.count() <= 0) return;
  auto d = digest(user, password);
  std::lock_guard lock(mutex_);
  verified_[user] = {std::move(d), Clock::now()};
}

void VerifiedLogins::forget(const std::string& user, const std::string& password) {
  auto d = digest(user, password);
  std::lock_guard lock(mutex_);
  auto found = verified_.find(user);
  // The entry is erased only if the refused password matches the cached digest, so a refused
  // attempt with some other password leaves the cached login in place.
  if (found != verified_.end() && same_login(found->second, d)) verified_.erase(found);
}

void VerifiedLogins::forget_all() {
  std::lock_guard lock(mutex_);
  verified_.clear();
}

}  // namespace varonte::sandbox
