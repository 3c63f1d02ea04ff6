// The operators' routes over real HTTP against a sandbox ERP: liveness, readiness (listener and
// the data file of the sessions' database), and the metrics that move with calls, refused logins
// and requests in progress, also while every request allowed in progress is busy.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "sandbox_suite.h"

namespace varonte::common::testing {
namespace {

using rest::testing::session_of;
using varonte::testing::http;

// The value of one metric line ("name{labels} value"), or -1 when the text has no such line.
double metric(const std::string& text, const std::string& series) {
  // Looks at each place where the series is directly followed by a space. A place counts only at
  // the start of the text or right after a newline, so a series never matches inside a longer
  // name. For example, in "a 1\nb 2\n" the series "b" is found at 4, after '\n', and stod("2\n")
  // gives 2.
  std::size_t at = 0;
  while ((at = text.find(series + " ", at)) != std::string::npos) {
    if (at == 0 || text[at - 1] == '\n') return std::stod(text.substr(at + series.size() + 1));
    // A match in the middle of a line is passed over, so the next find starts beyond it and the
    // loop moves on.
    at += series.size();
  }
  // -1 separates a series that was never emitted from one emitted with the value 0, such as the
  // GetDate counter before any call.
  return -1;
}

class OperationsRoutes : public SandboxSuite {
 protected:
  // Reads the metrics without a session and checks the Prometheus text content type before the
  // body is handed to metric().
  std::string metrics() {
    HttpResult answer = http({.url = server.url("/metrics")});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(*answer.header("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    return answer.body;
  }

  // Built each time gtest constructs the fixture, after SetUpTestSuite has filled sandbox_, so
  // every test starts its own server in front of the one shared sandbox.
  SandboxServer server{*sandbox_};
};

TEST_F(OperationsRoutes, LiveAndReadyNeedNoSessionAndOpenNone) {
  HttpResult live = http({.url = server.url("/health/live")});
  EXPECT_EQ(live.status, 200);
  EXPECT_EQ(live.body, "live\n");
  HttpResult ready = http({.url = server.url("/health/ready")});
  EXPECT_EQ(ready.status, 200) << ready.body;
  EXPECT_EQ(ready.body, "ready: database OPERACAO available\n");
  EXPECT_EQ(ready.header("Pragma"), nullptr);
  EXPECT_EQ(server.container().sessions().open_count(), 0u);
  // The health routes take only GET, so a POST is answered 405.
  EXPECT_EQ(http({.method = "POST", .url = server.url("/health/live")}).status, 405);
}

TEST_F(OperationsRoutes, ReadyTurns503WhileTheDataFileCannotBeRead) {
  const std::string data_file = sandbox_->driver().data_file();
  ASSERT_TRUE(std::filesystem::exists(data_file));
  ::chmod(data_file.c_str(), 0);
  // Permission bits do not bind the superuser: there the file is also taken away for a moment.
  const bool superuser = ::geteuid() == 0;
  if (superuser) std::filesystem::rename(data_file, data_file + ".away");
  HttpResult ready = http({.url = server.url("/health/ready")});
  // Both the name and the mode are put back before anything is asserted, so a failed expectation
  // cannot leave the data file unreadable for later tests of the suite.
  if (superuser) std::filesystem::rename(data_file + ".away", data_file);
  ::chmod(data_file.c_str(), 0600);
  EXPECT_EQ(ready.status, 503);
  EXPECT_TRUE(ready.body.starts_with("not ready: database OPERACAO: sandbox OPERACAO: cannot open ")) << ready.body;
  // Readiness is judged again on each request, so once the file is restored it reports 200 at
  // once.
  EXPECT_EQ(http({.url = server.url("/health/ready")}).status, 200);
  EXPECT_EQ(http({.url = server.url("/health/live")}).status, 200);
}

TEST_F(OperationsRoutes, ReadyTurns503WhenTheListenerIsClosed) {
  bool listening = false;
  // The listening probe becomes a lambda over a local flag, so readiness can be switched off while
  // the real socket keeps answering the HTTP requests.
  server.container().set_listening([&] { return listening; });
  HttpResult ready = http({.url = server.url("/health/ready")});
  EXPECT_EQ(ready.status, 503);
  EXPECT_EQ(ready.body, "not ready: not listening\n");
  // The lambda reads the captured flag on every readiness check, so setting it is enough to turn
  // readiness back to 200.
  listening = true;
  EXPECT_EQ(http({.url = server.url("/health/ready")}).status, 200);
}

TEST_F(OperationsRoutes, HealthLoginIsTriedAndItsPasswordNeverShown) {
  // With a [Health] section, readiness tries a real database login. A wrong password brings
  // ORA-01017 into the body, and the password itself must not be echoed.
  SandboxServer wrong(*sandbox_, "[Health]\nUser=frame\nPassword=senha-errada\n");
  HttpResult refused = http({.url = wrong.url("/health/ready")});
  EXPECT_EQ(refused.status, 503);
  EXPECT_NE(refused.body.find("ORA-01017"), std::string::npos) << refused.body;
  EXPECT_EQ(refused.body.find("senha-errada"), std::string::npos);
  SandboxServer right(*sandbox_, "[Health]\nUser=frame\nPassword=segredo\n");
  HttpResult ready = http({.url = right.url("/health/ready")});
  EXPECT_EQ(ready.status, 200);
  // After a successful login the body says "answers", not "available" as it does without a
  // [Health] login.
  EXPECT_EQ(ready.body, "ready: database OPERACAO answers\n");
}

TEST_F(OperationsRoutes, MetricsCountCallsSessionsAndRefusedLogins) {
  const std::string before = metrics();
  // Before any call the GetDate series is absent (-1) and no session is open.
  EXPECT_EQ(metric(before, R"(varonte_requests_total{class="TVaronte",method="GetDate",status="200"})"), -1);
  EXPECT_EQ(metric(before, "varonte_sessions_open"), 0);

  // The first call logs in and opens a session. Its id is then used on the /datasnap path, so both
  // routes feed one GetDate counter, which reaches 2.
  std::string session = session_of(server.call("GET", "/api/rest/TVaronte/GetDate"));
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(server.in_session(session, "GET", "/datasnap/rest/TVaronte/GetDate").status, 200);
  EXPECT_EQ(server.in_session(session, "GET", "/api/rest/TVaronte/Nada").status, 500);
  // A wrong password is answered 401 and counted as one refused database login, not as a failed
  // one.
  EXPECT_EQ(server.call("GET", "/api/rest/TVaronte/GetDate", "", "frame", "errada").status, 401);

  const std::string after = metrics();
  EXPECT_EQ(metric(after, R"(varonte_requests_total{class="TVaronte",method="GetDate",status="200"})"), 2);
  // What clients type never becomes a label: an unknown method counts without class and method.
  EXPECT_EQ(after.find("Nada"), std::string::npos);
  // The unknown method Nada is counted under empty class and method labels, with at least one such
  // 500.
  EXPECT_GE(metric(after, R"(varonte_requests_total{class="",method="",status="500"})"), 1);
  EXPECT_EQ(metric(after, "varonte_sessions_open"), 1);
  EXPECT_EQ(metric(after, R"(varonte_database_logins_total{outcome="refused"})"), 1);
  EXPECT_EQ(metric(after, R"(varonte_database_logins_total{outcome="failed"})"), 0);
  const double counted = metric(after, "varonte_request_duration_seconds_count");
  // The +Inf bucket must equal the count. The count must have grown by at least the four calls
  // made between the snapshots: two GetDate calls, Nada, and the refused login.
  EXPECT_EQ(metric(after, R"(varonte_request_duration_seconds_bucket{le="+Inf"})"), counted);
  EXPECT_GE(counted, metric(before, "varonte_request_duration_seconds_count") + 4);
  EXPECT_TRUE(std::regex_search(after, std::regex("# TYPE varonte_request_duration_seconds histogram\n")));
}

// A method that holds its request until the test lets it go.
struct Gate {
  // Guards both waiting and open, which the test thread and every held request read and change.
  std::mutex mutex;
  std::condition_variable changed;
  int waiting = 0;
  bool open = false;
  // Each held request raises waiting and wakes the test, then sleeps until open is set or 20
  // seconds pass. notify_all also wakes the other held requests, which check open again and go
  // back to sleep.
  void pass() {
    std::unique_lock lock(mutex);
    ++waiting;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
  }
};

TEST_F(OperationsRoutes, AnswerWhileEveryRequestAllowedIsInProgress) {
  Gate gate;
  // This local server hides the fixture's one and adds TEspera, whose method blocks in the gate.
  SandboxServer server(*sandbox_, "", [&](rest::ServiceRegistry& registry) {
    registry.add_class("TEspera", rest::Lifetime::Invocation)
        .method("Espera", {}, [&](rest::CallContext&, const rest::Arguments&) { gate.pass(); });
  });
  const std::string session = session_of(server.call("GET", "/api/rest/TVaronte/GetDate"));
  ASSERT_FALSE(session.empty());

  std::vector<std::thread> held;
  // Every request is made in one session, and the test relies on 32 being every request the server
  // allows in progress at once.
  for (int i = 0; i < 32; ++i)
    held.emplace_back([&] { server.in_session(session, "GET", "/datasnap/rest/TEspera/Espera"); });
  {
    std::unique_lock lock(gate.mutex);
    // Waits until all 32 handlers are inside pass(), so the metrics read next see exactly 32 in
    // progress. Gives up after 20 seconds.
    ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate.waiting == 32; }));
  }
  // A 33rd call in the session is refused as busy, while the health and metrics routes below still
  // answer.
  EXPECT_EQ(server.in_session(session, "GET", "/datasnap/rest/TVaronte/GetDate").status, 500);  // busy
  EXPECT_EQ(http({.url = server.url("/health/live")}).status, 200);
  EXPECT_EQ(http({.url = server.url("/health/ready")}).status, 200);
  const std::string busy = http({.url = server.url("/metrics")}).body;
  // The metrics request itself is not counted as in progress: the value is the 32 held requests
  // alone.
  EXPECT_EQ(metric(busy, "varonte_requests_in_progress"), 32);
  EXPECT_EQ(metric(busy, "varonte_busy_refusals_total"), 1);
  {
    std::lock_guard lock(gate.mutex);
    // open is set under the mutex, so a handler between its check of open and its wait cannot miss
    // the change.
    gate.open = true;
  }
  gate.changed.notify_all();
  // All threads are joined before the final read, so each of the 32 calls has finished. In
  // progress is back to 0, and 32 successes are counted under TEspera.Espera.
  for (auto& thread : held) thread.join();
  const std::string after = http({.url = server.url("/metrics")}).body;
  EXPECT_EQ(metric(after, "varonte_requests_in_progress"), 0);
  EXPECT_EQ(metric(after, R"(varonte_requests_total{class="TEspera",method="Espera",status="200"})"), 32);
}

}  // namespace
}  // namespace varonte::common::testing
