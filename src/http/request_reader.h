#pragma once
// Incremental reader of HTTP/1.x requests from a byte buffer, with the server's size limits.
// The connections feed it what arrives on the socket; the fuzz target feeds it raw bytes.
#include <cstddef>
#include <memory>
#include <string_view>

#include "http/message.h"

namespace varonte::http {

struct RequestLimits {
  std::size_t max_header_bytes;  // request line and headers
  std::size_t max_body_bytes;    // body after any chunked decoding
};

class RequestReader {
 public:
  enum class State { need_more, complete, failed };

  explicit RequestReader(RequestLimits limits);
  ~RequestReader();
  RequestReader(const RequestReader&) = delete;
  RequestReader& operator=(const RequestReader&) = delete;

  // Parses as much of `bytes` as belongs to the current request and returns how many bytes it
  // used; bytes after a complete request (a pipelined next request) are left unused.
  std::size_t feed(std::string_view bytes);
  State state() const { return state_; }

  // The status that answers a failed request: 400 malformed, 413 body too large, 431 header too
  // large, 501 unsupported transfer coding.
  int failure_status() const { return failure_status_; }

  // The header is complete, the body is still to come and the client waits for "100 Continue".
  bool expects_continue() const;

  // Valid once complete.
  bool keep_alive() const;
  int version() const;  // 10 or 11
  bool is_head() const;
  // Moves the request into `out` (method, target, path, query, headers, body), reusing the
  // storage `out` already has; remote_address, peer_address and local_port are left as they are.
  void take(Request& out);

  // Starts over for the next request on the same connection.
  void reset();

 private:
  struct Parser;
  void fail(int status);
  void check_header();

  RequestLimits limits_;
  std::unique_ptr<Parser> parser_;
  State state_ = State::need_more;
  int failure_status_ = 0;
  bool header_checked_ = false;
};

}  // namespace varonte::http
