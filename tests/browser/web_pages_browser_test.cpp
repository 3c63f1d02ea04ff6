// The two web pages in a real headless Chromium, against the real server on a sandbox ERP: what a
// person sees on the landing page (filled-in tags, the method list, logging in and calling a
// method) and on the Server Functions page.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

#include "json/value.h"
#include "sandbox_server.h"
#include "support/test_certificate.h"
#include "webdriver.h"

namespace varonte::testing {
namespace {

using common::testing::SandboxDatabases;
using common::testing::SandboxServer;

std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d/%m/%Y", &local);
  return text;
}

class WebPagesInBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sandbox_ = new SandboxDatabases("PAGINAS", {"users.sql"}); }
  static void TearDownTestSuite() {
    delete sandbox_;
    sandbox_ = nullptr;
  }

  // The pages over HTTPS, with a certificate made for the test that the browser accepts.
  virtual bool over_https() const { return false; }

  void SetUp() override {
    std::optional<http::TlsSettings> tls;
    if (over_https()) {
      certificate_dir_ = std::filesystem::temp_directory_path() / ("varonte-browser-tls-" + std::to_string(::getpid()));
      std::filesystem::create_directories(certificate_dir_);
      auto certificate = make_test_certificate(certificate_dir_);
      tls = http::TlsSettings{certificate.certificate_file, certificate.key_file};
    }
    server_ = std::make_unique<SandboxServer>(*sandbox_, "", nullptr, tls);
    // The page scripts and style sheet, as in the program folder of an installation.
    for (const char* folder : {"js", "css"})
      std::filesystem::copy(std::filesystem::path(VARONTE_PROGRAM_DIR) / folder, server_->dir().path() / folder,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    browser_ = std::make_unique<Browser>(over_https());
  }
  void TearDown() override {
    browser_.reset();
    server_.reset();
    if (!certificate_dir_.empty()) std::filesystem::remove_all(certificate_dir_);
  }

  std::string host() const {
    std::string url = server_->url("");
    return url.substr(url.find("//") + 2);
  }
  std::string page_html() { return browser_->script("return document.documentElement.outerHTML;").as_string(); }
  // Waits for an element's text to start with prefix; gives the text it last had.
  std::string text_starting(const std::string& element, const std::string& prefix) {
    std::string text;
    eventually([&] {
      text = browser_->text(element);
      return text.starts_with(prefix);
    });
    return text;
  }
  // Chooses a method in the call form and submits it with one argument per line.
  void call_method(const std::string& entry, const std::string& args = "") {
    browser_->click(browser_->find_xpath("//form[@id='call']//option[text()='" + entry + "']"));
    std::string textarea = browser_->find("#call textarea");
    browser_->clear(textarea);
    if (!args.empty()) browser_->type(textarea, args);
    browser_->click(browser_->find("#call button"));
  }
  void log_in(const std::string& user, const std::string& password) {
    std::string user_field = browser_->find("#login input[name=user]");
    std::string password_field = browser_->find("#login input[name=password]");
    browser_->clear(user_field);
    browser_->type(user_field, user);
    browser_->clear(password_field);
    browser_->type(password_field, password);
    browser_->click(browser_->find("#login button"));
  }

  // On the landing page at root: the login form keeps the credentials, the first call through the
  // JavaScript proxy opens a session with them and the next one goes in that session.
  void log_in_and_call_twice(const std::string& root) {
    browser_->open(root);
    std::string answer = browser_->find("#answer");

    EXPECT_EQ(browser_->text(answer), "");
    EXPECT_EQ(server_->container().sessions().open_count(), 0u);
    log_in("frame", "segredo");
    EXPECT_EQ(text_starting(answer, "Credenciais"), "Credenciais guardadas: a próxima chamada abre a sessão.");
    call_method("GET TVaronte.GetDate");
    std::string dated = text_starting(answer, "200\n");
    ASSERT_TRUE(dated.starts_with("200\n")) << dated;
    json::Value result = json::parse(dated.substr(4));
    EXPECT_EQ(json::write(result), json::write(json::Value::object(
                                       {{"result", json::Value::array({json::Value::string(today())})}})));
    EXPECT_EQ(server_->container().sessions().open_count(), 1u);

    // The next call, with an argument, goes in the session the first one opened.
    browser_->script("document.getElementById('answer').textContent = '';");
    call_method("GET TVaronte.SetEmpresa", "12");
    EXPECT_EQ(text_starting(answer, "200\n"), "200\n{\"result\":[]}");
    EXPECT_EQ(server_->container().sessions().open_count(), 1u);
  }

  static SandboxDatabases* sandbox_;
  std::filesystem::path certificate_dir_;
  std::unique_ptr<SandboxServer> server_;
  std::unique_ptr<Browser> browser_;
};

SandboxDatabases* WebPagesInBrowser::sandbox_ = nullptr;

TEST_F(WebPagesInBrowser, LandingPageShowsTheServerAndListsThePublishedMethods) {
  browser_->open(server_->url("/"));
  EXPECT_EQ(browser_->text(browser_->find("#host")), host());
  std::string status = browser_->text(browser_->find("header .status"));
  EXPECT_NE(status.find(", porta " + host().substr(host().find(':') + 1) + ", em "), std::string::npos) << status;
  std::string html = page_html();
  EXPECT_EQ(html.find("<#"), std::string::npos) << html;
  EXPECT_EQ(html.find("&lt;#"), std::string::npos) << html;
  // The local client gets the link to the Server Functions page.
  EXPECT_EQ(browser_->text(browser_->find("header a[href='/ServerFunctionInvoker']")), "Server Functions");

  bool listed = eventually(
      [&] { return browser_->script("return document.querySelectorAll('#call option').length;").as_double() > 0; });
  ASSERT_TRUE(listed) << "the method list stays empty";
  json::Value options =
      browser_->script("return Array.from(document.querySelectorAll('#call option')).map(o => o.textContent);");
  std::vector<std::string> entries;
  for (const json::Value& option : options.items()) entries.push_back(option.as_string());
  for (const char* expected : {"GET TVaronte.GetDate", "GET TVaronte.SetEmpresa", "GET TVaronte.GetEmpresa",
                               "POST TVaronte.updateNotificacao"})
    EXPECT_NE(std::find(entries.begin(), entries.end(), expected), entries.end()) << expected;
}

TEST_F(WebPagesInBrowser, LoggingInWithTheFormThenCallingAMethodShowsItsAnswer) {
  log_in_and_call_twice(server_->url("/"));
}

class WebPagesOverHttps : public WebPagesInBrowser {
 protected:
  bool over_https() const override { return true; }
};

TEST_F(WebPagesOverHttps, LoginFormAndJavaScriptProxyWorkUnchanged) {
  log_in_and_call_twice(server_->https_url("/"));
  EXPECT_EQ(browser_->script("return location.protocol;").as_string(), "https:");
}

TEST_F(WebPagesInBrowser, ServerFunctionsPageOpensForTheLocalClientAndCallsAMethod) {
  browser_->open(server_->url("/ServerFunctionInvoker"));
  std::string html = page_html();
  EXPECT_EQ(html.find("<#"), std::string::npos) << html;
  EXPECT_NE(browser_->text(browser_->find("header .status")).find(host()), std::string::npos);
  EXPECT_EQ(browser_->text(browser_->find_xpath("//div[@id='classes']/section/h2[text()='TVaronte']")), "TVaronte");

  std::string user_field = browser_->find("#login input[name=user]");
  browser_->type(user_field, "frame");
  browser_->type(browser_->find("#login input[name=password]"), "segredo");
  browser_->click(browser_->find("#login button"));
  browser_->click(browser_->find_xpath("//details[summary[contains(., 'GetDate')]]/summary"));
  browser_->click(browser_->find_xpath("//details[summary[contains(., 'GetDate')]]//button"));
  std::string output = browser_->find_xpath("//details[summary[contains(., 'GetDate')]]/pre");
  std::string shown = text_starting(output, "200\n");
  ASSERT_TRUE(shown.starts_with("200\n")) << shown;
  EXPECT_EQ(json::parse(shown.substr(4)),
            json::Value::object({{"result", json::Value::array({json::Value::string(today())})}}));
}

}  // namespace
}  // namespace varonte::testing
