#pragma once
// What the sandbox knows of the ERP's schema objects: tables and views (each schema's table
// lives in the one SQLite database as SCHEMA__TABLE), their declared Oracle column types,
// sequences and named constraints. Loaded from the data file; replaced whole after DDL.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace varonte::sandbox {

class SqliteHandle;

// "NORDA_FIN" + "CLIENTE" -> "NORDA_FIN__CLIENTE"
std::string storage_name(const std::string& schema, const std::string& name);

struct ColumnDef {
  std::string name;   // upper case
  std::string type;   // declared Oracle type, e.g. "NUMBER(38)", "VARCHAR2(60)", "DATE"
  bool primary_key = false;
};

struct TableDef {
  std::string schema, name;  // upper case
  std::string storage;       // SQLite table name
  bool view = false;
  std::vector<ColumnDef> columns;
  const ColumnDef* column(const std::string& upper_name) const;
};

struct ConstraintDef {
  std::string schema, name;
  char kind = 'U';       // P primary key, U unique (or unique index), C check, R foreign key
  std::string table;     // storage name
  std::vector<std::string> columns;
  std::string referenced_table;  // storage name, foreign keys only
};

class Catalog {
 public:
  static Catalog load(SqliteHandle& handle);

  bool is_schema(const std::string& upper) const { return schemas_.count(upper) > 0; }
  const TableDef* table(const std::string& schema, const std::string& name) const;
  const TableDef* table_by_storage(const std::string& storage) const;
  // An unqualified name as a public synonym: the one schema with that table, NORDA first.
  const TableDef* synonym(const std::string& name) const;
  bool has_sequence(const std::string& schema, const std::string& name) const;
  std::optional<std::string> sequence_schema(const std::string& name) const;  // unqualified
  // The primary key or unique constraint (or unique index) of a table on exactly these columns.
  const ConstraintDef* unique_on(const std::string& storage, const std::vector<std::string>& columns) const;
  std::vector<const ConstraintDef*> foreign_keys_from(const std::string& storage) const;
  std::vector<const ConstraintDef*> foreign_keys_to(const std::string& storage) const;
  int schema_version = 0;  // SQLite's schema cookie the catalog was read at

 private:
  std::map<std::string, TableDef> tables_;               // by storage name
  std::map<std::string, std::vector<std::string>> names_;  // table name -> storage names
  std::set<std::string> schemas_;
  std::set<std::pair<std::string, std::string>> sequences_;  // (schema, name)
  std::vector<ConstraintDef> constraints_;
};

}  // namespace varonte::sandbox
