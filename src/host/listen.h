#pragma once
// Listening on every local address of the machine.
#include <cstdint>

#include "http/server.h"

namespace varonte::host {

// One dual-stack socket for IPv6 and IPv4 clients; IPv4 alone on a machine without IPv6.
// Throws std::system_error when the port cannot be bound.
void listen_on_all_addresses(http::Server& server, std::uint16_t port);

}  // namespace varonte::host
