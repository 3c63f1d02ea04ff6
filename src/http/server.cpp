/*
 * Runs the HTTP server. Server keeps the handler, options and TLS slot across restarts. Each
 * successful start builds a Runtime that owns the I/O loops, listeners and worker pools for one
 * serving period, and stop tears it down. Runtime needs listen for each port before start, because
 * start arms the accepts and then starts the loop threads. Listeners live on the first loop's
 * context, and each accepted socket goes round-robin to a loop together with the TLS context
 * current at accept time. Server's lifecycle mutex serialises start and stop, while the state
 * mutex only guards the runtime pointer that active and the port getters read.
 */
#include "http/server.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "http/io_loop.h"
#include "http/tls_context.h"

namespace varonte::http {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

// After a failed accept (for example too many open files) the listener pauses this long.
constexpr std::chrono::milliseconds kAcceptRetryDelay{100};

}  // namespace

// One open listening socket; HTTPS ones hand their connections the current TLS context.
struct Listener {
  // The acceptor and retry timer share one context: the first loop's.
  Listener(asio::io_context& io, bool tls) : acceptor(io), retry_timer(io), tls(tls) {}
  asio::ip::tcp::acceptor acceptor;
  asio::steady_timer retry_timer;
  bool tls;
  // Set after bind. When port 0 was asked for, this holds the port the system picked.
  std::uint16_t port = 0;
};

// One serving period, from start() to stop(): the listeners, the I/O loops and the workers.
class Runtime {
 public:
  Runtime(const Handler& handler, const ServerOptions& options, const TlsContextSlot& tls)
      : shared_(handler, options), tls_(tls) {
    // At least one loop, even when io_threads is 0.
    const std::size_t loop_count = std::max<std::size_t>(1, options.io_threads);
    for (std::size_t i = 0; i < loop_count; ++i) loops_.push_back(std::make_unique<IoLoop>(shared_));
  }

  ~Runtime() { stop(); }

  void listen(const std::string& address, std::uint16_t port, bool tls) {
    // The ListenError carries the requested port, not a bound one.
    auto fail = [port](const error_code& error) { throw ListenError(static_cast<std::error_code>(error), port); };
    error_code error;
    const auto ip = asio::ip::make_address(address, error);
    if (error) fail(error);
    const asio::ip::tcp::endpoint endpoint(ip, port);
    // Each listener is kept behind a unique_ptr, so the references captured by accept handlers
    // stay valid as the vector grows.
    auto& listener = *listeners_.emplace_back(std::make_unique<Listener>(loops_.front()->context(), tls));
    auto& acceptor = listener.acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (error) fail(error);
    acceptor.set_option(asio::socket_base::reuse_address(true), error);
    // The unspecified IPv6 address serves IPv4 clients too.
    if (ip.is_v6() && ip.to_v6().is_unspecified()) acceptor.set_option(asio::ip::v6_only(false), error);
    acceptor.bind(endpoint, error);
    if (error) fail(error);
    acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) fail(error);
    // Differs from the requested port only when that port was 0.
    listener.port = acceptor.local_endpoint(error).port();
  }

  void start() {
    const auto& options = shared_.options;
    // With the defaults, worker_threads 0 gives max_in_progress, so 32 threads.
    const std::size_t workers = options.worker_threads ? options.worker_threads : options.max_in_progress;
    // The I/O threads keep cores of their own: they read every request and write every answer.
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // For example, 8 cores and 1 I/O thread give 7; when the I/O threads take every core, 1
    // remains.
    const std::size_t spare_cores = cores > options.io_threads ? cores - options.io_threads : 1;
    const std::size_t running_limit = options.running_limit ? options.running_limit : spare_cores;
    shared_.workers.emplace(workers, running_limit, options.long_run);
    // This pool exists only when outside_limit is set, and outside_limit_threads is passed for
    // both of its counts.
    if (options.outside_limit) {
      const std::size_t threads = options.outside_limit_threads;
      shared_.outside_limit_workers.emplace(threads, threads, options.long_run);
    }
    // Accepts are queued before the loop threads start; their handlers run once the loops run.
    for (auto& listener : listeners_) accept_next(*listener);
    for (auto& loop : loops_) loop->start_thread();
  }

  void stop() {
    if (stopped_) return;
    stopped_ = true;
    // The acceptors are closed on the context they were created on, not directly from the caller's
    // thread.
    asio::post(loops_.front()->context(), [this] {
      for (auto& listener : listeners_) {
        error_code ignored;
        listener->acceptor.close(ignored);
        listener->retry_timer.cancel();
      }
    });
    for (auto& loop : loops_) loop->begin_stop();
    for (auto& loop : loops_) loop->join();
    // The pools are joined only after every loop thread has ended. Pools that start never created
    // are skipped.
    if (shared_.workers) shared_.workers->join();
    if (shared_.outside_limit_workers) shared_.outside_limit_workers->join();
  }

  // Returns the first listener of the asked kind, or 0 when there is none.
  std::uint16_t port(bool tls) const {
    for (const auto& listener : listeners_)
      if (listener->tls == tls) return listener->port;
    return 0;
  }

 private:
  void accept_next(Listener& listener) {
    // Round-robin: with 3 loops, sockets go to loops 0, 1, 2, 0 and so on.
    IoLoop& target = *loops_[next_loop_];
    next_loop_ = (next_loop_ + 1) % loops_.size();
    listener.acceptor.async_accept(target.context(), [this, &listener, &target](const error_code& error,
                                                                                asio::ip::tcp::socket socket) {
      // A closed acceptor or an aborted wait means stop is under way, so the accept chain ends
      // here.
      if (!listener.acceptor.is_open() || error == asio::error::operation_aborted) return;
      // Other errors, such as too many open files, wait on the timer rather than re-arming at
      // once, which would spin.
      if (error) return retry_accept_later(listener);
      // The context is read now, so after reload_tls only later connections use the new
      // certificate.
      std::shared_ptr<asio::ssl::context> tls = listener.tls ? tls_.get() : nullptr;
      // adopt runs on the chosen loop's context, not on the first loop's, where the accept
      // completed.
      asio::post(target.context(), [&target, socket = std::move(socket), tls = std::move(tls)]() mutable {
        target.adopt(std::move(socket), std::move(tls));
      });
      accept_next(listener);
    });
  }

  void retry_accept_later(Listener& listener) {
    listener.retry_timer.expires_after(kAcceptRetryDelay);
    listener.retry_timer.async_wait([this, &listener](const error_code& error) {
      // When stop cancels the timer, the error ends the chain.
      if (!error && listener.acceptor.is_open()) accept_next(listener);
    });
  }

  RunShared shared_;
  // Refers to the slot in Server::Impl, which outlives every Runtime it creates.
  const TlsContextSlot& tls_;
  std::vector<std::unique_ptr<IoLoop>> loops_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::size_t next_loop_ = 0;
  bool stopped_ = false;
};

struct Server::Impl {
  Handler handler;
  ServerOptions options;
  std::mutex lifecycle;         // serialises start() and stop()
  mutable std::mutex state;     // guards runtime for active() and the ports
  std::unique_ptr<Runtime> runtime;
  TlsContextSlot tls;
  std::mutex tls_settings_lock;  // guards tls_settings
  std::optional<TlsSettings> tls_settings;
};

Server::Server(Handler handler, ServerOptions options)
    : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->options = options;
}

Server::~Server() { stop(); }

void Server::start(std::uint16_t port, const std::string& address) {
  start(Listeners{.address = address, .plain_port = port, .tls_port = std::nullopt});
}

void Server::start(const Listeners& listeners) {
  std::lock_guard lifecycle(impl_->lifecycle);
  // A second start while active does nothing.
  if (active()) return;
  // Fails before any socket is opened.
  if (listeners.tls_port && !impl_->tls.get()) throw TlsError("HTTPS needs a TLS certificate and key");
  // If listen throws, the local runtime is destroyed (its destructor runs stop), and
  // impl_->runtime stays null, so the server stays inactive.
  auto runtime = std::make_unique<Runtime>(impl_->handler, impl_->options, impl_->tls);
  if (listeners.plain_port) runtime->listen(listeners.address, *listeners.plain_port, false);
  if (listeners.tls_port) runtime->listen(listeners.address, *listeners.tls_port, true);
  runtime->start();
  // The state lock is taken only to publish the runtime, so active and the port getters never wait
  // for startup.
  std::lock_guard state(impl_->state);
  impl_->runtime = std::move(runtime);
}

void Server::use_tls(const TlsSettings& settings) {
  std::lock_guard lock(impl_->tls_settings_lock);
  // make_tls_context throws before set, so on failure the previous context and settings stay in
  // place.
  impl_->tls.set(make_tls_context(settings));
  impl_->tls_settings = settings;
}

void Server::reload_tls() {
  std::lock_guard lock(impl_->tls_settings_lock);
  if (!impl_->tls_settings) throw TlsError("no TLS certificate is configured");
  impl_->tls.set(make_tls_context(*impl_->tls_settings));
}

void Server::stop() {
  std::lock_guard lifecycle(impl_->lifecycle);
  if (!active()) return;
  // Shutdown runs without the state lock, so active and the ports stay readable until the pointer
  // is cleared.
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
  return impl_->runtime ? impl_->runtime->port(false) : 0;
}

std::uint16_t Server::tls_port() const {
  std::lock_guard lock(impl_->state);
  return impl_->runtime ? impl_->runtime->port(true) : 0;
}

}  // namespace varonte::http
