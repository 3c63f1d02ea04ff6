#include "http/connection.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "http/response_head.h"

namespace varonte::http {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

constexpr std::size_t kReadChunk = 8 * 1024;
// How long a connection closed after an answer keeps reading what the client still sends, so
// that the client receives the answer instead of a reset.
constexpr int kLingerSeconds = 2;
// The most plain text one TLS record carries.
constexpr std::size_t kTlsRecordBytes = 16 * 1024;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

std::string address_text(const asio::ip::address& address) {
  if (address.is_v6()) {
    const auto v6 = address.to_v6();
    if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
  }
  return address.to_string();
}

}  // namespace

Connection::Connection(IoLoop& loop, asio::ip::tcp::socket socket, std::shared_ptr<asio::ssl::context> tls)
    : loop_(loop),
      socket_(std::move(socket)),
      tls_context_(std::move(tls)),
      executor_(socket_.get_executor()),
      pause_timer_(executor_),
      buffer_(loop.shared().options.max_header_bytes + kReadChunk),
      reader_({loop.shared().options.max_header_bytes, loop.shared().options.max_body_bytes}) {
  if (tls_context_) tls_.emplace(socket_, *tls_context_);
}

template <class Operation>
void Connection::on_stream(Operation&& operation) {
  if (tls_) {
    operation(*tls_);
  } else {
    operation(socket_);
  }
}

void Connection::start(IoLoop::Registry::iterator registration) {
  registration_ = registration;
  error_code ignored;
  const auto remote = socket_.remote_endpoint(ignored);
  if (!ignored) request_.peer_address = address_text(remote.address());
  const auto local = socket_.local_endpoint(ignored);
  if (!ignored) request_.local_port = local.port();
  socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
  socket_.non_blocking(true, ignored);  // lets a worker write an answer without waiting
  // A new connection must finish the handshake and bring its first request within the read timeout.
  request_started_ = true;
  expire_in(loop_.shared().options.read_timeout_seconds);
  if (tls_) return handshake();
  read_more();
}

void Connection::handshake() {
  tls_->async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](const error_code& error) {
    if (self->phase_ == Phase::closed) return;
    if (error) return self->close();
    self->read_more();
  });
}

void Connection::expire_in(int seconds) {
  deadline_ = Clock::now() + std::chrono::seconds(seconds);
}

// The caller holds a reference to the connection, so that it outlives close().
void Connection::check_deadline(Clock::time_point now) {
  std::unique_lock lock(handover_);
  const bool expired = phase_ != Phase::handling && phase_ != Phase::closed && now >= deadline_;
  lock.unlock();
  if (expired) close();
}

void Connection::on_server_stop() {
  std::unique_lock lock(handover_);
  const bool waiting = phase_ == Phase::reading || phase_ == Phase::draining;
  lock.unlock();
  if (waiting) close();
}

void Connection::read_more() {
  const std::size_t room = buffer_.max_size() - buffer_.size();
  if (room == 0) return answer_failure(400);
  on_stream([&](auto& stream) {
    stream.async_read_some(buffer_.prepare(std::min(room, kReadChunk)),
                           [self = shared_from_this()](const error_code& error, std::size_t bytes) {
                             self->on_read(error, bytes);
                           });
  });
}

void Connection::on_read(const error_code& error, std::size_t bytes) {
  if (phase_ == Phase::closed) return;
  if (error) return close();
  buffer_.commit(bytes);
  if (!request_started_) {
    request_started_ = true;
    expire_in(loop_.shared().options.read_timeout_seconds);
  }
  parse_buffered();
}

void Connection::parse_buffered() {
  const auto data = buffer_.cdata();
  buffer_.consume(reader_.feed({static_cast<const char*>(data.data()), data.size()}));
  switch (reader_.state()) {
    case RequestReader::State::complete:
      return dispatch();
    case RequestReader::State::failed:
      return answer_failure(reader_.failure_status());
    case RequestReader::State::need_more:
      if (reader_.expects_continue() && !continue_sent_) return send_continue();
      return read_more();
  }
}

void Connection::send_continue() {
  continue_sent_ = true;
  on_stream([&](auto& stream) {
    asio::async_write(stream, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this()](const error_code& error, std::size_t) {
                        if (self->phase_ == Phase::closed) return;
                        if (error || self->loop_.stopping()) return self->close();
                        self->read_more();
                      });
  });
}

void Connection::dispatch() {
  reader_.take(request_);
  request_.remote_address = loop_.shared().options.trusted_proxies.client_address(request_.peer_address, request_.headers);
  keep_alive_ = reader_.keep_alive();
  version_ = reader_.version();
  head_only_ = reader_.is_head();
  RunShared& shared = loop_.shared();
  if (std::optional<Response> answer = screened()) {
    response_ = std::move(*answer);
    screened_ = true;
    return write_response();
  }
  if (shared.options.runs_at_once && shared.options.runs_at_once(request_)) {
    response_ = handled();
    return write_response();
  }
  counted_ = !(shared.options.outside_limit && shared.options.outside_limit(request_));
  if (counted_ && shared.in_progress.fetch_add(1, std::memory_order_acq_rel) >= shared.options.max_in_progress) {
    shared.in_progress.fetch_sub(1, std::memory_order_acq_rel);
    response_ = busy_response();
    if (shared.options.on_busy) shared.options.on_busy(request_, response_);
    return write_response();
  }
  phase_ = Phase::handling;
  (counted_ ? *shared.workers : *shared.outside_limit_workers).post([self = shared_from_this()]() mutable {
    self->run_handler();
    self->send_what_fits();
    if (self->wait_from_worker()) return;
    const auto executor = self->executor_;
    asio::post(executor, [self = std::move(self)] { self->write_rest(); });
  });
}

std::optional<Response> Connection::screened() {
  const Screen& screen = loop_.shared().options.screen;
  if (!screen) return std::nullopt;
  try {
    return screen(request_);
  } catch (...) {
    return std::nullopt;
  }
}

Response Connection::handled() const {
  try {
    return loop_.shared().handler(request_);
  } catch (...) {
    return handler_failure_response();
  }
}

// Runs on a worker thread; the I/O thread leaves request_ and response_ alone meanwhile.
void Connection::run_handler() {
  response_ = handled();
  if (counted_) loop_.shared().in_progress.fetch_sub(1, std::memory_order_acq_rel);
}

// Runs on the worker thread right after the handler, while the I/O thread leaves the socket
// alone: most answers fit into the socket's send buffer at once, so the client gets its answer
// without waiting for the I/O thread. What does not fit is left to the I/O thread, and so is all
// of an answer over TLS, whose records cannot be written in part.
void Connection::send_what_fits() {
  prepare_head();
  written_ = 0;
  if (tls_) return;
  error_code error;  // would_block, or a failure that the I/O thread meets again
  written_ = socket_.write_some(unsent(), error);
}

// Runs on the worker thread after send_what_fits: when the whole answer went out and the client
// keeps the connection, the worker starts the read of its next request itself, sparing the
// hand-back to the I/O thread and its wake-up. Whatever else is left to do (the rest of an
// answer, TLS, a request already buffered, closing) goes back to the I/O thread.
bool Connection::wait_from_worker() {
  if (tls_ || !keep_alive_ || asio::buffer_size(unsent()) != 0 || buffer_.size() != 0) return false;
  std::lock_guard lock(handover_);
  if (loop_.stopping()) return false;
  forget_answer();
  wait_for_request();
  return true;
}

void Connection::answer_failure(int status) {
  response_ = failure_response(status);
  version_ = 11;
  head_only_ = false;
  write_response();
}

void Connection::write_response() {
  prepare_head();
  written_ = 0;
  write_rest();
}

void Connection::prepare_head() {
  if (response_.close_connection || loop_.stopping()) keep_alive_ = false;
  write_response_head(response_, version_, keep_alive_, head_);
}

std::array<asio::const_buffer, 2> Connection::unsent() const {
  asio::const_buffer head = asio::buffer(head_);
  asio::const_buffer body = head_only_ ? asio::const_buffer() : asio::buffer(response_.body);
  const std::size_t from_head = std::min(written_, head.size());
  head += from_head;
  body += written_ - from_head;
  return {head, body};
}

void Connection::write_rest() {
  phase_ = Phase::writing;
  expire_in(loop_.shared().options.read_timeout_seconds);
  if (tls_) return write_over_tls();
  const auto rest = unsent();
  if (asio::buffer_size(rest) == 0) return on_written({});
  asio::async_write(socket_, rest, [self = shared_from_this()](const error_code& error, std::size_t) {
    self->on_written(error);
  });
}

// The TLS stream is given one buffer per write (it would end a write of several buffers early):
// the head together with a small body, so that most answers go out as one record, or the head
// and then the body.
void Connection::write_over_tls() {
  if (!head_only_ && head_.size() + response_.body.size() <= kTlsRecordBytes) {
    head_ += response_.body;
    response_.body.clear();
  }
  asio::async_write(*tls_, asio::buffer(head_), [self = shared_from_this()](const error_code& error, std::size_t) {
    if (self->phase_ == Phase::closed) return;
    if (error || self->head_only_ || self->response_.body.empty()) return self->on_written(error);
    asio::async_write(*self->tls_, asio::buffer(self->response_.body),
                      [self](const error_code& error, std::size_t) { self->on_written(error); });
  });
}

void Connection::on_written(const error_code& error) {
  if (phase_ == Phase::closed) return;
  if (error) return close();
  forget_answer();
  if (!keep_alive_ || loop_.stopping()) return linger();
  if (std::exchange(screened_, false)) return pause_then_wait_for_request();
  wait_for_request();
}

void Connection::forget_answer() {
  std::string().swap(request_.body);
  response_ = Response();
}

void Connection::pause_then_wait_for_request() {
  phase_ = Phase::reading;
  expire_in(loop_.shared().options.idle_timeout_seconds);
  pause_timer_.expires_after(loop_.shared().options.screen_pause);
  pause_timer_.async_wait([self = shared_from_this()](const error_code& error) {
    if (error || self->phase_ == Phase::closed) return;
    self->wait_for_request();
  });
}

void Connection::wait_for_request() {
  reader_.reset();
  continue_sent_ = false;
  phase_ = Phase::reading;
  request_started_ = buffer_.size() > 0;
  const auto& options = loop_.shared().options;
  expire_in(request_started_ ? options.read_timeout_seconds : options.idle_timeout_seconds);
  if (request_started_) return parse_buffered();
  read_more();
}

void Connection::linger() {
  if (loop_.stopping()) return close();
  phase_ = Phase::draining;
  expire_in(std::min(kLingerSeconds, loop_.shared().options.read_timeout_seconds));
  if (tls_) {
    // The close notification, then the client's own, or its end of the connection.
    return tls_->async_shutdown([self = shared_from_this()](const error_code&) { self->close(); });
  }
  error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  drain();
}

void Connection::drain() {
  buffer_.clear();
  socket_.async_read_some(buffer_.prepare(kReadChunk),
                          [self = shared_from_this()](const error_code& error, std::size_t) {
                            if (self->phase_ == Phase::closed) return;
                            if (error) return self->close();
                            self->drain();
                          });
}

// Must be the last thing a member function does: forgetting the connection may release it.
void Connection::close() {
  if (phase_ == Phase::closed) return;
  phase_ = Phase::closed;
  pause_timer_.cancel();
  error_code ignored;
  socket_.close(ignored);
  loop_.forget(registration_);
}

}  // namespace varonte::http
