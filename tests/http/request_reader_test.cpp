/*
 * Tests RequestReader, which turns raw bytes into a Request step by step. Each case builds a
 * reader with kLimits and hands it text through feed(). It then checks state() and how many bytes
 * feed() consumed, and moves the parsed result into a Request with take(). The cases cover the
 * request line and the target split, header order and lookup that ignores case, and bodies sized
 * by Content-Length or sent chunked, whether fed whole or byte by byte. They also cover pipelined
 * bytes left unconsumed, the failure status chosen for each bad or oversized input, and the
 * keep-alive, version, HEAD and 100-continue flags. A reader used for a second request needs
 * reset() first.
 */
#include "http/request_reader.h"

#include <string>

#include <gtest/gtest.h>

namespace varonte::http {
namespace {

// The first value caps the header block: a 1100-byte header line fails with 431. The second caps
// the body: 4096 bytes complete, while 4097 fail with 413.
constexpr RequestLimits kLimits{1024, 4096};

// The state after one feed() and the number of bytes that call consumed. The count can be smaller
// than what was offered when a second request follows the first.
struct Fed {
  RequestReader::State state;
  std::size_t used;
};

// Offers everything in one call. Any bytes past the end of one complete request stay unconsumed
// and show up as used being less than bytes.size().
Fed feed_all(RequestReader& reader, std::string_view bytes) {
  const std::size_t used = reader.feed(bytes);
  return {reader.state(), used};
}

TEST(RequestReader, TakesMethodTargetHeadersAndBody) {
  RequestReader reader(kLimits);
  // Two header names that differ only in case stay as separate entries, in arrival order. Host
  // counts as one of the four headers.
  const std::string text =
      "POST /api/rest/T/M?sid=1.2.3&x=? HTTP/1.1\r\nHost: h\r\nX-One: a\r\nx-one: b\r\n"
      "Content-Length: 5\r\n\r\nhello";
  ASSERT_EQ(feed_all(reader, text).state, RequestReader::State::complete);
  Request request;
  // The connection fields are set before take(), so the later checks show that take() fills only
  // the parsed fields and leaves these alone.
  request.remote_address = "10.0.0.1";
  request.local_port = 81;
  reader.take(request);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/api/rest/T/M?sid=1.2.3&x=?");
  EXPECT_EQ(request.path, "/api/rest/T/M");
  EXPECT_EQ(request.query, "sid=1.2.3&x=?");
  ASSERT_EQ(request.headers.size(), 4u);
  EXPECT_EQ(request.headers[1], (std::pair<std::string, std::string>("X-One", "a")));
  EXPECT_EQ(request.headers[2], (std::pair<std::string, std::string>("x-one", "b")));
  // header() ignores case and returns the first match, "a" rather than the later "b". A name that
  // is absent gives nullptr.
  EXPECT_EQ(*request.header("X-ONE"), "a");
  EXPECT_EQ(request.header("Pragma"), nullptr);
  EXPECT_EQ(request.body, "hello");
  EXPECT_EQ(request.remote_address, "10.0.0.1");
  EXPECT_EQ(request.local_port, 81);
}

TEST(RequestReader, SplitsTargetAtFirstQuestionMark) {
  // Only the first '?' splits the target. Later '?' stay in the query, a trailing '?' gives an
  // empty query, an encoded %3F does not split, and "*" passes through as the path.
  const struct {
    const char* target;
    const char* path;
    const char* query;
  } cases[] = {{"/a", "/a", ""}, {"/a?", "/a", ""}, {"/?b=1?c", "/", "b=1?c"},
               {"/p%3Fq?s", "/p%3Fq", "s"}, {"*", "*", ""}};
  for (const auto& c : cases) {
    RequestReader reader(kLimits);
    ASSERT_EQ(feed_all(reader, std::string("OPTIONS ") + c.target + " HTTP/1.1\r\n\r\n").state,
              RequestReader::State::complete);
    Request request;
    reader.take(request);
    EXPECT_EQ(request.path, c.path) << c.target;
    EXPECT_EQ(request.query, c.query) << c.target;
  }
}

// take() must replace headers and body, not append to them. The second request has one header and
// no body, so anything left from the first would show up as extra entries or as "ab".
TEST(RequestReader, ReusedRequestKeepsNoStaleHeadersOrBody) {
  RequestReader reader(kLimits);
  Request request;
  feed_all(reader, "PUT / HTTP/1.1\r\nA: 1\r\nB: 2\r\nContent-Length: 2\r\n\r\nab");
  reader.take(request);
  // Clears the finished request so the same reader can parse the next one.
  reader.reset();
  feed_all(reader, "GET /x HTTP/1.1\r\nC: 3\r\n\r\n");
  reader.take(request);
  ASSERT_EQ(request.headers.size(), 1u);
  EXPECT_EQ(request.headers[0].first, "C");
  EXPECT_EQ(request.body, "");
  EXPECT_EQ(request.path, "/x");
}

// Feeding a growing buffer one byte at a time acts like a socket that delivers tiny reads. After
// each call the caller erases what feed() consumed and keeps the rest for the next call. The chunk
// size line "5;x=y" carries an extension that has no effect on the body. The hex sizes 4 and 5
// give "Wiki" plus "pedia".
TEST(RequestReader, ByteByByteFeedingGivesTheSameRequestIncludingChunkedBody) {
  const std::string text =
      "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;x=y\r\npedia\r\n0\r\n\r\n";
  RequestReader reader(kLimits);
  std::string pending;
  for (char c : text) {
    ASSERT_NE(reader.state(), RequestReader::State::failed);
    pending.push_back(c);
    pending.erase(0, reader.feed(pending));
  }
  ASSERT_EQ(reader.state(), RequestReader::State::complete);
  // Every byte, including the empty line after the 0 chunk, must have been consumed by the time
  // the state reads complete.
  EXPECT_TRUE(pending.empty());
  Request request;
  reader.take(request);
  EXPECT_EQ(request.body, "Wikipedia");
}

TEST(RequestReader, LeavesPipelinedRequestForTheNextRound) {
  const std::string first = "GET /1 HTTP/1.1\r\n\r\n";
  const std::string second = "GET /2 HTTP/1.1\r\n\r\n";
  RequestReader reader(kLimits);
  const Fed fed = feed_all(reader, first + second);
  ASSERT_EQ(fed.state, RequestReader::State::complete);
  // feed() stops where the first request ends, at 19 bytes. The caller must offer the remaining
  // bytes again after reset().
  EXPECT_EQ(fed.used, first.size());
  reader.reset();
  ASSERT_EQ(feed_all(reader, second).state, RequestReader::State::complete);
  Request request;
  reader.take(request);
  EXPECT_EQ(request.path, "/2");
}

TEST(RequestReader, FailsWithTheMatchingStatus) {
  // A single 1100-byte header line passes the 1024-byte header limit.
  const std::string long_header = "GET / HTTP/1.1\r\nX: " + std::string(1100, 'a') + "\r\n\r\n";
  const struct {
    std::string text;
    int status;
  } cases[] = {
      {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 random bytes\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", 400},
      {"GET /a b HTTP/1.1\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {long_header, 431},
      {"GET / HTTP/1.1\r\nX: " + std::string(2000, 'b'), 431},  // never ends
      {"POST / HTTP/1.1\r\nContent-Length: 4097\r\n\r\n", 413},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1001\r\n" + std::string(4097, 'c'), 413},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 501},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n", 400},
      {"GET / HTTP/2.0\r\n\r\n", 400},
      {"GET / HTTP/0.9\r\n\r\n", 400},
  };
  // The unterminated header case shows that the header limit applies while the header is still
  // being read, not only once the block ends. The 413 cases fail on the declared size or on the
  // chunk size: 0x1001 is 4097. Any coding other than chunked on its own gives 501. Having both
  // Transfer-Encoding and Content-Length gives 400.
  for (const auto& c : cases) {
    RequestReader reader(kLimits);
    EXPECT_EQ(feed_all(reader, c.text).state, RequestReader::State::failed) << c.text;
    EXPECT_EQ(reader.failure_status(), c.status) << c.text;
  }
}

// The body limit is inclusive. Exactly 4096 bytes complete, while 4097 in the failure table give
// 413.
TEST(RequestReader, BodyExactlyAtTheLimitIsAccepted) {
  RequestReader reader(kLimits);
  const std::string text = "POST / HTTP/1.1\r\nContent-Length: 4096\r\n\r\n" + std::string(4096, 'x');
  EXPECT_EQ(feed_all(reader, text).state, RequestReader::State::complete);
}

// expects_continue() holds only between the end of the headers and the arrival of the body. The
// Expect value matches whatever its case ("100-Continue"), and an HTTP/1.0 request never gets it.
TEST(RequestReader, ExpectsContinueOnlyWhileAnHttp11BodyIsAwaited) {
  RequestReader reader(kLimits);
  feed_all(reader, "PUT / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 3\r\n\r\n");
  EXPECT_TRUE(reader.expects_continue());
  feed_all(reader, "abc");
  EXPECT_FALSE(reader.expects_continue());
  EXPECT_EQ(reader.state(), RequestReader::State::complete);

  RequestReader without(kLimits);
  feed_all(without, "PUT / HTTP/1.1\r\nContent-Length: 3\r\n\r\n");
  EXPECT_FALSE(without.expects_continue());
  RequestReader old(kLimits);
  feed_all(old, "PUT / HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n");
  EXPECT_FALSE(old.expects_continue());
}

// HTTP/1.1 keeps the connection alive unless it sends Connection: close. HTTP/1.0 closes unless it
// sends Connection: Keep-Alive. version() reports 11 or 10 as plain integers.
TEST(RequestReader, KeepAliveFollowsVersionAndConnectionHeader) {
  const struct {
    const char* text;
    bool keep_alive;
    int version;
    bool head;
  } cases[] = {
      {"GET / HTTP/1.1\r\n\r\n", true, 11, false},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false, 11, false},
      {"GET / HTTP/1.0\r\n\r\n", false, 10, false},
      {"HEAD / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true, 10, true},
  };
  for (const auto& c : cases) {
    RequestReader reader(kLimits);
    ASSERT_EQ(feed_all(reader, c.text).state, RequestReader::State::complete) << c.text;
    EXPECT_EQ(reader.keep_alive(), c.keep_alive) << c.text;
    EXPECT_EQ(reader.version(), c.version) << c.text;
    EXPECT_EQ(reader.is_head(), c.head) << c.text;
  }
}

}  // namespace
}  // namespace varonte::http
