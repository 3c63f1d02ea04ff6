#pragma once
// One client connection, plain or over TLS: reads requests, hands each whole request to a worker thread, writes
// the answer, and enforces the read, idle and write deadlines. Internal to the HTTP server;
// everything runs on the connection's I/O thread except the handler call, the first attempt to
// send its answer and, when all of it went out, the start of the read of the next request: they
// run on a worker thread while the I/O thread leaves the connection alone.
#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "http/io_loop.h"
#include "http/message.h"
#include "http/request_reader.h"

namespace varonte::http {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Clock = std::chrono::steady_clock;

  // With a TLS context the connection begins with the server's side of the handshake.
  Connection(IoLoop& loop, boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls);

  void start(IoLoop::Registry::iterator registration);
  // The server stops: drop the connection unless a request is being handled or answered.
  void on_server_stop();
  // Closes the connection when its current deadline has passed.
  void check_deadline(Clock::time_point now);

 private:
  enum class Phase { reading, handling, writing, draining, closed };

  // Runs operation on the TLS stream, or on the socket itself for plain HTTP.
  template <class Operation>
  void on_stream(Operation&& operation);
  void handshake();
  void read_more();
  void on_read(const boost::system::error_code& error, std::size_t bytes);
  void parse_buffered();
  void send_continue();
  void dispatch();
  std::optional<Response> screened();
  Response handled() const;  // the handler's answer, or the failure answer when it throws
  void run_handler();
  void send_what_fits();
  bool wait_from_worker();
  void answer_failure(int status);
  void write_response();
  void prepare_head();
  std::array<boost::asio::const_buffer, 2> unsent() const;
  void write_rest();
  void write_over_tls();
  void on_written(const boost::system::error_code& error);
  void forget_answer();
  void wait_for_request();
  void pause_then_wait_for_request();
  void linger();
  void drain();
  void close();
  void expire_in(int seconds);

  IoLoop& loop_;
  boost::asio::ip::tcp::socket socket_;
  std::shared_ptr<boost::asio::ssl::context> tls_context_;  // outlives tls_
  std::optional<boost::beast::ssl_stream<boost::asio::ip::tcp::socket&>> tls_;
  boost::asio::any_io_executor executor_;
  boost::asio::steady_timer pause_timer_;
  IoLoop::Registry::iterator registration_;
  boost::beast::flat_buffer buffer_;
  RequestReader reader_;
  Request request_;
  Response response_;
  std::string head_;
  std::size_t written_ = 0;  // bytes of head_ and body already sent
  // Held by a worker while it starts the next read, and by the I/O thread while it looks at the
  // phase of a connection that may be handling a request (deadlines, the server's stop).
  std::mutex handover_;
  Phase phase_ = Phase::reading;
  Clock::time_point deadline_;
  int version_ = 11;
  bool keep_alive_ = false;
  bool head_only_ = false;
  bool request_started_ = false;
  bool continue_sent_ = false;
  bool counted_ = true;  // the request in hand counts against max_in_progress
  bool screened_ = false;  // the answer being written came from the screen
};

}  // namespace varonte::http
