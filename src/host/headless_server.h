#pragma once
// Headless mode's serving loop: listen, reload the TLS certificate on SIGHUP, stop cleanly on a
// stop signal.
#include <iosfwd>
#include <optional>

#include "http/server.h"
#include "host/stop_signals.h"

namespace varonte::host {

// Loads the TLS certificate and key when given, starts the listeners on all local addresses and
// prints "Listening on port N" for plain HTTP and "Listening on port N (HTTPS)" to out (the bound
// ports, also when port 0 asked for a free one). Then reads the certificate and key again on each
// SIGHUP, keeping the ones in use when they cannot be used, until SIGINT or SIGTERM stops the
// server; requests in progress finish first. Returns the exit status: 0 after that clean stop,
// 1 when the certificate or key cannot be used or a port cannot be bound (the reason is printed
// to err).
int serve_until_stopped(http::Server& server, const http::Listeners& ports, const std::optional<http::TlsSettings>& tls,
                        StopSignals& signals, std::ostream& out, std::ostream& err);

}  // namespace varonte::host
