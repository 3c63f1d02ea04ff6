#pragma once
// The queries of the customer resource: design SQL and fields of each. Writable queries have
// cached updates; the lookups and the two link queries without declared fields take theirs from
// their result columns.
#include "db/query.h"

namespace varonte::commercial {

db::QueryDef entidade_query();                  // TEntidade: norda_ven.entidade
db::QueryDef clientes_query();                  // TClientes: norda_fin.cliente
db::QueryDef clientes_representante_query();    // TClientesRepresentante: the customer's sales agent
db::QueryDef email_query();                     // TEmail: norda_ven.entidade_email
db::QueryDef entidade_relacionada_query();      // TEntidadeRelacionada: the entity's role
db::QueryDef cliente_categoria_pedido_query();  // TClienteCategoriaPedido: default order category
db::QueryDef cliente_tabela_preco_query();      // TClienteTabelaPreco: default price table
db::QueryDef cliente_especie_cobranca_query();  // TClienteEspecieCobranca: default billing kind
db::QueryDef situacao_cliente_query();          // TSituacaoCliente: a customer situation by its code
db::QueryDef tipo_entidade_query();             // TTipoEntidade: a role by its code

}  // namespace varonte::commercial
