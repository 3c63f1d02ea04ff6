/*
 * Holds the query definitions the customer resource works with: entity, customer,
 * customer-representative link, entity e-mail, related entity, the customer's order category,
 * price table and billing kind. It also has two bound lookups, the customer situation and the
 * entity type. Each definition pairs SQL text lines with field declarations (name, size, flags)
 * where given. cached_updates marks the definitions whose rows are written. Several queries select
 * one column twice, under an alias and under its own name, and declare each under its own flags.
 */
#include "commercial/customer_queries.h"

#include "common/field_declarations.h"

namespace varonte::commercial {
namespace {

using common::date_time;
using common::decimal;
using common::text;
using db::Key;
using db::ReadOnly;
using db::Required;
using db::Update;

// The flags are OR'ed bits. This set marks each editable query's identifying column: ID_ENTIDADE,
// CODIGO_CLIENTE, ID_CLIENTE_REPRESENTANTE, ID_ENTIDADE_EMAIL, ID_CATEGORIA_PEDIDO_CLIENTE and
// ID_ESPECIE_COBRANCA_CLIENTE.
constexpr unsigned kKey = Required | Update | Key;

}  // namespace

// nome, rg_inscricao and tipo_entidade come out twice: as razao_social, inscricao_estadual and
// tipo_pessoa, whose fields are ReadOnly, and under their own names, whose fields are not. There
// is no where clause, so the caller narrows the rows.
db::QueryDef entidade_query() {
  return {.sql = {"select cpf_cnpj,", "       nome razao_social,", "       to_char(fantasia) Fantasia,",
                  "       rg_inscricao inscricao_estadual,", "       inscricao_municipal,",
                  "       tipo_entidade tipo_pessoa,", "       endereco,", "       numero,", "       bairro,",
                  "       cidade,", "       uf,", "       cep,", "       e_mail,", "       fone,", "       nome,",
                  "       rg_inscricao,", "       tipo_entidade,", "       data_cadastro,", "       id_entidade,",
                  "       codigo_entidade,", "       usuario,", "       ativa ,", "       importado ,",
                  "       data_bloqueio_desbloqueio ,", "       usuario_bloqueio_desbloqueio,", "       id_pais",
                  "  from norda_ven.entidade e"},
          .fields = {text("CPF_CNPJ", 19), text("RAZAO_SOCIAL", 100, ReadOnly), text("FANTASIA", 100),
                     text("INSCRICAO_MUNICIPAL", 15), text("TIPO_PESSOA", 1, ReadOnly), text("ENDERECO", 200),
                     text("NUMERO", 20), text("BAIRRO", 30), text("CIDADE", 30), text("UF", 2), text("CEP", 10),
                     text("E_MAIL", 200), text("FONE", 30), text("USUARIO", 70), decimal("ATIVA", Update, 1),
                     decimal("IMPORTADO", ReadOnly, 1), date_time("DATA_BLOQUEIO_DESBLOQUEIO"),
                     text("USUARIO_BLOQUEIO_DESBLOQUEIO", 30), text("NOME", 100), text("TIPO_ENTIDADE", 1),
                     date_time("DATA_CADASTRO"), decimal("ID_PAIS"), text("INSCRICAO_ESTADUAL", 20, ReadOnly),
                     text("RG_INSCRICAO", 20), decimal("ID_ENTIDADE", kKey), decimal("CODIGO_ENTIDADE")},
          .cached_updates = true};
}

// cgc comes out as CPF_CNPJ (ReadOnly) and as CGC (Update | Key). sequencial_regiao_venda also
// appears as CODIGO_REGIAO_VENDA (ReadOnly), and nome_fantazia as FANTASIA, padded with nvl to ' '
// and ReadOnly. Both CGC and CODIGO_CLIENTE carry Key. Sizes differ from the entity query's for
// the same names, for example CEP 9 against 10 and RAZAO_SOCIAL 60 against 100.
db::QueryDef clientes_query() {
  return {.sql = {" select cgc cpf_cnpj,", "        razao_social,", "        To_char(nvl(nome_fantazia,' '))Fantasia,",
                  "        inscricao_estadual,", "        inscricao_municipal,", "        tipo_pessoa,",
                  "        endereco,", "        numero,", "        bairro,", "        cidade,", "        uf,",
                  "        cep,", "        e_mail,", "        fone,", "        cgc_matriz,", "        suframa,",
                  "        nome_fantazia,", "        sequencial_regiao_venda,",
                  "        sequencial_regiao_venda codigo_regiao_venda,", "        codigo_cidade,",
                  "        sequencial_situacao_cliente ,", "        cgc ,", "        codigo_cliente,",
                  "        id_entidade ,", "        data_validade_suframa,", "        tipo_troca,",
                  "        especie_pagamento,", "        situacao", "   from norda_fin.cliente"},
          .fields = {text("CGC", 20, Update | Key), text("RAZAO_SOCIAL", 60), text("NOME_FANTAZIA", 50),
                     text("INSCRICAO_ESTADUAL", 20), text("INSCRICAO_MUNICIPAL", 20), text("TIPO_PESSOA", 1),
                     text("ENDERECO", 60), text("NUMERO", 20), text("BAIRRO", 30), text("CIDADE", 30),
                     text("UF", 2), text("CEP", 9), text("E_MAIL", 200), text("FONE", 15), text("CGC_MATRIZ", 20),
                     text("SUFRAMA", 20), decimal("SEQUENCIAL_REGIAO_VENDA"), decimal("CODIGO_CIDADE", Update, 8),
                     decimal("SEQUENCIAL_SITUACAO_CLIENTE"), text("CPF_CNPJ", 20, ReadOnly),
                     text("FANTASIA", 50, ReadOnly), date_time("DATA_VALIDADE_SUFRAMA"), text("TIPO_TROCA", 2),
                     text("ESPECIE_PAGAMENTO", 2), text("SITUACAO", 1, ReadOnly), decimal("ID_ENTIDADE"),
                     decimal("CODIGO_CLIENTE", kKey), decimal("CODIGO_REGIAO_VENDA", ReadOnly)},
          .cached_updates = true};
}

// Maps the customer-representative link rows. Only the ATUALIZADO, ATUALIZADO2, DIA_VISITA,
// LIMITE_PEDIDO and MEDIA_COMPRA fields carry Update besides the key. The table alias cl is not
// used in the text.
db::QueryDef clientes_representante_query() {
  return {.sql = {"select id_cliente_representante,", "       codigo_cliente,", "       codigo_representante,",
                  "       data_exclusao,", "       usuario_exclusao,", "       atualizado,", "       rota_visita,",
                  "       sequencia_visita,", "       periodicidade_visita,", "       codigo_temporario,",
                  "       atualizado2,", "       limite_pedido,", "       media_compra,", "       dia_visita,",
                  "       data_inclusao,", "       usuario_inclusao", "  from norda_fin.cliente_representante cl"},
          .fields = {decimal("ID_CLIENTE_REPRESENTANTE", kKey), decimal("CODIGO_CLIENTE"),
                     decimal("CODIGO_REPRESENTANTE"), date_time("DATA_EXCLUSAO"), text("USUARIO_EXCLUSAO", 30),
                     decimal("ATUALIZADO", Update, 1), text("ROTA_VISITA", 15), text("SEQUENCIA_VISITA", 15),
                     text("PERIODICIDADE_VISITA", 1), text("CODIGO_TEMPORARIO", 15), decimal("ATUALIZADO2", Update, 1),
                     decimal("LIMITE_PEDIDO", Update, 20, 2), decimal("MEDIA_COMPRA", Update, 20, 2),
                     decimal("DIA_VISITA", Update, 1), date_time("DATA_INCLUSAO"), text("USUARIO_INCLUSAO", 30)},
          .cached_updates = true};
}

// The email column is selected twice. E_MAIL is Required without Update, while EMAIL, ID_ENTIDADE
// and TIPO_MAIL carry Required | Update.
db::QueryDef email_query() {
  return {.sql = {"select email e_mail", ",      id_entidade_email", ",      id_entidade", ",      tipo_mail",
                  ",      email", ",      usuario_criacao", ",      data_criacao", "  from norda_ven.entidade_email t"},
          .fields = {text("E_MAIL", 200, Required), decimal("ID_ENTIDADE_EMAIL", kKey),
                     decimal("ID_ENTIDADE", Required | Update), text("TIPO_MAIL", 2, Required | Update),
                     text("EMAIL", 200, Required | Update), text("USUARIO_CRIACAO", 20), date_time("DATA_CRIACAO")},
          .cached_updates = true};
}

// No field declarations, though its rows are written like the others.
db::QueryDef entidade_relacionada_query() {
  return {.sql = {"select id_relacionamento_entidade", "   ,   id_entidade", "   ,   id_tipo_entidade",
                  "   from norda_ven.relacionamento_entidade"},
          .cached_updates = true};
}

// DEFAULT is quoted in the SQL because it is a reserved word. The field is still declared under
// the plain name DEFAULT.
db::QueryDef cliente_categoria_pedido_query() {
  return {.sql = {"select c.id_categoria_pedido_cliente,", "       c.codigo_cliente,",
                  "       c.sequencial_categoria_pedido,", "       c.\"DEFAULT\"",
                  " from norda_ven.categoria_pedido_cliente c"},
          .fields = {decimal("ID_CATEGORIA_PEDIDO_CLIENTE", kKey), decimal("CODIGO_CLIENTE"),
                     decimal("SEQUENCIAL_CATEGORIA_PEDIDO"), decimal("DEFAULT", Update, 1)},
          .cached_updates = true};
}

// Like the related-entity query, it has cached updates but no field declarations.
db::QueryDef cliente_tabela_preco_query() {
  return {.sql = {"select id_cliente_tabela_preco,", "       codigo_cliente,", "       sequencial_tabela_preco,",
                  "       padrao", "  from norda_fin.cliente_tabela_preco"},
          .cached_updates = true};
}

db::QueryDef cliente_especie_cobranca_query() {
  return {.sql = {"select ec.id_especie_cobranca_cliente,", "       ec.codigo_cliente,", "       ec.id_especie_cobranca,",
                  "       ec.padrao", "  from norda_fin.especie_cobranca_cliente ec"},
          .fields = {decimal("ID_ESPECIE_COBRANCA_CLIENTE", kKey), decimal("CODIGO_CLIENTE"),
                     decimal("ID_ESPECIE_COBRANCA"), decimal("PADRAO", Update, 1)},
          .cached_updates = true};
}

// A bound lookup with neither field declarations nor cached_updates. It is opened with
// :CODIGO_SITUACAO to read one situation's row.
db::QueryDef situacao_cliente_query() {
  return {.sql = {"select * ", "  from NORDA_FIN.SITUACAO_CLIENTE s", " WHERE CODIGO_SITUACAO = :CODIGO_SITUACAO "}};
}

// Binds :tipo_entidade against codigo_tipo_entidade and returns only the matching
// ID_TIPO_ENTIDADE.
db::QueryDef tipo_entidade_query() {
  return {.sql = {"  SELECT TE.ID_TIPO_ENTIDADE", "      FROM NORDA_VEN.TIPO_ENTIDADE TE",
                  "     WHERE codigo_tipo_entidade = :tipo_entidade"}};
}

}  // namespace varonte::commercial
