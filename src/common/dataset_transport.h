#pragma once
// The transport form of a list of row sets (the answer of TVaronte.GetEmpresa): every row set
// with its columns (name, field kind, size, scale, required flag) and its rows as arrays of
// values in column order, each value in the form of the JSON row format (converter.h):
//
//   [{"name":"qEmpresa",
//     "columns":[{"name":"CODIGO_EMPRESA","type":"FmtBcd","size":38,"scale":0,"required":true},
//                {"name":"RAZAO_SOCIAL","type":"String","size":60,"scale":0,"required":false}],
//     "rows":[[1.0,"FRIGORIFICO SERRA VERDE LTDA"]]}]
//
// A row set without rows has "rows":[]. The cursor of each row set is left where it was.
#include <string>
#include <utility>
#include <vector>

#include "db/row_set.h"
#include "json/value.h"

namespace varonte::common {

using NamedRowSet = std::pair<std::string, db::RowSet*>;

json::Value DataSetListToJSON(const std::vector<NamedRowSet>& data_sets);

}  // namespace varonte::common
