/*
 * Turns a flat token list into a tree in which each parenthesized span is one group node, and
 * turns trees back into text. build recurses at each "(" and returns at the matching ")", dropping
 * blanks and comments. render writes the tree with single blanks, and compact_text writes it with
 * none. The remaining helpers build single nodes, or split and search only the top level, where a
 * whole group counts as one node.
 */
#include "sandbox/sql_tree.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace varonte::sandbox {
namespace {

// Words that end or join expressions and so can never be a name or an alias.
constexpr std::array<std::string_view, 72> kReserved = {
    "ALL",     "AND",      "ANY",      "AS",       "ASC",       "BETWEEN", "BY",        "CASE",   "CHECK",
    "CONNECT", "CREATE",   "CROSS",    "DEFAULT",  "DELETE",    "DESC",    "DISTINCT",  "ELSE",   "END",
    "ESCAPE",  "EXCEPT",   "EXISTS",   "FETCH",    "FOR",       "FROM",    "FULL",      "GROUP",  "HAVING",
    "IN",      "INNER",    "INSERT",   "INTERSECT", "INTO",     "IS",      "JOIN",      "LEFT",   "LIKE",
    "LIMIT",   "MINUS",    "NATURAL",  "NOT",      "NULL",      "NULLS",   "OFFSET",    "ON",     "OR",
    "ORDER",   "OUTER",    "PRIOR",    "RETURNING", "RIGHT",    "SELECT",  "SET",       "START",  "THEN",
    "UNION",   "UNIQUE",   "UPDATE",   "USING",    "VALUES",    "WHEN",    "WHERE",     "WITH",   "ROWNUM",
    "SYSDATE", "USER",     "LEVEL",    "OVER",     "PARTITION", "MERGE",   "INCREMENT", "NOWAIT", "WAIT"};

// Returns the index just past the ")" that closes the current group. nested tells a group apart
// from the top level: a ")" at top level raises ORA-00933, and running out of tokens inside a
// group raises ORA-00907.
std::size_t build(const std::vector<Token>& tokens, std::size_t i, Nodes& out, bool nested) {
  while (i < tokens.size()) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::Space || t.kind == TokenKind::Comment) {
      ++i;
      continue;
    }
    if (t.is_symbol("(")) {
      Node group;
      group.group = true;
      group.token = t;
      i = build(tokens, i + 1, group.children, true);
      out.push_back(std::move(group));
      continue;
    }
    if (t.is_symbol(")")) {
      if (!nested) throw std::invalid_argument("ORA-00933: SQL command not properly ended");
      return i + 1;
    }
    out.push_back(Node{t, {}, false});
    ++i;
  }
  if (nested) throw std::invalid_argument("ORA-00907: missing right parenthesis");
  return i;
}

void render_to(std::string& out, const Nodes& nodes) {
  const Node* previous = nullptr;
  for (const auto& n : nodes) {
    // There is no blank around a dot or between a word and the group after it, so S . SEQ renders
    // as S.SEQ and NVL followed by (a, b) as NVL(a , b); every other pair gets one blank, commas
    // included.
    bool tight = previous && (previous->is_symbol(".") || n.is_symbol(".") ||
                              (n.group && previous->is_kind(TokenKind::Word)));
    if (previous && !tight) out += ' ';
    if (n.group) {
      out += '(';
      render_to(out, n.children);
      out += ')';
    } else {
      out += n.token.text;
    }
    previous = &n;
  }
}

void compact_to(std::string& out, const Nodes& nodes) {
  // Words, numbers and symbols are upper-cased, while strings and quoted identifiers keep their
  // case: nvl(a, 'x') becomes NVL(A,'x').
  for (const auto& n : nodes) {
    if (n.group) {
      out += '(';
      compact_to(out, n.children);
      out += ')';
    } else if (n.token.kind == TokenKind::String || n.token.kind == TokenKind::QuotedIdentifier) {
      out += n.token.text;
    } else {
      out += n.token.upper();
    }
  }
}

}  // namespace

bool is_reserved(std::string_view upper) {
  // Linear search comparing exact text, so callers must pass the word already upper-cased.
  return std::find(kReserved.begin(), kReserved.end(), upper) != kReserved.end();
}

bool Node::is_name() const {
  if (group) return false;
  if (token.kind == TokenKind::QuotedIdentifier) return true;
  return token.kind == TokenKind::Word && !is_reserved(token.upper());
}

std::string Node::name() const { return token.kind == TokenKind::QuotedIdentifier ? token.unquoted() : token.upper(); }

Nodes build_tree(const std::vector<Token>& tokens) {
  Nodes out;
  build(tokens, 0, out, false);
  return out;
}

std::string render(const Nodes& nodes) {
  std::string out;
  render_to(out, nodes);
  return out;
}

std::string compact_text(const Nodes& nodes) {
  std::string out;
  compact_to(out, nodes);
  return out;
}

Node word_node(std::string text) { return Node{Token{TokenKind::Word, std::move(text)}, {}, false}; }
Node symbol_node(std::string text) { return Node{Token{TokenKind::Symbol, std::move(text)}, {}, false}; }

// The text between quotes, with the quote character doubled inside.
static std::string quoted(const std::string& text, char quote) {
  // With quote ' the text it's becomes 'it''s'.
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += c;
  }
  return out + quote;
}

Node string_node(const std::string& value) { return Node{Token{TokenKind::String, quoted(value, '\'')}, {}, false}; }

Node quoted_identifier_node(const std::string& name) {
  return Node{Token{TokenKind::QuotedIdentifier, quoted(name, '"')}, {}, false};
}

Node group_node(Nodes children) { return Node{Token{TokenKind::Symbol, "("}, std::move(children), true}; }

std::vector<Nodes> split_at_symbol(const Nodes& nodes, std::string_view symbol) {
  // Starts with one part, so empty input gives one empty part and two adjacent symbols give an
  // empty part between them; symbols inside groups never split because a group is a single node.
  std::vector<Nodes> parts(1);
  for (const auto& n : nodes) {
    if (n.is_symbol(symbol)) parts.emplace_back();
    else parts.back().push_back(n);
  }
  return parts;
}

std::size_t find_word(const Nodes& nodes, std::string_view upper, std::size_t from) {
  for (std::size_t i = from; i < nodes.size(); ++i)
    if (nodes[i].is_word(upper)) return i;
  return std::string::npos;
}

void append(Nodes& nodes, const Nodes& tail) { nodes.insert(nodes.end(), tail.begin(), tail.end()); }

}  // namespace varonte::sandbox
