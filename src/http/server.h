#pragma once
// HTTP/1.1 server (Boost.Beast behind a compilation firewall).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "http/message.h"
#include "http/trusted_proxies.h"

namespace varonte::http {

// Called on the server's worker threads, for up to max_in_progress requests at the same time;
// it may block (database work), best inside a BlockingWait (common/blocking_wait.h) so that
// another request runs meanwhile. An exception it throws is answered with status 500.
using Handler = std::function<Response(const Request&)>;

// Looks at each whole request on the I/O thread before it takes a request slot: an answer it
// gives is sent at once and the handler never sees the request (e.g. logins refused during a
// cool-down). It must be quick and must not block; an exception it throws lets the request
// through.
using Screen = std::function<std::optional<Response>(const Request&)>;

struct ServerOptions {
  // Threads that run handlers (blocking work allowed); 0: one per request allowed in progress,
  // so that every request in progress may block at the same time.
  std::size_t worker_threads = 0;
  // Of those, how many run at the same time while none waits on something outside itself
  // (see common/blocking_wait.h); 0: as many as the machine has cores besides the I/O threads
  // (at least one). A handler that runs longer than long_run gives its turn to the next request
  // and goes on beside it.
  std::size_t running_limit = 0;
  std::chrono::milliseconds long_run{10};
  std::size_t max_in_progress = 32;        // requests beyond this get the "busy" 500 answer
  std::size_t io_threads = 1;              // threads that read requests and write answers
  std::size_t max_header_bytes = 16 * 1024;  // request line and headers
  std::size_t max_body_bytes = 16 * 1024 * 1024;
  int read_timeout_seconds = 30;           // time to receive one whole request
  int idle_timeout_seconds = 60;           // keep-alive connection without a request
  // Requests for which this answers true (health checks, metrics, the API description) are not
  // counted against max_in_progress and run on threads of their own, so that they are answered
  // even while every worker is busy.
  std::function<bool(const Request&)> outside_limit;
  std::size_t outside_limit_threads = 2;
  // Called with each request refused with the "busy" answer (on an I/O thread; must not block).
  std::function<void(const Request&, const Response&)> on_busy;
  // Requests for which this answers true (calls that need no database, no login and never wait)
  // are handled on the I/O thread at once, sparing the hand-over to a worker and back; they are
  // not counted against max_in_progress. Called on the I/O thread: must be quick.
  std::function<bool(const Request&)> runs_at_once;
  Screen screen;                           // none: every request goes to the handler
  // A connection whose request the screen answered is read again only after this pause, so
  // that clients refused at once cannot keep the I/O threads busy.
  std::chrono::milliseconds screen_pause{1000};
  // Peers whose X-Forwarded-For / Forwarded headers name the client (Request::remote_address).
  TrustedProxies trusted_proxies;
};

// The lowest protocol version the HTTPS listener accepts; older ones are refused at the handshake.
enum class TlsVersion { tls1_2, tls1_3 };

struct TlsSettings {
  std::string certificate_file;  // PEM: the server's certificate, then any intermediate ones
  std::string key_file;          // PEM: its private key, not encrypted
  TlsVersion min_version = TlsVersion::tls1_2;
};

// A certificate or key that cannot be used; what() names the file and the reason, never the key.
class TlsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the server listens: plain HTTP, HTTPS or both, on one address; port 0 picks a free port.
struct Listeners {
  std::string address = "0.0.0.0";
  std::optional<std::uint16_t> plain_port;
  std::optional<std::uint16_t> tls_port;  // needs Server::use_tls first
};

// A listener that cannot be opened: the system's error and the port that was asked for.
class ListenError : public std::system_error {
 public:
  ListenError(std::error_code code, std::uint16_t port) : std::system_error(code), port_(port) {}
  std::uint16_t port() const { return port_; }

 private:
  std::uint16_t port_;
};

// Both listeners share everything behind them: the handler, the worker threads, the limits and
// the count of requests in progress.
class Server {
 public:
  Server(Handler handler, ServerOptions options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Plain HTTP on that address and port (start({address, port})).
  void start(std::uint16_t port, const std::string& address = "0.0.0.0");
  // Opens the listeners. Throws ListenError when a port cannot be bound (nothing is then served)
  // and TlsError when an HTTPS port is asked for before use_tls. Does nothing when already active.
  void start(const Listeners& listeners);
  // Reads the certificate chain and key of the HTTPS listener; from now on new connections
  // use them, also while serving. Throws TlsError (the certificate in use stays) when they cannot
  // be used together.
  void use_tls(const TlsSettings& settings);
  // Reads the files of the last use_tls again, for a certificate replaced in place.
  void reload_tls();
  // Closes the listener and all connections; requests being handled finish and are answered
  // first. Returns when nothing of the server runs any more; start() may be called again.
  // Must not be called from a handler.
  void stop();
  bool active() const;
  std::uint16_t port() const;      // the bound plain HTTP port while active, else 0
  std::uint16_t tls_port() const;  // the bound HTTPS port while active, else 0

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varonte::http
