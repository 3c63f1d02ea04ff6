// Reader: Boost.JSON's basic_parser does the tokenizing and UTF-8 checks; the handler below builds
// our DOM in place, keeping each number's literal text and every member in order.
#include <boost/json/basic_parser_impl.hpp>
#include <string>
#include <vector>

#include "json/value.h"

namespace varonte::json {
namespace {

using boost::json::error_code;
using boost::json::string_view;

// Deeper documents are refused; the DOM's recursive destructor, comparison and writer stay well
// within any thread's stack at this depth.
constexpr std::size_t kMaxDepth = 512;

class DomBuilder {
 public:
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  Value take_root() { return std::move(root_); }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }

  bool on_array_begin(error_code&) {
    open_.push_back(&place(Value::array()));
    return true;
  }
  bool on_array_end(std::size_t, error_code&) {
    open_.pop_back();
    return true;
  }
  bool on_object_begin(error_code&) {
    open_.push_back(&place(Value::object()));
    return true;
  }
  bool on_object_end(std::size_t, error_code&) {
    open_.pop_back();
    return true;
  }

  bool on_string_part(string_view s, std::size_t, error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_string(string_view s, std::size_t, error_code&) {
    text_.append(s.data(), s.size());
    place(Value::string(std::move(text_)));
    text_.clear();
    return true;
  }
  bool on_key_part(string_view s, std::size_t, error_code&) {
    key_.append(s.data(), s.size());
    return true;
  }
  bool on_key(string_view s, std::size_t, error_code&) {
    key_.append(s.data(), s.size());
    return true;
  }

  bool on_number_part(string_view s, error_code&) {
    text_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t, string_view s, error_code&) { return end_number(s); }
  bool on_uint64(std::uint64_t, string_view s, error_code&) { return end_number(s); }
  bool on_double(double, string_view s, error_code&) { return end_number(s); }

  bool on_bool(bool b, error_code&) {
    place(Value::boolean(b));
    return true;
  }
  bool on_null(error_code&) {
    place(Value());
    return true;
  }
  bool on_comment_part(string_view, error_code&) { return true; }
  bool on_comment(string_view, error_code&) { return true; }

 private:
  bool end_number(string_view last_piece) {
    text_.append(last_piece.data(), last_piece.size());
    place(Value::number_literal(std::move(text_)));
    text_.clear();
    return true;
  }

  // Puts a finished value into the innermost open container (or makes it the document).
  // Pointers in open_ stay valid: a container only grows after all its open children closed.
  Value& place(Value v) {
    if (open_.empty()) return root_ = std::move(v);
    Value& parent = *open_.back();
    if (parent.is_array()) return parent.push_back(std::move(v));
    Value& added = parent.add(std::move(key_), std::move(v));
    key_.clear();
    return added;
  }

  Value root_;
  std::vector<Value*> open_;
  std::string key_;   // name of the member whose value comes next
  std::string text_;  // pieces of the string or number being read
};

}  // namespace

Value parse(std::string_view text) {
  boost::json::parse_options options;
  options.max_depth = kMaxDepth;
  boost::json::basic_parser<DomBuilder> parser(options);

  error_code ec;
  const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (!ec && used < text.size()) ec = boost::json::error::extra_data;
  if (ec) throw ParseError("Invalid JSON at offset " + std::to_string(used) + ": " + ec.message());
  return parser.handler().take_root();
}

}  // namespace varonte::json
