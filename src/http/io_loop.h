#pragma once
// One I/O thread and the connections it serves; internal to the HTTP server.
#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "http/server.h"
#include "http/worker_pool.h"

namespace boost::asio::ssl {
class context;
}

namespace varonte::http {

class Connection;

// What all connections of one serving period share: the handler, the limits, the worker threads
// that run the handler, and the count of requests in progress.
struct RunShared {
  RunShared(const Handler& handler, const ServerOptions& options)
      : handler(handler), options(options) {}
  const Handler& handler;
  const ServerOptions& options;
  std::optional<WorkerPool> workers;
  std::optional<WorkerPool> outside_limit_workers;  // when options.outside_limit is set
  std::atomic<std::size_t> in_progress{0};
};

class IoLoop {
 public:
  using Registry = std::list<std::shared_ptr<Connection>>;

  explicit IoLoop(RunShared& shared);
  ~IoLoop();
  IoLoop(const IoLoop&) = delete;
  IoLoop& operator=(const IoLoop&) = delete;

  boost::asio::io_context& context() { return io_; }
  RunShared& shared() { return shared_; }

  void start_thread();
  // Waits until the loop has ended after begin_stop().
  void join();

  // Starts serving a socket accepted for this loop, over TLS with that context when one is given;
  // runs on the loop's thread.
  void adopt(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls);
  // Closes the connections waiting for a request now and the others once their answer is
  // written; the loop ends when none is left. Callable from any thread.
  void begin_stop();

  // Read by workers too.
  bool stopping() const { return stopping_.load(std::memory_order_acquire); }
  // Runs on the loop's thread.
  void forget(Registry::iterator connection);

 private:
  void schedule_sweep();
  void sweep();
  void finish();

  RunShared& shared_;
  boost::asio::io_context io_{1};
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  boost::asio::steady_timer sweep_timer_;
  Registry connections_;
  std::atomic<bool> stopping_ = false;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace varonte::http
