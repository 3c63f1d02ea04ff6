// TVaronte's session methods and the registered service classes, over real HTTP.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

#include "json/value.h"
#include "rest/printers.h"
#include "rest_test_server.h"

namespace varonte::rest::testing {
namespace {

// A print server that records what it receives and answers with the given status.
class FakePrintServer {
 public:
  // The handler runs on the server's threads and shares requests_ with requests(), hence the lock.
  // Every request is answered with the status given here. Port 0 lets the system pick a free port,
  // which port() then reports.
  explicit FakePrintServer(int status = 200)
      : server_([this, status](const http::Request& request) {
          std::lock_guard lock(mutex_);
          requests_.push_back(request);
          http::Response response;
          response.status = status;
          return response;
        }) {
    server_.start(0, "127.0.0.1");
  }
  std::string port() const { return std::to_string(server_.port()); }
  std::vector<http::Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::mutex mutex_;
  std::vector<http::Request> requests_;
  // Declared after mutex_ and requests_, which its handler uses, so it is constructed after them
  // and destroyed before them.
  http::Server server_;
};

// A port on 127.0.0.1 where nothing listens.
std::string closed_port() {
  // Binding to port 0 on loopback makes the kernel choose a free port, and getsockname reads it
  // back. The socket is closed without ever listening, so nothing accepts connections on that port
  // afterwards.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return std::to_string(ntohs(address.sin_port));
}

class TVaronteService : public ::testing::Test {
 protected:
  // Every test starts with a session opened by SetEmpresa/01, which stores codigo_empresa=01.
  void SetUp() override {
    server.start(register_services);
    session = session_of(server.call("GET", "/datasnap/rest/TVaronte/SetEmpresa/01"));
    ASSERT_FALSE(session.empty());
  }
  // Relies on the session opened in SetUp still being open, because find's result is dereferenced
  // directly.
  Session& session_data() { return *server.container().sessions().find(session); }
  varonte::testing::HttpResult in_session(const std::string& method, const std::string& path,
                                          const std::string& body = "") {
    return varonte::testing::http(
        {.method = method, .url = server.url(path), .body = body, .headers = {{"Pragma", "dssession=" + session}}});
  }
  // DoPrintServer reads the print server's address from these two session values.
  void use_print_server(const std::string& host, const std::string& port) {
    session_data().set("printserver_host", host);
    session_data().set("printserver_port", port);
  }

  RestTestServer server;
  std::string session;
};

// The classes must appear in registration order with these lifetimes. find and find_method accept
// "tvaronte" and "LOGINVARONTEDESKTOP", so class and method names are matched regardless of case.
TEST(ServiceClasses, SixClassesWithTheirLifetimes) {
  ServiceRegistry registry;
  register_services(registry);
  std::vector<std::pair<std::string, Lifetime>> classes;
  for (const auto& c : registry.classes()) classes.emplace_back(c->name, c->lifetime);
  EXPECT_EQ(classes, (std::vector<std::pair<std::string, Lifetime>>{{"TVaronteApi", Lifetime::Session},
                                                                      {"TVaronte", Lifetime::Invocation},
                                                                      {"TComercialAPI", Lifetime::Invocation},
                                                                      {"TEstoqueAPI", Lifetime::Invocation},
                                                                      {"TContabilAPI", Lifetime::Session},
                                                                      {"TProducaoAPI", Lifetime::Session}}));
  const ServiceClass* tvaronte = registry.find("tvaronte");
  ASSERT_NE(tvaronte, nullptr);
  EXPECT_EQ(tvaronte->methods.size(), 13u);
  const ServiceMethod* login = tvaronte->find_method("LOGINVARONTEDESKTOP");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->params.size(), 3u);
  EXPECT_FALSE(login->returns_value);
}

// On the api context a method without a value answers an empty body, while the datasnap context
// wraps the same call as {"result":[]}.
TEST_F(TVaronteService, SetEmpresaStoresTheCompanyInTheSession) {
  EXPECT_EQ(session_data().value("codigo_empresa"), "01");
  auto again = in_session("GET", "/api/rest/TVaronte/SetEmpresa/07");
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, "");
  EXPECT_EQ(session_data().value("codigo_empresa"), "07");
  EXPECT_EQ(in_session("GET", "/datasnap/rest/TVaronte/SetEmpresa/08").body, R"({"result":[]})");
}

// SetEmpresa in a session the request names runs on the I/O thread at once; a call that opens a
// session (a login), another method, another verb or a static file goes to a worker.
TEST_F(TVaronteService, OnlySetEmpresaInANamedSessionRunsAtOnce) {
  const auto runs_at_once = server.container().server_options().runs_at_once;
  ASSERT_TRUE(runs_at_once);
  struct Case {
    const char* method;
    const char* path;
    std::string query;
    http::Headers headers;
    bool at_once;
  };
  const std::string sid = "sid=" + session;
  const Case cases[] = {
      {"GET", "/api/rest/TVaronte/SetEmpresa/07", sid, {}, true},
      {"GET", "/datasnap/rest/tvaronte/setempresa/07", "", {{"Pragma", "dssession=" + session}}, true},
      {"GET", "/api/rest/TVaronte/%53etEmpresa/07", sid, {}, true},
      {"GET", "/api/rest/TVaronte/SetEmpresa/07", "", {}, false},
      {"POST", "/api/rest/TVaronte/SetEmpresa/07", sid, {}, false},
      {"GET", "/api/rest/TVaronte/GetDate", sid, {}, false},
      {"GET", "/api/rest/TOutra/SetEmpresa/07", sid, {}, false},
      {"GET", "/api/json/TVaronte/SetEmpresa/07", sid, {}, false},
      {"GET", "/api/rest/TVaronte/SetEmpresa/x.js", sid, {}, false},
  };
  for (const Case& c : cases) {
    http::Request request;
    request.method = c.method;
    request.path = c.path;
    request.query = c.query;
    request.headers = c.headers;
    EXPECT_EQ(runs_at_once(request), c.at_once) << c.method << " " << c.path << "?" << c.query;
  }
}

// Each installed printer name is followed by CRLF, the last one too, and the whole text goes out
// as one JSON string; with no printers installed the answer is "".
TEST_F(TVaronteService, GetPrintersListsEachPrinterOnItsOwnLine) {
  std::string expected;
  for (const std::string& name : installed_printers()) expected += name + "\r\n";
  auto printers = in_session("GET", "/api/rest/TVaronte/GetPrinters");
  EXPECT_EQ(printers.status, 200);
  EXPECT_EQ(printers.body, json::write(json::Value::string(expected)));
}

// The job comes once as a percent-encoded JSON path segment and once as a POST body, with the
// method name written in percent-encoded quotes. Each is forwarded as a POST to DoPrint with JSON
// headers.
TEST_F(TVaronteService, DoPrintServerPostsTheJobToThePrintServer) {
  FakePrintServer print_server;
  use_print_server("127.0.0.1", print_server.port());
  auto by_url = in_session("GET", "/datasnap/rest/TVaronte/DoPrintServer/%7B%22etiqueta%22%3A%22Jo%C3%A3o%22%7D");
  EXPECT_EQ(by_url.status, 200);
  EXPECT_EQ(by_url.body, R"({"result":[""]})");
  auto by_body = in_session("POST", "/api/rest/TVaronte/%22DoPrintServer%22", R"({"copias":2,"itens":[1.50]})");
  EXPECT_EQ(by_body.status, 200);
  EXPECT_EQ(by_body.body, R"("")");

  auto received = print_server.requests();
  ASSERT_EQ(received.size(), 2u);
  for (const http::Request& request : received) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/datasnap/rest/TPrintServer/DoPrint");
    EXPECT_EQ(*request.header("Content-Type"), "application/json");
    EXPECT_EQ(*request.header("Accept-Encoding"), "UTF-8");
    EXPECT_EQ(*request.header("Accept"), "application/json");
  }
  EXPECT_EQ(received[0].body, R"({"etiqueta":"Jo\u00E3o"})");
  EXPECT_EQ(received[1].body, R"({"copias":2,"itens":[1.50]})");
}

// There are three failures: the print server answers 404, nothing listens on the port, and no host
// or port is set at all. Each replaces the answer with 500, a fixed reason, and a body that starts
// with the host:port prefix. An empty message is found at any offset up to the body's size, so
// only the prefix is checked in the last two cases.
TEST_F(TVaronteService, DoPrintServerFailuresReplaceTheAnswer) {
  auto expect_failure = [&](const std::string& host, const std::string& port, const std::string& message) {
    use_print_server(host, port);
    for (const char* context : {"/api", "/datasnap"}) {
      auto failed = in_session("GET", std::string(context) + "/rest/TVaronte/DoPrintServer/%7B%7D");
      EXPECT_EQ(failed.status, 500);
      EXPECT_EQ(failed.reason, "Server App Error (Do Print)");
      EXPECT_EQ(*failed.header("Content-Type"), "application/json");
      std::string prefix = "Print Server (" + host + ":" + port + "): ";
      EXPECT_EQ(failed.body.substr(0, prefix.size()), prefix) << failed.body;
      EXPECT_NE(failed.body.find(message, prefix.size()), std::string::npos) << failed.body;
    }
  };
  FakePrintServer refusing(404);
  expect_failure("127.0.0.1", refusing.port(), "HTTP/1.1 404 Not Found");
  expect_failure("127.0.0.1", closed_port(), "");
  expect_failure("", "", "");
}

// No real database is attached, so GetDate answers 500 with a body starting {"error":". The
// session header is still carried.
TEST_F(TVaronteService, DatabaseMethodsWithoutADatabaseAnswerAnError) {
  auto date = in_session("GET", "/api/rest/TVaronte/GetDate");
  EXPECT_EQ(date.status, 500);
  EXPECT_EQ(date.body.rfind(R"({"error":")", 0), 0u) << date.body;
  EXPECT_EQ(session_of(date), session);
}

}  // namespace
}  // namespace varonte::rest::testing
