#include "support/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace varonte::testing {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool has_header(const Headers& headers, std::string_view name) {
  return std::ranges::any_of(headers, [&](const auto& h) { return same_name(h.first, name); });
}

// One header line of the answer: a status line starts a new answer (after 100 Continue) and
// gives the reason phrase exactly as sent; any other line with a colon is a header.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& result = *static_cast<HttpResult*>(user);
  std::string_view line(data, size * count);
  while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    result.headers.clear();
    result.reason.clear();
    const size_t code = line.find(' ');
    const size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
    if (reason != std::string_view::npos) result.reason = line.substr(reason + 1);
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    result.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  static_cast<HttpResult*>(user)->body.append(data, size * count);
  return size * count;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (!grown) throw std::runtime_error("HTTP client: out of memory");
    list = grown;
  }
};

void init_curl_once() {
  static const bool ready = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("HTTP client: libcurl does not start");
    return true;
  }();
  (void)ready;
}

}  // namespace

const std::string* HttpResult::header(std::string_view name) const {
  for (const auto& [n, value] : headers)
    if (same_name(n, name)) return &value;
  return nullptr;
}

struct KeepAliveClient::Handle {
  CURL* curl = nullptr;
  ~Handle() { curl_easy_cleanup(curl); }
};

KeepAliveClient::KeepAliveClient() : handle_(std::make_unique<Handle>()) {
  init_curl_once();
  handle_->curl = curl_easy_init();
  if (!handle_->curl) throw std::runtime_error("HTTP client: libcurl handle not created");
}

KeepAliveClient::~KeepAliveClient() = default;

HttpResult KeepAliveClient::call(const HttpCall& call) {
  CURL* curl = handle_->curl;
  curl_easy_reset(curl);  // options only; the open connection stays
  HttpResult result;
  char error[CURL_ERROR_SIZE] = {};

  HeaderList headers;
  for (const auto& [name, value] : call.headers)
    headers.add(value.empty() ? name + ";" : name + ": " + value);  // "Name;" sends an empty value
  if (!has_header(call.headers, "Expect")) headers.add("Expect:");  // no 100-continue wait

  const bool head = call.method == "HEAD";
  const bool send_body =
      !head && (!call.body.empty() || call.method == "POST" || call.method == "PUT");
  if (send_body && !has_header(call.headers, "Content-Type"))
    headers.add("Content-Type: application/json");

  curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, call.timeout_ms);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result);
  if (head) {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    if (send_body) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
    }
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
  }
  if (!call.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, call.ca_file.c_str());
  if (!call.local_address.empty()) {
    const std::string interface = "host!" + call.local_address;
    curl_easy_setopt(curl, CURLOPT_INTERFACE, interface.c_str());
  }
  if (call.basic_auth) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, call.basic_auth->first.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, call.basic_auth->second.c_str());
  }

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (code != CURLE_OK)
    throw std::runtime_error(std::string("HTTP ") + call.method + " " + call.url + ": " +
                             (error[0] ? error : curl_easy_strerror(code)));

  long status = 0, new_connections = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &new_connections);
  result.status = static_cast<int>(status);
  result.reused_connection = new_connections == 0;
  return result;
}

HttpResult http(const HttpCall& call) { return KeepAliveClient().call(call); }

}  // namespace varonte::testing
