/*
 * Finds the bind parameters and the first table read in SQL text by splitting the text into
 * pieces, not by parsing it. Scanner hands out one Name, Quoted, Bind or Symbol piece per call and
 * drops blanks, comments and single-quoted literals. Both public functions pull pieces in a loop
 * until End.
 */
#include "db/sql_text.h"

#include "db/names.h"

namespace varonte::db {
namespace {

bool is_name_char(char c) {
  // Besides letters, digits and '_', the characters '$' and '#' and every byte from 0x80 up count,
  // so multi-byte UTF-8 letters stay inside one name.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

// Walks SQL text and reports the pieces that matter here; quoted text and comments are passed over.
class Scanner {
 public:
  explicit Scanner(std::string_view sql) : sql_(sql) {}

  enum class Kind { Name, Quoted, Bind, Symbol, End };
  struct Piece {
    Kind kind;
    std::string_view text;
  };

  Piece next() {
    skip_blanks_and_comments();
    if (pos_ >= sql_.size()) return {Kind::End, {}};
    const std::size_t start = pos_;
    const char c = sql_[pos_];
    // The closing quote is the next equal quote, and an unclosed one runs to the end.
    // Double-quoted names come back with their quotes.
    if (c == '\'' || c == '"') {
      const auto end = sql_.find(c, pos_ + 1);
      pos_ = end == std::string_view::npos ? sql_.size() : end + 1;
      if (c == '\'') return next();  // a string literal ('' inside is two literals back to back)
      return {Kind::Quoted, sql_.substr(start, pos_ - start)};
    }
    // The check on the preceding character rules out "::". In "a::b", the first ':' is followed by
    // ':' and the second is preceded by one, so both become Symbols. ":=" fails the name-character
    // test.
    if (c == ':' && pos_ + 1 < sql_.size() && is_name_char(sql_[pos_ + 1]) &&
        (start == 0 || sql_[start - 1] != ':')) {
      ++pos_;
      while (pos_ < sql_.size() && is_name_char(sql_[pos_])) ++pos_;
      // The Bind text leaves out the colon, so ":ID" yields "ID".
      return {Kind::Bind, sql_.substr(start + 1, pos_ - start - 1)};
    }
    if (is_name_char(c)) {
      while (pos_ < sql_.size() && is_name_char(sql_[pos_])) ++pos_;
      return {Kind::Name, sql_.substr(start, pos_ - start)};
    }
    ++pos_;
    return {Kind::Symbol, sql_.substr(start, 1)};
  }

 private:
  void skip_blanks_and_comments() {
    while (pos_ < sql_.size()) {
      const char c = sql_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else if (sql_.substr(pos_, 2) == "--") {
        const auto end = sql_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? sql_.size() : end + 1;
      } else if (sql_.substr(pos_, 2) == "/*") {
        const auto end = sql_.find("*/", pos_ + 2);
        pos_ = end == std::string_view::npos ? sql_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  std::string_view sql_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::string> parameter_names(std::string_view sql) {
  std::vector<std::string> names;
  Scanner scanner(sql);
  for (auto piece = scanner.next(); piece.kind != Scanner::Kind::End; piece = scanner.next()) {
    if (piece.kind != Scanner::Kind::Bind) continue;
    bool known = false;
    // This is a linear search with same_name, so ":id ... :ID" gives the single entry "id".
    for (const auto& name : names) known = known || same_name(name, piece.text);
    if (!known) names.emplace_back(piece.text);
  }
  return names;
}

std::string first_from_table(std::string_view sql) {
  Scanner scanner(sql);
  int depth = 0;
  for (auto piece = scanner.next(); piece.kind != Scanner::Kind::End; piece = scanner.next()) {
    // Counting parentheses skips a FROM in a subquery. In "SELECT (SELECT 1 FROM a) FROM s.t",
    // only the second FROM is at depth 0, which gives "s.t".
    if (piece.kind == Scanner::Kind::Symbol && piece.text == "(") ++depth;
    if (piece.kind == Scanner::Kind::Symbol && piece.text == ")") --depth;
    if (depth != 0 || piece.kind != Scanner::Kind::Name || !same_name(piece.text, "FROM")) continue;
    // The table name: names and quoted names joined by dots.
    std::string table;
    for (auto part = scanner.next(); part.kind == Scanner::Kind::Name || part.kind == Scanner::Kind::Quoted;) {
      table += part.text;
      // The piece after each part decides whether another part follows, and it is consumed either
      // way. A FROM followed by "(" yields an empty name.
      auto after = scanner.next();
      if (after.kind != Scanner::Kind::Symbol || after.text != ".") break;
      table += '.';
      part = scanner.next();
    }
    return table;
  }
  return {};
}

}  // namespace varonte::db
