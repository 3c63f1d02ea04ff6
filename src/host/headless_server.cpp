/*
 * Starts the HTTP server for headless mode and keeps it running until a stop signal arrives.
 * Certificate and listen failures end the run with status 1 before anything is announced. Once the
 * listeners are open, it prints the bound ports and signals readiness. It then loops on signals,
 * reloading the certificate on each SIGHUP, and on any other signal reports that it is stopping
 * and stops the server.
 */
#include "host/headless_server.h"

#include <signal.h>

#include <ostream>

#include "host/listen.h"
#include "host/port_number.h"
#include "operations/service_manager.h"

namespace varonte::host {

int serve_until_stopped(http::Server& server, const http::Listeners& ports, const std::optional<http::TlsSettings>& tls,
                        StopSignals& signals, std::ostream& out, std::ostream& err) {
  // Both setup failures return before any port is printed, so a "Listening" line means every
  // listener is open.
  try {
    if (tls) server.use_tls(*tls);
    listen_on_all_addresses(server, ports);
  } catch (const http::TlsError& e) {
    err << e.what() << std::endl;
    return 1;
  } catch (const http::ListenError& e) {
    err << bind_error_message(e.port(), e) << std::endl;
    return 1;
  }
  if (ports.plain_port) out << "Listening on port " << server.port() << std::endl;
  if (ports.tls_port) out << "Listening on port " << server.tls_port() << " (HTTPS)" << std::endl;
  // Readiness reports the plain HTTP port when one is served and otherwise the HTTPS port.
  operations::notify_ready(ports.plain_port ? server.port() : server.tls_port());
  // Only SIGHUP keeps the loop going; any other signal that wait returns falls through to the
  // stop.
  while (signals.wait() == SIGHUP) {
    if (!tls) {
      out << "Nothing to reload: no TLS certificate is configured" << std::endl;
      continue;
    }
    try {
      server.reload_tls();
      out << "TLS certificate reloaded" << std::endl;
    } catch (const http::TlsError& e) {
      err << "TLS certificate not reloaded, the one in use stays: " << e.what() << std::endl;
    }
  }
  out << "Stopping" << std::endl;
  // Readiness is withdrawn before stop, which waits for requests in progress.
  operations::notify_stopping();
  server.stop();
  return 0;
}

}  // namespace varonte::host
