// Web module routing over real HTTP: pages, static files, the client proxy and the redirect.
#include <gtest/gtest.h>

#include <fstream>

#include "rest/web_module.h"
#include "rest_test_server.h"
#include "test_service.h"
#include "text_shape.h"

namespace varonte::rest::testing {
namespace {

// Each test starts its own server with the test service registered.
class Routing : public ::testing::Test {
 protected:
  void SetUp() override { server.start(add_test_service); }

  void expect_redirect(const std::string& path, const std::string& method = "GET") {
    // Sent without credentials, through the plain client rather than call.
    auto result = varonte::testing::http({.method = method, .url = server.url(path)});
    EXPECT_EQ(result.status, 302) << method << " " << path;
    ASSERT_NE(result.header("Location"), nullptr) << path;
    EXPECT_EQ(*result.header("Location"), "/");
  }
  // An answer made by the web module directly, as from a client at that address.
  http::Response from(const std::string& address, const std::string& path) {
    // The request is built by hand and given straight to the container, so any remote address can
    // be set without a network connection.
    http::Request request;
    request.method = "GET";
    request.path = request.target = path;
    request.remote_address = address;
    return server.container().handle(request);
  }

  RestTestServer server;
};

TEST_F(Routing, PagesFillEveryTag) {
  // The template holds every tag, in mixed case and with one unknown tag carrying an attribute,
  // and replaces the copy the server reads.
  server.dir().write("templates/reversestring.html",
                     "<#urlpath>|<#PORT>|<#host>|<#loginrequired>|<#ServerFunctionsJS>|<#serverfunctioninvoker>|"
                     "<#unknown a=1>|<#servertime>");
  // The root, an empty path and the page name in any case all serve the same template.
  for (const char* path : {"/", "", "/ReverseString", "/reversestring"}) {
    auto page = server.get(path);
    EXPECT_EQ(page.status, 200) << path;
    // The port is whatever follows the last colon of the server's URL.
    std::string port = server.url("").substr(server.url("").rfind(':') + 1);
    // urlpath fills in empty, loginrequired reads true here, the local test client gets the
    // invoker link, and the unknown tag vanishes; the server time fills the rest.
    std::string expected_start = "|" + port + "|127.0.0.1:" + port +
                                 "|true|/js/serverfunctions.js|<div><a href=\"/ServerFunctionInvoker\" "
                                 "target=\"_blank\">Server Functions</a></div>||";
    EXPECT_EQ(page.body.substr(0, expected_start.size()), expected_start) << path;
    std::string time = page.body.substr(expected_start.size());
    EXPECT_TRUE(has_shape(time, "99/99/9999 99:99:99")) << time;
    EXPECT_NE(page.header("Content-Type")->find("text/html"), std::string::npos);
  }
  // A remote client gets no link to the invoker.
  EXPECT_EQ(from("192.168.0.9", "/").body.find("ServerFunctionInvoker"), std::string::npos);
}

// The templates shipped with the program must fill every tag they use and must link the client
// proxy.
TEST_F(Routing, ShippedTemplatesLeaveNoTagUnfilled) {
  for (const char* path : {"/", "/ServerFunctionInvoker"}) {
    auto page = server.get(path);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<#"), std::string::npos) << path;
    EXPECT_NE(page.body.find("/js/serverfunctions.js"), std::string::npos) << path;
  }
}

TEST_F(Routing, ServerFunctionInvokerOnlyForLocalClients) {
  server.dir().write("templates/serverfunctioninvoker.html", "invocador");
  EXPECT_EQ(server.get("/ServerFunctionInvoker").body, "invocador");
  // Loopback counts as local in IPv4, in IPv6 in short and long form, and in IPv4 mapped into
  // IPv6.
  for (const char* local : {"127.0.0.1", "::1", "0:0:0:0:0:0:0:1", "::ffff:127.0.0.1"}) {
    EXPECT_EQ(from(local, "/ServerFunctionInvoker").body, "invocador") << local;
  }
  // Any other address, including other loopback numbers and an empty one, gets a redirect with no
  // body.
  for (const char* remote : {"10.0.0.5", "127.0.0.2", "::2", ""}) {
    http::Response answer = from(remote, "/ServerFunctionInvoker");
    EXPECT_EQ(answer.status, 302) << remote;
    EXPECT_EQ(answer.body, "");
  }
}

TEST_F(Routing, StaticFilesWithTheirContentTypes) {
  struct Case {
    const char* file;
    const char* type;
  };
  // The content type comes from the extension, matched in any case.
  for (Case c : {Case{"css/a.css", "text/css"}, Case{"js/b.js", "text/javascript"}, Case{"img/c.png", "image/x-png"},
                 Case{"d.htm", "text/html"}, Case{"e.HTML", "text/html"}, Case{"f.jpg", "image/jpeg"},
                 Case{"g.jpeg", "image/jpeg"}, Case{"h.jpe", "image/jpeg"}, Case{"i.gif", "image/gif"}}) {
    std::string content = std::string("conteúdo de ") + c.file;
    server.dir().write(c.file, content);
    auto result = server.get(std::string("/") + c.file);
    EXPECT_EQ(result.status, 200) << c.file;
    EXPECT_EQ(result.body, content);
    ASSERT_NE(result.header("Content-Type"), nullptr) << c.file;
    EXPECT_EQ(*result.header("Content-Type"), c.type);
  }
  // HEAD answers with the headers of GET; the length counts bytes, so the accented letter counts
  // for more than one.
  auto head = varonte::testing::http({.method = "HEAD", .url = server.url("/css/a.css")});
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(*head.header("Content-Type"), "text/css");
  EXPECT_EQ(*head.header("Content-Length"), std::to_string(std::string("conteúdo de css/a.css").size()));

  // An unknown extension, a missing file, a POST and a folder all redirect to the root.
  server.dir().write("notas.txt", "texto");
  expect_redirect("/notas.txt");
  expect_redirect("/css/falta.css");
  expect_redirect("/css/a.css", "POST");
  expect_redirect("/css");
}

// The templates folder is refused however its name is spelled: in any case, with a percent-encoded
// letter, through dot segments or with an encoded separator.
TEST_F(Routing, NothingUnderTemplatesIsServed) {
  for (const char* path : {"/templates/reversestring.html", "/Templates/reversestring.html",
                           "/TEMPLATES/reversestring.html", "/%74emplates/reversestring.html",
                           "/./templates/reversestring.html", "/css/../templates/reversestring.html",
                           "/templates%2freversestring.html", "/templates%5creversestring.html"}) {
    auto result = server.get(path);
    EXPECT_NE(result.status, 200) << path;
    EXPECT_EQ(result.body.find("<html"), std::string::npos) << path;
  }
}

TEST_F(Routing, NoPathOutsideTheProgramDirectory) {
  // The folder is named as the program folder plus a suffix, so its path begins with the program
  // folder's path.
  std::filesystem::path outside = server.dir().path().string() + "-fora";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "segredo.css") << "segredo";
  std::string name = outside.filename().string();
  // Parent segments written plainly, percent-encoded in either case or with encoded or backslash
  // separators, absolute paths, and a NUL before an allowed extension must all fail to reach the
  // file.
  for (std::string path : {"/../" + name + "/segredo.css", "/%2e%2e/" + name + "/segredo.css",
                           "/%2E%2E%2F" + name + "%2Fsegredo.css", "/css/..%2f..%2f" + name + "/segredo.css",
                           "/..%5c" + name + "%5csegredo.css", "/css\\..\\..\\" + name + "\\segredo.css",
                           "/" + outside.string() + "/segredo.css", "/%2f" + outside.string() + "/segredo.css",
                           "/../" + name + "/segredo.css%00.css", "/.%2e/" + name + "/segredo.css"}) {
    auto result = server.get(path);
    EXPECT_NE(result.status, 200) << path;
    EXPECT_EQ(result.body.find("segredo"), std::string::npos) << path;
  }
  // A link inside the folder that leads outside it is not followed either.
  std::filesystem::create_directory_symlink(outside, server.dir().path() / "atalho");
  EXPECT_NE(server.get("/atalho/segredo.css").status, 200);
  // The outside folder is removed here because the temporary folder's cleanup does not reach it.
  std::filesystem::remove_all(outside);
}

// Paths that only resemble the api context or the invoker page also redirect.
TEST_F(Routing, EverythingElseRedirectsToRoot) {
  for (const char* path : {"/qualquer", "/api/rest", "/api/restx/TTeste/Echo", "/api", "/ServerFunctionInvokerX"}) {
    expect_redirect(path);
  }
}

TEST_F(Routing, ClientProxyIsWrittenFromTheRegistry) {
  // The proxy is generated from the registered methods and written into the js folder when first
  // requested.
  auto proxy = server.get("/js/serverfunctions.js");
  EXPECT_EQ(proxy.status, 200);
  EXPECT_EQ(*proxy.header("Content-Type"), "text/javascript");
  EXPECT_NE(proxy.body.find(R"("className":"TTeste","name":"AcceptFornecedor","verb":"PUT","urlName":"Fornecedor")"),
            std::string::npos);
  EXPECT_NE(proxy.body.find(R"("name":"CancelFornecedor","verb":"DELETE")"), std::string::npos);
  std::filesystem::path file = server.dir().path() / "js" / "serverfunctions.js";
  ASSERT_TRUE(std::filesystem::exists(file));

  // A file newer than the program is served as it is; once the program is newer it is rewritten.
  server.dir().write("js/serverfunctions.js", "// próprio");
  // The file just written is newer than the program, so it is served unchanged, even when asked
  // for by a name in another case.
  EXPECT_EQ(server.get("/js/ServerFunctions.js").body, "// próprio");
  // The program file is written and the proxy is moved one hour back, so the program is now the
  // newer of the two and the next request rewrites the proxy from the registry.
  server.dir().write("varonte-api", "programa");
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(1));
  EXPECT_EQ(server.get("/js/serverfunctions.js").body, proxy.body);
  // A second request gives the same text, because the rewritten file is once again newer than the
  // program.
  EXPECT_EQ(server.get("/js/serverfunctions.js").body, proxy.body);
}

}  // namespace
}  // namespace varonte::rest::testing
