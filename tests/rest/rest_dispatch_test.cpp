// REST calls over real HTTP: verbs, names, binding, envelopes, answers and errors.
#include <gtest/gtest.h>

#include "rest_test_server.h"
#include "test_service.h"

namespace varonte::rest::testing {
namespace {

// Each test builds its own fixture, so every test gets a fresh temporary program folder and
// server; SetUp registers the test service before the server starts listening.
class RestDispatch : public ::testing::Test {
 protected:
  void SetUp() override { server.start(add_test_service); }
  RestTestServer server;
};

// One request and the exact answer expected: status and body are compared as whole strings, so an
// empty answer demands an empty body.
struct CallCase {
  const char* method;
  const char* path;
  const char* body;
  int status;
  const char* answer;
};

// Sends the cases in order to the same running server, each through call, so each request carries
// basic credentials; a failing case does not stop the later ones.
void expect_calls(const RestTestServer& server, std::initializer_list<CallCase> cases) {
  for (const CallCase& c : cases) {
    auto result = server.call(c.method, c.path, c.body);
    // Labels every failure in this iteration with the verb, path and body that produced it.
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.body, c.answer);
  }
}

// A verb other than GET adds its prefix to the URL name, so PUT on Fornecedor runs
// AcceptFornecedor and answers 201 where the others answer 200. The datasnap context wraps answers
// in a result object, while the api context sends the bare array. Class, method and context names
// match in any case, and a full method name can still be called directly by GET.
TEST_F(RestDispatch, VerbsMapToPrefixedNamesInBothContexts) {
  expect_calls(server, {
      {"GET", "/datasnap/rest/TTeste/Fornecedor/x", "", 200, R"({"result":[["x"]]})"},
      {"GET", "/api/rest/TTeste/Fornecedor/x", "", 200, R"(["x"])"},
      {"PUT", "/api/rest/TTeste/Fornecedor", R"({"a":1})", 201, R"([{"a":1}])"},
      {"PUT", "/datasnap/rest/TTeste/Fornecedor", R"({"a":1})", 201, R"({"result":[[{"a":1}]]})"},
      {"POST", "/api/rest/TTeste/Fornecedor/x/y", R"({"k":1})", 200, R"(["x","y",{"k":1}])"},
      {"DELETE", "/api/rest/TTeste/Fornecedor/7", "", 200, R"(["7"])"},
      {"GET", "/api/rest/tteste/ECHO/abc", "", 200, R"(["abc"])"},
      {"GET", "/DataSnap/REST/TTeste/Echo/abc", "", 200, R"({"result":[["abc"]]})"},
      {"GET", "/datasnap/rest/TTeste/AcceptFornecedor", "", 200, R"({"result":[[null]]})"},
  });
}

// A name in double or single quotes skips the verb prefix; without quotes the PUT prefix is added
// once more, so the last case looks for a name that does not exist, and the error shows the name
// that was tried.
TEST_F(RestDispatch, QuotedNamesAreCalledAsWritten) {
  expect_calls(server, {
      {"PUT", "/datasnap/rest/TTeste/%22AcceptFornecedor%22", R"({"b":2})", 201, R"({"result":[[{"b":2}]]})"},
      {"PUT", "/datasnap/rest/TTeste/%27AcceptFornecedor%27", R"({"b":2})", 201, R"({"result":[[{"b":2}]]})"},
      {"POST", "/api/rest/TTeste/%22Echo%22", R"("texto")", 200, R"(["texto"])"},
      {"PUT", "/datasnap/rest/TTeste/AcceptFornecedor", "{}", 500,
       R"({"error":"TTeste.acceptAcceptFornecedor method not found in the server method list"})"},
  });
}

// Each segment fills the next parameter from the left, and parameters left over get null. Segments
// that parse as JSON bind as that value, while other text binds as a string after percent
// decoding: an empty segment gives "", a plus sign stays, and only lowercase null becomes null.
TEST_F(RestDispatch, UrlSegmentsBindLeadingParameters) {
  expect_calls(server, {
      {"GET", "/api/rest/TTeste/Tres/1/null", "", 200, R"([1,null,null])"},
      {"GET", "/api/rest/TTeste/Tres/%22a%22/b%20c/%7B%22k%22%3A%5B1%5D%7D", "", 200, R"(["a","b c",{"k":[1]}])"},
      {"GET", "/api/rest/TTeste/Tres/null/null/null", "", 200, R"([null,null,null])"},
      {"GET", "/api/rest/TTeste/Echo/", "", 200, R"([""])"},
      {"GET", "/api/rest/TTeste/Echo/a+b", "", 200, R"(["a+b"])"},
      {"GET", "/api/rest/TTeste/Echo/Null", "", 200, R"(["Null"])"},
      // GET and DELETE bodies are not read.
      {"GET", "/api/rest/TTeste/Echo", "corpo", 200, R"([null])"},
      {"DELETE", "/api/rest/TTeste/Fornecedor", R"("x")", 200, R"([null])"},
  });
}

// An object holding only an array under _parameters spreads its items over the parameters the URL
// left, dropping surplus items; any other body binds whole to the next parameter. The second
// parameter of Tres keeps its text, so a body of 12.50 arrives as "12.50" and a URL segment 2 as
// "2".
TEST_F(RestDispatch, BodyBindsTheRemainingParameters) {
  expect_calls(server, {
      {"POST", "/api/rest/TTeste/%22Tres%22", R"({"_parameters":["a","b",{"k":1}]})", 200, R"(["a","b",{"k":1}])"},
      {"POST", "/api/rest/TTeste/%22Tres%22/5", R"({"_parameters":["b",{"k":1},"extra"]})", 200,
       R"([5,"b",{"k":1}])"},
      {"POST", "/api/rest/TTeste/%22Tres%22", R"([1,2])", 200, R"([[1,2],null,null])"},
      {"POST", "/api/rest/TTeste/%22Tres%22", R"({"_parameters":[1],"x":2})", 200,
       R"([{"_parameters":[1],"x":2},null,null])"},
      {"POST", "/api/rest/TTeste/%22Tres%22", R"({"_parameters":7})", 200, R"([{"_parameters":7},null,null])"},
      {"POST", "/api/rest/TTeste/%22Tres%22/1", R"(12.50)", 200, R"([1,"12.50",null])"},
      {"POST", "/api/rest/TTeste/%22Tres%22/1/2", "", 200, R"([1,"2",null])"},
      // All parameters bound by the URL: the body is not parsed.
      {"PUT", "/api/rest/TTeste/%22Echo%22/x", "não é JSON", 201, R"(["x"])"},
  });
}

// Malformed JSON in the body or in a segment, and more segments than parameters, answer 500 with
// an error object; the count message names how many parameters the method took and how many were
// given.
TEST_F(RestDispatch, BindingErrors) {
  expect_calls(server, {
      {"PUT", "/api/rest/TTeste/Fornecedor", "{\"a\":", 500, R"({"error":"Message content is not a valid JSON value."})"},
      {"GET", "/api/rest/TTeste/Tres/%7Bx", "", 500, R"({"error":"Message content is not a valid JSON value."})"},
      {"GET", "/datasnap/rest/TTeste/Fornecedor/a/b", "", 500,
       R"({"error":"Server method TTeste.Fornecedor consumed only 1 input parameters out of 2. Either call with more parameters or change method definition."})"},
      {"GET", "/api/rest/TTeste/Tres/1/2/3/4", "", 500,
       R"({"error":"Server method TTeste.Tres consumed only 3 input parameters out of 4. Either call with more parameters or change method definition."})"},
  });
  // The third parameter of Tres is given an array; only the status and the presence of an error
  // key are checked, not the message.
  auto not_object = server.call("GET", "/api/rest/TTeste/Tres/1/2/%5B1%5D");
  EXPECT_EQ(not_object.status, 500);
  EXPECT_NE(not_object.body.find("\"error\""), std::string::npos);
}

TEST_F(RestDispatch, RequestFormAndLookupErrors) {
  // Slashes in the message are escaped as \/ in the JSON, the same escape used in results.
  const char* invalid = R"({"error":"Invalid request format. \/className\/methodName and eventual parameters expected."})";
  expect_calls(server, {
      {"GET", "/datasnap/rest/TTeste", "", 500, invalid},
      {"GET", "/datasnap/rest/TTeste/", "", 500, invalid},
      {"GET", "/datasnap/rest//Echo", "", 500, invalid},
      {"GET", "/datasnap/rest", "", 500, invalid},
      {"GET", "/api/rest/TTeste/Nada2", "", 500, R"({"error":"TTeste.Nada2 method not found in the server method list"})"},
      {"GET", "/api/rest/TNada/Echo", "", 500, R"({"error":"TNada.Echo method not found in the server method list"})"},
      {"GET", "/api/rest/TTeste/a%00b%1F", "", 500,
       R"({"error":"TTeste.a\u0000b\u001F method not found in the server method list"})"},
  });
}

TEST_F(RestDispatch, ResultsAndEscaping) {
  expect_calls(server, {
      {"GET", "/api/rest/TTeste/Mensagem", "", 200, R"("Registro Inclu\u00EDdo")"},
      {"GET", "/datasnap/rest/TTeste/Mensagem", "", 200, R"({"result":["Registro Inclu\u00EDdo"]})"},
      {"GET", "/datasnap/rest/TTeste/Nada", "", 200, R"({"result":[]})"},
      {"GET", "/api/rest/TTeste/Nada", "", 200, ""},
      {"GET", "/api/rest/TTeste/Echo/a%2Fb%22%0A%C3%A7", "", 200, R"(["a\/b\"\n\u00E7"])"},
  });
  // The content type is compared whole, so any added charset parameter would fail this check.
  auto json = server.call("GET", "/api/rest/TTeste/Mensagem");
  ASSERT_NE(json.header("Content-Type"), nullptr);
  EXPECT_EQ(*json.header("Content-Type"), "application/json");
}

// An error raised by a method becomes an error object holding its message; the status is 500
// unless the method sets its own, as the 409 case does, and both contexts answer alike.
TEST_F(RestDispatch, MethodErrorsAnswerErrorObjectWithTheMethodsStatus) {
  expect_calls(server, {
      {"GET", "/api/rest/TTeste/Falha", "", 500, R"({"error":"Falhou"})"},
      {"GET", "/datasnap/rest/TTeste/Falha", "", 500, R"({"error":"Falhou"})"},
      {"GET", "/api/rest/TTeste/FalhaComStatus", "", 409, R"({"error":"Conflito"})"},
  });
}

// A method may set the status, reason phrase, content type and body of its own answer, and these
// pass through unchanged in both contexts; an empty answer still gets 200.
TEST_F(RestDispatch, PerCallAnswerSettings) {
  for (const char* context : {"/api", "/datasnap"}) {
    auto custom = server.call("GET", std::string(context) + "/rest/TTeste/Personalizada");
    EXPECT_EQ(custom.status, 202);
    EXPECT_EQ(custom.reason, "Aceito Depois");
    EXPECT_EQ(*custom.header("Content-Type"), "text/plain");
    EXPECT_EQ(custom.body, "corpo");

    auto empty = server.call("GET", std::string(context) + "/rest/TTeste/Vazia");
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body, "");
  }
  // Here the body is the method's own JSON rather than an error object, even though the status is
  // 500.
  auto own = server.call("GET", "/api/rest/TTeste/StatusProprio");
  EXPECT_EQ(own.status, 500);
  EXPECT_EQ(own.reason, "Erro proprio");
  EXPECT_EQ(own.body, R"({"status":"Erro"})");
}

// Verbs other than GET, POST, PUT and DELETE answer 501 in either context; an unknown context
// answers 404 with the path in the reason phrase. The json protocol appears in the supported list,
// yet here it still answers 501 and closes the connection.
TEST_F(RestDispatch, UnsupportedVerbsAndContexts) {
  for (const char* verb : {"PATCH", "OPTIONS"}) {
    auto result = server.call(verb, "/datasnap/rest/TTeste/Echo/x");
    EXPECT_EQ(result.status, 501);
    EXPECT_EQ(result.body, std::string("Command ") + verb +
                               " in request is not supported. Accepted commands are: GET, POST, PUT and DELETE");
  }
  EXPECT_EQ(server.call("HEAD", "/datasnap/rest/TTeste/Echo/x").status, 501);
  EXPECT_EQ(server.call("PATCH", "/api/rest/TTeste/Echo/x").status, 501);

  auto context = server.call("GET", "/datasnapx/rest/TTeste/Echo/x");
  EXPECT_EQ(context.status, 404);
  EXPECT_EQ(context.reason, "Expected datasnap context in request /datasnapx/rest/TTeste/Echo/x");

  auto protocol = server.call("GET", "/datasnap/json/TTeste/Echo");
  EXPECT_EQ(protocol.status, 501);
  EXPECT_EQ(protocol.body,
            "Specified protocol in request /json/TTeste/Echo is not supported. Current supported protocols are: rest, "
            "json, tunnel");
  ASSERT_NE(protocol.header("Connection"), nullptr);
  EXPECT_EQ(*protocol.header("Connection"), "close");
}

// TTeste::created is static and shared with earlier tests, so only its growth is checked: two
// calls make two instances, each call sees just its own instance alive, and none remain once the
// answers arrive.
TEST_F(RestDispatch, EveryCallGetsItsOwnInstanceReleasedAfterwards) {
  int before = TTeste::created;
  EXPECT_EQ(server.call("GET", "/api/rest/TTeste/Vivos").body, "1");
  EXPECT_EQ(server.call("GET", "/api/rest/TTeste/Vivos").body, "1");
  EXPECT_EQ(TTeste::created - before, 2);
  EXPECT_EQ(TTeste::alive, 0);
}

}  // namespace
}  // namespace varonte::rest::testing
