// The client address of a request: forwarded headers are believed only from trusted proxies,
// and read from the right up to the first address that is not a trusted proxy.
#include "http/trusted_proxies.h"

#include <gtest/gtest.h>

namespace varonte::http {
namespace {

TEST(TrustedProxies, MatchesAddressesAndRangesOfBothFamilies) {
  const TrustedProxies proxies = TrustedProxies::parse("127.0.0.1, 10.1.0.0/16  fd00::/8,::1 bogus 10.9.0.0/40 192.168.0.0/x");
  for (const char* trusted : {"127.0.0.1", "10.1.200.3", "fd12::1", "::1", "::ffff:127.0.0.1"}) {
    EXPECT_TRUE(proxies.trusts(trusted)) << trusted;
  }
  for (const char* other : {"127.0.0.2", "10.2.0.1", "fe80::1", "", "bogus", "10.9.0.1", "192.168.0.1"}) {
    EXPECT_FALSE(proxies.trusts(other)) << other;
  }
  EXPECT_FALSE(TrustedProxies().trusts("127.0.0.1"));
  EXPECT_TRUE(TrustedProxies::parse("0.0.0.0/0").trusts("203.0.113.9"));
  EXPECT_FALSE(TrustedProxies::parse("0.0.0.0/0").trusts("2001:db8::1"));
}

TEST(TrustedProxies, ClientAddressOfEachKindOfRequest) {
  const TrustedProxies proxies = TrustedProxies::parse("127.0.0.1 10.0.0.0/8 2001:db8:ffff::/48");
  struct Case {
    const char* peer;
    Headers headers;
    const char* client;
  };
  const Case cases[] = {
      // Untrusted peers: their headers are ignored.
      {"203.0.113.5", {{"X-Forwarded-For", "198.51.100.1"}}, "203.0.113.5"},
      {"203.0.113.5", {{"Forwarded", "for=198.51.100.1"}}, "203.0.113.5"},
      // Trusted peer without a header, or with a malformed one up to the client.
      {"127.0.0.1", {}, "127.0.0.1"},
      {"127.0.0.1", {{"X-Forwarded-For", ""}}, "127.0.0.1"},
      {"127.0.0.1", {{"X-Forwarded-For", "not an address"}}, "127.0.0.1"},
      {"127.0.0.1", {{"X-Forwarded-For", "198.51.100.1, garbage"}}, "127.0.0.1"},
      {"127.0.0.1", {{"Forwarded", "for=unknown"}}, "127.0.0.1"},
      {"127.0.0.1", {{"Forwarded", "proto=https"}}, "127.0.0.1"},
      // The right-most address that is not a trusted proxy; what the client itself put to the
      // left of it (spoofed or garbage) is not read.
      {"127.0.0.1", {{"X-Forwarded-For", "198.51.100.1"}}, "198.51.100.1"},
      {"127.0.0.1", {{"x-forwarded-for", "6.6.6.6, 198.51.100.1"}}, "198.51.100.1"},
      {"127.0.0.1", {{"X-Forwarded-For", "garbage, 198.51.100.1, 10.2.3.4"}}, "198.51.100.1"},
      {"127.0.0.1", {{"X-Forwarded-For", "6.6.6.6"}, {"X-Forwarded-For", "198.51.100.1, 10.2.3.4"}}, "198.51.100.1"},
      {"127.0.0.1", {{"X-Forwarded-For", "10.0.0.7, 10.2.3.4"}}, "10.0.0.7"},  // all proxies: the left-most
      {"127.0.0.1", {{"X-Forwarded-For", "198.51.100.1:5123"}}, "198.51.100.1"},
      {"127.0.0.1", {{"X-Forwarded-For", "2001:DB8::17"}}, "2001:db8::17"},
      {"127.0.0.1", {{"X-Forwarded-For", "[2001:db8::17]:4711"}}, "2001:db8::17"},
      {"127.0.0.1", {{"X-Forwarded-For", "::ffff:198.51.100.1"}}, "198.51.100.1"},
      {"2001:db8:ffff::2", {{"X-Forwarded-For", "198.51.100.1"}}, "198.51.100.1"},
      // Forwarded: for= when there is no X-Forwarded-For.
      {"127.0.0.1", {{"Forwarded", "for=6.6.6.6, for=198.51.100.1;proto=https"}}, "198.51.100.1"},
      {"127.0.0.1", {{"Forwarded", R"(For="[2001:db8:cafe::17]:4711", for=10.1.1.1;by=10.0.0.1)"}}, "2001:db8:cafe::17"},
      {"127.0.0.1", {{"Forwarded", "for=198.51.100.9"}, {"X-Forwarded-For", "198.51.100.1"}}, "198.51.100.1"},
  };
  for (const Case& c : cases) {
    std::string headers;
    for (const auto& [name, value] : c.headers) headers += name + ": " + value + "; ";
    EXPECT_EQ(proxies.client_address(c.peer, c.headers), c.client) << c.peer << " " << headers;
  }
}

}  // namespace
}  // namespace varonte::http
