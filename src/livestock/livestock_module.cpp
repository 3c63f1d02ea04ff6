/*
 * Builds the livestock connection and local SQL engine from the [Livestock] settings, and supplies
 * the SQL-text helpers and transaction wrappers the resource classes use. A resource loads each
 * body array into a container with reopen and moves its rows into an in-memory table with
 * CopyData. It reads them back by local SQL and writes through PL/SQL blocks built with
 * insert_block. All of this runs inside write_method or delete_method, which own the begin,
 * commit, rollback and the answer.
 */
#include "livestock/livestock_module.h"

#include <stdexcept>

#include "common/json_converter.h"
#include "common/message_error.h"
#include "common/request_body.h"
#include "common/field_declarations.h"

namespace varonte::livestock {
namespace {

constexpr const char* kNotConfigured =
    "Conexão da integração de pecuária não configurada: informe Database, User e Password na seção "
    "[Livestock] do config.ini";

// The login is read once here, so a missing setting fails construction, and the captured copy is
// what every later connect receives.
common::ModuleContext livestock_context(std::shared_ptr<db::Databases> databases, const IniFile& config) {
  db::ConnectParams login = livestock_login(config);
  return {std::move(databases), [login] { return login; }, config};
}

}  // namespace

db::ConnectParams livestock_login(const IniFile& config) {
  auto database = config.get("Livestock", "Database");
  auto user = config.get("Livestock", "User");
  auto password = config.get("Livestock", "Password");
  // The password only has to be present: an empty password passes, an empty database or user does
  // not.
  if (!database || !user || !password || database->empty() || user->empty()) throw std::runtime_error(kNotConfigured);
  return {*database, *user, *password};
}

// Columns {"L.A","L.B"} give "SELECT L.A," and "       L.B", followed unchanged by the FROM and
// WHERE lines.
db::QueryDef container(const std::vector<std::string>& columns, std::vector<std::string> from_where,
                       std::vector<db::FieldDef> fields) {
  std::vector<std::string> sql;
  for (std::size_t i = 0; i < columns.size(); ++i)
    sql.push_back((i == 0 ? "SELECT " : "       ") + columns[i] + (i + 1 < columns.size() ? "," : ""));
  sql.insert(sql.end(), from_where.begin(), from_where.end());
  return {.sql = std::move(sql), .fields = std::move(fields)};
}

// The alias is prefixed as given, so it must carry its own dot: "L." with field DATA gives
// "L.DATA".
std::vector<std::string> aliased(const std::string& alias, const std::vector<db::FieldDef>& fields) {
  std::vector<std::string> columns;
  for (const auto& field : fields) columns.push_back(alias + field.name);
  return columns;
}

std::vector<std::string> aliased(const std::string& alias, const std::vector<std::string>& columns) {
  std::vector<std::string> out;
  for (const auto& column : columns) out.push_back(alias + column);
  return out;
}

// Columns {"A","B"} give "(A," and "B)" after the INSERT line, then "(:A," and ":B);" after
// VALUES, so each bind is named like its column.
std::vector<std::string> insert_block(const std::string& table, const std::vector<std::string>& columns) {
  std::vector<std::string> sql = {"BEGIN", "  INSERT INTO " + table};
  for (std::size_t i = 0; i < columns.size(); ++i)
    sql.push_back(std::string(i == 0 ? "        (" : "         ") + columns[i] + (i + 1 < columns.size() ? "," : ")"));
  sql.push_back("    VALUES");
  for (std::size_t i = 0; i < columns.size(); ++i)
    sql.push_back(std::string(i == 0 ? "        (:" : "         :") + columns[i] + (i + 1 < columns.size() ? "," : ");"));
  sql.push_back("END;");
  return sql;
}

// Only null is filtered out; a present value of any other kind, array or not, is returned as is.
const json::Value* array_of(const json::Value* body, const char* key) {
  if (!body || !body->is_object()) return nullptr;
  const json::Value* value = body->find(key);
  return value && !value->is_null() ? value : nullptr;
}

LivestockModule::LivestockModule(std::shared_ptr<db::Databases> databases, const IniFile& config)
    : module_(livestock_context(std::move(databases), config), common::ModuleSettings::livestock()),
      local_(module_.regional().format),
      tFornecedorDePara("tFornecedorDePara", {common::text("CNPJ", 19)}, module_.regional().format),
      qFornecedoreDePara(local_.connection(), {.sql = {"SELECT *", "  FROM tFornecedorDePara"}}) {
  // The table is added to the local engine before it is opened, so qFornecedoreDePara can query it
  // by name.
  local_.add(tFornecedorDePara);
  tFornecedorDePara.open();
}

void LivestockModule::CopyData(db::Query& source, db::MemoryTable& target) {
  target.copy_from(source);
  source.close();
}

void LivestockModule::reopen(db::Query& container, const json::Value* array) {
  container.close();
  // The container selects no rows, so after reopening it holds only the array's elements.
  container.open();
  if (array) common::TJSONConverter::New().Source(*array).ToDataSet(container);
}

void LivestockModule::load_suppliers(ApiAnswer& answer, const json::Value& cnpj) {
  // Rows are appended to what the table already holds; the query is reopened so it sees them.
  common::TJSONConverter::New().Source(cnpj).ToDataSet(tFornecedorDePara);
  qFornecedoreDePara.close();
  qFornecedoreDePara.open();
  if (qFornecedoreDePara.is_empty())
    answer.fail_with("Fornecedor CNPJ " + qFornecedoreDePara["CNPJ"].as_string() + " não encontrado no De Para!");
}

std::string LivestockModule::supplier_cnpj() {
  if (!qFornecedoreDePara.active())
    throw std::runtime_error("CNPJ do fornecedor não informado: o corpo não traz o array \"cnpj\"");
  qFornecedoreDePara.first();
  return qFornecedoreDePara["CNPJ"].as_string();
}

json::Value LivestockModule::write_method(const std::string& failure_prefix, const std::string& success,
                                          const std::function<void(ApiAnswer&)>& steps) {
  ApiAnswer answer;
  db::Connector& connection = module_.connection();
  try {
    // An Abort adds nothing here. When the steps answer without throwing, the commit is skipped
    // and the rollback below discards their writes.
    connection.begin();
    steps(answer);
    if (!answer.answered()) {
      connection.commit();
      answer.add("1", success);
    }
  } catch (const Abort&) {
  } catch (const std::exception& e) {
    answer.add("0", failure_prefix + varonte::message_of(e));
  }
  try {
    // Runs on every path: after a commit there is nothing to undo, and after a failure it drops
    // the partial writes.
    connection.rollback();  // nothing to do after a commit
  } catch (...) {  // a connection that cannot roll back has lost its transaction anyway
  }
  return answer.value();
}

json::Value LivestockModule::delete_method(const json::Value* body, const char* member, const std::string& missing,
                                           const std::string& failure_prefix, const std::string& success,
                                           const std::function<void(const std::string& text)>& steps) {
  const std::string text = common::member_text(body, member);
  ApiAnswer answer;
  if (text.empty()) {
    answer.add("0", missing);
    return answer.value();
  }
  db::Connector& connection = module_.connection();
  // begin is outside the try, so a failure to start the transaction reaches the caller rather than
  // the answer.
  connection.begin();
  try {
    steps(text);
    connection.commit();
    answer.add("1", success);
  } catch (const std::exception& e) {
    answer.add("0", failure_prefix + varonte::message_of(e));
    try {
      connection.rollback();
    } catch (...) {
    }
  }
  return answer.value();
}

}  // namespace varonte::livestock
