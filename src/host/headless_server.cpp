#include "host/headless_server.h"

#include "host/listen.h"
#include "host/port_number.h"

#include <ostream>
#include <system_error>

namespace varonte::host {

int serve_until_stopped(http::Server& server, std::uint16_t port, StopSignals& signals, std::ostream& out,
                        std::ostream& err) {
  try {
    listen_on_all_addresses(server, port);
  } catch (const std::system_error& e) {
    err << bind_error_message(port, e) << std::endl;
    return 1;
  }
  out << "Listening on port " << server.port() << std::endl;
  signals.wait();
  out << "Stopping" << std::endl;
  server.stop();
  return 0;
}

}  // namespace varonte::host
