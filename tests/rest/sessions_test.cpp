// Sessions and authentication over real HTTP.
#include <gtest/gtest.h>

#include <thread>

#include "rest_test_server.h"
#include "test_service.h"
#include "text_shape.h"

namespace varonte::rest::testing {
namespace {

using varonte::testing::http;
using varonte::testing::HttpCall;
using varonte::testing::HttpResult;

// The exact refusal body for a session that is unknown, closed, evicted or expired. expect_expired
// and the expiry and limit tests compare answers to it byte for byte, so a change in the server's
// wording must be mirrored here.
constexpr const char* kExpiredBody =
    R"({"SessionExpired":"The specified session has expired due to inactivity or was an invalid Session ID"})";

// Each test gets a fresh RestTestServer started with the TTeste service, so open_count starts at
// zero in every test.
class Sessions : public ::testing::Test {
 protected:
  void SetUp() override { server.start(add_test_service); }

  // Sends a GET with Basic credentials. The strings are moved into the pair that http() encodes,
  // so empty users or passwords are sent as given, which the missing-user and missing-password
  // cases need.
  HttpResult with_credentials(const std::string& path, std::string user, std::string password) {
    return http({.url = server.url(path), .basic_auth = std::pair(std::move(user), std::move(password))});
  }
  HttpResult with_pragma(const std::string& path, const std::string& id) {
    return server.get(path, {{"Pragma", "dssession=" + id}});
  }
  void expect_expired(const HttpResult& result) {
    EXPECT_EQ(result.status, 403);
    EXPECT_EQ(result.reason, "Session has expired");
    EXPECT_EQ(result.body, kExpiredBody);
    EXPECT_EQ(result.header("Pragma"), nullptr);
  }

  RestTestServer server;
};

TEST_F(Sessions, NewSessionStoresTheLoginAndAnswersCarryPragma) {
  auto opened = server.call("GET", "/api/rest/TTeste/Le/database");
  EXPECT_EQ(opened.body, R"("BANCO_TESTE")");
  ASSERT_NE(opened.header("Pragma"), nullptr);
  std::string id = session_of(opened);
  // session_id_numbers returns three numbers only for an id of the form "%d.%d.%d"; streaming the
  // raw header makes a failure show what was actually sent.
  EXPECT_EQ(session_id_numbers(id).size(), 3u) << *opened.header("Pragma");
  // The header reads "dssession=<id>,dssessionexpires=<digits>". Skipping the 10 characters of
  // "dssession=" plus the id leaves ",dssessionexpires=" followed by six or seven digits, which is
  // what the two shapes accept.
  std::string expires = opened.header("Pragma")->substr(10 + id.size());
  EXPECT_TRUE(has_shape(expires, ",dssessionexpires=9999999") || has_shape(expires, ",dssessionexpires=999999"))
      << expires;
  // The login that opened the session is readable through Le under the keys username and password,
  // like any value stored with Guarda.
  EXPECT_EQ(with_pragma("/api/rest/TTeste/Le/username", id).body, R"("usuario")");
  EXPECT_EQ(with_pragma("/api/rest/TTeste/Le/password", id).body, R"("senha")");
  // Errors inside a session carry the header too.
  EXPECT_EQ(session_of(with_pragma("/api/rest/TTeste/Falha", id)), id);
}

// Guarda stores chave=valor in a new session; the loop then names that session with a lower-case
// sid, a SessionId on the datasnap context, and an upper-case SID after another parameter, so the
// parameter is found regardless of case and position.
TEST_F(Sessions, ReusedBySidSessionIdOrPragma) {
  std::string id = session_of(server.call("GET", "/api/rest/TTeste/Guarda/chave/valor"));
  ASSERT_FALSE(id.empty());
  for (std::string path : {"/api/rest/TTeste/Le/chave?sid=" + id, "/datasnap/rest/TTeste/Le/chave?SessionId=" + id,
                           "/api/rest/TTeste/Le/chave?x=1&SID=" + id}) {
    auto result = server.get(path);
    EXPECT_EQ(result.status, 200) << path;
    EXPECT_NE(result.body.find("valor"), std::string::npos) << path;
    EXPECT_EQ(session_of(result), id);
  }
  auto pragma = server.get("/api/rest/TTeste/Le/chave", {{"Pragma", "no-cache, dssession=" + id}});
  EXPECT_EQ(pragma.body, R"("valor")");
}

// The request names an open session and also carries empty Basic credentials. The 200 and the
// stored username show that a named session is not checked against credentials again.
TEST_F(Sessions, NamedSessionIsNotAuthenticatedAgain) {
  std::string id = session_of(server.call("GET", "/api/rest/TTeste/Nada"));
  auto other = http({.url = server.url("/api/rest/TTeste/Le/username?sid=" + id),
                     .basic_auth = std::pair<std::string, std::string>("", "")});
  EXPECT_EQ(other.status, 200);
  EXPECT_EQ(other.body, R"("usuario")");
}

// Each call without an identifier opens its own session: two calls give two distinct ids and two
// open sessions.
TEST_F(Sessions, RequestsWithoutIdentifierOpenSeparateSessions) {
  std::string first = session_of(server.call("GET", "/api/rest/TTeste/Nada"));
  std::string second = session_of(server.call("GET", "/api/rest/TTeste/Nada"));
  EXPECT_NE(first, second);
  EXPECT_EQ(server.container().sessions().open_count(), 2u);
}

// "1.2.3" has the shape of an id but names no session, and "abc" does not even have the shape;
// both get the same refusal, and neither opens a session.
TEST_F(Sessions, UnknownIdentifiersAreRefused) {
  expect_expired(with_pragma("/api/rest/TTeste/Nada", "1.2.3"));
  expect_expired(server.get("/datasnap/rest/TTeste/Nada?sid=abc"));
  EXPECT_EQ(server.container().sessions().open_count(), 0u);
}

// Both routes close the session: CloseSession with a trailing slash on the datasnap context, and
// lower-case closesession with an extra segment on the api context. The result JSON is sent as the
// reason phrase and as the body. Each round opens a fresh session, because the previous one is
// gone.
TEST_F(Sessions, CloseSessionEndsTheSession) {
  for (const char* close : {"/datasnap/rest/CloseSession/", "/api/rest/closesession/x"}) {
    std::string id = session_of(server.call("GET", "/api/rest/TTeste/Nada"));
    auto closed = with_pragma(close, id);
    EXPECT_EQ(closed.status, 200);
    EXPECT_EQ(closed.reason, R"({"result":[true]})");
    EXPECT_EQ(closed.body, R"({"result":[true]})");
    expect_expired(with_pragma("/api/rest/TTeste/Nada", id));
  }
  // Without the trailing slash it is a method name like any other.
  auto method = server.call("GET", "/datasnap/rest/CloseSession");
  EXPECT_EQ(method.status, 500);
}

// terminate_sessions drops every open session, so an id that was valid just before is refused.
TEST_F(Sessions, TerminateAllRefusesEveryIdentifier) {
  std::string id = session_of(server.call("GET", "/api/rest/TTeste/Nada"));
  server.container().terminate_sessions();
  expect_expired(with_pragma("/api/rest/TTeste/Nada", id));
}

// The timeout is 400 ms. The kept session is used every 200 ms, half the timeout, for about 600 ms
// in total, and stays open because each use restarts its inactivity time. The idle session goes
// unused for those 600 ms and is refused.
TEST(SessionExpiry, InactiveSessionsExpireAndActivityKeepsThemOpen) {
  RestTestServer server(std::chrono::milliseconds(400));
  server.start(add_test_service);
  std::string kept = session_of(server.call("GET", "/api/rest/TTeste/Nada"));
  std::string idle = session_of(server.call("GET", "/api/rest/TTeste/Nada"));
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.get("/api/rest/TTeste/Nada?sid=" + kept).status, 200);
  }
  auto expired = server.get("/api/rest/TTeste/Nada?sid=" + idle);
  EXPECT_EQ(expired.status, 403);
  EXPECT_EQ(expired.body, kExpiredBody);
}

TEST_F(Sessions, AuthenticationOutcomes) {
  auto none = server.get("/api/rest/TTeste/Nada");
  EXPECT_EQ(none.status, 403);
  EXPECT_EQ(none.body, "");

  auto no_user = with_credentials("/api/rest/TTeste/Nada", "", "senha");
  EXPECT_EQ(no_user.status, 403);
  EXPECT_EQ(no_user.body, "");

  for (const char* context : {"/api", "/datasnap"}) {
    auto no_password = with_credentials(std::string(context) + "/rest/TTeste/Nada", "usuario", "");
    EXPECT_EQ(no_password.status, 401);
    ASSERT_NE(no_password.header("WWW-Authenticate"), nullptr);
    EXPECT_EQ(*no_password.header("WWW-Authenticate"), R"(Basic realm="REST")");
    EXPECT_EQ(no_password.header("Pragma"), nullptr);
  }
  // "%%%" is not valid Base64, so the credentials cannot be decoded and the request is refused
  // with 403.
  auto garbage = server.get("/api/rest/TTeste/Nada", {{"Authorization", "Basic %%%"}});
  EXPECT_EQ(garbage.status, 403);
  EXPECT_EQ(server.container().sessions().open_count(), 0u);

  auto colon_in_password = with_credentials("/api/rest/TTeste/Le/password", "Usuário", "a:b");
  EXPECT_EQ(colon_in_password.body, R"("a:b")");
  std::string id = session_of(colon_in_password);
  EXPECT_EQ(with_pragma("/api/rest/TTeste/Le/username", id).body, R"("Usu\u00E1rio")");
}

// The callback receives the SessionLogin of every new session. false gives 401. An exception gives
// 500 with its message as {"error":...} and leaves no session. true gives 200 and exactly one
// session. seen is captured by reference and keeps the last login offered.
TEST_F(Sessions, CredentialCheckDecidesNewSessions) {
  SessionLogin seen;
  server.container().authenticator().set_credential_check([&](const SessionLogin& login) {
    seen = login;
    if (login.password == "falha") throw std::runtime_error("ORA-12154: TNS:could not resolve the connect identifier");
    return login.password == "certa";
  });
  EXPECT_EQ(with_credentials("/api/rest/TTeste/Nada", "usuario", "errada").status, 401);
  EXPECT_EQ(seen.database, "BANCO_TESTE");
  EXPECT_EQ(seen.username, "usuario");

  auto failed = with_credentials("/api/rest/TTeste/Nada", "usuario", "falha");
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.body, R"({"error":"ORA-12154: TNS:could not resolve the connect identifier"})");
  EXPECT_EQ(server.container().sessions().open_count(), 0u);

  EXPECT_EQ(with_credentials("/api/rest/TTeste/Nada", "usuario", "certa").status, 200);
  EXPECT_EQ(server.container().sessions().open_count(), 1u);
}

// MaxSessions=3. Using ids[0] again leaves ids[1] as the least recently used, so opening a fourth
// session evicts ids[1] and the count stays at 3. The evicted session gets the same refusal as an
// expired one.
TEST(SessionLimit, TheLeastRecentlyUsedSessionMakesRoomForANewOne) {
  RestTestServer server(SessionManager::kDefaultTimeout, "MaxSessions=3\n");
  server.start(add_test_service);
  auto in_session = [&](const std::string& id) {
    return server.get("/api/rest/TTeste/Le/username", {{"Pragma", "dssession=" + id}});
  };
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(session_of(server.call("GET", "/api/rest/TTeste/Nada")));
  EXPECT_EQ(in_session(ids[0]).status, 200);  // the second session is now the least recently used
  const std::string fourth = session_of(server.call("GET", "/api/rest/TTeste/Nada"));
  ASSERT_FALSE(fourth.empty());
  EXPECT_EQ(server.container().sessions().open_count(), 3u);
  auto evicted = in_session(ids[1]);
  EXPECT_EQ(evicted.status, 403);
  EXPECT_EQ(evicted.body, kExpiredBody);
  for (const std::string& id : {ids[0], ids[2], fourth}) EXPECT_EQ(in_session(id).body, R"("usuario")") << id;
}

// MaxSessions=4, MaxSessionsPerUser=2. The six logins alternate between "ANA" and "ana" and are
// counted as one user. Each login past two closes that user's oldest session: ana[0] to ana[3] are
// refused and ana[4], ana[5] stay. bob's session survives, and with at most 3 sessions open at
// once the global limit of 4 is never reached.
TEST(SessionLimit, AUserNameAtItsQuotaClosesOnlyItsOwnSessions) {
  RestTestServer server(SessionManager::kDefaultTimeout, "MaxSessions=4\nMaxSessionsPerUser=2\n");
  server.start(add_test_service);
  auto open_as = [&](const std::string& user) {
    return session_of(http({.url = server.url("/api/rest/TTeste/Nada"), .basic_auth = std::pair(user, "senha")}));
  };
  auto user_of = [&](const std::string& id) {
    return server.get("/api/rest/TTeste/Le/username", {{"Pragma", "dssession=" + id}});
  };
  const std::string bob = open_as("bob");
  std::vector<std::string> ana;
  for (int i = 0; i < 6; ++i) ana.push_back(open_as(i % 2 ? "ana" : "ANA"));
  EXPECT_EQ(user_of(bob).body, R"("bob")");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(user_of(ana[i]).status, 403) << i;
  for (int i = 4; i < 6; ++i) EXPECT_EQ(user_of(ana[i]).status, 200) << i;
  EXPECT_EQ(server.container().sessions().open_count(), 3u);
}

// Each call opens a new session and reads config.ini beside the program again. A [Server] section
// without Database gives an empty name. An alias set through set_database_alias wins over the
// file.
TEST_F(Sessions, DatabaseComesFromConfigBesideTheProgramOrTheOverride) {
  server.dir().write("config.ini", "[Server]\nDatabase=OUTRO\n");
  EXPECT_EQ(server.call("GET", "/api/rest/TTeste/Le/database").body, R"("OUTRO")");
  server.dir().write("config.ini", "[Server]\nPort=1\n");
  EXPECT_EQ(server.call("GET", "/api/rest/TTeste/Le/database").body, R"("")");
  server.container().authenticator().set_database_alias("LINHA_DE_COMANDO");
  EXPECT_EQ(server.call("GET", "/api/rest/TTeste/Le/database").body, R"("LINHA_DE_COMANDO")");
}

}  // namespace
}  // namespace varonte::rest::testing
