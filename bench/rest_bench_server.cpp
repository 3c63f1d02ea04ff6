// A stand-alone server for load tests of the REST frame: the HTTP server in front of the
// server container with the registered services, serving from this program's folder.
//   rest_bench_server [port]   (default 8090; stops on SIGINT or SIGTERM)
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "http/server.h"
#include "rest/server_container.h"

int main(int argc, char** argv) {
  using namespace varonte;
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the server's threads inherit the mask

  std::filesystem::path program = std::filesystem::canonical("/proc/self/exe");
  rest::ServiceEnvironment environment;
  environment.program_dir = program.parent_path().string();
  environment.program_file = program.string();
  environment.settings = IniFile::load(environment.config_path());
  rest::ServerContainer container(std::move(environment));
  rest::register_services(container.registry());

  http::Server server([&](const http::Request& request) { return container.handle(request); },
                      container.server_options());
  int port = argc > 1 ? std::atoi(argv[1]) : 8090;
  server.start(static_cast<std::uint16_t>(port), "127.0.0.1");
  std::cout << "listening on 127.0.0.1:" << server.port() << std::endl;

  int received = 0;
  sigwait(&signals, &received);
  server.stop();
  return 0;
}
