#pragma once
// HTTP client of the HTTP-level tests (libcurl). It sends exactly what the test asks for: any
// method text, the URL path as written (no dot-segment clean-up), no redirects followed, no proxy.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varonte::testing {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
  int status = 0;
  std::string reason{};  // reason phrase of the status line
  Headers headers{};     // in the order received, names as sent
  std::string body{};    // empty for HEAD
  bool reused_connection = false;  // the call went over a connection opened by an earlier call

  // First header of that name (case-insensitive), or nullptr.
  const std::string* header(std::string_view name) const;
};

struct HttpCall {
  std::string method = "GET";  // any text; HEAD asks for no body
  std::string url{};
  std::string body{};  // sent when not empty, and always (possibly empty) for POST and PUT
  // Sent as given; without a Content-Type a body goes as application/json.
  Headers headers{};
  std::optional<std::pair<std::string, std::string>> basic_auth{};  // user, password
  long timeout_ms = 30000;  // whole call, connection included
  std::string local_address{};  // the client's own address (e.g. "127.0.0.2"); empty: any
  std::string ca_file{};    // https: the certificate (PEM) to trust, checked with the host name
};

// One call over a new connection. Throws std::runtime_error when no answer arrives (connection
// refused or closed, timeout).
HttpResult http(const HttpCall& call);

// Calls over one kept-alive connection, reopened only when the server closed it.
class KeepAliveClient {
 public:
  KeepAliveClient();
  ~KeepAliveClient();
  KeepAliveClient(const KeepAliveClient&) = delete;
  KeepAliveClient& operator=(const KeepAliveClient&) = delete;

  HttpResult call(const HttpCall& call);  // throws like http()

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace varonte::testing
