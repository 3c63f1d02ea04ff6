// Unit tests of the REST frame's pieces that HTTP-level tests reach only partly.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "common/secret_text.h"
#include "rest/authentication.h"
#include "rest/base64.h"
#include "rest/html_pages.h"
#include "rest/js_proxy.h"
#include "rest/session_manager.h"
#include "rest/text_util.h"
#include "text_shape.h"

namespace varonte::rest {
namespace {

// Draws 2000 identifiers: each must split into three numbers no larger than 999999, all
// identifiers must differ, and more than 1900 distinct first numbers show that the first number is
// spread out.
TEST(SessionIds, FormatAndSpread) {
  std::set<std::string> seen;
  std::set<long> first_numbers;
  for (int i = 0; i < 2000; ++i) {
    std::string id = draw_session_id();
    std::vector<long> numbers = testing::session_id_numbers(id);
    ASSERT_EQ(numbers.size(), 3u) << id;
    for (long n : numbers) EXPECT_LE(n, 999999) << id;
    seen.insert(id);
    first_numbers.insert(numbers[0]);
  }
  EXPECT_EQ(seen.size(), 2000u);
  EXPECT_GT(first_numbers.size(), 1900u);
}

// A 60000 ms session starts with between 59000 and 60000 ms left, and find returns the same shared
// object, so values set on it are seen by later lookups. Closing removes it from the table and
// leaves it with 0 ms remaining, even though the caller still holds it.
TEST(SessionTable, OpenFindCloseAndRemaining) {
  SessionManager sessions(std::chrono::milliseconds(60000));
  auto session = sessions.open("ana", {{"username", "ana"}});
  EXPECT_EQ(session->user_name(), "ana");
  EXPECT_EQ(sessions.find(session->id()), session);
  EXPECT_GT(sessions.remaining_ms(*session), 59000);
  EXPECT_LE(sessions.remaining_ms(*session), 60000);
  session->set("codigo_empresa", "01");
  EXPECT_EQ(sessions.find(session->id())->value("codigo_empresa"), "01");
  EXPECT_EQ(session->get("Codigo_Empresa"), std::nullopt);  // keys are case-sensitive
  sessions.close(*session);
  EXPECT_EQ(sessions.find(session->id()), nullptr);
  EXPECT_EQ(sessions.remaining_ms(*session), 0);
}

TEST(SessionTable, ExpiredSessionsAreRefusedAndPurged) {
  SessionManager sessions(std::chrono::milliseconds(50));
  auto first = sessions.open("a", {{"password", "segredo"}});
  auto second = sessions.open("b", {{"password", "segredo"}});
  // 80 ms passes the 50 ms timeout with a margin for slow timers.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(sessions.find(first->id()), nullptr);
  EXPECT_EQ(sessions.open_count(), 0u);  // the other one is purged without being named
  EXPECT_EQ(sessions.find(second->id()), nullptr);
  EXPECT_EQ(first->get("password"), std::nullopt);  // wiped when the session ended
  EXPECT_EQ(second->get("password"), std::nullopt);
}

TEST(SessionTable, FullTableClosesTheLeastRecentlyUsedAndEndedSessionsWipeTheirData) {
  SessionManager sessions(std::chrono::milliseconds(60000), 2);
  auto first = sessions.open("a", {{"password", "um"}});
  auto second = sessions.open("b", {{"password", "dois"}});
  ASSERT_EQ(sessions.find(first->id()), first);  // now the second is the least recently used
  // The table holds two sessions, so opening a third closes the least recently used one, which the
  // lookup above made the second.
  auto third = sessions.open("c", {{"password", "tres"}});
  EXPECT_EQ(sessions.open_count(), 2u);
  EXPECT_EQ(sessions.find(second->id()), nullptr);
  EXPECT_EQ(sessions.remaining_ms(*second), 0);
  EXPECT_EQ(second->get("password"), std::nullopt);
  EXPECT_EQ(first->value("password"), "um");
  EXPECT_EQ(sessions.find(third->id()), third);

  // Closing one session and terminating all of them both wipe the values of the sessions they end,
  // even while callers still hold those sessions.
  sessions.close(*first);
  EXPECT_EQ(first->get("password"), std::nullopt);
  sessions.terminate_all();
  EXPECT_EQ(third->get("password"), std::nullopt);
  EXPECT_EQ(sessions.open_count(), 0u);
}

TEST(SessionTable, AUserNameAtItsQuotaGivesUpItsOwnLeastRecentlyUsedSession) {
  // The arguments are the timeout, the table size and the most sessions one user name may hold;
  // the table of 10 never fills here, so only the quota of 2 closes sessions.
  SessionManager sessions(std::chrono::milliseconds(60000), 10, 2);
  auto bob = sessions.open("bob", {{"password", "do bob"}});
  auto first = sessions.open("ana", {});
  auto second = sessions.open("Ana", {});  // user names count without regard to case
  ASSERT_EQ(sessions.find(first->id()), first);  // now the second is ana's least recently used
  auto third = sessions.open("ANA", {});
  EXPECT_EQ(sessions.find(second->id()), nullptr);
  for (const auto& open : {bob, first, third}) EXPECT_EQ(sessions.find(open->id()), open) << open->user_name();
  // Each further open for the same name closes one of that name's own sessions, so its count stays
  // at 2 and the total at 3, with the other user untouched.
  for (int i = 0; i < 20; ++i) sessions.open("ana", {});
  EXPECT_EQ(sessions.open_count(), 3u);
  EXPECT_EQ(sessions.find(bob->id()), bob);
  EXPECT_EQ(bob->value("password"), "do bob");
}

TEST(SessionTable, AFullTableTakesTheRoomFromTheUserNameHoldingTheMostSessions) {
  // The quota of 100 is never reached, so only the table size of 4 closes sessions.
  SessionManager sessions(std::chrono::milliseconds(60000), 4, 100);
  auto bob = sessions.open("bob", {});
  // One user name flooding a full table closes only its own sessions once it holds the most.
  std::vector<std::shared_ptr<Session>> ana;
  // The table fills at the fourth session; after that, each new one for this name closes this
  // name's own least recently used, leaving the first user's session plus the last three of the
  // 50, indexes 47 to 49.
  for (int i = 0; i < 50; ++i) ana.push_back(sessions.open("ana", {}));
  EXPECT_EQ(sessions.find(bob->id()), bob);
  EXPECT_EQ(sessions.open_count(), 4u);
  for (int i = 0; i < 47; ++i) EXPECT_EQ(sessions.find(ana[i]->id()), nullptr) << i;

  // A user name with fewer sessions takes its room from the largest holder, not from the least
  // recently used session of the table (bob's).
  auto carl = sessions.open("carl", {});
  // The new name holds no sessions, so the holder of three loses its oldest, index 47.
  EXPECT_EQ(sessions.find(ana[47]->id()), nullptr);
  for (const auto& open : {bob, ana[48], ana[49], carl}) EXPECT_EQ(sessions.find(open->id()), open);
  // Among holders of as many sessions, the least recently used session of the table goes.
  sessions.close(*ana[48]);
  auto dave = sessions.open("dave", {});  // one session each now, bob's the least recently used
  // Opening dave brought the table back to four without closing anything, so this fifth open
  // closes the first session ever opened.
  auto eve = sessions.open("eve", {});
  EXPECT_EQ(sessions.find(bob->id()), nullptr);
  for (const auto& open : {ana[49], carl, dave, eve}) EXPECT_EQ(sessions.find(open->id()), open);
}

// Eight threads each open, look up and close 500 sessions of their own while writing their own key
// on one shared session; each key ends at the last value its thread wrote, "499", and only the
// shared session stays open.
TEST(SessionTable, ConcurrentUseKeepsDataConsistent) {
  SessionManager sessions;
  auto shared = sessions.open("a", {});
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        auto own = sessions.open("t", {});
        ASSERT_EQ(sessions.find(own->id()), own);
        sessions.find(shared->id())->set("k" + std::to_string(t), std::to_string(i));
        sessions.close(*own);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(shared->value("k" + std::to_string(t)), "499");
  EXPECT_EQ(sessions.open_count(), 1u);
}

// The bytes of an object's storage after its destructor ran: a short password lives inside the
// object itself, so a copy left unwiped shows there.
template <class Login>
std::string storage_after_destruction(Login make()) {
  // The object is placed in this buffer rather than allocated, and the buffer outlives it, so its
  // bytes can still be read after the destructor has run.
  alignas(Login) unsigned char storage[sizeof(Login)];
  Login* login = new (storage) Login(make());
  login->~Login();
  // Copies every byte of the former object, so a password left anywhere in it is found.
  return std::string(reinterpret_cast<const char*>(storage), sizeof storage);
}

TEST(SecretTexts, PasswordsAreWipedWithTheirStorage) {
  // 64 characters exceed the in-object buffer of the common standard library strings, so this text
  // sits on the heap; its address and capacity are taken before wiping so that the same bytes can
  // be read afterwards.
  std::string heap(64, 'x');
  const char* bytes = heap.data();
  const std::size_t capacity = heap.capacity();
  wipe_secret(heap);
  // Every byte up to the capacity, not just up to the length, must be zero.
  EXPECT_EQ(std::string(bytes, capacity), std::string(capacity, '\0'));

  std::string moved_from = "curta12";  // a short text's move leaves its bytes behind
  std::string taken = std::move(moved_from);
  wipe_secret(moved_from);
  // The whole capacity of the moved-from text is searched for what remains of the password.
  EXPECT_EQ(std::string(moved_from.data(), moved_from.capacity()).find("urta12"), std::string::npos);

  // Destroying a SessionLogin or a Credentials holding a short password must leave no copy of it
  // in the object's own storage.
  EXPECT_EQ(storage_after_destruction<SessionLogin>([] { return SessionLogin{"BANCO", "ana", "curta12"}; })
                .find("curta12"),
            std::string::npos);
  EXPECT_EQ(storage_after_destruction<Credentials>([] { return Credentials{"ana", "curta12"}; }).find("curta12"),
            std::string::npos);
}

// Each case pairs an Authorization value with the user and password expected: the scheme matches
// in any case, the decoded text splits at its first colon only, text without a colon is all user,
// and another scheme, a character outside base64, a code that is too short or an empty value all
// give empty fields.
TEST(BasicCredentials, Decoding) {
  struct Case {
    const char* header;
    const char* user;
    const char* password;
  };
  // Encoding here puts colons in the password, so the split must happen at the first one.
  std::string header_of = "Basic " + base64_encode("ana:se:nha");
  for (Case c : {Case{header_of.c_str(), "ana", "se:nha"}, Case{"basic YW5hOg==", "ana", ""},
                 Case{"Basic OnNlbmhh", "", "senha"}, Case{"Basic YW5h", "ana", ""},
                 Case{"Basic YW5hOnNlbmhh", "ana", "senha"}, Case{"Bearer YW5hOnNlbmhh", "", ""},
                 Case{"Basic YW5h*OnNlbmhh", "", ""}, Case{"Basic Y", "", ""}, Case{"", "", ""}}) {
    std::string header = c.header;
    Credentials credentials = basic_credentials(&header);
    EXPECT_EQ(credentials.user, c.user) << c.header;
    EXPECT_EQ(credentials.password, c.password) << c.header;
  }
  // A missing header, passed as null, also gives an empty user.
  EXPECT_EQ(basic_credentials(nullptr).user, "");
}

// Lengths 0 to 39 pass through each remainder modulo 3, so every padding form is covered; the
// bytes n * 37 + 200 wrap within a char and include values above 127.
TEST(Base64, RoundTripsEveryLength) {
  std::string bytes;
  for (int n = 0; n < 40; ++n) {
    EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes);
    bytes.push_back(static_cast<char>(n * 37 + 200));
  }
  // Line breaks and spaces inside the code are skipped.
  EXPECT_EQ(base64_decode("YW5h\r\nOnNl bmhh"), "ana:senha");
  // Data after padding, or more padding than a group allows, makes decoding fail with nullopt.
  EXPECT_EQ(base64_decode("YW5hOg=x"), std::nullopt);
  EXPECT_EQ(base64_decode("YW5hO==="), std::nullopt);
}

TEST(PercentDecoding, Cases) {
  // Hex digits match in either case.
  EXPECT_EQ(percent_decode("a%20b%2Fc%2fd"), "a b/c/d");
  // A percent sign at the end is kept as it is.
  EXPECT_EQ(percent_decode("%C3%A7%"), "\xC3\xA7%");
  // Escapes with non-hex digits, or with too few digits, stay literal.
  EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
  // In a path, a plus sign is not turned into a space.
  EXPECT_EQ(percent_decode("a+b"), "a+b");
  // Names from the list match in any case, and in a query value a plus becomes a space alongside
  // percent decoding.
  EXPECT_EQ(query_parameter("a=1&SessionID=x%2Ey+z", {"sid", "sessionid"}), "x.y z");
  // A name must match whole, so sidx does not answer for sid, and a missing parameter gives an
  // empty string.
  EXPECT_EQ(query_parameter("sidx=1", {"sid"}), "");
}

// Tag names match in any case, and anything after the name inside a tag is ignored; unknown or
// nameless tags are removed, and a tag with no closing > is left as text.
TEST(PageTags, ReplacedByNameInAnyCase) {
  PageValues values{"servidor:8080", 8080, false, "31/05/2024 08:30:00"};
  EXPECT_EQ(fill_page_tags("<#HOST>-<#port x=\"1\">-<#nada>-<#loginRequired>", values), "servidor:8080-8080--true");
  EXPECT_EQ(fill_page_tags("<#ServerTime>", values), "31/05/2024 08:30:00");
  EXPECT_EQ(fill_page_tags("a <# sem nome> b <#serverfunctioninvoker>", values), "a  b ");
  EXPECT_EQ(fill_page_tags("sem fim <#host", values), "sem fim <#host");
  values.local_client = true;
  // With local_client true, the invoker tag becomes a link that opens in a new window.
  EXPECT_NE(fill_page_tags("<#serverfunctioninvoker>", values).find("target=\"_blank\""), std::string::npos);
}

// A leading Accept, update or Cancel picks PUT, POST or DELETE and is dropped from the URL name;
// other names go by GET unchanged, including a name that is only the prefix.
TEST(ClientProxy, RoutesFollowTheVerbTable) {
  struct Case {
    const char* name;
    const char* verb;
    const char* url_name;
  };
  for (Case c : {Case{"AcceptFornecedor", "PUT", "Fornecedor"}, Case{"updateNotificacao", "POST", "Notificacao"},
                 Case{"CancelPedido", "DELETE", "Pedido"}, Case{"Empresas", "GET", "Empresas"},
                 Case{"Update", "GET", "Update"}}) {
    MethodRoute route = route_of(c.name);
    EXPECT_EQ(route.verb, c.verb) << c.name;
    EXPECT_EQ(route.url_name, c.url_name) << c.name;
  }
}

// When the proxy file cannot be written, the text is built from the registry and served from
// memory, listing each method with its class, name and verb.
TEST(ClientProxy, ServedFromMemoryWhenItCannotBeWritten) {
  ServiceRegistry registry;
  registry.add_class("TX", Lifetime::Invocation).method("Ler", {Param::string("A")}, [](CallContext&, const Arguments&) {});
  std::string text = proxy_file_content("/nao/existe/serverfunctions.js", "/nao/existe/programa", registry);
  EXPECT_EQ(text, javascript_proxy(registry));
  EXPECT_NE(text.find(R"("className":"TX","name":"Ler","verb":"GET")"), std::string::npos);
}

}  // namespace
}  // namespace varonte::rest
