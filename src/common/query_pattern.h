#pragma once
// The query pattern of the services: close the query, append lines to its SQL text, set its
// parameters by name, open it and see whether it returned a row.
//
//   if (!reopen(TAlmoxarifado, {" where a.codigo_almoxarifado = :codigo_almoxarifado"},
//               {{"codigo_almoxarifado", codigo}}))
//     throw ValidationError("Almoxarifado (" + text + ") não cadastrado no Sistema !");
#include <initializer_list>
#include <string>

#include "db/params.h"
#include "db/query.h"

namespace varonte::common {

// True when the query returned at least one row. Values are bound with their own type: a double
// as a floating-point number, a std::string as text, and so on.
bool reopen(db::Query& query, std::initializer_list<std::string> lines, const db::Binds& params = {});

}  // namespace varonte::common
