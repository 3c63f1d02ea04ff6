#include "host/listen.h"

#include <system_error>

namespace varonte::host {

void listen_on_all_addresses(http::Server& server, http::Listeners ports) {
  try {
    ports.address = "::";
    server.start(ports);
  } catch (const std::system_error& e) {
    const bool no_ipv6 = e.code() == std::errc::address_family_not_supported ||
                         e.code() == std::errc::address_not_available;
    if (!no_ipv6) throw;
    ports.address = "0.0.0.0";
    server.start(ports);
  }
}

}  // namespace varonte::host
