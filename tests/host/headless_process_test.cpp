// varonte-api --headless as a real process: configuration, serving over HTTP, stop signals and
// exit statuses.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "child_process.h"
#include "support/http_client.h"
#include "support/test_certificate.h"

namespace varonte::host {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

// VARONTE_PROGRAM_DIR is a macro supplied at compile time; every test here runs the built program
// from that folder.
const std::string kProgram = std::string(VARONTE_PROGRAM_DIR) + "/varonte-api";

// Fixture giving each test its own working directory for the child server, so config.ini and the
// relative paths inside it resolve there.
class HeadlessProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so tests and concurrent runs get
    // separate folders. remove_all first clears anything left by an earlier run with the same
    // name.
    dir_ = fs::temp_directory_path() /
           ("varonte-headless-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary ofstream is closed at the end of the statement, so the file is complete before a
  // later start call.
  void write_config(const std::string& text) { std::ofstream(dir_ / "config.ini") << text; }

  // Held by pointer because ChildProcess cannot be copied; its destructor kills the server if a
  // test returns early.
  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args) {
    return std::make_unique<ChildProcess>(kProgram, args, dir_.string());
  }

  // The port from the "Listening on port N" line.
  static int listening_port(ChildProcess& process) {
    // Waits up to the default 30 seconds and skips earlier output lines.
    auto line = process.wait_for_line("Listening on port ");
    if (!line) {
      ADD_FAILURE() << "no listening line; stderr: " << process.errors();
      return -1;
    }
    // stoi stops at the first non-digit, so a suffix such as " (HTTPS)" after the number is
    // ignored.
    return std::stoi(line->substr(std::string("Listening on port ").size()));
  }

  // A sandbox database alias whose definition file creates one user, in the test's folder.
  void write_sandbox_users() { std::ofstream(dir_ / "users.sql") << "CREATE USER TESTER IDENTIFIED BY segredo;\n"; }
  // For alias TESTE this gives [TESTE] with Driver=sandbox, DataFile=TESTE.db and Seed=users.sql,
  // the file that write_sandbox_users creates.
  static std::string sandbox_section(const std::string& alias) {
    return "[" + alias + "]\nDriver=sandbox\nDataFile=" + alias + ".db\nSeed=users.sql\n";
  }

  // A GET over a new connection, with basic authentication when a user is given.
  static varonte::testing::HttpResult get(int port, const std::string& path, const std::string& user = "",
                                          const std::string& password = "") {
    // A new HttpCall per request, so each get uses a fresh connection.
    varonte::testing::HttpCall call{.url = "http://127.0.0.1:" + std::to_string(port) + path};
    if (!user.empty()) call.basic_auth = {user, password};
    return varonte::testing::http(call);
  }

  fs::path dir_;
};

// A socket that holds a port so that the server cannot bind it.
class PortHolder {
 public:
  // Binding port 0 on all interfaces lets the system choose a free port. listen marks it in use,
  // and getsockname writes the chosen port back into the same address.
  PortHolder() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("cannot hold a port");
    // sin_port is in network byte order, hence ntohs.
    port_ = ntohs(address.sin_port);
  }
  ~PortHolder() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// Each stop signal gets a new server against the same config.ini; Port=0 lets the system pick the
// port, which is read back from the listening line.
TEST_F(HeadlessProcess, ServesWithConfigIniOfTheWorkingDirectoryAndStopsOnEitherSignal) {
  write_sandbox_users();
  write_config("[Server]\nDatabase=TESTE\nPort=0\n\n" + sandbox_section("TESTE"));
  for (int stop_signal : {SIGTERM, SIGINT}) {
    auto server = start({"--headless"});
    int port = listening_port(*server);
    ASSERT_GT(port, 0);
    auto page = get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<html"), std::string::npos);
    // New sessions log in to the alias of config.ini, a sandbox that knows this user.
    EXPECT_EQ(get(port, "/api/rest/TVaronte/GetDate", "TESTER", "segredo").status, 200);
    // A wrong password for the same user gets 401, so the credentials are checked against the
    // sandbox user.
    EXPECT_EQ(get(port, "/api/rest/TVaronte/GetDate", "TESTER", "errada").status, 401);
    server->send_signal(stop_signal);
    EXPECT_EQ(server->wait_exit(), 0) << server->errors();
    // wait_exit has read the rest of the output, so the startup text naming the database is now in
    // output().
    EXPECT_NE(server->output().find("database TESTE"), std::string::npos) << server->output();
  }
}

// config.ini holds an unparsable port, and other.ini names another alias and port 1. The server
// only starts and logs in if --config replaces config.ini completely and --port and --database
// override other.ini.
TEST_F(HeadlessProcess, OptionsOverrideConfigIni) {
  write_sandbox_users();
  write_config("[Server]\nDatabase=TESTE\nPort=80a\n");
  std::ofstream(dir_ / "other.ini") << "[Server]\nDatabase=OUTRA\nPort=1\n\n" << sandbox_section("ALIAS_X");
  auto server = start({"--headless", "--port", "0", "--config", "other.ini", "--database", "ALIAS_X"});
  int port = listening_port(*server);
  ASSERT_GT(port, 0);
  EXPECT_EQ(get(port, "/api/rest/TVaronte/GetDate", "TESTER", "segredo").status, 200);
  server->send_signal(SIGTERM);
  EXPECT_EQ(server->wait_exit(), 0);
  EXPECT_NE(server->output().find("database ALIAS_X"), std::string::npos) << server->output();
  // Headless mode never writes the configuration.
  std::ifstream config(dir_ / "config.ini");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(config), {}), "[Server]\nDatabase=TESTE\nPort=80a\n");
}

// The holder keeps its port bound for the whole test, so the server's bind fails. The expected
// text ends in the standard strerror text for EADDRINUSE.
TEST_F(HeadlessProcess, PortInUseExitsWithTheSystemsError) {
  PortHolder holder;
  auto server = start({"--headless", "--port", std::to_string(holder.port())});
  EXPECT_EQ(server->wait_exit(), 1);
  EXPECT_NE(server->errors().find("Cannot listen on port " + std::to_string(holder.port()) + ": Address already in use"),
            std::string::npos)
      << server->errors();
}

// Help and version exit 0, usage errors exit 2, and configuration errors found after parsing exit
// 1. config.ini has a bad port so the plain --headless row reaches the file check; the 0 and 2
// rows succeed or fail before the file matters.
TEST_F(HeadlessProcess, ExitStatusesOfTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string text;  // expected in stdout (status 0) or stderr
  };
  write_config("[Server]\nPort=80a\n");
  for (const Case& c : {
           Case{{"--help"}, 0, "--headless"},
           Case{{"--version"}, 0, "varonte-api "},
           Case{{"--headless", "--port", "http"}, 2, "--port: 'http' is not a valid integer value"},
           Case{{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
           Case{{"--headless"}, 1, "config.ini: [Server] Port: '80a' is not a valid integer value"},
           Case{{"--headless", "--config", "absent.ini"}, 1, "configuration file 'absent.ini' not found"},
       }) {
    auto process = start(c.args);
    EXPECT_EQ(process->wait_exit(), c.status) << c.args[0];
    // Successful runs are checked on standard output, failing ones on standard error.
    const std::string& text = c.status == 0 ? process->output() : process->errors();
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
}

// A GET over HTTPS trusting only the given certificate, which must name 127.0.0.1.
varonte::testing::HttpResult https_get(int port, const std::string& path, const std::string& ca_file,
                                       const varonte::testing::Headers& headers = {}, const std::string& user = "",
                                       const std::string& password = "") {
  // When the server presents a certificate not signed by ca_file, http throws std::runtime_error
  // instead of returning a status; the SIGHUP test depends on that.
  varonte::testing::HttpCall call{.url = "https://127.0.0.1:" + std::to_string(port) + path, .headers = headers,
                                  .ca_file = ca_file};
  if (!user.empty()) call.basic_auth = {user, password};
  return varonte::testing::http(call);
}

// Same parse as listening_port for a line already read, e.g. "Listening on port 8443 (HTTPS)"
// gives 8443.
int port_in(const std::string& listening_line) {
  return std::stoi(listening_line.substr(std::string("Listening on port ").size()));
}

TEST_F(HeadlessProcess, ServesHttpsBesidePlainHttpAndReloadsTheCertificateOnSighup) {
  write_sandbox_users();
  auto certificate = varonte::testing::make_test_certificate(dir_);
  write_config("[Server]\nDatabase=TESTE\nPort=0\nTlsPort=0\nTlsCertificate=server.crt\nTlsKey=server.key\n\n" +
               sandbox_section("TESTE"));
  auto server = start({"--headless"});
  // The plain listener's line is expected first. The second wait starts after the first match
  // because wait_for_line consumes what it passes.
  auto plain_line = server->wait_for_line("Listening on port ");
  auto https_line = server->wait_for_line("Listening on port ");
  ASSERT_TRUE(plain_line && https_line) << server->errors();
  ASSERT_NE(https_line->find("(HTTPS)"), std::string::npos) << *https_line;
  const int plain_port = port_in(*plain_line);
  const int https_port = port_in(*https_line);
  EXPECT_EQ(get(plain_port, "/").status, 200);

  // A session opened over HTTPS and a call in it; the password crossed the network encrypted.
  auto opened = https_get(https_port, "/api/rest/TVaronte/GetDate", certificate.certificate_file, {}, "TESTER", "segredo");
  ASSERT_EQ(opened.status, 200) << opened.body;
  ASSERT_NE(opened.header("Pragma"), nullptr);
  const std::string session = opened.header("Pragma")->substr(0, opened.header("Pragma")->find(','));
  auto in_session = https_get(https_port, "/api/rest/TVaronte/GetDate", certificate.certificate_file, {{"Pragma", session}});
  EXPECT_EQ(in_session.status, 200) << in_session.body;
  EXPECT_EQ(https_get(https_port, "/", certificate.certificate_file).status, 200);

  // The certificate is replaced in place and read again on SIGHUP.
  fs::create_directories(dir_ / "next");
  auto next = varonte::testing::make_test_certificate(dir_ / "next");
  // The first certificate is copied aside before the overwrite so it can be tried after the
  // reload.
  const std::string old_certificate = (dir_ / "old.crt").string();
  fs::copy_file(certificate.certificate_file, old_certificate);
  // The new pair is written over the configured paths, so the server must read the same file names
  // again.
  fs::copy_file(next.certificate_file, certificate.certificate_file, fs::copy_options::overwrite_existing);
  fs::copy_file(next.key_file, certificate.key_file, fs::copy_options::overwrite_existing);
  server->send_signal(SIGHUP);
  // Waiting for the reload message before connecting keeps the next requests from racing the
  // signal handling.
  ASSERT_TRUE(server->wait_for_line("TLS certificate reloaded")) << server->errors();
  EXPECT_EQ(https_get(https_port, "/", next.certificate_file).status, 200);
  // A client trusting only the replaced certificate now fails the handshake, which shows the old
  // certificate is no longer served.
  EXPECT_THROW(https_get(https_port, "/", old_certificate), std::runtime_error);

  server->send_signal(SIGTERM);
  EXPECT_EQ(server->wait_exit(), 0) << server->errors();
}

TEST_F(HeadlessProcess, HttpsOnlyLeavesThePlainPortAloneAndAWrongKeyStopsTheStart) {
  auto certificate = varonte::testing::make_test_certificate(dir_);
  auto other = varonte::testing::make_test_certificate(dir_, "other");
  // With PlainHttp=0 the configured Port is not bound, so one held by another socket does no harm.
  PortHolder plain;
  // The held port is the configured Port; the start only succeeds because PlainHttp=0 leaves it
  // unbound. TlsMinVersion=1.3 is accepted in this short form.
  write_config("[Server]\nPort=" + std::to_string(plain.port()) +
               "\nPlainHttp=0\nTlsPort=0\nTlsCertificate=server.crt\nTlsKey=server.key\nTlsMinVersion=1.3\n");
  auto server = start({"--headless"});
  auto line = server->wait_for_line("Listening on port ");
  ASSERT_TRUE(line) << server->errors();
  EXPECT_NE(line->find("(HTTPS)"), std::string::npos) << *line;
  EXPECT_EQ(https_get(port_in(*line), "/", certificate.certificate_file).status, 200);
  server->send_signal(SIGTERM);
  EXPECT_EQ(server->wait_exit(), 0) << server->errors();
  // No listening line names the held port.
  EXPECT_EQ(server->output().find("Listening on port " + std::to_string(plain.port())), std::string::npos);

  // Second run pairs server.crt with the other certificate's key; startup must fail with status 1
  // before any listening line is printed.
  write_config("[Server]\nPort=0\nTlsPort=0\nTlsCertificate=server.crt\nTlsKey=other.key\n");
  auto refused = start({"--headless"});
  EXPECT_EQ(refused->wait_exit(), 1);
  EXPECT_NE(refused->errors().find("TLS key 'other.key' does not belong to the certificate 'server.crt'"),
            std::string::npos)
      << refused->errors();
  EXPECT_EQ(refused->output().find("Listening"), std::string::npos);
}

TEST_F(HeadlessProcess, StopSignalLetsARequestInProgressFinish) {
  // slow_server, from the same folder, logs when a /slow request starts and answers it later.
  ChildProcess server(std::string(VARONTE_PROGRAM_DIR) + "/slow_server", {}, dir_.string());
  int port = listening_port(server);
  ASSERT_GT(port, 0);
  // The request runs on another thread so the signal can be sent while it is in flight. Waiting
  // for the start line makes sure the server has the request before SIGTERM.
  auto slow = std::async(std::launch::async, [port] { return get(port, "/slow"); });
  ASSERT_TRUE(server.wait_for_line("Slow request started"));
  server.send_signal(SIGTERM);
  // get blocks until the reply; a 200 with the full body shows the request was finished after
  // SIGTERM.
  auto answer = slow.get();
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "slow request done");
  EXPECT_EQ(server.wait_exit(), 0) << server.errors();
  // No new connection is taken once stopped.
  EXPECT_THROW(get(port, "/"), std::runtime_error);
}

}  // namespace
}  // namespace varonte::host
