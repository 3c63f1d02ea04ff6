// Raw bytes through the request reader exactly as a connection feeds it: in pieces, with
// pipelined requests following each other, and the connection's buffer limit. Every request
// read is then answered through the answer head writer with texts taken from the request.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "http/request_reader.h"
#include "http/response_head.h"

namespace {

constexpr varonte::http::RequestLimits kLimits{2048, 64 * 1024};
constexpr std::size_t kBufferLimit = kLimits.max_header_bytes + 8 * 1024;

void answer(const varonte::http::Request& request, const varonte::http::RequestReader& reader) {
  varonte::http::Response response;
  response.reason = request.path;
  response.content_type = request.query;
  for (const auto& header : request.headers) response.headers.push_back(header);
  response.body = request.body;
  std::string head;
  varonte::http::write_response_head(response, reader.version(), reader.keep_alive(), head);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how many bytes each read from the socket delivers.
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  varonte::http::RequestReader reader(kLimits);
  varonte::http::Request request;
  std::string buffered;
  std::size_t offset = 0;
  for (;;) {
    buffered.erase(0, reader.feed(buffered));
    switch (reader.state()) {
      case varonte::http::RequestReader::State::complete:
        reader.take(request);
        answer(request, reader);
        reader.reset();
        continue;
      case varonte::http::RequestReader::State::failed:
        return 0;
      case varonte::http::RequestReader::State::need_more:
        break;
    }
    if (offset == input.size() || buffered.size() >= kBufferLimit) return 0;
    const std::size_t take = std::min(piece, input.size() - offset);
    buffered.append(input.substr(offset, take));
    offset += take;
  }
}
