// The server of bench/oracle_round_trips.sh: the registered services behind the real HTTP server,
// with the session alias of <folder>/config.ini ([Server] Database=, a sandbox ERP) reached
// through the Oracle driver and the stand-in client library, which answers from that sandbox.
// The stand-in waits VARONTE_STANDIN_ROUND_TRIP_US microseconds per round trip to the server.
//   oracle_standin_server <folder> <port>
// On SIGUSR1 it prints "round trips N" (the stand-in's count so far); stops on SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "db/driver.h"
#include "http/server.h"
#include "rest/server_container.h"
#include "sandbox/sandbox_driver.h"
#include "sandbox_backend.h"

int main(int argc, char** argv) {
  using namespace varonte;
  if (argc < 3) {
    std::cerr << "usage: oracle_standin_server <folder with config.ini> <port>\n";
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the server's threads inherit the mask

  rest::ServiceEnvironment environment;
  environment.program_dir = std::filesystem::absolute(argv[1]).string();
  environment.program_file = environment.program_dir + "/varonte-api";
  environment.settings = IniFile::load(environment.config_path());
  const std::string alias = environment.settings.get("Server", "Database", "");
  auto databases = std::make_shared<db::Databases>();
  sandbox::register_sandbox_driver(*databases);
  databases->configure_from(environment.settings, environment.program_dir);
  auto erp = std::dynamic_pointer_cast<sandbox::SandboxDriver>(databases->driver_for(alias));
  if (!erp) {
    std::cerr << "alias " << alias << " of " << environment.config_path() << " is no sandbox ERP\n";
    return 2;
  }
  db::oracle::testing::route_through_standin(*databases, alias, erp);
  environment.databases = databases;

  rest::ServerContainer container(std::move(environment));
  rest::register_services(container.registry());
  http::Server server([&](const http::Request& request) { return container.handle(request); },
                      container.server_options());
  server.start(static_cast<std::uint16_t>(std::atoi(argv[2])), "127.0.0.1");
  std::cout << "listening on 127.0.0.1:" << server.port() << std::endl;

  for (;;) {
    int received = 0;
    sigwait(&signals, &received);
    if (received != SIGUSR1) break;
    std::cout << "round trips " << db::oracle::testing::standin_counters().round_trips << std::endl;
  }
  server.stop();
  return 0;
}
