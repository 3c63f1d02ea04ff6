#pragma once
// A minimal HTTP client over a real socket, plain or TLS, for the server tests: sends raw bytes,
// reads one answer at a time, and never waits longer than a few seconds for anything.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>

namespace varonte::http::testing {

struct Answer {
  int status = 0;                 // 0: no answer arrived
  std::string reason;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool has(std::string_view name) const;
  std::string header(std::string_view name) const;  // empty when absent
};

class TestClient {
 public:
  explicit TestClient(std::uint16_t port, const std::string& host = "127.0.0.1");
  // Over TLS with that context; throws boost::system::system_error when the handshake fails.
  TestClient(std::uint16_t port, boost::asio::ssl::context& tls, const std::string& host = "127.0.0.1");

  void send(std::string_view bytes);
  // Reads one answer; for an answer to HEAD pass head = true (no body follows).
  Answer read_answer(bool head = false);
  // Sends a request and reads its answer.
  Answer request(std::string_view bytes, bool head = false);
  // Reads and discards until the server closes the connection; false if it stays open that long.
  bool wait_until_closed(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Everything the server sends until it closes the connection or the time is up.
  std::string read_all(std::chrono::milliseconds limit = std::chrono::seconds(5));

 private:
  template <class Start>
  boost::system::error_code run(Start start, std::chrono::milliseconds limit);
  // Runs operation on the TLS stream, or on the socket itself.
  template <class Operation>
  void on_stream(Operation&& operation);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_{io_};
  std::optional<boost::asio::ssl::stream<boost::asio::ip::tcp::socket&>> tls_;
  boost::beast::flat_buffer buffer_;
};

// A GET request for `target` with the given extra header lines (each ending in "\r\n").
std::string get_request(std::string_view target, std::string_view extra_headers = "");

}  // namespace varonte::http::testing
