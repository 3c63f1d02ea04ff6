#pragma once
// One HTTP POST to a peer service (print server, postal-code service), with bounded time-outs.
#include <string>
#include <string_view>
#include <vector>

namespace varonte {

struct HttpPostRequest {
  std::string url;
  std::string protocols = "http";  // the URL schemes allowed, e.g. "http,https"
  std::vector<std::string> headers;
  std::string_view body;
  long connect_timeout_seconds = 5;
  long total_timeout_seconds = 30;  // a silent peer cannot hold a worker longer than this
};

struct HttpPostAnswer {
  long status = 0;
  std::string status_line;  // the final answer's, without its line end
  std::string body;
};

// Sends the request without following redirects. Throws std::runtime_error with the client's error
// text when no answer arrives; any HTTP status is returned to the caller to judge.
HttpPostAnswer http_post(const HttpPostRequest& request);

}  // namespace varonte
