#pragma once
// The OpenSSL context of the HTTPS listener; internal to the HTTP server.
#include <memory>
#include <mutex>

#include <boost/asio/ssl/context.hpp>

#include "http/server.h"

namespace varonte::http {

// Loads the certificate chain and the private key of settings into a server context with the
// minimum protocol version and modern cipher suites. Throws TlsError naming the file at fault.
std::shared_ptr<boost::asio::ssl::context> make_tls_context(const TlsSettings& settings);

// The context new connections take; replaced as a whole when the certificate is read again, while
// connections already open keep the one they started with.
class TlsContextSlot {
 public:
  std::shared_ptr<boost::asio::ssl::context> get() const {
    std::lock_guard lock(mutex_);
    return context_;
  }
  void set(std::shared_ptr<boost::asio::ssl::context> context) {
    std::lock_guard lock(mutex_);
    context_ = std::move(context);
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<boost::asio::ssl::context> context_;
};

}  // namespace varonte::http
