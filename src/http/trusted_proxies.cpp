/*
 * Decides which address counts as the client's. When the direct peer lies in a trusted range, the
 * forwarded chain from X-Forwarded-For, or else from Forwarded, is walked from its newest entry
 * back to the first address outside the ranges. Addresses are compared as 16-byte IPv6 values,
 * with IPv4 mapped into ::ffff:0:0/96, so one prefix check serves both families. parse turns a
 * list separated by commas or blanks into such ranges, skipping entries it cannot read.
 */
#include "http/trusted_proxies.h"

#include <algorithm>

#include <boost/asio/ip/address.hpp>

#include "http/ascii.h"

namespace varonte::http {
namespace {

namespace ip = boost::asio::ip;

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  // A blank or empty text gives an empty view.
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// Empty parts are kept: "a,,b" gives "a", "", "b", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(trimmed(text.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The address of a forwarded node: "192.0.2.60", "192.0.2.60:4711", "2001:db8::17",
// "[2001:db8::17]" or "[2001:db8::17]:4711", quoted or not.
std::string_view node_address(std::string_view node) {
  if (node.size() >= 2 && node.front() == '"' && node.back() == '"') node = node.substr(1, node.size() - 2);
  // If there is no ']', npos - 1 is passed as the length, so the rest after '[' is returned.
  if (!node.empty() && node.front() == '[') return node.substr(1, node.find(']') - 1);
  if (std::count(node.begin(), node.end(), ':') == 1) return node.substr(0, node.find(':'));
  return node;
}

// The forwarded addresses of the request, oldest (the client's) first: every X-Forwarded-For
// header in order, else the for= of every Forwarded element. A Forwarded element without for=
// stands as an empty entry, which is no address.
std::vector<std::string_view> forwarded_chain(const Headers& headers) {
  std::vector<std::string_view> chain;
  for (const auto& [name, value] : headers) {
    if (!equals_ignoring_case(name, "X-Forwarded-For")) continue;
    for (std::string_view node : split(value, ',')) chain.push_back(node_address(node));
  }
  if (!chain.empty()) return chain;
  for (const auto& [name, value] : headers) {
    if (!equals_ignoring_case(name, "Forwarded")) continue;
    for (std::string_view element : split(value, ',')) {
      std::string_view node;
      for (std::string_view pair : split(element, ';')) {
        // A bare "for=" is ignored, and a later for= in the same element replaces an earlier one.
        if (pair.size() > 4 && equals_ignoring_case(pair.substr(0, 4), "for=")) node = trimmed(pair.substr(4));
      }
      chain.push_back(node_address(node));
    }
  }
  return chain;
}

std::string text_of(const std::array<std::uint8_t, 16>& bytes) {
  const ip::address_v6 v6(bytes);
  if (v6.is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, v6).to_string();
  return v6.to_string();
}

}  // namespace

std::optional<TrustedProxies::Bytes> TrustedProxies::address_bytes(std::string_view text) {
  boost::system::error_code error;
  const ip::address address = ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  if (address.is_v4()) return ip::make_address_v6(ip::v4_mapped, address.to_v4()).to_bytes();
  ip::address_v6 v6 = address.to_v6();
  // The zone index is dropped, so addresses differing only in scope compare equal.
  v6.scope_id(0);
  return v6.to_bytes();
}

TrustedProxies TrustedProxies::parse(std::string_view list) {
  TrustedProxies proxies;
  std::string separated(list);
  std::replace(separated.begin(), separated.end(), ',', ' ');
  for (std::string_view entry : split(separated, ' ')) {
    if (entry.empty()) continue;
    const std::size_t slash = entry.find('/');
    const std::optional<Bytes> network = address_bytes(entry.substr(0, slash));
    if (!network) continue;
    // The family is judged by a colon in the address part.
    const bool v4 = entry.substr(0, slash).find(':') == std::string_view::npos;
    int bits = 128;
    if (slash != std::string_view::npos) {
      const std::string_view digits = entry.substr(slash + 1);
      const bool number = !digits.empty() && digits.size() <= 3 &&
                          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!number) continue;
      // An IPv4 prefix is shifted past the 96 mapped bits: "/24" gives 120. "/33" on IPv4 gives
      // 129, and "/200" on IPv6 exceeds 128, so both entries are skipped. Without a slash, all 128
      // bits must match.
      bits = std::stoi(std::string(digits)) + (v4 ? 96 : 0);
      if (bits > 128) continue;
    }
    proxies.ranges_.push_back({*network, bits});
  }
  return proxies;
}

bool TrustedProxies::trusts(const Bytes& address) const {
  return std::any_of(ranges_.begin(), ranges_.end(), [&](const Range& range) {
    // Compares the first prefix_bits bits one at a time; a prefix of 0 matches every address.
    for (int bit = 0; bit < range.prefix_bits; ++bit) {
      const int mask = 0x80 >> (bit % 8);
      if ((address[bit / 8] & mask) != (range.network[bit / 8] & mask)) return false;
    }
    return true;
  });
}

bool TrustedProxies::trusts(std::string_view address) const {
  if (ranges_.empty()) return false;
  const std::optional<Bytes> bytes = address_bytes(address);
  return bytes && trusts(*bytes);
}

std::string TrustedProxies::client_address(std::string_view peer, const Headers& headers) const {
  // An untrusted peer is taken as the client, and the headers are ignored.
  if (!trusts(peer)) return std::string(peer);
  const std::vector<std::string_view> chain = forwarded_chain(headers);
  std::optional<Bytes> client;
  // The walk goes from newest to oldest and stops at the first untrusted address. If every entry
  // is trusted, the oldest one wins. An unreadable entry, including the empty one for a Forwarded
  // element without for=, makes the peer the answer. An empty chain also yields the peer.
  for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
    client = address_bytes(*node);
    if (!client) return std::string(peer);
    if (!trusts(*client)) break;
  }
  // The result is normalised text, so "[2001:db8::17]:4711" is returned as "2001:db8::17".
  return client ? text_of(*client) : std::string(peer);
}

}  // namespace varonte::http
