#include "http/server.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "http/io_loop.h"

namespace varonte::http {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

// After a failed accept (for example too many open files) the listener pauses this long.
constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

[[noreturn]] void throw_system_error(const error_code& error) {
  throw std::system_error(static_cast<std::error_code>(error));
}

}  // namespace

// One serving period, from start() to stop(): the listener, the I/O loops and the workers.
class Runtime {
 public:
  Runtime(const Handler& handler, const ServerOptions& options) : shared_(handler, options) {
    const std::size_t loop_count = std::max<std::size_t>(1, options.io_threads);
    for (std::size_t i = 0; i < loop_count; ++i) loops_.push_back(std::make_unique<IoLoop>(shared_));
  }

  ~Runtime() { stop(); }

  void listen(std::uint16_t port, const std::string& address) {
    error_code error;
    const auto ip = asio::ip::make_address(address, error);
    if (error) throw_system_error(error);
    const asio::ip::tcp::endpoint endpoint(ip, port);
    auto& acceptor = acceptor_.emplace(loops_.front()->context());
    acceptor.open(endpoint.protocol(), error);
    if (error) throw_system_error(error);
    acceptor.set_option(asio::socket_base::reuse_address(true), error);
    // The unspecified IPv6 address serves IPv4 clients too.
    if (ip.is_v6() && ip.to_v6().is_unspecified()) acceptor.set_option(asio::ip::v6_only(false), error);
    acceptor.bind(endpoint, error);
    if (error) throw_system_error(error);
    acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) throw_system_error(error);
    port_ = acceptor.local_endpoint(error).port();
    retry_timer_.emplace(loops_.front()->context());
  }

  void start() {
    const auto& options = shared_.options;
    const std::size_t workers = options.worker_threads ? options.worker_threads : options.max_in_progress;
    shared_.workers.emplace(std::max<std::size_t>(1, workers));
    accept_next();
    for (auto& loop : loops_) loop->start_thread();
  }

  void stop() {
    if (stopped_) return;
    stopped_ = true;
    if (acceptor_) {
      asio::post(loops_.front()->context(), [this] {
        error_code ignored;
        acceptor_->close(ignored);
        retry_timer_->cancel();
      });
    }
    for (auto& loop : loops_) loop->begin_stop();
    for (auto& loop : loops_) loop->join();
    if (shared_.workers) shared_.workers->join();
  }

  std::uint16_t port() const { return port_; }

 private:
  void accept_next() {
    IoLoop& target = *loops_[next_loop_];
    next_loop_ = (next_loop_ + 1) % loops_.size();
    acceptor_->async_accept(target.context(), [this, &target](const error_code& error,
                                                              asio::ip::tcp::socket socket) {
      if (!acceptor_->is_open() || error == asio::error::operation_aborted) return;
      if (error) return retry_accept_later();
      asio::post(target.context(), [&target, socket = std::move(socket)]() mutable {
        target.adopt(std::move(socket));
      });
      accept_next();
    });
  }

  void retry_accept_later() {
    retry_timer_->expires_after(kAcceptRetryDelay);
    retry_timer_->async_wait([this](const error_code& error) {
      if (!error && acceptor_->is_open()) accept_next();
    });
  }

  RunShared shared_;
  std::vector<std::unique_ptr<IoLoop>> loops_;
  std::optional<asio::ip::tcp::acceptor> acceptor_;
  std::optional<asio::steady_timer> retry_timer_;
  std::size_t next_loop_ = 0;
  std::uint16_t port_ = 0;
  bool stopped_ = false;
};

struct Server::Impl {
  Handler handler;
  ServerOptions options;
  std::mutex lifecycle;         // serialises start() and stop()
  mutable std::mutex state;     // guards runtime for active() and port()
  std::unique_ptr<Runtime> runtime;
};

Server::Server(Handler handler, ServerOptions options)
    : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->options = options;
}

Server::~Server() { stop(); }

void Server::start(std::uint16_t port, const std::string& address) {
  std::lock_guard lifecycle(impl_->lifecycle);
  if (active()) return;
  auto runtime = std::make_unique<Runtime>(impl_->handler, impl_->options);
  runtime->listen(port, address);
  runtime->start();
  std::lock_guard state(impl_->state);
  impl_->runtime = std::move(runtime);
}

void Server::stop() {
  std::lock_guard lifecycle(impl_->lifecycle);
  if (!active()) return;
  impl_->runtime->stop();
  std::lock_guard state(impl_->state);
  impl_->runtime.reset();
}

bool Server::active() const {
  std::lock_guard lock(impl_->state);
  return impl_->runtime != nullptr;
}

std::uint16_t Server::port() const {
  std::lock_guard lock(impl_->state);
  return impl_->runtime ? impl_->runtime->port() : 0;
}

}  // namespace varonte::http
