#pragma once
// Tokens of the ERP's Oracle SQL and PL/SQL texts. Every rewrite of the sandbox works on these
// tokens, never on raw text, so quotes, quoted identifiers, comments and binds are never touched
// by accident.
#include <string>
#include <string_view>
#include <vector>

namespace varonte::sandbox {

enum class TokenKind {
  Word,              // identifier or keyword: letters, digits, _, $, # (text as written)
  QuotedIdentifier,  // "Name" (text includes the quotes)
  String,            // 'text' with '' inside (text includes the quotes)
  Number,            // 12, 1.5, .5, 1e10
  Bind,              // :name or :1 (text includes the colon)
  Symbol,            // operators and punctuation: ( ) , ; . + - * / || = <> != ^= <= >= < > := => (+) ..
  Space,             // blanks and line breaks
  Comment,           // -- to end of line, /* ... */
};

struct Token {
  TokenKind kind;
  std::string text;
  bool is_word(std::string_view upper) const;    // Word equal to upper, without regard to case
  bool is_symbol(std::string_view s) const { return kind == TokenKind::Symbol && text == s; }
  std::string upper() const;                     // text in upper case
  std::string unquoted() const;                  // String: the value; QuotedIdentifier: the name
  std::string bind_name() const;                 // Bind: name without ':'
};

// Splits SQL text into tokens; concatenating the texts gives back the input exactly, except that
// an outer-join marker written with blanks, "( + )", becomes the one token "(+)".
// Throws std::invalid_argument for an unterminated string, quoted identifier or comment.
std::vector<Token> tokenize(std::string_view sql);

// Joins token texts.
std::string join(const std::vector<Token>& tokens);

// The tokens without Space and Comment.
std::vector<Token> significant(const std::vector<Token>& tokens);

}  // namespace varonte::sandbox
