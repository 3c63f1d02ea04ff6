#pragma once
// Listening on every local address of the machine.
#include <cstdint>

#include "http/server.h"

namespace varonte::host {

// One dual-stack socket per port for IPv6 and IPv4 clients; IPv4 alone on a machine without
// IPv6. The address of ports is not used. Throws http::ListenError when a port cannot be bound.
void listen_on_all_addresses(http::Server& server, http::Listeners ports);

}  // namespace varonte::host
