#pragma once
// The client address of a request. A reverse proxy (TLS in front of the server) connects from
// its own address and names the client in X-Forwarded-For or Forwarded: for=. Those headers are
// believed only from the proxies the operator trusts; from any other peer anybody could send
// them, so there the peer's address is the client's.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.h"

namespace varonte::http {

class TrustedProxies {
 public:
  TrustedProxies() = default;  // trusts no peer

  // Addresses and CIDR ranges, IPv4 and IPv6, separated by commas or blanks:
  // "127.0.0.1, 10.1.0.0/16 ::1 fd00::/8". An entry that is neither is skipped.
  static TrustedProxies parse(std::string_view list);

  bool empty() const { return ranges_.empty(); }
  bool trusts(std::string_view address) const;

  // For a peer that is not trusted: the peer. For a trusted one: the right-most address of
  // X-Forwarded-For (else of Forwarded's for=) that is not itself a trusted proxy, or the left-most
  // when all are. The peer when there is no such header or an address read from the right up to
  // the client is not an address. IPv4-mapped IPv6 addresses are answered as IPv4.
  std::string client_address(std::string_view peer, const Headers& headers) const;

 private:
  using Bytes = std::array<std::uint8_t, 16>;  // IPv4 as IPv4-mapped IPv6
  struct Range {
    Bytes network;
    int prefix_bits;
  };
  static std::optional<Bytes> address_bytes(std::string_view text);
  bool trusts(const Bytes& address) const;

  std::vector<Range> ranges_;
};

}  // namespace varonte::http
