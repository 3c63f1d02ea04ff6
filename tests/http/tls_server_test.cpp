// The HTTPS listener over real TLS connections, with a certificate made at test time: the same
// answers, limits and request cap as plain HTTP, protocol versions, certificate loading and
// reloading.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include "http/server.h"
#include "support/test_certificate.h"
#include "test_client.h"

namespace varonte::http {
namespace {

namespace fs = std::filesystem;
namespace ssl = boost::asio::ssl;
using namespace std::chrono_literals;
using testing::Answer;
using testing::get_request;
using testing::TestClient;

// The answer shows the method, path, arriving local port and body, so a test can tell which
// listener served it, e.g. "GET /one <tls port> []".
Response echo(const Request& request) {
  Response response;
  response.content_type = "text/plain";
  response.body = request.method + " " + request.path + " " + std::to_string(request.local_port) + " [" +
                  request.body + "]";
  return response;
}

// A client context that trusts only the given certificate and checks it names 127.0.0.1.
std::unique_ptr<ssl::context> trusting(const std::string& certificate_file, int max_version = 0) {
  auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
  context->set_verify_mode(ssl::verify_peer);
  context->load_verify_file(certificate_file);
  // With verify_peer and a single trusted file, a server that shows any other certificate fails
  // the handshake; the reload test uses this to tell certificates apart.
  context->set_verify_callback(ssl::host_name_verification("127.0.0.1"));
  if (max_version) {
    // Let the client offer old versions at all, so that it is the server that refuses them.
    SSL_CTX_set_security_level(context->native_handle(), 0);
    // The client's range becomes TLS 1.0 up to the case's maximum, so it offers exactly the
    // versions up to max_version.
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context->native_handle(), max_version);
  }
  return context;
}

class TlsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name includes the process id and the test name, so concurrent runs and
    // successive tests never share certificate files.
    dir_ = fs::temp_directory_path() / ("varonte-tls-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left behind by an earlier run with the same process id and test name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    certificate_ = varonte::testing::make_test_certificate(dir_);
    client_tls_ = trusting(certificate_.certificate_file);
  }
  void TearDown() override {
    // The server is stopped before its certificate files are deleted.
    server_.reset();
    fs::remove_all(dir_);
  }

  void start(ServerOptions options = {}, TlsVersion min_version = TlsVersion::tls1_2, bool plain = true) {
    // Requests reach handler_ through this lambda, so replacing handler_ after start changes what
    // later requests get.
    server_ = std::make_unique<Server>([this](const Request& r) { return handler_(r); }, options);
    server_->use_tls({certificate_.certificate_file, certificate_.key_file, min_version});
    // Port 0 asks for any free port; the bound ports are read back with port() and tls_port(). A
    // plain_port of nullopt means no plain listener.
    Listeners listeners{.address = "127.0.0.1", .plain_port = std::nullopt, .tls_port = 0};
    if (plain) listeners.plain_port = 0;
    server_->start(listeners);
  }
  // Every call opens a new connection and completes a handshake that trusts only the fixture's
  // certificate.
  std::unique_ptr<TestClient> tls_client() { return std::make_unique<TestClient>(server_->tls_port(), *client_tls_); }

  fs::path dir_;
  varonte::testing::TestCertificate certificate_;
  std::unique_ptr<ssl::context> client_tls_;
  Handler handler_ = echo;
  std::unique_ptr<Server> server_;
};

TEST_F(TlsServerTest, AnswersOverTlsOnAKeptAliveConnectionBesidePlainHttp) {
  start();
  ASSERT_NE(server_->tls_port(), 0);
  ASSERT_NE(server_->port(), 0);
  // Both listeners are bound at once, on different ports.
  ASSERT_NE(server_->tls_port(), server_->port());
  const std::string tls_port = std::to_string(server_->tls_port());
  auto client = tls_client();
  EXPECT_EQ(client->request(get_request("/one")).body, "GET /one " + tls_port + " []");
  Answer posted = client->request("POST /two HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r\nbody");
  EXPECT_EQ(posted.status, 200);
  EXPECT_EQ(posted.body, "POST /two " + tls_port + " [body]");
  // Answers of one TLS record and of many arrive whole.
  const std::string large(3 * 1024 * 1024, 'L');
  handler_ = [&large](const Request& request) {
    Response response;
    // The query holds the number of bytes to answer, so each request chooses its answer's size.
    response.body = large.substr(0, std::stoul(request.query));
    return response;
  };
  // 16000 and 17000 lie on either side of TLS's 16 KiB record payload, and 3 MiB spans many
  // records.
  for (std::size_t size : {std::size_t{16000}, std::size_t{17000}, large.size()}) {
    Answer big = client->request(get_request("/large?" + std::to_string(size)));
    EXPECT_TRUE(big.body == large.substr(0, size)) << size << ": " << big.status << " " << big.body.size();
  }
  handler_ = echo;
  // Two requests in one write: the second answer must come from bytes buffered after the first.
  client->send(get_request("/a") + get_request("/b"));
  EXPECT_EQ(client->read_answer().body, "GET /a " + tls_port + " []");
  EXPECT_EQ(client->read_answer().body, "GET /b " + tls_port + " []");

  // A plain client on the other port shows that plain HTTP is still served beside HTTPS.
  TestClient plain(server_->port());
  EXPECT_EQ(plain.request(get_request("/plain")).body, "GET /plain " + std::to_string(server_->port()) + " []");
}

TEST_F(TlsServerTest, ThirtyTwoRequestsInProgressAreCountedAcrossBothListeners) {
  std::mutex mutex;
  std::condition_variable changed;
  int arrived = 0;
  bool open = false;
  // Each call counts itself, wakes the test and then blocks until open is set, so requests stay in
  // progress.
  handler_ = [&](const Request& request) {
    std::unique_lock lock(mutex);
    ++arrived;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
    return echo(request);
  };
  start();
  std::vector<std::unique_ptr<TestClient>> blocked;
  for (int i = 0; i < 32; ++i) {
    // Alternates plain and TLS clients, 16 of each, so the cap is only reached if both listeners
    // share one count.
    blocked.push_back(i % 2 ? tls_client() : std::make_unique<TestClient>(server_->port()));
    blocked.back()->send(get_request("/slow"));
  }
  {
    std::unique_lock lock(mutex);
    // Waiting for all 32 arrivals makes sure the cap is full before the extra request is sent.
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return arrived == 32; }));
  }
  auto extra = tls_client();
  // The 33rd request is answered at once with 500 and the server's message, not queued.
  Answer busy = extra->request(get_request("/one-too-many"));
  EXPECT_EQ(busy.status, 500);
  EXPECT_EQ(busy.body, "Maximum number of concurrent connections exceeded.  Please try again later");
  {
    std::lock_guard lock(mutex);
    // Set under the mutex so that no blocked handler can miss the notify.
    open = true;
    changed.notify_all();
  }
  for (auto& client : blocked) EXPECT_EQ(client->read_answer().status, 200);
  // The refused client's connection is still usable once the others have finished.
  EXPECT_EQ(extra->request(get_request("/again")).status, 200);
}

TEST_F(TlsServerTest, ProtocolVersionsBelowTheMinimumAreRefused) {
  // Each case pairs the server's minimum with the highest version the client offers; accepted says
  // whether the handshake must succeed.
  const struct {
    TlsVersion server_min;
    int client_max;
    bool accepted;
  } cases[] = {
      {TlsVersion::tls1_2, TLS1_1_VERSION, false}, {TlsVersion::tls1_2, TLS1_VERSION, false},
      {TlsVersion::tls1_2, TLS1_2_VERSION, true},  {TlsVersion::tls1_3, TLS1_2_VERSION, false},
      {TlsVersion::tls1_3, TLS1_3_VERSION, true},
  };
  for (const auto& c : cases) {
    // A new TLS-only server for each case, reset at the end of the loop before the next start.
    start({}, c.server_min, false);
    auto client_tls = trusting(certificate_.certificate_file, c.client_max);
    try {
      // The handshake runs in the TestClient constructor, so a refusal arrives here as its
      // system_error.
      TestClient client(server_->tls_port(), *client_tls);
      EXPECT_TRUE(c.accepted) << "client max " << std::hex << c.client_max;
      EXPECT_EQ(client.request(get_request("/v")).status, 200);
    } catch (const boost::system::system_error& error) {
      EXPECT_FALSE(c.accepted) << error.what();
      // Refused by the server's alert, not by the client's own settings.
      EXPECT_NE(std::string(error.what()).find("protocol version"), std::string::npos) << error.what();
    }
    server_.reset();
  }
}

TEST_F(TlsServerTest, UnusableCertificateOrKeyIsAClearErrorNamingTheFile) {
  // A second certificate, whose key does not belong to the fixture's certificate.
  const auto other = varonte::testing::make_test_certificate(dir_, "other");
  const std::string garbage = (dir_ / "garbage.pem").string();
  // PEM armour around text that is not a certificate, so the file reads but does not parse.
  std::ofstream(garbage) << "-----BEGIN CERTIFICATE-----\nnot a certificate\n-----END CERTIFICATE-----\n";
  const std::string missing = (dir_ / "missing.pem").string();
  const std::string cert = certificate_.certificate_file;
  const std::string key = certificate_.key_file;
  const struct {
    TlsSettings settings;
    std::string message;
  } cases[] = {
      {{cert, other.key_file}, "TLS key '" + other.key_file + "' does not belong to the certificate '" + cert + "'"},
      {{missing, key}, "TLS certificate '" + missing + "' cannot be read: No such file or directory"},
      {{cert, missing}, "TLS key '" + missing + "' cannot be read: No such file or directory"},
      {{garbage, key}, "TLS certificate '" + garbage + "' cannot be used: "},
      {{cert, garbage}, "TLS key '" + garbage + "' cannot be used: "},
      {{"", key}, "TLS certificate file is not configured"},
  };
  // One server for all cases; every use_tls call must throw TlsError.
  Server server(echo);
  for (const auto& c : cases) {
    try {
      server.use_tls(c.settings);
      ADD_FAILURE() << "accepted " << c.settings.certificate_file << " " << c.settings.key_file;
    } catch (const TlsError& error) {
      // Only the prefix is compared, because the "cannot be used: " messages continue with detail
      // from the TLS library.
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
    }
  }
  // Nothing usable was loaded, so there is no HTTPS to start.
  EXPECT_THROW(server.start(Listeners{.address = "127.0.0.1", .plain_port = std::nullopt, .tls_port = 0}), TlsError);
  // The failed start leaves the server inactive.
  EXPECT_FALSE(server.active());
}

TEST_F(TlsServerTest, ReloadServesTheReplacedCertificateToNewConnectionsOnly) {
  // TLS only, so port() reads 0.
  start({}, TlsVersion::tls1_2, false);
  EXPECT_EQ(server_->port(), 0);  // no plain listener
  auto before = tls_client();
  EXPECT_EQ(before->request(get_request("/before")).status, 200);

  // The files are replaced in place by a new certificate with its key.
  const fs::path next_dir = dir_ / "next";
  fs::create_directories(next_dir);
  const auto next = varonte::testing::make_test_certificate(next_dir);
  auto trusting_next = trusting(next.certificate_file);
  // Until the reload, the server still shows the old certificate, which a client trusting only the
  // new one refuses.
  EXPECT_THROW(TestClient(server_->tls_port(), *trusting_next), boost::system::system_error);

  // A half-replaced pair (new certificate, old key) is refused and the old pair stays in use.
  fs::copy_file(next.certificate_file, certificate_.certificate_file, fs::copy_options::overwrite_existing);
  EXPECT_THROW(server_->reload_tls(), TlsError);
  // After the refused reload, clients that trust the old certificate still connect.
  EXPECT_EQ(tls_client()->request(get_request("/still-old")).status, 200);

  fs::copy_file(next.key_file, certificate_.key_file, fs::copy_options::overwrite_existing);
  // With both files replaced, the reload succeeds, and handshakes made after it get the new
  // certificate.
  server_->reload_tls();
  TestClient after(server_->tls_port(), *trusting_next);
  EXPECT_EQ(after.request(get_request("/after")).status, 200);
  // tls_client trusts only the old certificate, so its handshake now fails.
  EXPECT_THROW(tls_client(), boost::system::system_error);
  // The connection opened before goes on with the certificate it began with.
  EXPECT_EQ(before->request(get_request("/before-again")).status, 200);
}

// Timeouts of one second and limits of a few kilobytes, so the drop tests finish quickly.
class TlsLimitsTest : public TlsServerTest {
 protected:
  void SetUp() override {
    TlsServerTest::SetUp();
    ServerOptions options;
    options.read_timeout_seconds = 1;
    options.idle_timeout_seconds = 1;
    options.max_header_bytes = 1024;
    options.max_body_bytes = 2048;
    start(options, TlsVersion::tls1_2, false);
  }
};

TEST_F(TlsLimitsTest, SlowClientsAndOversizedRequestsAreDroppedAsOnPlainHttp) {
  // A connection that never begins the handshake, one that never finishes its request and one
  // left idle after an answer are all closed by the server.
  TestClient no_handshake(server_->tls_port());
  auto trickling = tls_client();
  trickling->send("GET / HTTP/1.1\r\n");
  auto idle = tls_client();
  EXPECT_EQ(idle->request(get_request("/")).status, 200);
  bool trickling_closed = false;
  // A byte arrives every 100 ms, so the close cannot come from silence; the request has to be
  // dropped for not finishing. The loop gives up after 40 rounds, about four seconds.
  for (int i = 0; i < 40 && !trickling_closed; ++i) {
    trickling->send("X");
    trickling_closed = trickling->wait_until_closed(100ms);
  }
  EXPECT_TRUE(trickling_closed);
  // Four seconds leaves room beyond the one-second timeouts.
  EXPECT_TRUE(no_handshake.wait_until_closed(4s));
  EXPECT_TRUE(idle->wait_until_closed(4s));

  // A 2000-byte header line is over the 1024-byte header limit (431). Content-Length 2049 is one
  // past the 2048-byte body limit and is refused without a body (413). A header line with no colon
  // gives 400.
  const struct {
    std::string bytes;
    int status;
  } cases[] = {
      {get_request("/", "X-Big: " + std::string(2000, 'h') + "\r\n"), 431},
      {"POST / HTTP/1.1\r\nContent-Length: 2049\r\n\r\n", 413},
      {"GET / HTTP/1.1\r\nBroken header\r\n\r\n", 400},
  };
  for (const auto& c : cases) {
    auto client = tls_client();
    Answer answer = client->request(c.bytes);
    EXPECT_EQ(answer.status, c.status) << c.bytes.substr(0, 40);
    // Each refusal announces Connection: close, and then the server really closes.
    EXPECT_EQ(answer.header("Connection"), "close");
    EXPECT_TRUE(client->wait_until_closed()) << c.bytes.substr(0, 40);
  }
  // Plain HTTP sent to the HTTPS port is no handshake: the connection is closed.
  TestClient plain_to_tls(server_->tls_port());
  // Request bytes on the TLS port fail as a handshake, so no HTTP answer comes back, only the
  // close.
  plain_to_tls.send(get_request("/"));
  EXPECT_TRUE(plain_to_tls.wait_until_closed(2s));
}

}  // namespace
}  // namespace varonte::http
