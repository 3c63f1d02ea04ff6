#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "rest/session_manager.h"

namespace varonte::rest {
namespace {

// Uniform in 0..999999: values of the top partial range are drawn again, so no number is
// more likely than another.
std::uint32_t draw_below_million() {
  constexpr std::uint32_t kRange = 1000000;
  constexpr std::uint32_t kLimit = UINT32_MAX - (UINT32_MAX % kRange);
  while (true) {
    std::array<unsigned char, sizeof(std::uint32_t)> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
      throw std::runtime_error("The secure random generator failed");
    }
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data(), bytes.size());
    if (n < kLimit) return n % kRange;
  }
}

}  // namespace

std::string draw_session_id() {
  std::uint32_t a = draw_below_million();
  std::uint32_t b = draw_below_million();
  std::uint32_t c = draw_below_million();
  return fmt::format("{}.{}.{}", a, b, c);
}

}  // namespace varonte::rest
