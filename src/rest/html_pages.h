#pragma once
// The two HTML pages, read from templates/ at every request with their <#tag> tags filled in.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "http/message.h"

namespace varonte::rest {

struct PageValues {
  std::string host;         // the request's Host header
  std::uint16_t port = 0;   // the server port of the request
  bool local_client = false;
  std::string server_time;  // now, in the host's regional short date and long time format
};

// Replaces each tag "<#name ...>" (name compared without regard to case) by its value; unknown
// tags are replaced by nothing.
std::string fill_page_tags(std::string_view page, const PageValues& values);

// The page of that template file; throws std::runtime_error when it cannot be read.
http::Response html_page(const std::filesystem::path& template_file, const PageValues& values);

}  // namespace varonte::rest
