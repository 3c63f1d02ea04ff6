#pragma once
// A headless Chromium driven through chromedriver's W3C WebDriver HTTP interface. chromedriver
// runs as a child process in its own process group; the destructor ends the browser session and
// then that group, and any browser process left with this session's profile folder.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "json/value.h"

namespace varonte::testing {

inline constexpr const char* kChromiumPath = "/usr/bin/chromium";
inline constexpr const char* kChromedriverPath = "/usr/bin/chromedriver";

class Browser {
 public:
  // Throws std::runtime_error when chromium or chromedriver is missing or does not start.
  // accept_insecure_certs: pages over HTTPS with a certificate no authority signed still open.
  explicit Browser(bool accept_insecure_certs = false);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  void open(const std::string& url);
  // The first element matching a CSS selector; waits up to the implicit wait (5 s) for it.
  std::string find(const std::string& css);
  std::string find_xpath(const std::string& xpath);
  std::string text(const std::string& element);
  void type(const std::string& element, const std::string& text);
  void clear(const std::string& element);
  void click(const std::string& element);
  // Runs a script in the page ("return ...;") and gives its JSON value.
  json::Value script(const std::string& body);

 private:
  json::Value command(const std::string& method, const std::string& path, const json::Value& body = json::Value());
  std::string element_command(const std::string& path, const json::Value& body);
  void stop();

  std::filesystem::path dir_;  // profile folder and chromedriver's log
  pid_t driver_ = -1;
  std::string base_;  // http://127.0.0.1:<port>
  std::string session_;
};

// Polls condition until it holds or the timeout passes; gives its last result.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

}  // namespace varonte::testing
