// varonte-http-bench: the HTTP server with a handler that answers at once with a fixed JSON
// body, for load tests with wrk (see run_http_bench.sh). Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/server.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: varonte-http-bench [--port N] [--io-threads N]\n"
               "  --port N        port to listen on (default 18080; 0 picks a free one)\n"
               "  --io-threads N  threads that read requests and write answers (default 1)\n");
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long port = 18080;
  varonte::http::ServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--port" || arg == "--io-threads") && i + 1 < argc) {
      const unsigned long value = std::strtoul(argv[++i], nullptr, 10);
      if (arg == "--port") port = value;
      else options.io_threads = value;
    } else {
      usage();
      return arg == "--help" ? 0 : 2;
    }
  }

  // Block the stop signals before any server thread starts, so that only sigwait sees them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  const std::string body = R"({"result":[{"status":"OK","message":"Registro Inclu\u00EDdo","id_integracao ":"1523"}]})";
  varonte::http::Server server([&body](const varonte::http::Request&) {
    varonte::http::Response response;
    response.content_type = "application/json";
    response.headers.emplace_back("Pragma", "dssession=48213.7.930115,dssessionexpires=1200000");
    response.body = body;
    return response;
  }, options);
  try {
    server.start(static_cast<std::uint16_t>(port));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cannot listen on port %lu: %s\n", port, error.what());
    return 1;
  }
  std::printf("listening on port %u\n", server.port());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stop_signals, &received);
  server.stop();
  return 0;
}
