/*
 * Maps request paths to files under a root folder. static_file_path percent-decodes the path,
 * refuses characters and segments that could leave the root or reach templates, and accepts only
 * names whose extension static_content_type finds in the fixed table.
 */
#include "rest/static_files.h"

#include "rest/text_util.h"

namespace varonte::rest {
namespace {

struct ExtensionType {
  std::string_view extension;
  std::string_view content_type;
};
constexpr ExtensionType kExtensions[] = {
    {"css", "text/css"},   {"js", "text/javascript"}, {"png", "image/x-png"}, {"htm", "text/html"},
    {"html", "text/html"}, {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"}, {"jpe", "image/jpeg"},
    {"gif", "image/gif"},
};

}  // namespace

std::optional<std::string> static_content_type(std::string_view file_name) {
  // The last dot decides the extension: "a.min.css" gives "css". A name ending in a dot gives an
  // empty extension, which matches nothing.
  std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view extension = file_name.substr(dot + 1);
  for (const ExtensionType& entry : kExtensions) {
    if (iequals(entry.extension, extension)) return std::string(entry.content_type);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> static_file_path(const std::filesystem::path& root, std::string_view request_path) {
  if (request_path.empty() || request_path.front() != '/') return std::nullopt;
  std::string relative = percent_decode(request_path.substr(1));
  // The length 3 keeps the NUL in the set; a plain literal would end at it.
  if (relative.find_first_of(std::string_view("\\\0:", 3)) != std::string::npos) return std::nullopt;
  std::vector<std::string_view> segments = split(relative, '/');
  // Most requests (REST calls) name no file type: they are turned away before any path is made.
  if (!static_content_type(segments.back()) || iequals(segments.front(), "templates")) return std::nullopt;
  std::filesystem::path path = root;
  for (std::string_view segment : segments) {
    // The path is decoded before it is split, so "%2e%2e" arrives here as ".." and "%2F" has
    // already become a separator.
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    path /= std::string(segment);
  }
  return path;
}

}  // namespace varonte::rest
