/*
 * Splits an SQL script into statements, each paired with the line it starts on. Most statements
 * end at ';', but blocks and triggers, whose bodies hold ';', end only at a '/' alone on its line.
 * Terminators are not kept in the text, and leading whitespace and comments are left out. A final
 * statement without a terminator is still returned.
 */
#include "sandbox/definition_file.h"

#include <algorithm>

#include "sandbox/tokenizer.h"

namespace varonte::sandbox {
namespace {

bool ends_with_slash_line(const std::vector<Token>& tokens, std::size_t i) {
  // A '/' counts only when a newline-bearing space or the script start comes before it, and a
  // newline-bearing space, a comment or the script end comes after it; a '/' used as division
  // inside a statement stays text.
  bool line_start = i == 0 || (tokens[i - 1].kind == TokenKind::Space && tokens[i - 1].text.find('\n') != std::string::npos);
  bool line_end = i + 1 == tokens.size() ||
                  (tokens[i + 1].kind == TokenKind::Space && tokens[i + 1].text.find('\n') != std::string::npos) ||
                  tokens[i + 1].kind == TokenKind::Comment;
  return line_start && line_end;
}

// Blocks and triggers end at '/': their bodies hold ';'.
bool ends_at_slash(const std::vector<Token>& words) {
  if (words.empty()) return false;
  if (words[0].is_word("BEGIN") || words[0].is_word("DECLARE")) return true;
  if (!words[0].is_word("CREATE")) return false;
  std::size_t i = 1;
  if (i + 1 < words.size() && words[i].is_word("OR") && words[i + 1].is_word("REPLACE")) i += 2;
  return i < words.size() && words[i].is_word("TRIGGER");
}

}  // namespace

std::vector<ScriptStatement> split_script(std::string_view script) {
  std::vector<Token> tokens = tokenize(script);
  std::vector<ScriptStatement> out;
  std::string text;
  // Four tokens are enough to recognise CREATE OR REPLACE TRIGGER.
  std::vector<Token> words;  // the first significant tokens of the current statement
  int line = 1, start_line = 1;
  auto finish = [&] {
    if (!words.empty()) out.push_back({text, start_line});
    text.clear();
    words.clear();
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    bool significant = t.kind != TokenKind::Space && t.kind != TokenKind::Comment;
    // start_line is taken before this token's newlines are counted.
    if (significant && words.empty()) start_line = line;
    line += static_cast<int>(std::count(t.text.begin(), t.text.end(), '\n'));
    if (significant) {
      bool slash_mode = ends_at_slash(words);
      bool slash_line = t.is_symbol("/") && ends_with_slash_line(tokens, i);
      if ((slash_mode || words.empty()) && slash_line) {  // a '/' after a ';' statement runs nothing new
        finish();
        continue;
      }
      if (!slash_mode && t.is_symbol(";")) {
        finish();
        continue;
      }
      if (words.size() < 4) words.push_back(t);
    }
    if (!words.empty() || significant) text += t.text;
  }
  finish();
  return out;
}

}  // namespace varonte::sandbox
