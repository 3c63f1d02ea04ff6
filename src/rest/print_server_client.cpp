#include "rest/print_server_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace varonte::rest {
namespace {

void initialise_curl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Keeps the last status line: after an interim "100 Continue" the final answer's line follows.
size_t keep_status_line(char* data, size_t size, size_t count, void* user) {
  std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    auto* status_line = static_cast<std::string*>(user);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    *status_line = std::string(line);
  }
  return size * count;
}

size_t discard_body(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

void post_print_job(const std::string& host, const std::string& port, const std::string& json_text,
                    PrintServerTimeouts timeouts) {
  initialise_curl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::runtime_error("The HTTP client could not be created");
  std::string url = "http://" + host + ":" + port + "/datasnap/rest/TPrintServer/DoPrint";

  curl_slist* raw_headers = nullptr;
  for (const char* header : {"Accept: application/json", "Accept-Encoding: UTF-8", "Content-Type: application/json",
                             "Expect:"}) {
    raw_headers = curl_slist_append(raw_headers, header);
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(raw_headers, curl_slist_free_all);

  char error_text[CURL_ERROR_SIZE] = "";
  std::string status_line;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, json_text.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json_text.size()));
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeouts.connect_seconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeouts.total_seconds);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, keep_status_line);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &status_line);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, discard_body);

  CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) throw std::runtime_error(error_text[0] ? error_text : curl_easy_strerror(result));
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) throw std::runtime_error(status_line);
}

}  // namespace varonte::rest
