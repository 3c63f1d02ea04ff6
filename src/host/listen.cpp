#include "host/listen.h"

#include <system_error>

namespace varonte::host {

void listen_on_all_addresses(http::Server& server, std::uint16_t port) {
  try {
    server.start(port, "::");
  } catch (const std::system_error& e) {
    const bool no_ipv6 = e.code() == std::errc::address_family_not_supported ||
                         e.code() == std::errc::address_not_available;
    if (!no_ipv6) throw;
    server.start(port, "0.0.0.0");
  }
}

}  // namespace varonte::host
