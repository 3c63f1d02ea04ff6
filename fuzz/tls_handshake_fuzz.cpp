// Raw bytes from a client into the HTTPS listener's side of a TLS connection: the server's
// handshake with the listener's own context (protocol versions, suites, certificate), through the
// same Beast TLS stream the connections use, delivered in pieces, and whatever a finished
// handshake decrypts into the request reader. The certificate and key are made once at start.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "http/request_reader.h"
#include "http/tls_context.h"
#include "support/test_certificate.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using boost::system::error_code;

std::shared_ptr<asio::ssl::context> context;

// Reads what the handshake lets through and feeds it to the request reader, request after request.
struct Session {
  explicit Session(beast::test::stream& socket) : tls(socket, *context) {}

  void read() {
    tls.async_read_some(buffer.prepare(4096), [this](const error_code& error, std::size_t bytes) {
      if (error) return;
      buffer.commit(bytes);
      const auto data = buffer.cdata();
      buffer.consume(reader.feed({static_cast<const char*>(data.data()), data.size()}));
      if (reader.state() == varonte::http::RequestReader::State::failed) return;
      if (reader.state() == varonte::http::RequestReader::State::complete) {
        reader.take(request);
        reader.reset();
      }
      read();
    });
  }

  beast::ssl_stream<beast::test::stream&> tls;
  beast::flat_buffer buffer{16 * 1024};
  varonte::http::RequestReader reader{{2048, 64 * 1024}};
  varonte::http::Request request;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto folder = std::filesystem::temp_directory_path() / ("varonte-tls-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto certificate = varonte::testing::make_test_certificate(folder);
  context = varonte::http::make_tls_context({certificate.certificate_file, certificate.key_file});
  std::filesystem::remove_all(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how many bytes each read from the socket delivers.
  const std::size_t piece = 1 + data[0] % 512;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  asio::io_context io;
  beast::test::stream client(io);
  beast::test::stream server(io);
  server.connect(client);
  server.read_size(piece);
  server.append(input);
  client.close();  // after the input the server reads the end of the connection

  Session session(server);
  session.tls.async_handshake(asio::ssl::stream_base::server, [&session](const error_code& error) {
    if (!error) session.read();
  });
  io.run();
  return 0;
}
