/*
 * Tests Server end to end over loopback sockets. Each ServerTest case sets handler_ and optionally
 * ServerOptions, then calls start() on a port the system picks. It drives the server with
 * TestClient, which sends raw bytes and reads back parsed Answers. The default handler, echo,
 * reflects method, path, query, peer address, local port and body, so a test can see what the
 * server parsed. The cases cover keep-alive and pipelining, custom and HEAD answers, large writes,
 * when connections close, handler exceptions, the in-progress cap and its busy answer, the screen
 * and runs_at_once hooks, bad requests, timeouts, and stop and restart. Gate holds a handler
 * mid-request so that slots stay taken or a stop meets running work.
 */
#include "http/server.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gate.h"
#include "test_client.h"

namespace varonte::http {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::Gate;
using testing::get_request;
using testing::TestClient;

// Body of the answer given when every in-progress slot is taken. The tests see it with status 500
// and Content-Type text/html.
constexpr std::string_view kBusyText =
    "Maximum number of concurrent connections exceeded.  Please try again later";

Response echo(const Request& request) {
  Response response;
  response.content_type = "text/plain";
  response.body = request.method + " " + request.path + " " + request.query + " " +
                  request.remote_address + " " + std::to_string(request.local_port) + " [" +
                  request.body + "]";
  // The header is looked up without regard to case and sent back as X-Echo, which shows that
  // request headers reached the handler.
  if (const auto* test = request.header("x-test")) response.headers.emplace_back("X-Echo", *test);
  return response;
}

class ServerTest : public ::testing::Test {
 protected:
  void start(ServerOptions options = {}, const std::string& address = "127.0.0.1") {
    // The server calls through this lambda, which reads handler_ each time a request runs. A test
    // therefore sets handler_ before start() and the server uses it without being rebuilt.
    server_ = std::make_unique<Server>([this](const Request& r) { return handler_(r); }, options);
    // Port 0 lets the system choose a free port, which port() then reports.
    server_->start(0, address);
  }
  std::uint16_t port() const { return server_->port(); }
  std::string expected_echo(std::string_view method_path_query, std::string_view body = "") const {
    return std::string(method_path_query) + " 127.0.0.1 " + std::to_string(port()) + " [" +
           std::string(body) + "]";
  }

  Handler handler_ = echo;
  std::unique_ptr<Server> server_;
};

TEST_F(ServerTest, AnswersManyRequestsOnOneKeptAliveConnection) {
  start();
  TestClient client(port());
  Answer first = client.request(get_request("/a/b?x=1&y=?", "X-Test: t1\r\n"));
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.reason, "OK");
  EXPECT_EQ(first.body, expected_echo("GET /a/b x=1&y=?"));
  EXPECT_EQ(first.header("X-Echo"), "t1");
  // Content-Length must match the echoed body exactly, or the next answer on this kept-alive
  // connection would be read from the wrong offset.
  EXPECT_EQ(first.header("Content-Length"), std::to_string(first.body.size()));

  // The body here is framed only by Content-Length. The connection must still line up for the
  // pipelined pair that follows.
  Answer second = client.request("POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r\nbody");
  EXPECT_EQ(second.body, expected_echo("POST /p ", "body"));

  // Two requests in one packet are answered in order.
  client.send(get_request("/one") + get_request("/two"));
  EXPECT_EQ(client.read_answer().body, expected_echo("GET /one "));
  EXPECT_EQ(client.read_answer().body, expected_echo("GET /two "));
}

// Handler headers arrive in their given order. With no content_type set, no Content-Type header is
// sent, and a 201 with no reason gets "Created".
TEST_F(ServerTest, SendsCustomReasonContentTypeAndHeaders) {
  handler_ = [](const Request& request) {
    Response response;
    if (request.path == "/expired") {
      response.status = 403;
      response.reason = "Session has expired";
      response.content_type = "application/json";
      response.headers = {{"Pragma", "dssession=1.2.3,dssessionexpires=5"}, {"X-Two", "2"}};
      response.body = "{\"SessionExpired\":\"x\"}";
    } else {
      response.status = 201;
    }
    return response;
  };
  start();
  TestClient client(port());
  Answer expired = client.request(get_request("/expired"));
  EXPECT_EQ(expired.status, 403);
  EXPECT_EQ(expired.reason, "Session has expired");
  EXPECT_EQ(expired.header("Content-Type"), "application/json");
  EXPECT_EQ(expired.header("Pragma"), "dssession=1.2.3,dssessionexpires=5");
  EXPECT_EQ(expired.header("X-Two"), "2");
  EXPECT_EQ(expired.body, "{\"SessionExpired\":\"x\"}");

  Answer created = client.request(get_request("/other"));
  EXPECT_EQ(created.status, 201);
  EXPECT_EQ(created.reason, "Created");
  EXPECT_FALSE(created.has("Content-Type"));
  EXPECT_EQ(created.header("Content-Length"), "0");
}

TEST_F(ServerTest, HeadAnswerCarriesLengthButNoBody) {
  start();
  TestClient client(port());
  client.send("HEAD /h HTTP/1.1\r\nHost: h\r\n\r\n");
  // true tells the client not to read a body, even though Content-Length is nonzero.
  Answer head = client.read_answer(/*head=*/true);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Length"), std::to_string(expected_echo("HEAD /h ").size()));
  // Had a body been sent, it would now be read in place of the next answer.
  EXPECT_EQ(client.request(get_request("/next")).body, expected_echo("GET /next "));
}

TEST_F(ServerTest, AnswerLargerThanTheSocketBufferArrivesWhole) {
  // 8 MiB of a repeating 23-letter pattern, so any lost, doubled or reordered part of a write
  // shows up as a mismatch.
  std::string large(8 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
  handler_ = [&large](const Request& request) {
    Response response = echo(request);
    if (request.path == "/large") response.body = large;
    return response;
  };
  start();
  TestClient client(port());
  // Two rounds on one connection, then a small request, show that a write sent in parts leaves
  // nothing behind and the connection stays usable.
  for (int round = 0; round < 2; ++round) {
    client.send(get_request("/large"));
    // Let the send buffer fill up before the client reads, so that the answer goes out in parts.
    std::this_thread::sleep_for(50ms);
    Answer answer = client.read_answer();
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.body == large) << "body of " << answer.body.size() << " bytes differs";
  }
  EXPECT_EQ(client.request(get_request("/small")).body, expected_echo("GET /small "));
}

// A connection closes when the handler sets close_connection, when the client sends Connection:
// close, or when HTTP/1.0 arrives without keep-alive. Connections expected to stay open are
// checked with a short 300ms wait.
TEST_F(ServerTest, ClosesAfterTheAnswerWhenAskedOrForHttp10) {
  handler_ = [](const Request& request) {
    Response response = echo(request);
    response.close_connection = request.path == "/bye";
    return response;
  };
  start();
  const struct {
    std::string request;
    bool closes;
  } cases[] = {
      {get_request("/bye"), true},
      {get_request("/stay", "Connection: close\r\n"), true},
      {"GET /old HTTP/1.0\r\n\r\n", true},
      {"GET /old HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false},
      {get_request("/stay"), false},
  };
  for (const auto& c : cases) {
    TestClient client(port());
    Answer answer = client.request(c.request);
    EXPECT_EQ(answer.status, 200) << c.request;
    EXPECT_EQ(client.wait_until_closed(c.closes ? 5s : 300ms), c.closes) << c.request;
  }
}

// Both a std::exception and a thrown int become a 500 with a fixed body that leaves out the
// exception's text. The same connection then serves the next request.
TEST_F(ServerTest, HandlerExceptionBecomesA500AndTheConnectionGoesOn) {
  handler_ = [](const Request& request) -> Response {
    if (request.path == "/throw") throw std::runtime_error("database gone");
    if (request.path == "/throw-int") throw 42;
    return echo(request);
  };
  start();
  TestClient client(port());
  for (const char* path : {"/throw", "/throw-int"}) {
    Answer failed = client.request(get_request(path));
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "Internal Server Error");
  }
  EXPECT_EQ(client.request(get_request("/ok")).status, 200);
}

// All 32 handlers wait in the gate and hold every slot. The 33rd request is refused at once with
// the busy answer rather than queued.
TEST_F(ServerTest, RequestBeyondThirtyTwoInProgressGetsTheBusyAnswer) {
  Gate gate;
  handler_ = [&gate](const Request& request) {
    gate.pass();
    return echo(request);
  };
  start();
  std::vector<std::unique_ptr<TestClient>> blocked;
  for (int i = 0; i < 32; ++i) {
    blocked.push_back(std::make_unique<TestClient>(port()));
    blocked.back()->send(get_request("/slow"));
  }
  // Waiting until all 32 have entered the handler ensures every slot is taken before the extra
  // client asks.
  ASSERT_TRUE(gate.wait_for_arrivals(32));

  TestClient extra(port());
  Answer busy = extra.request(get_request("/one-too-many"));
  EXPECT_EQ(busy.status, 500);
  EXPECT_EQ(busy.header("Content-Type"), "text/html");
  EXPECT_EQ(busy.body, kBusyText);

  gate.open();
  for (auto& client : blocked) EXPECT_EQ(client->read_answer().status, 200);
  // The finished requests no longer count: the refused client is served now.
  EXPECT_EQ(extra.request(get_request("/again")).status, 200);
}

// With the only slot held by /slow, the screen still answers /refused with 401, so it runs before
// a slot is claimed. A screen that throws counts as no answer: that request then meets the full
// slot and gets the busy text. After a screen answer the connection is paused for screen_pause,
// which the timing check measures.
TEST_F(ServerTest, ScreenAnswersBeforeTheRequestTakesASlotAndPausesTheConnection) {
  Gate gate;
  handler_ = [&gate](const Request& request) {
    gate.pass();
    return echo(request);
  };
  ServerOptions options;
  options.max_in_progress = 1;
  options.screen_pause = 300ms;
  // Returning a Response answers the request directly, and nullopt sends it on to the normal path.
  options.screen = [](const Request& request) -> std::optional<Response> {
    if (request.path == "/throws") throw std::runtime_error("screen failed");
    if (request.path != "/refused") return std::nullopt;
    Response response;
    response.status = 401;
    return response;
  };
  start(options);
  TestClient slow(port());
  slow.send(get_request("/slow"));
  ASSERT_TRUE(gate.wait_for_arrivals(1));

  TestClient refused(port());
  EXPECT_EQ(refused.request(get_request("/refused")).status, 401);  // though the only slot is taken
  const auto sent = std::chrono::steady_clock::now();
  Answer through = refused.request(get_request("/throws"));  // a failing screen lets it through
  EXPECT_GE(std::chrono::steady_clock::now() - sent, 300ms);    // read after the pause
  EXPECT_EQ(through.status, 500);
  EXPECT_EQ(through.body, kBusyText);
  gate.open();
  EXPECT_EQ(slow.read_answer().status, 200);
}

// Calls that need no database run on the I/O thread at once: they are answered while every
// request slot is taken, and one that throws still gets the failure answer on a usable connection.
TEST_F(ServerTest, RequestsThatRunAtOnceAreAnsweredWhileEverySlotIsTaken) {
  Gate gate;
  handler_ = [&gate](const Request& request) -> Response {
    if (request.path == "/slow") gate.pass();
    if (request.path == "/at-once/throw") throw std::runtime_error("session store gone");
    return echo(request);
  };
  ServerOptions options;
  options.max_in_progress = 1;
  // rfind with position 0 matches only at the start, so this is a prefix test for paths that begin
  // with /at-once.
  options.runs_at_once = [](const Request& request) { return request.path.rfind("/at-once", 0) == 0; };
  start(options);
  TestClient slow(port());
  slow.send(get_request("/slow"));
  ASSERT_TRUE(gate.wait_for_arrivals(1));

  TestClient client(port());
  // /other is not run at once, so with the single slot taken it gets the busy text. The connection
  // stays open for the requests that follow.
  EXPECT_EQ(client.request(get_request("/other")).body, kBusyText);
  Answer quick = client.request(get_request("/at-once?x=1"));
  EXPECT_EQ(quick.status, 200);
  EXPECT_EQ(quick.body, expected_echo("GET /at-once x=1"));
  Answer failed = client.request(get_request("/at-once/throw"));
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.body, "Internal Server Error");
  EXPECT_EQ(client.request(get_request("/at-once")).status, 200);
  gate.open();
  EXPECT_EQ(slow.read_answer().status, 200);
}

// Each unreadable request gets its matching status and Connection: close, and then its connection
// is closed. The last client shows the listener still serves after all of them.
TEST_F(ServerTest, UnreadableRequestsAreAnsweredThenClosed) {
  ServerOptions options;
  options.max_header_bytes = 1024;
  options.max_body_bytes = 2048;
  start(options);
  const struct {
    std::string bytes;
    int status;
  } cases[] = {
      {"\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03garbage\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nBroken header\r\n\r\n", 400},
      {get_request("/", "X-Big: " + std::string(2000, 'h') + "\r\n"), 431},
      {"POST / HTTP/1.1\r\nContent-Length: 2049\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nContent-Length: 3000\r\n\r\n" + std::string(3000, 'b'), 413},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n900\r\n" + std::string(0x900, 'c'), 413},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: br\r\n\r\n", 501},
  };
  // 0x900 is 2304 bytes and 3000 is larger still, so both pass the 2048-byte body limit.
  for (const auto& c : cases) {
    TestClient client(port());
    Answer answer = client.request(c.bytes);
    EXPECT_EQ(answer.status, c.status) << c.bytes.substr(0, 60);
    EXPECT_EQ(answer.header("Connection"), "close");
    EXPECT_TRUE(client.wait_until_closed()) << c.bytes.substr(0, 60);
  }
  TestClient after(port());
  EXPECT_EQ(after.request(get_request("/still-here")).status, 200);
}

// A body of 2048 bytes equals max_body_bytes and is accepted. The chunked body of 3 plus 2 bytes
// reaches the handler as "abcde".
TEST_F(ServerTest, BodyUpToTheLimitAndChunkedBodiesReachTheHandler) {
  ServerOptions options;
  options.max_body_bytes = 2048;
  start(options);
  TestClient client(port());
  const std::string full(2048, 'f');
  EXPECT_EQ(client.request("PUT /f HTTP/1.1\r\nContent-Length: 2048\r\n\r\n" + full).body,
            expected_echo("PUT /f ", full));
  EXPECT_EQ(
      client.request("PUT /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")
          .body,
      expected_echo("PUT /c ", "abcde"));
}

// The 100 answer comes before any body byte is sent. The client must read it first, then send the
// 5 bytes, then read the final answer.
TEST_F(ServerTest, ExpectContinueGetsTheGoAheadBeforeTheBody) {
  start();
  TestClient client(port());
  client.send("PUT /e HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
  Answer go_ahead = client.read_answer();
  EXPECT_EQ(go_ahead.status, 100);
  client.send("12345");
  EXPECT_EQ(client.read_answer().body, expected_echo("PUT /e ", "12345"));
}

// Timeouts of one second, with a single worker and a single slot, so any client that held the
// worker would visibly block the others.
class TimeoutTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerOptions options;
    options.read_timeout_seconds = 1;
    options.idle_timeout_seconds = 1;
    options.max_in_progress = 1;
    options.worker_threads = 1;
    start(options);
  }
};

// silent never sends, trickling sends only a request line, and idle completes one request and then
// stays quiet. All three must be closed, while served still gets its answer from the only worker.
TEST_F(TimeoutTest, SilentSlowAndIdleClientsAreDroppedWithoutHoldingTheWorker) {
  TestClient silent(port());
  TestClient trickling(port());
  const auto started = std::chrono::steady_clock::now();
  trickling.send("GET / HTTP/1.1\r\n");
  TestClient idle(port());
  EXPECT_EQ(idle.request(get_request("/")).status, 200);

  // The only worker is free for a complete request meanwhile.
  TestClient served(port());
  EXPECT_EQ(served.request(get_request("/served")).status, 200);

  bool trickling_closed = false;
  // Up to 40 rounds of about 100ms each. Every byte sent keeps trickling active, so only a limit
  // counted over the whole request can close it.
  for (int i = 0; i < 40 && !trickling_closed; ++i) {
    trickling.send("X");
    trickling_closed = trickling.wait_until_closed(100ms);
  }
  EXPECT_TRUE(trickling_closed);
  EXPECT_TRUE(silent.wait_until_closed(4s));
  EXPECT_TRUE(idle.wait_until_closed(4s));
  // The whole request had to arrive within one second of its first byte, not of the last one.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
}

// stop() must block while /long is held in the handler, so it is still pending after 300ms, and
// must return once the gate opens. The held request still gets its answer, marked Connection:
// close, and the idle connection is closed as well.
TEST_F(ServerTest, StopLetsTheRunningHandlerFinishAndAnswer) {
  Gate gate;
  handler_ = [&gate](const Request& request) {
    if (request.path == "/long") gate.pass();
    return echo(request);
  };
  start();
  TestClient idle_client(port());
  EXPECT_EQ(idle_client.request(get_request("/quick")).status, 200);
  TestClient busy_client(port());
  busy_client.send(get_request("/long"));
  ASSERT_TRUE(gate.wait_for_arrivals(1));

  // Run on its own thread because stop() blocks until the running handler returns.
  auto stopped = std::async(std::launch::async, [this] { server_->stop(); });
  EXPECT_EQ(stopped.wait_for(300ms), std::future_status::timeout);
  gate.open();
  ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(server_->active());

  Answer answer = busy_client.read_answer();
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.header("Connection"), "close");
  EXPECT_TRUE(busy_client.wait_until_closed());
  EXPECT_TRUE(idle_client.wait_until_closed());
}

// After stop(), port() reads 0 and the same port can be bound again right away. A start() on a
// server that is already active changes nothing.
TEST_F(ServerTest, StopClosesIdleConnectionsAndStartServesAgain) {
  start();
  const std::uint16_t first_port = port();
  TestClient idle(first_port);
  EXPECT_EQ(idle.request(get_request("/")).status, 200);
  const auto stop_began = std::chrono::steady_clock::now();
  server_->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - stop_began, 5s) << "stop waited for an idle client";
  EXPECT_FALSE(server_->active());
  EXPECT_EQ(server_->port(), 0);
  EXPECT_TRUE(idle.wait_until_closed(2s));

  server_->start(first_port, "127.0.0.1");  // the same port is free again at once
  EXPECT_TRUE(server_->active());
  EXPECT_EQ(server_->port(), first_port);
  server_->start(0, "127.0.0.1");  // already active: nothing changes
  EXPECT_EQ(server_->port(), first_port);
  TestClient again(first_port);
  EXPECT_EQ(again.request(get_request("/again")).body, expected_echo("GET /again "));
}

// The stop meets connections at every step: being answered, waiting for their next request, or
// having just sent it. Each must end, and the stop must not wait for any of them.
TEST_F(ServerTest, StopWhileClientsKeepAskingEndsEveryConnection) {
  // Eight clients keep sending requests until 400 answers have been counted, and then stop() runs.
  // A client passes if its connection ends quickly with no answer, or if the socket closes within
  // 2s after an answer marked close. Any other status fails it.
  start();
  std::atomic<int> answered = 0;
  std::vector<std::future<bool>> clients;
  for (int i = 0; i < 8; ++i) {
    clients.push_back(std::async(std::launch::async, [this, &answered] {
      TestClient client(port());
      for (;;) {
        const auto asked = std::chrono::steady_clock::now();
        const Answer answer = client.request(get_request("/"));
        // No answer: the server ended the connection (a reset when the request was unread), at
        // once rather than after the client's own time limit.
        if (answer.status == 0) return std::chrono::steady_clock::now() - asked < 3s;
        if (answer.header("Connection") == "close") return client.wait_until_closed(2s);
        if (answer.status != 200) return false;
        ++answered;
      }
    }));
  }
  while (answered < 400) std::this_thread::sleep_for(1ms);
  auto stopped = std::async(std::launch::async, [this] { server_->stop(); });
  ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
  for (auto& client : clients) {
    ASSERT_EQ(client.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(client.get());
  }
}

// Binding a port that is in use throws system_error with EADDRINUSE and a message containing "in
// use". An address that does not parse also throws. Neither failure leaves the server active, and
// a later start() succeeds.
TEST_F(ServerTest, PortInUseOrBadAddressThrowsSystemError) {
  start();
  Server second(echo);
  try {
    second.start(port(), "127.0.0.1");
    FAIL() << "bound a port that is in use";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EADDRINUSE);
    EXPECT_NE(std::string(error.what()).find("in use"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(second.active());
  EXPECT_THROW(second.start(0, "not-an-address"), std::system_error);
  second.start(0, "127.0.0.1");  // a failed start leaves the object usable
  EXPECT_TRUE(second.active());
}

TEST_F(ServerTest, RemoteAddressOfIpv4ClientOnDualStackListenerReadsAsIpv4) {
  try {
    start({}, "::");
  } catch (const std::system_error&) {
    GTEST_SKIP() << "no IPv6 on this machine";
  }
  TestClient v4(port(), "127.0.0.1");
  EXPECT_EQ(v4.request(get_request("/")).body, expected_echo("GET / "));
  TestClient v6(port(), "::1");
  const std::string body = v6.request(get_request("/")).body;
  EXPECT_EQ(body, "GET /  ::1 " + std::to_string(port()) + " []");
}

}  // namespace
}  // namespace varonte::http
