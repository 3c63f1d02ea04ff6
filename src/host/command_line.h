#pragma once
// The command line of varonte-api: which mode to run and the options of headless mode.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varonte::host {

enum class Mode {
  Window,    // no arguments: the operator window
  Headless,  // --headless: serve at once until SIGINT/SIGTERM
  Sql,       // sql ...: one statement through the database driver
  Help,
  Version,
};

struct HeadlessOptions {
  std::optional<std::uint16_t> port{};
  std::optional<std::string> database{};
  std::optional<std::string> config_file{};
};

struct CommandLine {
  Mode mode = Mode::Window;
  HeadlessOptions headless;
};

// A command line that cannot be understood; what() says why (without the program name).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Throws UsageError for unknown options, missing
// or repeated values, bad port numbers and options that do not belong to the chosen mode.
// The arguments after "sql" are left to the sql command.
CommandLine parse_command_line(const std::vector<std::string>& args);

std::string help_text();
std::string version_text();

}  // namespace varonte::host
