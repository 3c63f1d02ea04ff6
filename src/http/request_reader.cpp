/*
 * Wraps a Boost.Beast request parser behind a private struct so that a request can be read from
 * bytes that arrive in pieces, with progress reported as need_more, complete or failed. feed
 * drives the parser until it wants more input, finishes one request or reports an error, which
 * fail turns into an HTTP status. check_header runs once per request, as soon as the header is
 * parsed. Once the state is complete, keep_alive, version, is_head and take read the parsed
 * message. reset must run before the next request, because it replaces the parser and clears the
 * state.
 */
#include "http/request_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "http/ascii.h"

namespace varonte::http {

namespace beast_http = boost::beast::http;

// Held in an optional so that reset can emplace a fresh parser, with the limits applied, for each
// request.
struct RequestReader::Parser {
  std::optional<beast_http::request_parser<beast_http::string_body>> beast;
};

namespace {

// Beast errors other than the two size limits become 400.
int status_for(const boost::beast::error_code& error) {
  if (error == beast_http::error::header_limit) return 431;
  if (error == beast_http::error::body_limit) return 413;
  return 400;
}

// Keeps the string storage of entries already in out: the first entries are overwritten in place,
// extra fields are appended, and leftovers are cut. For example, if out holds 5 pairs and the
// request has 3 fields, 3 are reassigned and resize drops the last 2.
void assign_headers(const beast_http::fields& fields, Headers& out) {
  std::size_t count = 0;
  for (const auto& field : fields) {
    if (count < out.size()) {
      out[count].first.assign(field.name_string());
      out[count].second.assign(field.value());
    } else {
      out.emplace_back(field.name_string(), field.value());
    }
    ++count;
  }
  out.resize(count);
}

}  // namespace

RequestReader::RequestReader(RequestLimits limits)
    : limits_(limits), parser_(std::make_unique<Parser>()) {
  reset();
}

RequestReader::~RequestReader() = default;

void RequestReader::reset() {
  auto& beast = parser_->beast.emplace();
  // header_limit takes a 32-bit value, so the size is clamped first. Without the min, 2^32 + 10
  // would wrap to a limit of 10.
  beast.header_limit(static_cast<std::uint32_t>(
      std::min<std::size_t>(limits_.max_header_bytes, std::numeric_limits<std::uint32_t>::max())));
  beast.body_limit(static_cast<std::uint64_t>(limits_.max_body_bytes));
  state_ = State::need_more;
  failure_status_ = 0;
  header_checked_ = false;
}

std::size_t RequestReader::feed(std::string_view bytes) {
  auto& beast = *parser_->beast;
  std::size_t used = 0;
  while (state_ == State::need_more) {
    // Checked before each put, so that once a request is done no byte of a pipelined next request
    // is consumed.
    if (beast.is_done()) {
      state_ = State::complete;
      break;
    }
    if (used == bytes.size()) break;
    boost::beast::error_code error;
    const std::size_t n =
        beast.put(boost::asio::const_buffer(bytes.data() + used, bytes.size() - used), error);
    used += n;
    // need_more means the parser took what it could and waits for input; it is not a failure.
    if (error == beast_http::error::need_more) break;
    if (error) {
      fail(status_for(error));
      break;
    }
    // A failure here sets the state to failed, which ends the loop.
    if (beast.is_header_done()) check_header();
    // No bytes used and no finished request means no progress, so the loop stops instead of
    // spinning.
    if (n == 0 && !beast.is_done()) break;
  }
  return used;
}

// The body of a request sent with a transfer coding other than plain "chunked" (gzip, ...)
// cannot be read, nor can its length be known.
void RequestReader::check_header() {
  if (header_checked_) return;
  header_checked_ = true;
  const auto& message = parser_->beast->get();
  const auto coding = message.find(beast_http::field::transfer_encoding);
  // The comparison is with the whole value, so "gzip, chunked" is also answered with 501.
  if (coding != message.end() && !equals_ignoring_case(coding->value(), "chunked")) fail(501);
}

void RequestReader::fail(int status) {
  state_ = State::failed;
  failure_status_ = status;
}

bool RequestReader::expects_continue() const {
  const auto& beast = *parser_->beast;
  // True only between the end of the header and the end of the body of a request that has not
  // failed.
  if (state_ != State::need_more || !beast.is_header_done() || beast.is_done()) return false;
  const auto& message = beast.get();
  // HTTP/1.0 clients are never told to continue.
  if (message.version() < 11) return false;
  const auto found = message.find(beast_http::field::expect);
  return found != message.end() && equals_ignoring_case(found->value(), "100-continue");
}

bool RequestReader::keep_alive() const { return parser_->beast->keep_alive(); }

int RequestReader::version() const { return parser_->beast->get().version() >= 11 ? 11 : 10; }

bool RequestReader::is_head() const {
  return parser_->beast->get().method() == beast_http::verb::head;
}

// The target is split at its first '?'. For example, "/a?b=1?c" gives path "/a" and query "b=1?c".
// The body is moved out, so the parser must be reset before it is used again.
void RequestReader::take(Request& out) {
  auto& message = parser_->beast->get();
  out.method.assign(message.method_string());
  out.target.assign(message.target());
  const std::string_view target = out.target;
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) {
    out.path.assign(target);
    out.query.clear();
  } else {
    out.path.assign(target.substr(0, question));
    out.query.assign(target.substr(question + 1));
  }
  assign_headers(message.base(), out.headers);
  out.body = std::move(message.body());
}

}  // namespace varonte::http
