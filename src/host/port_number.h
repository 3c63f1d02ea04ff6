#pragma once
// The HTTP port as the operator types it: decimal text converted to a TCP port number.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace varonte::host {

class PortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Converts decimal text ("8080", "-1", "0") to a port; 0 lets the system choose a free port.
// Text that is not a decimal integer throws PortError "'80a' is not a valid integer value";
// an integer outside 0..65535 throws PortError naming the valid range.
std::uint16_t parse_port(const std::string& text);

// "Cannot listen on port 8080: Address already in use": the system's reason a bind failed.
std::string bind_error_message(std::uint16_t port, const std::system_error& error);

}  // namespace varonte::host
