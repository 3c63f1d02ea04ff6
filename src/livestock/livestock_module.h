#pragma once
// The frame of TVaronteApi: its own connection (FDConnectionApi), logged in with the account of
// the [Livestock] settings rather than the caller's, with the role enabled after every connect;
// the local SQL engine over the module's in-memory tables; the containers the body's arrays are
// loaded into; the supplier table of the translations; and the run of a write method with its
// one transaction and its answer.
//
// A container is a query of the livestock schema that returns no rows ("... AND 1 = 0") but
// fixes the fields, so that loading an array types and checks its values; it is never written
// back. CopyData hands its rows to an in-memory table, read back by local SQL.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "common/integration_module.h"
#include "db/local_sql.h"
#include "db/memory_table.h"
#include "db/query.h"
#include "json/value.h"
#include "livestock/api_answer.h"

namespace varonte::livestock {

// The login of [Livestock] (Database, User, Password); throws a clear error when the section or
// one of its keys is missing.
db::ConnectParams livestock_login(const IniFile& config);

// A container's definition: the select list (each column with its alias), the FROM and WHERE
// lines, and the declared fields (none: the fields of the database columns).
db::QueryDef container(const std::vector<std::string>& columns, std::vector<std::string> from_where,
                       std::vector<db::FieldDef> fields = {});
// "A.NAME" for each field.
std::vector<std::string> aliased(const std::string& alias, const std::vector<db::FieldDef>& fields);
std::vector<std::string> aliased(const std::string& alias, const std::vector<std::string>& columns);

// The PL/SQL block of one INSERT whose values are binds named like the columns.
std::vector<std::string> insert_block(const std::string& table, const std::vector<std::string>& columns);

// The body's array of a key; none when the key is absent or null.
const json::Value* array_of(const json::Value* body, const char* key);

class LivestockModule {
 public:
  // Connects at once with the [Livestock] account.
  LivestockModule(std::shared_ptr<db::Databases> databases, const IniFile& config);

  db::Connector& connection() { return module_.connection(); }
  db::Connector& local() { return local_.connection(); }
  const db::FormatSettings& format() const { return module_.regional().format; }
  // Publishes an in-memory table to the local SQL engine.
  void publish(db::MemoryTable& table) { local_.add(table); }

  double Sequence(const std::string& name) { return module_.Sequence(name); }
  // Closes the target and gives it all rows and fields of the source, then closes the source.
  static void CopyData(db::Query& source, db::MemoryTable& target);
  // Reopens a container (empty) and, when an array is given, appends one row per element.
  static void reopen(db::Query& container, const json::Value* array = nullptr);

  // Appends the "cnpj" array to tFornecedorDePara and reopens qFornecedoreDePara; an empty
  // array fails the method with "Fornecedor CNPJ  não encontrado no De Para!".
  void load_suppliers(ApiAnswer& answer, const json::Value& cnpj);
  // The CNPJ the translations are looked up for: the first supplier row. Throws when the call
  // sent no "cnpj" array.
  std::string supplier_cnpj();

  // A write method: the steps in one transaction, committed before the success pair is added.
  // A failure that gave no answer of its own is answered "0" with `failure_prefix` + its text;
  // every failure rolls back.
  json::Value write_method(const std::string& failure_prefix, const std::string& success,
                           const std::function<void(ApiAnswer&)>& steps);
  // A delete method on the text of one body member: an empty text is answered "0" with
  // `missing` without touching the database; otherwise the transaction starts before the handler
  // and any error of the steps or the commit is answered "0" with `failure_prefix` + its text.
  // An absent member is an error of the call.
  json::Value delete_method(const json::Value* body, const char* member, const std::string& missing,
                            const std::string& failure_prefix, const std::string& success,
                            const std::function<void(const std::string& text)>& steps);

 private:
  common::IntegrationModule module_;
  db::LocalSql local_;
  db::MemoryTable tFornecedorDePara;
  db::Query qFornecedoreDePara;
};

}  // namespace varonte::livestock
