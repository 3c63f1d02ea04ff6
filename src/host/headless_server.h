#pragma once
// Headless mode's serving loop: listen, wait for a stop signal, stop cleanly.
#include <cstdint>
#include <iosfwd>

#include "http/server.h"
#include "host/stop_signals.h"

namespace varonte::host {

// Starts the server on all local addresses and prints "Listening on port N" (the bound port,
// also when port 0 asked for a free one) to out. Then waits for SIGINT or SIGTERM and stops the
// server; requests in progress finish first. Returns the exit status: 0 after that clean stop,
// 1 when the port cannot be bound (the system's error is printed to err).
int serve_until_stopped(http::Server& server, std::uint16_t port, StopSignals& signals, std::ostream& out,
                        std::ostream& err);

}  // namespace varonte::host
