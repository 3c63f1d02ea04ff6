#include "http/io_loop.h"

#include <chrono>
#include <exception>

#include <boost/asio/post.hpp>

#include "http/connection.h"

namespace varonte::http {

namespace {
// How often deadlines are checked; timeouts are whole seconds, so this is precise enough.
constexpr std::chrono::milliseconds kSweepInterval{250};
}  // namespace

IoLoop::IoLoop(RunShared& shared)
    : shared_(shared), work_(boost::asio::make_work_guard(io_)), sweep_timer_(io_) {}

IoLoop::~IoLoop() { join(); }

void IoLoop::start_thread() {
  schedule_sweep();
  thread_ = std::thread([this] {
    // A failing completion handler must not end the loop: the connection it belonged to is
    // dropped by its deadline, all others go on being served.
    for (;;) {
      try {
        io_.run();
        return;
      } catch (const std::exception&) {
      }
    }
  });
}

void IoLoop::join() {
  if (thread_.joinable()) thread_.join();
}

void IoLoop::adopt(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls) {
  if (stopping_) return;  // the socket closes as it goes out of scope
  auto connection = std::make_shared<Connection>(*this, std::move(socket), std::move(tls));
  connections_.push_back(connection);
  connection->start(std::prev(connections_.end()));
}

void IoLoop::begin_stop() {
  boost::asio::post(io_, [this] {
    stopping_.store(true, std::memory_order_release);
    for (auto it = connections_.begin(); it != connections_.end();) {
      const auto connection = *it++;
      connection->on_server_stop();
    }
    if (connections_.empty()) finish();
  });
}

void IoLoop::forget(Registry::iterator connection) {
  connections_.erase(connection);
  if (stopping_ && connections_.empty()) finish();
}

void IoLoop::schedule_sweep() {
  sweep_timer_.expires_after(kSweepInterval);
  sweep_timer_.async_wait([this](const boost::system::error_code& error) {
    if (error || finished_) return;
    sweep();
    schedule_sweep();
  });
}

void IoLoop::sweep() {
  const auto now = Connection::Clock::now();
  for (auto it = connections_.begin(); it != connections_.end();) {
    const auto connection = *it++;
    connection->check_deadline(now);
  }
}

void IoLoop::finish() {
  if (finished_) return;
  finished_ = true;
  sweep_timer_.cancel();
  work_.reset();
}

}  // namespace varonte::http
