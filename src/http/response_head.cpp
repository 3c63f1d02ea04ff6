/*
 * Writes the status line and header block of an answer into a string, and builds the answers the
 * server gives by itself. write_response_head clamps the status and picks the reason. It keeps
 * only those extra headers whose names are valid tokens and not framing headers, then adds
 * Content-Length and any Connection header itself. Reasons and header values pass through
 * append_text, which blanks control characters. plain_text builds the three ready-made answers.
 */
#include "http/response_head.h"

#include <charconv>
#include <ostream>  // status.hpp prints statuses to streams without including it

#include <boost/beast/http/status.hpp>

#include "http/ascii.h"

namespace varonte::http {

namespace {

constexpr std::string_view kBusyText =
    "Maximum number of concurrent connections exceeded.  Please try again later";

// These are the headers the server writes itself, so any extra header with one of these names is
// dropped.
bool is_framing_header(std::string_view name) {
  return equals_ignoring_case(name, "Content-Length") ||
         equals_ignoring_case(name, "Transfer-Encoding") ||
         equals_ignoring_case(name, "Connection");
}

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// An empty name, or one holding a blank, colon or other non-token byte, is rejected as a whole.
bool is_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

bool is_control_char(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Covers bytes 0x00 to 0x1f, including tab, and DEL. For example, "a\r\nX" is written as "a  X".
  return byte < 0x20 || byte == 0x7f;
}

// Text of the status line or of a header value: control characters (NUL, CR, LF, ...) cannot
// stand there, so each becomes a blank.
void append_text(std::string& out, std::string_view text) {
  for (char c : text) out.push_back(is_control_char(c) ? ' ' : c);
}

void append_number(std::string& out, std::size_t value) {
  // A 64-bit size_t needs at most 20 decimal digits, so 24 bytes are always enough for to_chars.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void append_header(std::string& out, std::string_view name, std::string_view value) {
  // The name is written unchecked. write_response_head passes either fixed names or names that
  // passed is_header_name.
  out.append(name);
  out.append(": ");
  append_text(out, value);
  out.append("\r\n");
}

Response plain_text(int status, std::string_view content_type, std::string_view body) {
  Response response;
  response.status = status;
  response.content_type = content_type;
  response.body = body;
  return response;
}

}  // namespace

std::string_view standard_reason(int status) {
  const auto code = boost::beast::http::int_to_status(static_cast<unsigned>(status));
  // Codes that Beast does not list give an empty reason.
  if (code == boost::beast::http::status::unknown) return {};
  const auto reason = boost::beast::http::obsolete_reason(code);
  return {reason.data(), reason.size()};
}

void write_response_head(const Response& response, int version, bool keep_alive,
                         std::string& out) {
  // Out-of-range codes such as 42 or 1000 become 500, so the status is always three digits.
  const int status = (response.status >= 100 && response.status <= 999) ? response.status : 500;
  out.clear();
  out.append(version >= 11 ? "HTTP/1.1 " : "HTTP/1.0 ");
  append_number(out, static_cast<std::size_t>(status));
  out.push_back(' ');
  append_text(out, response.reason.empty() ? standard_reason(status) : response.reason);
  out.append("\r\n");
  if (!response.content_type.empty()) append_header(out, "Content-Type", response.content_type);
  for (const auto& [name, value] : response.headers) {
    if (is_header_name(name) && !is_framing_header(name)) append_header(out, name, value);
  }
  // Always written, as 0 for an empty body.
  out.append("Content-Length: ");
  append_number(out, response.body.size());
  out.append("\r\n");
  // HTTP/1.1 is persistent by default and 1.0 is not, so only the departure from each version's
  // default is stated.
  if (!keep_alive && version >= 11) out.append("Connection: close\r\n");
  if (keep_alive && version < 11) out.append("Connection: keep-alive\r\n");
  out.append("\r\n");
}

Response busy_response() { return plain_text(500, "text/html", kBusyText); }

Response handler_failure_response() {
  return plain_text(500, "text/plain", "Internal Server Error");
}

Response failure_response(int status) {
  Response response = plain_text(status, "text/plain", standard_reason(status));
  // The connection is closed after any answer to an unreadable request.
  response.close_connection = true;
  return response;
}

}  // namespace varonte::http
