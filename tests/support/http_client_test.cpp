#include "support/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace varonte::testing {
namespace {

// A socket on 127.0.0.1 with an ephemeral port; listen() optional.
class LocalSocket {
 public:
  explicit LocalSocket(bool listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        (listening && ::listen(fd_, 8) != 0) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("test socket not opened");
    port_ = ntohs(address.sin_port);
  }
  ~LocalSocket() { ::close(fd_); }
  int fd() const { return fd_; }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Answers each request with the next scripted raw answer ("" closes the connection unanswered)
// and records the raw requests and the number of connections accepted.
class ScriptedServer {
 public:
  explicit ScriptedServer(std::vector<std::string> answers)
      : answers_(std::move(answers)), thread_([this] { serve(); }) {}
  ~ScriptedServer() {
    stop_ = true;
    thread_.join();
  }
  std::string url(std::string_view path) const { return socket_.url(path); }
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int connections() const { return connections_; }

 private:
  bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stop_)
      if (::poll(&p, 1, 20) > 0) return true;
    return false;
  }

  void serve() {
    while (readable(socket_.fd())) {
      const int client = ::accept(socket_.fd(), nullptr, nullptr);
      if (client < 0) continue;
      ++connections_;
      while (answer_one(client)) {
      }
      ::close(client);
    }
  }

  // Reads one request (head and Content-Length body) and answers it; false ends the connection.
  bool answer_one(int client) {
    std::string request;
    size_t body_start = std::string::npos, length = 0;
    char buf[4096];
    while (body_start == std::string::npos || request.size() < body_start + length) {
      if (!readable(client)) return false;
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) return false;
      request.append(buf, n);
      if (body_start == std::string::npos && (body_start = request.find("\r\n\r\n")) != std::string::npos) {
        body_start += 4;
        if (const size_t at = request.find("Content-Length: "); at < body_start)
          length = std::stoul(request.substr(at + 16));
      }
    }
    std::string answer;
    {
      std::lock_guard lock(mutex_);
      answer = requests_.size() < answers_.size() ? answers_[requests_.size()] : kOk;
      requests_.push_back(request);
    }
    if (answer.empty()) return false;
    ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    return answer.find("Connection: close") == std::string::npos;
  }

  static constexpr const char* kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  LocalSocket socket_{true};
  std::vector<std::string> answers_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::atomic<int> connections_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

TEST(HttpClient, ReportsStatusReasonHeadersAndBody) {
  ScriptedServer server({
      "HTTP/1.1 201 Registro  Incluido \r\nContent-Type: application/json\r\n"
      "Pragma:  dssession=1.2.3 \r\nX-Empty:\r\nContent-Length: 10\r\n\r\n{\"a\":\"\xC3\xAD\"}",
  });
  const HttpResult r = http({.url = server.url("/api/x")});
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.reason, "Registro  Incluido ");
  EXPECT_EQ(r.body, "{\"a\":\"\xC3\xAD\"}");
  ASSERT_NE(r.header("content-type"), nullptr);
  EXPECT_EQ(*r.header("content-type"), "application/json");
  ASSERT_NE(r.header("PRAGMA"), nullptr);
  EXPECT_EQ(*r.header("PRAGMA"), "dssession=1.2.3");
  ASSERT_NE(r.header("x-empty"), nullptr);
  EXPECT_EQ(*r.header("x-empty"), "");
  EXPECT_EQ(r.header("Location"), nullptr);
}

TEST(HttpClient, SendsTheRequestAsAsked) {
  struct Case {
    HttpCall call;
    std::vector<std::string> expected;  // pieces of the raw request
    std::vector<std::string> absent;
  };
  std::vector<Case> cases = {
      {{.url = "/a/../b/%2e%2e/c?x=1&y=%20"}, {"GET /a/../b/%2e%2e/c?x=1&y=%20 HTTP/1.1\r\n"},
       {"Content-Length", "Content-Type"}},
      {{.method = "POST", .url = "/p", .body = "{\"a\":1}"},
       {"POST /p HTTP/1.1\r\n", "Content-Type: application/json\r\n", "Content-Length: 7\r\n",
        "\r\n\r\n{\"a\":1}"},
       {"Expect"}},
      {{.method = "PUT", .url = "/p"}, {"PUT /p HTTP/1.1\r\n", "Content-Length: 0\r\n"}, {}},
      {{.method = "DELETE", .url = "/d"}, {"DELETE /d HTTP/1.1\r\n"}, {"Content-Length"}},
      {{.method = "FOO", .url = "/f", .body = "x", .headers = {{"Content-Type", "text/plain"}}},
       {"FOO /f HTTP/1.1\r\n", "Content-Type: text/plain\r\n", "\r\n\r\nx"}, {"application/json"}},
      {{.url = "/h", .headers = {{"Pragma", "dssession=4.5.6"}, {"X-Empty", ""}}},
       {"Pragma: dssession=4.5.6\r\n", "X-Empty:\r\n"}, {}},
      {{.url = "/auth", .basic_auth = std::pair<std::string, std::string>{"admin", "s3cr3t:x"}},
       {"Authorization: Basic YWRtaW46czNjcjN0Ong=\r\n"}, {}},
      {{.method = "POST", .url = "/big", .body = std::string(3'000'000, 'b')},
       {"Content-Length: 3000000\r\n"}, {"Expect"}},
  };
  ScriptedServer server({});
  for (auto& c : cases) {
    SCOPED_TRACE(c.call.method + " " + c.call.url);
    c.call.url = server.url(c.call.url);
    EXPECT_EQ(http(c.call).body, "ok");
    const std::string request = server.requests().back();
    for (const auto& piece : c.expected) EXPECT_NE(request.find(piece), std::string::npos) << piece;
    for (const auto& piece : c.absent) EXPECT_EQ(request.find(piece), std::string::npos) << piece;
  }
}

TEST(HttpClient, HeadReadsNoBodyAndKeepsTheConnectionUsable) {
  ScriptedServer server({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n"});
  KeepAliveClient client;
  const HttpResult head = client.call({.method = "HEAD", .url = server.url("/f.html")});
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(*head.header("Content-Length"), "5");
  EXPECT_EQ(client.call({.url = server.url("/next")}).body, "ok");
  EXPECT_EQ(server.requests().front().rfind("HEAD /f.html HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(server.connections(), 1);
}

TEST(HttpClient, DoesNotFollowRedirects) {
  ScriptedServer server({"HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: 0\r\n\r\n"});
  const HttpResult r = http({.url = server.url("/elsewhere")});
  EXPECT_EQ(r.status, 302);
  EXPECT_EQ(*r.header("location"), "/");
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpClient, KeepAliveClientReusesOneConnection) {
  const std::string close = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok";
  {
    ScriptedServer plain({});  // serves one connection at a time
    {
      KeepAliveClient client;
      std::vector<bool> reused;
      for (int i = 0; i < 3; ++i)
        reused.push_back(client.call({.url = plain.url("/k")}).reused_connection);
      EXPECT_EQ(reused, (std::vector<bool>{false, true, true}));
      EXPECT_EQ(plain.connections(), 1);
    }
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(http({.url = plain.url("/n")}).reused_connection);
    EXPECT_EQ(plain.connections(), 3);
  }
  {
    ScriptedServer closing({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", close});
    KeepAliveClient client;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.call({.url = closing.url("/c")}).status, 200);
    EXPECT_EQ(closing.connections(), 2);  // reopened after the server closed
  }
}

TEST(HttpClient, ThrowsWhenNoAnswerArrives) {
  const LocalSocket refusing(false);       // bound, not listening
  const LocalSocket silent(true);          // listening, never accepts
  ScriptedServer closing({""});            // closes without answering
  EXPECT_THROW(http({.url = refusing.url("/")}), std::runtime_error);
  EXPECT_THROW(http({.url = silent.url("/"), .timeout_ms = 300}), std::runtime_error);
  EXPECT_THROW(http({.url = closing.url("/")}), std::runtime_error);
}

}  // namespace
}  // namespace varonte::testing
