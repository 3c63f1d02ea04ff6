#pragma once
// The fields of the fiscal queries, written as the ERP's column lists: one "name:code" per
// field, in query order, where the code is the kind (N number, T text, D date-time) followed by
// - (read only: selected under an alias, never written), K (the key that locates the row,
// required), k (a key that may be null) or R (required).
//
//   field_list("sequencial_nota_entrada:NK codigo_fornecedor:N participante_cnpj:T- data_emissao:D")
#include <string_view>
#include <vector>

#include "db/field_def.h"

namespace varonte::fiscal {

std::vector<db::FieldDef> field_list(std::string_view columns);

}  // namespace varonte::fiscal
