// varonte-api: the operator window, headless serving, and the sql command.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/headless_server.h"
#include "host/headless_settings.h"
#include "host/program_file.h"
#include "host/service_core.h"
#include "host/sql_command.h"
#include "host/stop_signals.h"
#include "http/server.h"

#ifdef VARONTE_HAVE_QT
#include <QApplication>

#include "host/host_controller.h"
#include "host/main_window.h"
#endif


namespace {

using namespace varonte::host;

// Status 1 is for runtime failures. Status 2 is for command lines that cannot be understood and
// for a window requested from a build without one.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int run_headless(const HeadlessOptions& options, const std::string& program) {
  StopSignals stop_signals;  // before any thread starts, so that only it receives them
  varonte::IniFile ini = load_headless_config(options);
  HeadlessSettings settings = resolve_headless_settings(options, ini);
  // true makes the access log default to standard error.
  ServiceCore core(program, settings.config_file, settings.database, true);
  // The server is declared after core, so it is destroyed first, while its handler still refers to
  // core's container.
  varonte::http::Server server(core.handler(), core.server_options());
  // Connected before serving, so the readiness check sees the listener from the start.
  core.watch_listener(server);
  std::cout << "Varonte API, database " << settings.database << std::endl;
  std::optional<varonte::http::TlsSettings> tls;
  // TLS settings are handed over only with a TlsPort, so certificate keys alone enable nothing.
  if (settings.tls_port) tls = settings.tls;
  return serve_until_stopped(server, settings.listeners(), tls, stop_signals, std::cout, std::cerr);
}

int run_window(int argc, char** argv, const std::string& program) {
#ifdef VARONTE_HAVE_QT
  // Without a display the toolkit would abort the process; say what to do instead.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
    std::cerr << "varonte-api: no display for the operator window; "
                 "run 'varonte-api --headless' to serve without a window.\n";
    return kExitFailure;
  }
  QApplication app(argc, argv);
  // The window has no fixed database, so each session takes the alias from config.ini beside the
  // program.
  ServiceCore core(program, kWorkingDirConfig, std::nullopt, false);
  varonte::http::Server server(core.handler(), core.server_options());
  core.watch_listener(server);
  // The lambda captures core by reference, which stays valid because core outlives controller and
  // window.
  HostController controller(server, [&core] { core.terminate_sessions(); });
  MainWindow window(controller);
  window.show();
  int status = app.exec();
  // Stops the server after the event loop ends, so closing the window while serving still closes
  // the listener.
  server.stop();
  return status;
#else
  (void)argc, (void)argv, (void)program;
  std::cerr << "varonte-api: this build has no operator window (built without Qt 6); "
               "run 'varonte-api --headless' to serve without a window.\n";
  return kExitUsage;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine command;
  try {
    // argv[0] is left out, since the parser expects only the arguments after the program name.
    command = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "varonte-api: " << e.what() << "\nTry 'varonte-api --help'.\n";
    return kExitUsage;
  }
  try {
    switch (command.mode) {
      case Mode::Help:
        std::cout << help_text();
        return 0;
      case Mode::Version:
        std::cout << version_text();
        return 0;
      case Mode::Sql:
        // The sql command gets the full argc and argv and parses its own arguments.
        return run_sql_command(argc, argv);
      case Mode::Headless:
        return run_headless(command.headless, program_file(argv[0]));
      case Mode::Window:
        return run_window(argc, argv, program_file(argv[0]));
    }
  } catch (const std::exception& e) {
    // Any failure escaping a mode, such as ConfigError or PortError, is printed with the program
    // name and ends with status 1.
    std::cerr << "varonte-api: " << e.what() << std::endl;
  }
  return kExitFailure;
}
