/*
 * Sends one HTTP POST through libcurl's easy interface and returns the status code, the final
 * status line and the body. The handle and the header list are freed by smart pointers on every
 * path. The transfer runs inside a BlockingWait, so the worker pool can run another request
 * meanwhile. Transport failures throw with libcurl's error text.
 */
#include "common/http_post.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <stdexcept>

#include "common/blocking_wait.h"

namespace varonte {
namespace {

void initialise_curl() {
  static std::once_flag once;
  // curl_global_init is not thread-safe, so call_once runs it a single time for all threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Keeps the last status line: after an interim "100 Continue" the final answer's line follows.
size_t keep_status_line(char* data, size_t size, size_t count, void* user) {
  // libcurl calls this once for each header line, including the status line of each response.
  std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    auto* status_line = static_cast<std::string*>(user);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    *status_line = std::string(line);
  }
  // Returning fewer bytes than were given would make libcurl abort the transfer.
  return size * count;
}

size_t keep_body(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

HttpPostAnswer http_post(const HttpPostRequest& request) {
  initialise_curl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::runtime_error("The HTTP client could not be created");

  curl_slist* raw_headers = nullptr;
  for (const std::string& header : request.headers) raw_headers = curl_slist_append(raw_headers, header.c_str());
  // No "Expect: 100-continue" round trip before the body.
  raw_headers = curl_slist_append(raw_headers, "Expect:");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(raw_headers, curl_slist_free_all);

  char error_text[CURL_ERROR_SIZE] = "";
  HttpPostAnswer answer;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  // libcurl does not copy POSTFIELDS, so request.body must stay alive until perform returns; the
  // explicit size also allows a body with zero bytes.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  // Redirects are not followed, so a 3xx answer comes back as it is.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // Timeouts must not use signals when libcurl runs on several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_seconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.total_timeout_seconds);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, keep_status_line);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &answer.status_line);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);

  const CURLcode result = [&] {
    const BlockingWait waiting;
    return curl_easy_perform(handle);
  }();
  // Only transport errors throw; an HTTP error status still returns normally, with its status and
  // body.
  if (result != CURLE_OK) throw std::runtime_error(error_text[0] ? error_text : curl_easy_strerror(result));
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace varonte
