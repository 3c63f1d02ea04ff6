#pragma once
// HTTP/1.1 server (Boost.Beast behind a compilation firewall).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "http/message.h"

namespace varonte::http {

// Called on the server's worker threads, for up to max_in_progress requests at the same time;
// it may block (database work). An exception it throws is answered with status 500.
using Handler = std::function<Response(const Request&)>;

struct ServerOptions {
  // Threads that run handlers (blocking work allowed); 0: one per request allowed in progress,
  // so that every request in progress may block at the same time.
  std::size_t worker_threads = 0;
  std::size_t max_in_progress = 32;        // requests beyond this get the "busy" 500 answer
  std::size_t io_threads = 1;              // threads that read requests and write answers
  std::size_t max_header_bytes = 16 * 1024;  // request line and headers
  std::size_t max_body_bytes = 16 * 1024 * 1024;
  int read_timeout_seconds = 30;           // time to receive one whole request
  int idle_timeout_seconds = 60;           // keep-alive connection without a request
};

class Server {
 public:
  Server(Handler handler, ServerOptions options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on all local addresses (or the given one) on that port; port 0 picks a free port.
  // Throws std::system_error when the port cannot be bound. Does nothing when already active.
  void start(std::uint16_t port, const std::string& address = "0.0.0.0");
  // Closes the listener and all connections; requests being handled finish and are answered
  // first. Returns when nothing of the server runs any more; start() may be called again.
  // Must not be called from a handler.
  void stop();
  bool active() const;
  std::uint16_t port() const;  // the bound port while active

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varonte::http
