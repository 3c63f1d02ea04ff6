// norda.pkg_erro: user messages for database error texts.
//
// Translations live in the ERP's table
//   norda.erro_traducao (codigo_erro VARCHAR2(20), constraint_name VARCHAR2(128), mensagem VARCHAR2(4000))
// where codigo_erro is the code as written at the start of an error ("ORA-00001"),
// constraint_name the constraint's name without its schema ("UK_ENTIDADE_CPF_CNPJ" for
// "(NORDA_VEN.UK_ENTIDADE_CPF_CNPJ)"), or NULL for a row that translates every error of its code.
#include <cctype>
#include <optional>

#include "sandbox/erp/arguments.h"
#include "sandbox/erp/erp_packages.h"

namespace varonte::sandbox::erp {
namespace {

struct OracleError {
  std::size_t position;  // of "ORA-" in the text
  int number;            // 1 for ORA-00001
  std::string code;      // "ORA-00001"
};

// Every "ORA-nnnnn" in the text, in order.
std::vector<OracleError> oracle_errors(const std::string& text) {
  std::vector<OracleError> found;
  for (std::size_t at = text.find("ORA-"); at != std::string::npos; at = text.find("ORA-", at + 4)) {
    std::size_t i = at + 4;
    int number = 0;
    while (i < text.size() && i < at + 9 && std::isdigit(static_cast<unsigned char>(text[i])))
      number = number * 10 + (text[i++] - '0');
    if (i == at + 9) found.push_back({at, number, text.substr(at, 9)});
  }
  return found;
}

bool user_defined(int number) { return number >= 20000 && number <= 20999; }

// The rest of the line after "ORA-nnnnn: ".
std::string message_after(const std::string& text, const OracleError& error) {
  std::size_t start = error.position + 9;
  if (text.compare(start, 2, ": ") == 0) start += 2;
  else if (start < text.size() && text[start] == ':') start += 1;
  std::size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "UK_X" of "... (NORDA_VEN.UK_X) ..." on the error's line; quotes and schema removed.
std::string constraint_of(const std::string& text, const OracleError& error) {
  std::string line = message_after(text, error);
  std::size_t open = line.find('(');
  std::size_t close = line.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return "";
  std::string name = line.substr(open + 1, close - open - 1);
  if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  std::string upper;
  for (char c : name)
    if (c != '"') upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::optional<std::string> translation(Session& s, const std::string& code, const std::string& constraint) {
  if (!constraint.empty()) {
    Rows rows = s.query("SELECT mensagem FROM norda.erro_traducao WHERE codigo_erro = :codigo "
                        "AND UPPER(constraint_name) = :nome",
                        {{"codigo", code}, {"nome", constraint}});
    if (!rows.rows.empty()) return text_argument(rows.rows[0], 0);
  }
  Rows rows = s.query("SELECT mensagem FROM norda.erro_traducao WHERE codigo_erro = :codigo AND constraint_name IS NULL",
                      {{"codigo", code}});
  if (!rows.rows.empty()) return text_argument(rows.rows[0], 0);
  return std::nullopt;
}

// The user message of an error text: the translation of its first Oracle error (by code and
// constraint, else by code alone), else the text of a user-defined error (ORA-20000 to
// ORA-20999) without its code, else the text unchanged.
db::Value mensagem_erro(Session& s, const std::string& text) {
  std::vector<OracleError> errors = oracle_errors(text);
  if (errors.empty()) return text_value(text);
  const OracleError& first = errors.front();
  if (auto translated = translation(s, first.code, constraint_of(text, first))) return text_value(*translated);
  if (user_defined(first.number)) return text_value(message_after(text, first));
  return text_value(text);
}

// The innermost user-defined error of a PL/SQL error stack: the last line that starts with
// ORA-20000 to ORA-20999, from its code to the end of that line; NULL when there is none.
db::Value mensagem_pkg(const std::string& text) {
  std::vector<OracleError> errors = oracle_errors(text);
  for (auto it = errors.rbegin(); it != errors.rend(); ++it) {
    if (!user_defined(it->number)) continue;
    std::size_t end = text.find_first_of("\r\n", it->position);
    return text_value(text.substr(it->position, end == std::string::npos ? std::string::npos : end - it->position));
  }
  return db::Value{};
}

}  // namespace

void register_error_packages(Packages& p) {
  p.add_function("NORDA.PKG_ERRO.MENSAGEM_ERRO", [](Session& s, const std::vector<db::Value>& args) {
    return mensagem_erro(s, text_argument(args, 0));
  });
  p.add_function("NORDA.PKG_ERRO.MENSAGEM_PKG", [](Session&, const std::vector<db::Value>& args) {
    return mensagem_pkg(text_argument(args, 0));
  });
}

}  // namespace varonte::sandbox::erp
