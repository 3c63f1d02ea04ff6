/*
 * Splits Oracle SQL text into kinded tokens in one left-to-right pass and offers small helpers
 * over tokens. tokenize chooses each token by its first one or two characters, trying in order
 * space, comments, quoted text, binds, numbers, words, then symbols. It copies the exact source
 * text of each token, so join gives the input back. significant drops space and comments for the
 * parser, and the Token methods read or reshape a token's text without changing its kind.
 */
#include "sandbox/tokenizer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace varonte::sandbox {
namespace {

// Bytes at or above 0x80 count as letters, so a UTF-8 identifier stays one word.
bool word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
bool word_char(char c) { return word_start(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$' || c == '#'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Multi-character symbols, longest first.
constexpr std::string_view kSymbols[] = {"(+)", "||", "<>", "!=", "^=", "<=", ">=", ":=", "=>", ".."};

}  // namespace

// Only the token side is upper-cased before comparing, so upper_text must already be in upper
// case.
bool Token::is_word(std::string_view upper_text) const {
  return kind == TokenKind::Word && text.size() == upper_text.size() &&
         std::equal(text.begin(), text.end(), upper_text.begin(),
                    [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

std::string Token::upper() const {
  std::string s = text;
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Drops the outer quotes and halves each doubled quote: 'it''s' gives it's. When a quote is
// followed by another, the first is kept and the second skipped, and the loop stops before the
// closing quote.
std::string Token::unquoted() const {
  if (kind != TokenKind::String && kind != TokenKind::QuotedIdentifier) return text;
  char q = text.front();
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    out += text[i];
    if (text[i] == q && text[i + 1] == q) ++i;
  }
  return out;
}

// Strips only the leading colon; a token of any other kind returns its text unchanged.
std::string Token::bind_name() const { return kind == TokenKind::Bind ? text.substr(1) : text; }

std::vector<Token> tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  std::size_t i = 0, n = sql.size();
  auto push = [&](TokenKind k, std::size_t from, std::size_t to) {
    tokens.push_back({k, std::string(sql.substr(from, to - from))});
  };
  while (i < n) {
    std::size_t start = i;
    char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      while (i < n && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
      push(TokenKind::Space, start, i);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      push(TokenKind::Comment, start, i);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      auto end = sql.find("*/", i + 2);
      if (end == std::string_view::npos) throw std::invalid_argument("unterminated comment");
      i = end + 2;
      push(TokenKind::Comment, start, i);
    } else if (c == '\'' || c == '"') {
      ++i;
      for (;;) {
        // Running off the end throws, with Oracle's wording for a string and another message for a
        // quoted identifier. translate turns the latter into ORA-01756 as well.
        if (i >= n) throw std::invalid_argument(c == '\'' ? "quoted string not properly terminated" : "unterminated quoted identifier");
        if (sql[i] == c) {
          // A doubled quote stays inside the token and scanning continues; a single quote closes
          // the token.
          if (i + 1 < n && sql[i + 1] == c) { i += 2; continue; }
          ++i;
          break;
        }
        ++i;
      }
      push(c == '\'' ? TokenKind::String : TokenKind::QuotedIdentifier, start, i);
    } else if (c == ':' && i + 1 < n && (word_start(sql[i + 1]) || digit(sql[i + 1]))) {
      ++i;
      while (i < n && (word_char(sql[i]) || digit(sql[i]))) ++i;
      push(TokenKind::Bind, start, i);
    } else if (digit(c) || (c == '.' && i + 1 < n && digit(sql[i + 1]))) {
      while (i < n && digit(sql[i])) ++i;
      // A dot after the digits joins the number unless a second dot follows. So 1..5 gives Number
      // 1, Symbol .. and Number 5, while 1.x gives Number 1. followed by Word x.
      if (i + 1 < n && sql[i] == '.' && sql[i + 1] != '.') {
        ++i;
        while (i < n && digit(sql[i])) ++i;
      } else if (i < n && sql[i] == '.' && (i + 1 == n)) {
        ++i;
      }
      // An exponent is taken only when a digit follows e or its sign. Otherwise the e starts the
      // next word: 1e gives Number 1 and Word e.
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < n && digit(sql[j])) {
          i = j;
          while (i < n && digit(sql[i])) ++i;
        }
      }
      push(TokenKind::Number, start, i);
    } else if (word_start(c)) {
      while (i < n && word_char(sql[i])) ++i;
      push(TokenKind::Word, start, i);
    } else {
      std::size_t len = 1;
      // Multi-character symbols are tried in listed order, so (+) wins over (. Any other character
      // becomes a one-character symbol.
      for (auto s : kSymbols) {
        if (sql.substr(i, s.size()) == s) { len = s.size(); break; }
      }
      // "( + )" written with blanks is the same outer-join marker.
      if (c == '(' && len == 1) {
        // Only plain blanks are skipped between the parenthesis and the plus, not tabs or line
        // breaks. This is the one case where join does not give back the input.
        std::size_t j = i + 1;
        while (j < n && sql[j] == ' ') ++j;
        if (j < n && sql[j] == '+') {
          std::size_t k = j + 1;
          while (k < n && sql[k] == ' ') ++k;
          if (k < n && sql[k] == ')') {
            tokens.push_back({TokenKind::Symbol, "(+)"});
            i = k + 1;
            continue;
          }
        }
      }
      i += len;
      push(TokenKind::Symbol, start, i);
    }
  }
  return tokens;
}

std::string join(const std::vector<Token>& tokens) {
  std::string out;
  for (const auto& t : tokens) out += t.text;
  return out;
}

std::vector<Token> significant(const std::vector<Token>& tokens) {
  std::vector<Token> out;
  for (const auto& t : tokens)
    if (t.kind != TokenKind::Space && t.kind != TokenKind::Comment) out.push_back(t);
  return out;
}

}  // namespace varonte::sandbox
