#pragma once
// SQL tokens nested by parentheses: the shape every rewrite of the bridge works on. A group
// node stands for "( ... )" and holds the tokens inside; comments and blanks are dropped.
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/tokenizer.h"

namespace varonte::sandbox {

struct Node {
  Token token;  // a group's token is "("
  std::vector<Node> children;
  bool group = false;

  bool is_word(std::string_view upper) const { return !group && token.is_word(upper); }
  bool is_symbol(std::string_view s) const { return !group && token.is_symbol(s); }
  bool is_kind(TokenKind kind) const { return !group && token.kind == kind; }
  // A name: a word that is not a reserved word, or a quoted identifier.
  bool is_name() const;
  std::string name() const;  // upper case for a word, as written inside the quotes otherwise
};

using Nodes = std::vector<Node>;

// Throws std::invalid_argument for unbalanced parentheses.
Nodes build_tree(const std::vector<Token>& tokens);
std::string render(const Nodes& nodes);
// Text of the nodes with no blanks at all, upper case outside quotes (Oracle's name of an
// unaliased select item).
std::string compact_text(const Nodes& nodes);

Node word_node(std::string text);
Node symbol_node(std::string text);
Node string_node(const std::string& value);  // quoted, quotes inside doubled
Node quoted_identifier_node(const std::string& name);
Node group_node(Nodes children);

// Splits at top-level occurrences of a symbol (e.g. ",").
std::vector<Nodes> split_at_symbol(const Nodes& nodes, std::string_view symbol);
// Index of the first top-level word from `from`, or npos.
std::size_t find_word(const Nodes& nodes, std::string_view upper, std::size_t from = 0);
bool is_reserved(std::string_view upper);
// Appends the nodes of `tail` to `nodes`.
void append(Nodes& nodes, const Nodes& tail);

}  // namespace varonte::sandbox
