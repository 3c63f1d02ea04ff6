/*
 * Tests write_response_head, which writes the status line and header block of a Response into a
 * string for a given version and keep-alive choice, with no body. head_of fills the output with
 * "stale" first, so every expectation also shows that the function replaces the buffer rather than
 * appending to it. The cases check the header order: Content-Type, then the handler's headers,
 * then Content-Length, then Connection. They also check the standard reason used when none is set,
 * and the cleaning of texts that could break the framing.
 */
#include "http/response_head.h"

#include <gtest/gtest.h>

namespace varonte::http {
namespace {

std::string head_of(const Response& response, int version = 11, bool keep_alive = true) {
  std::string out = "stale";
  write_response_head(response, version, keep_alive, out);
  return out;
}

// Content-Length is the body's size, 2 bytes for "{}", even though the head itself carries no
// body.
TEST(ResponseHead, WritesStatusReasonTypeHeadersAndLength) {
  Response response;
  response.status = 403;
  response.reason = "Session has expired";
  response.content_type = "application/json";
  response.headers = {{"Pragma", "dssession=1.2.3,dssessionexpires=1200000"}};
  response.body = "{}";
  EXPECT_EQ(head_of(response),
            "HTTP/1.1 403 Session has expired\r\nContent-Type: application/json\r\n"
            "Pragma: dssession=1.2.3,dssessionexpires=1200000\r\nContent-Length: 2\r\n\r\n");
}

// Connection is written only when it differs from the version's default: close for 1.1, keep-alive
// for 1.0. A 201 with no reason gets "Created". 299 has no standard phrase, so its reason is empty
// after the space. 42 is sent as 500.
TEST(ResponseHead, StandardReasonAndConnectionHeaderByVersion) {
  Response response;
  response.status = 201;
  EXPECT_EQ(head_of(response), "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(head_of(response, 11, false),
            "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(head_of(response, 10, true),
            "HTTP/1.0 201 Created\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
  EXPECT_EQ(head_of(response, 10, false), "HTTP/1.0 201 Created\r\nContent-Length: 0\r\n\r\n");
  response.status = 299;
  EXPECT_EQ(head_of(response), "HTTP/1.1 299 \r\nContent-Length: 0\r\n\r\n");
  response.status = 42;
  EXPECT_EQ(head_of(response), "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
}

// In the reason and in header values, each CR, LF or other control byte (NUL and DEL included)
// becomes one space. The handler's Content-Length, Transfer-Encoding and Connection headers are
// dropped, and so are names that are empty or contain a space. The framing therefore comes from
// the real body length, 3.
TEST(ResponseHead, TextsCannotEndTheHeaderBlockOrReframeTheBody) {
  Response response;
  response.reason = std::string("Bad\r\nSet-Cookie: x\x01\x1f\0\x7f!", 23);
  response.headers = {{"X-A", "1\r\n\r\nbody"},
                      {"Content-Length", "99"},
                      {"transfer-encoding", "chunked"},
                      {"Connection", "keep-alive"},
                      {"Bad Name", "v"},
                      {"", "v"}};
  response.body = "abc";
  EXPECT_EQ(head_of(response),
            "HTTP/1.1 200 Bad  Set-Cookie: x    !\r\nX-A: 1    body\r\nContent-Length: 3\r\n\r\n");
}

}  // namespace
}  // namespace varonte::http
