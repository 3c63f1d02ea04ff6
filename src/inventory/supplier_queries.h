#pragma once
// The queries of the supplier resource: design SQL and fields of each. Writable queries have
// cached updates; the lookups take their fields from their result columns.
#include "db/query.h"

namespace varonte::inventory {

db::QueryDef entidade_query();              // TEntidade: norda_ven.entidade, located by CPF_CNPJ
db::QueryDef fornecedor_query();            // TFornecedor: norda_mat.fornecedor
db::QueryDef email_query();                 // TEmail: norda_ven.entidade_email
db::QueryDef pecuarista_query();            // TPecuarista: norda_pec.pecuarista of an entity's CPF/CNPJ
db::QueryDef propriedade_query();           // TPropriedade: norda_pec.propriedade_rural of a CNPJ
db::QueryDef entidade_relacionada_query();  // TEntidadeRelacionada: an entity's role
db::QueryDef tipo_entidade_query();         // TTipoEntidade: a role by its code
db::QueryDef entidade_propriedade_query();  // TEntidadePropriedade: a rancher's entity
db::QueryDef conta_corrente_query();        // TContaCorrente: a bank account with its agency

}  // namespace varonte::inventory
