#pragma once
// Turns a range of a block's tokens (a SQL statement, an expression, a condition) into a
// Fragment: the PL/SQL names it uses become binds, everything else stays as written.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sandbox/plsql/ast.h"
#include "sandbox/tokenizer.h"

namespace varonte::sandbox::plsql {

// The tokens of a block with the position of each and the indexes of the significant ones.
struct TokenText {
  explicit TokenText(std::string_view text);
  std::vector<Token> tokens;
  std::vector<int> lines, columns;  // of each token, 1-based
  std::vector<std::size_t> significant;  // indexes into tokens
};

// What a local name is at the point of use.
struct Name {
  enum class Kind { Scalar, Record, Cursor, Exception };
  Kind kind;
  int depth;
  TypeSpec type = {};
  bool constant = false;
  ExceptionDecl* exception = nullptr;
};

// The lexical scopes of the parser: one frame per block, loop and cursor parameter list.
class Names {
 public:
  void push() { frames_.emplace_back(); }
  void pop() { frames_.pop_back(); }
  int depth() const { return static_cast<int>(frames_.size()) - 1; }
  void declare(const std::string& upper, Name name) { frames_.back()[upper] = std::move(name); }
  const Name* find(const std::string& upper) const;

 private:
  std::vector<std::map<std::string, Name>> frames_;
};

enum class FragmentMode {
  Sql,         // a statement: column names and aliases win over local names
  Expression,  // a value
  Condition,   // a truth value, evaluated as 1 or 0
};

// Whether a qualified upper-case name ("NORDA_PCP.PKG_LOTE_ENTRADA.V_X") is a package variable.
using PackageVariablePredicate = std::function<bool(const std::string& qualified)>;

// Normalizes a package variable name written with two parts to the ERP owner's schema.
std::string qualified_package_name(const std::vector<std::string>& upper_parts);

// Compiles the significant tokens significant[first, last) of the text, leaving out those of
// significant[skip.first, skip.second) (the INTO clause of SELECT ... INTO).
Fragment compile_fragment(const TokenText& text, std::size_t first, std::size_t last, FragmentMode mode,
                          const Names& names, const PackageVariablePredicate& is_package_variable,
                          std::pair<std::size_t, std::size_t> skip = {0, 0});

}  // namespace varonte::sandbox::plsql
