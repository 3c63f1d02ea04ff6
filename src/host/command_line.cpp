/*
 * Turns the program's arguments into a CommandLine and supplies the help and version texts. A
 * leading "sql" selects SQL mode at once without reading the rest here; otherwise each argument is
 * matched as an option, values are taken inline after '=' or from the next argument, and any
 * misuse throws UsageError. After the loop, help or version outranks headless, and the server
 * options are refused without --headless.
 */
#include "host/command_line.h"

#include <fmt/format.h>

#include "host/port_number.h"

#ifndef VARONTE_API_VERSION
// Used when the build defines no VARONTE_API_VERSION.
#define VARONTE_API_VERSION "unknown"
#endif

namespace varonte::host {
namespace {

// Splits "--name=value" into name and value; other arguments are returned whole.
std::pair<std::string, std::optional<std::string>> split_option(const std::string& arg) {
  // Only "--" options with '=' are split: "--port=9000" gives "--port" and "9000", while "-h=1"
  // stays whole and is later rejected as unknown.
  auto eq = arg.find('=');
  if (arg.rfind("--", 0) != 0 || eq == std::string::npos) return {arg, std::nullopt};
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

template <typename T>
void set_once(std::optional<T>& slot, const std::string& name, T value) {
  // Repeats are refused, for example "--port 1 --port 2".
  if (slot) throw UsageError(fmt::format("{} given more than once", name));
  slot = std::move(value);
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine result;
  // Only in first position; a later "sql" is rejected in the loop.
  if (!args.empty() && args[0] == "sql") {
    result.mode = Mode::Sql;
    return result;
  }
  bool headless = false;
  bool has_server_option = false;
  std::optional<Mode> info_mode;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto [name, inline_value] = split_option(args[i]);
    // Copies of the structured bindings are captured, since C++17 lambdas cannot capture them
    // directly; i is captured by reference so taking the next argument also skips it in the loop.
    auto take_value = [&, name = name, inline_value = inline_value]() -> std::string {
      std::string value;
      if (inline_value) {
        value = *inline_value;
      } else {
        if (i + 1 >= args.size()) throw UsageError(fmt::format("{} needs a value", name));
        value = args[++i];
      }
      // An empty value, as in "--database=" or an empty next argument, is refused like a missing
      // one.
      if (value.empty()) throw UsageError(fmt::format("{} needs a value", name));
      return value;
    };
    if (name == "--help" || name == "-h") {
      // --help always wins: "--version --help" and "--help --version" both end in Help mode.
      info_mode = Mode::Help;
    } else if (name == "--version") {
      if (!info_mode) info_mode = Mode::Version;
    } else if (name == "--headless") {
      headless = true;
    } else if (name == "--port") {
      std::string text = take_value();
      try {
        set_once(result.headless.port, name, parse_port(text));
      } catch (const PortError& e) {
        throw UsageError(fmt::format("--port: {}", e.what()));
      }
      has_server_option = true;
    } else if (name == "--database") {
      set_once(result.headless.database, name, take_value());
      has_server_option = true;
    } else if (name == "--config") {
      set_once(result.headless.config_file, name, take_value());
      has_server_option = true;
    } else if (name == "sql") {
      throw UsageError("sql must be the first argument");
    } else {
      throw UsageError(fmt::format("unknown option '{}'", args[i]));
    }
    // Checked after the option is handled, so "--headless=yes" fails here rather than as an
    // unknown option.
    if (inline_value && (name == "--help" || name == "-h" || name == "--version" || name == "--headless"))
      throw UsageError(fmt::format("{} takes no value", name));
  }
  // Help or version ignores every server option; without either, port, database or config without
  // --headless is an error, and otherwise the mode is left as CommandLine sets it.
  if (info_mode) {
    result.mode = *info_mode;
  } else if (headless) {
    result.mode = Mode::Headless;
  } else if (has_server_option) {
    throw UsageError("--port, --database and --config need --headless");
  }
  return result;
}

std::string help_text() {
  return R"(Usage:
  varonte-api                      open the operator window
  varonte-api --headless [--port N] [--database ALIAS] [--config FILE]
                                   serve at once, without a window, until SIGINT or SIGTERM
  varonte-api sql [--config FILE] [--database ALIAS] [--user USER] "STATEMENT"
                                   run one SQL statement or PL/SQL block and print its rows
  varonte-api --help               show this text
  varonte-api --version            show the version

Headless options (--port and --database take precedence over the file's [Server] values):
  --port N           HTTP port, 0 to 65535 (0: any free port); default: Port, else 8080
  --database ALIAS   database alias of every new session; default: Database, else HOMO_VERDALIS
  --config FILE      configuration file; default: config.ini in the working directory

HTTPS in headless mode, from the configuration file's [Server] section:
  TlsPort=N          also serve HTTPS on port N (0: any free port); default: no HTTPS
  TlsCertificate=F   PEM file: the server's certificate, then any intermediate ones
  TlsKey=F           PEM file: its private key, not encrypted (readable by this user only)
  TlsMinVersion=V    lowest TLS version accepted: 1.2 (default) or 1.3
  PlainHttp=0|1      0 serves HTTPS only, without the plain HTTP port; default 1
  Relative file names are taken from the configuration file's folder.

Signals in headless mode: SIGINT or SIGTERM stop serving once the requests in progress are
answered; SIGHUP reads TlsCertificate and TlsKey again (a pair that cannot be used is reported
and the one in use stays).

sql options:
  --config FILE      configuration file; default: config.ini in the working directory
  --database ALIAS   database alias; default: its [Server] Database
  --user USER        database user; on a sandbox alias the default is the sandbox's owner
  The password comes from the environment variable VARONTE_PASSWORD, never from the command line.

Options take their value as the next argument; headless options also after '=' (--port=9000).

Exit status: 0 success, 1 failure (configuration, certificate or key, port in use, database error),
2 bad command line.
)";
}

std::string version_text() { return fmt::format("varonte-api {}\n", VARONTE_API_VERSION); }

}  // namespace varonte::host
