#pragma once
// Request and response as the HTTP server hands them to the application and takes them back.
// Kept free of Boost.Beast so that only the server's own source files include it.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varonte::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;          // "GET", "POST", ... as sent
  std::string target;          // raw request target: path and query, undecoded
  std::string path;            // target before '?', undecoded
  std::string query;           // target after '?', undecoded, without '?'
  Headers headers;             // in arrival order
  std::string body;
  // The client's address as text, e.g. "127.0.0.1" or "::1": the peer's, or for a trusted
  // proxy the address it forwards (http/trusted_proxies.h).
  std::string remote_address;
  std::string peer_address;    // the other end of the connection
  std::uint16_t local_port = 0;

  // First header of that name (case-insensitive), or nullptr.
  const std::string* header(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::string reason;        // empty: the standard reason phrase of the status
  std::string content_type;  // empty: no Content-Type header
  Headers headers;           // extra headers
  std::string body;
  bool close_connection = false;
};

}  // namespace varonte::http
