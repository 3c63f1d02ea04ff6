#pragma once
// Static files served from the program's folder: GET and HEAD of a file whose extension is in
// the table, never anything under templates/ and never a path outside the folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varonte::rest {

// Content type of a file name's extension (any case), or nullopt when not served.
std::optional<std::string> static_content_type(std::string_view file_name);

// The file below `root` that an undecoded request path names, or nullopt when the path is
// refused: an encoded or plain ".." or "." segment, an empty segment, a backslash, a NUL, a
// path under templates/ (any case) or an extension outside the table.
std::optional<std::filesystem::path> static_file_path(const std::filesystem::path& root, std::string_view request_path);

}  // namespace varonte::rest
