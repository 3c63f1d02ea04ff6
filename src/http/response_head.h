#pragma once
// The status line and header block of an answer, and the answers the server gives by itself.
#include <string>
#include <string_view>

#include "http/message.h"

namespace varonte::http {

// The standard reason phrase of a status code ("OK", "Not Found"...); empty for unknown codes.
std::string_view standard_reason(int status);

// Writes into `out` (replacing its contents) the status line and headers of `response` for an
// HTTP/1.`version % 10` client: the reason (the standard one when empty), Content-Type when
// set, the extra headers, Content-Length of the body and the Connection header that matches
// `keep_alive`. Line breaks inside reason and header texts are written as blanks so that no
// text can end the header block early; extra headers that would contradict the server's own
// framing (Content-Length, Transfer-Encoding, Connection) are left out.
void write_response_head(const Response& response, int version, bool keep_alive,
                         std::string& out);

// Status 500 for a request that arrives while the most requests allowed are in progress.
Response busy_response();
// Status 500 for a handler that failed with an exception.
Response handler_failure_response();
// A short plain-text answer to a request the server could not read (400, 413, 431, ...).
Response failure_response(int status);

}  // namespace varonte::http
