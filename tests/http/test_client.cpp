/*
 * Turns asynchronous socket and TLS operations into blocking calls with a deadline, for tests that
 * talk to a real server. Each public call wraps one async handshake, read or write in run. run
 * starts the operation on the private io_, runs io_ for the limit, and reports timed_out if the
 * operation never completed. on_stream sends every read and write through the TLS stream when one
 * was set up, and through the raw socket otherwise. buffer_ is shared between calls: bytes that
 * arrive after one answer stay there for the next read_answer, and read_all starts with them.
 */
#include "test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

namespace varonte::http::testing {

namespace asio = boost::asio;
namespace beast_http = boost::beast::http;
using boost::system::error_code;

namespace {
// Deadline for the handshake and for each read_answer; wait_until_closed and read_all take their
// own limit instead.
constexpr std::chrono::seconds kOperationLimit{5};

// Compares header names without regard to case, byte by byte after tolower, and answers false at
// once on a length mismatch. The unsigned char cast keeps bytes above 127 from reaching tolower as
// negative values.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}
}  // namespace

// True as soon as any header matches ignoring case, so a search for "connection" finds
// "Connection".
bool Answer::has(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (same_name(field, name)) return true;
  }
  return false;
}

// Gives the value of the first matching header only, so later duplicates are never returned.
std::string Answer::header(std::string_view name) const {
  for (const auto& [field, value] : headers) {
    if (same_name(field, name)) return value;
  }
  return {};
}

TestClient::TestClient(std::uint16_t port, const std::string& host) {
  // Connects synchronously on the caller's thread, so the connection exists before any TLS layer
  // is added.
  socket_.connect({asio::ip::make_address(host), port});
}

// Delegates to the plain constructor, so socket_ is connected before the TLS stream is put over it
// by reference.
TestClient::TestClient(std::uint16_t port, asio::ssl::context& tls, const std::string& host) : TestClient(port, host) {
  tls_.emplace(socket_, tls);
  const auto error = run([&](auto handler) {
    // The handshake completion carries no byte count, so it is adapted to run's (error, size)
    // handler with a zero.
    tls_->async_handshake(asio::ssl::stream_base::client, [handler](const error_code& e) mutable { handler(e, 0); });
  }, kOperationLimit);
  if (error) throw boost::system::system_error(error, "TLS handshake");
}

template <class Operation>
void TestClient::on_stream(Operation&& operation) {
  if (tls_) {
    operation(*tls_);
  } else {
    operation(socket_);
  }
}

template <class Start>
error_code TestClient::run(Start start, std::chrono::milliseconds limit) {
  // Starts as timed_out, so an operation whose completion never fires still reports a timeout.
  error_code result = asio::error::timed_out;
  bool done = false;
  start([&](const error_code& error, std::size_t) {
    result = error;
    done = true;
  });
  // Needed because the previous run left io_ stopped; without restart, run_for would return at
  // once.
  io_.restart();
  io_.run_for(limit);
  if (!done) {
    error_code ignored;
    // Cancelling makes the pending operation complete with an abort error. Running io_ to the end
    // lets that handler run while the captured locals still exist, and the result is then set back
    // to timed_out.
    socket_.cancel(ignored);
    io_.restart();
    io_.run();
    result = asio::error::timed_out;
  }
  return result;
}

void TestClient::send(std::string_view bytes) {
  // Write errors are dropped; a connection the server has closed shows up later as a failed read.
  error_code ignored;
  on_stream([&](auto& stream) { asio::write(stream, asio::buffer(bytes.data(), bytes.size()), ignored); });
}

Answer TestClient::read_answer(bool head) {
  beast_http::response_parser<beast_http::string_body> parser;
  // For an answer to HEAD, the parser must not wait for the body that Content-Length announces.
  parser.skip(head);
  parser.body_limit(64 * 1024 * 1024);
  const auto error = run(
      [&](auto handler) { on_stream([&](auto& stream) { beast_http::async_read(stream, buffer_, parser, handler); }); },
      kOperationLimit);
  Answer answer;
  // On any read failure or timeout the Answer keeps status 0.
  if (error) return answer;
  const auto& message = parser.get();
  answer.status = static_cast<int>(message.result_int());
  answer.reason = std::string(message.reason());
  // Copies the headers in arrival order, keeping duplicates and the server's spelling of each
  // name.
  for (const auto& field : message) answer.headers.emplace_back(field.name_string(), field.value());
  answer.body = message.body();
  return answer;
}

Answer TestClient::request(std::string_view bytes, bool head) {
  send(bytes);
  return read_answer(head);
}

bool TestClient::wait_until_closed(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // The time left is recomputed on every pass, so the total wait stays within limit however many
    // reads return data.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Received data is thrown away; only the way the read ends matters.
    buffer_.clear();
    const auto error = run(
        [&](auto handler) { on_stream([&](auto& stream) { stream.async_read_some(buffer_.prepare(4096), handler); }); },
        left);
    // A timeout means the connection is still open; any other error, end of stream included,
    // counts as closed.
    if (error == asio::error::timed_out) return false;
    if (error) return true;
  }
}

std::string TestClient::read_all(std::chrono::milliseconds limit) {
  // Starts with the bytes a previous read_answer left buffered, so nothing the server sent is
  // lost.
  std::string all(static_cast<const char*>(buffer_.cdata().data()), buffer_.size());
  buffer_.clear();
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return all;
    char chunk[4096];
    std::size_t got = 0;
    const auto error = run(
        [&](auto handler) {
          on_stream([&](auto& stream) {
            // The byte count is captured here because the handler given to run ignores it.
            stream.async_read_some(asio::buffer(chunk), [&got, handler](const error_code& e, std::size_t n) mutable {
              got = n;
              handler(e, n);
            });
          });
        },
        left);
    // Appended before the error check, so the bytes of the last completion are kept.
    all.append(chunk, got);
    if (error) return all;
  }
}

// The Host header is fixed, and extra_headers go before the blank line: get_request("/a") gives
// "GET /a HTTP/1.1\r\nHost: localhost\r\n\r\n".
std::string get_request(std::string_view target, std::string_view extra_headers) {
  std::string text = "GET ";
  text.append(target).append(" HTTP/1.1\r\nHost: localhost\r\n").append(extra_headers).append("\r\n");
  return text;
}

}  // namespace varonte::http::testing
