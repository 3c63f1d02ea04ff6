#pragma once
// The statements that write one cached row change to the query's table. Exact texts (the
// database's statement journal shows them):
//
//   INSERT INTO norda_mat.estoque (DOCUMENTO, QUANTIDADE) VALUES (:DOCUMENTO, :QUANTIDADE)
//   UPDATE norda_mat.estoque SET QUANTIDADE = :QUANTIDADE WHERE SEQUENCIAL = :OLD_SEQUENCIAL
//   DELETE FROM norda_mat.estoque WHERE SEQUENCIAL = :OLD_SEQUENCIAL
//
// INSERT lists the written fields (Update flag) that hold a value, in field order; UPDATE sets
// the written fields whose value changed. Rows are located by the values as read of the Key
// fields, or, without any Key field, of all Where fields; a null read value is matched with
// "NAME IS NULL" (no bind). Conditions are joined with " AND ". A column named by a reserved
// word is written quoted ("DEFAULT"); its bind keeps the plain name (:DEFAULT).
#include <optional>
#include <string>
#include <vector>

#include "db/field_def.h"
#include "db/params.h"

namespace varonte::db {

struct WriteStatement {
  std::string sql;
  Binds binds;
};

// Throw DatabaseError when no field holds a value to insert.
WriteStatement insert_statement(const std::string& table, const std::vector<FieldDef>& fields,
                                const std::vector<Value>& values);
// Nothing when no written field changed. Throws DatabaseError when the row cannot be located.
std::optional<WriteStatement> update_statement(const std::string& table, const std::vector<FieldDef>& fields,
                                               const std::vector<Value>& as_read, const std::vector<Value>& values);
WriteStatement delete_statement(const std::string& table, const std::vector<FieldDef>& fields,
                                const std::vector<Value>& as_read);

}  // namespace varonte::db
