/*
 * Sends a print job's JSON text to a print server in one POST, with the given connect and total
 * timeouts, and reports a failed answer as an exception.
 */
#include "rest/print_server_client.h"

#include <stdexcept>

#include "common/http_post.h"

namespace varonte::rest {

void post_print_job(const std::string& host, const std::string& port, const std::string& json_text,
                    PrintServerTimeouts timeouts) {
  HttpPostRequest request;
  request.url = "http://" + host + ":" + port + "/datasnap/rest/TPrintServer/DoPrint";
  request.headers = {"Accept: application/json", "Accept-Encoding: UTF-8", "Content-Type: application/json"};
  request.body = json_text;
  request.connect_timeout_seconds = timeouts.connect_seconds;
  request.total_timeout_seconds = timeouts.total_seconds;
  const HttpPostAnswer answer = http_post(request);
  // Any status outside 200 to 299, such as 404 or 500, throws with the status line as the message;
  // a 2xx answer's body is not read.
  if (answer.status < 200 || answer.status > 299) throw std::runtime_error(answer.status_line);
}

}  // namespace varonte::rest
