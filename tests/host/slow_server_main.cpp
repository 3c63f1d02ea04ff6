// A headless server whose /slow request takes a while, to show that a stop signal lets the
// requests in progress finish. It runs the same serving loop as varonte-api --headless.
#include <chrono>
#include <iostream>
#include <thread>

#include "host/headless_server.h"
#include "host/stop_signals.h"
#include "http/server.h"

int main() {
  using namespace varonte;
  host::StopSignals signals;
  http::Server server([](const http::Request& request) {
    http::Response response;
    if (request.path == "/slow") {
      std::cout << "Slow request started" << std::endl;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      response.body = "slow request done";
    } else {
      response.body = "quick";
    }
    return response;
  });
  return host::serve_until_stopped(server, {.address = {}, .plain_port = 0, .tls_port = std::nullopt}, std::nullopt,
                                   signals, std::cout, std::cerr);
}
