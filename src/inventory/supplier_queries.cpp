/*
 * Builds the query definitions the supplier resource opens. Each returns the design SQL as a list
 * of lines and, for writable tables, field definitions with sizes and flags and cached_updates
 * set. Several selects list a column twice: once under the name the request body uses and once
 * under its real name, so the body's members fill the row and the row events copy them to the real
 * columns. The base SQL of entidade and fornecedor has no WHERE, and callers add one when they
 * reopen. The last three lookups declare no fields and are reopened with parameters only.
 */
#include "inventory/supplier_queries.h"

#include "inventory/row_values.h"

namespace varonte::inventory {
namespace {

using db::Key;
using db::ReadOnly;
using db::Required;
using db::Update;
using db::Where;

// Combines the Update and Where flags. In fornecedor_query the real columns carry it, while their
// aliased copies are ReadOnly.
constexpr unsigned kLocates = Update | Where;

}  // namespace

// NOME, RG_INSCRICAO and TIPO_ENTIDADE are the real columns behind the ReadOnly aliases
// RAZAO_SOCIAL, INSCRICAO_ESTADUAL and TIPO_PESSOA, and TEntidadeBeforePost copies each alias into
// its column. Only ID_ENTIDADE is Required. The select has no WHERE of its own, so Suppliers
// always reopens it with one on cpf_cnpj or id_entidade.
db::QueryDef entidade_query() {
  return {.sql = {"select id_entidade,", "       codigo_entidade,", "       cpf_cnpj,", "       nome razao_social,",
                  "       To_char(fantasia) Fantasia,", "       rg_inscricao inscricao_estadual,",
                  "       inscricao_municipal,", "       tipo_entidade tipo_pessoa,", "       endereco,",
                  "       numero,", "       bairro,", "       cidade,", "       uf,", "       cep,", "       e_mail,",
                  "       fone,", "       nome,", "       rg_inscricao,", "       tipo_entidade,",
                  "       data_cadastro,", "       usuario,", "       ativa ,", "       importado ,",
                  "       data_bloqueio_desbloqueio ,", "       usuario_bloqueio_desbloqueio,", "       id_pais",
                  "  from norda_ven.entidade e", ""},
          .fields = {decimal("ID_ENTIDADE", Required | Update), decimal("CODIGO_ENTIDADE"),
                     text("CPF_CNPJ", 19, kLocates), text("RAZAO_SOCIAL", 100, ReadOnly), text("FANTASIA", 100),
                     text("INSCRICAO_ESTADUAL", 20, ReadOnly), text("INSCRICAO_MUNICIPAL", 15),
                     text("TIPO_PESSOA", 1, ReadOnly), text("ENDERECO", 200), text("NUMERO", 20),
                     text("BAIRRO", 30), text("CIDADE", 30), text("UF", 2), text("CEP", 10), text("E_MAIL", 200),
                     text("FONE", 30), text("NOME", 100), text("RG_INSCRICAO", 20), text("TIPO_ENTIDADE", 1),
                     date_time("DATA_CADASTRO"), text("USUARIO", 70), decimal("ATIVA", Update, 1),
                     decimal("IMPORTADO", Update, 1), date_time("DATA_BLOQUEIO_DESBLOQUEIO"),
                     text("USUARIO_BLOQUEIO_DESBLOQUEIO", 30), decimal("ID_PAIS")},
          .cached_updates = true};
}

// From CONTA_CONTABIL on, every field except PROPRIEDADE_RURAL carries kLocates, and
// CODIGO_FORNECEDOR is also Required and Key. The aliases CPF_CNPJ, FANTASIA, CNPJ_MATRIZ and
// PROPRIEDADE_RURAL are ReadOnly. PROPRIEDADE_RURAL is TIPO_FORNECEDOR under another name, the
// column that set_supplier_kind writes "P" or "M" to. Suppliers reopens this query by cgc in the
// GET and by id_entidade in writes.
db::QueryDef fornecedor_query() {
  return {.sql = {"select cgc cpf_cnpj,", "       razao_social razao_social,", "       to_char(nome_fantasia)fantasia,",
                  "       inscricao_estadual inscricao_estadual,", "       tipo_pessoa tipo_pessoa,",
                  "       endereco endereco,", "       numero numero,", "       bairro bairro,", "       cidade cidade,",
                  "       uf uf,", "       cep cep,", "       e_mail e_mail,", "       fone fone,",
                  "       cgc_matriz cnpj_matriz,", "       conta_contabil conta_contabil,",
                  "       codigo_banco codigo_banco ,", "       to_char(tipo_fornecedor) propriedade_rural,",
                  "       id_entidade,", "       codigo_fornecedor,", "       cgc,", "       nome_fantasia,",
                  "       inscricao_rural,", "       tipo_fornecedor,", "       cgc_matriz,", "       codigo_agencia,",
                  "       digito_agencia,", "       conta_corrente_fornecedor,", "       digito_conta_corrente,",
                  "       situacao,", "       data_cadastro ,", "       status,", "       forma_envio_cotacao",
                  "from norda_mat.fornecedor", ""},
          .fields = {text("CPF_CNPJ", 19, ReadOnly), text("RAZAO_SOCIAL", 100), text("FANTASIA", 50, ReadOnly),
                     text("INSCRICAO_ESTADUAL", 20), text("TIPO_PESSOA", 1), text("ENDERECO", 200),
                     text("NUMERO", 20), text("BAIRRO", 30), text("CIDADE", 30), text("UF", 2), text("CEP", 9),
                     text("E_MAIL", 200), text("FONE", 15), text("CNPJ_MATRIZ", 19, ReadOnly),
                     decimal("CONTA_CONTABIL", kLocates), decimal("CODIGO_BANCO", kLocates),
                     text("PROPRIEDADE_RURAL", 1, ReadOnly), decimal("ID_ENTIDADE", kLocates),
                     decimal("CODIGO_FORNECEDOR", Required | kLocates | Key), text("CGC", 19, kLocates),
                     text("NOME_FANTASIA", 50, kLocates), text("INSCRICAO_RURAL", 15, kLocates),
                     text("TIPO_FORNECEDOR", 1, kLocates), text("CGC_MATRIZ", 19, kLocates),
                     text("CODIGO_AGENCIA", 10, kLocates), text("DIGITO_AGENCIA", 3, kLocates),
                     text("CONTA_CORRENTE_FORNECEDOR", 15, kLocates), text("DIGITO_CONTA_CORRENTE", 3, kLocates),
                     text("SITUACAO", 1, kLocates), date_time("DATA_CADASTRO", kLocates), text("STATUS", 1, kLocates),
                     text("FORMA_ENVIO_COTACAO", 1, kLocates)},
          .cached_updates = true};
}

// email is selected twice: as E_MAIL for the body's e_mail member, and as EMAIL, the column that
// TEmailBeforePost copies it into. ID_ENTIDADE_EMAIL is the key. With no WHERE of its own,
// write_email reopens it either on an always-false condition or on the current entity.
db::QueryDef email_query() {
  return {.sql = {"select email e_mail", ",      id_entidade_email", ",      id_entidade", ",      tipo_mail",
                  ",      email", ",      usuario_criacao", ",      data_criacao", "  from norda_ven.entidade_email t"},
          .fields = {text("E_MAIL", 200, Required), decimal("ID_ENTIDADE_EMAIL", Required | kLocates | Key),
                     decimal("ID_ENTIDADE", Required | kLocates), text("TIPO_MAIL", 2, Required | Update),
                     text("EMAIL", 200, Required | Update), text("USUARIO_CRIACAO", 20), date_time("DATA_CRIACAO")},
          .cached_updates = true};
}

// ID_PECUARISTA locates the row, so that an existing rancher can be changed.
db::QueryDef pecuarista_query() {
  // P.* gives the rancher's own columns, and the join adds the entity's document as
  // CPF_CNPJ_ENTIDADE, which write_rural_property uses to open the rancher's entity. :CPF_CNPJ is
  // matched against the entity's CPF/CNPJ, not against the rancher table's own CPF_CNPJ column.
  return {.sql = {"SELECT P.*  ,", "       E.CPF_CNPJ  CPF_CNPJ_ENTIDADE", "  FROM NORDA_PEC.PECUARISTA P  ,",
                  "       NORDA_VEN.ENTIDADE E", " WHERE E.CPF_CNPJ    = :CPF_CNPJ",
                  "   AND P.ID_ENTIDADE = E.ID_ENTIDADE"},
          .fields = {decimal("ID_PECUARISTA", Required | Update | Key), decimal("ID_ENTIDADE"), text("CPF_CNPJ", 19),
                     decimal("DESTACA_FUNRURAL", Update, 1), decimal("POSSUI_CNPJ", ReadOnly, 1),
                     text("CNPJ", 19, ReadOnly), text("TIPO_PESSOA", 1), date_time("DATA_ULTIMA_ALTERACAO", ReadOnly),
                     text("USUARIO_ALTERACAO", 30, ReadOnly), text("PREVIDENCIA_CONTRIBUICAO", 1, ReadOnly),
                     decimal("NR_LOTE_INICIAL"), decimal("NR_LOTE_FINAL"), decimal("UTILIZA_CNPJ_SEFAZ", ReadOnly, 1),
                     text("CPF_CNPJ_ENTIDADE", 19, ReadOnly)},
          .cached_updates = true};
}

db::QueryDef propriedade_query() {
  // descricao and cnpj_propriedade also come out as RAZAO_SOCIAL and CPF_CNPJ, so a body shaped
  // like a supplier's fills a property, and TPropriedadeBeforePost copies them back. The sizes
  // differ from the entity's: RAZAO_SOCIAL takes 40 here against 100 there, and ENDERECO takes 70
  // against 200.
  return {.sql = {" select   descricao razao_social,", "          cnpj_propriedade cpf_cnpj,", "          descricao,",
                  "          cnpj_propriedade,", "          id_propriedade_rural,", "          id_entidade,",
                  "          inscricao_produtor,", "          cep,", "          endereco,", "          telefone,",
                  "          observacao,", "          bairro,", "          numero,", "          aliquota_funrural,",
                  "          distancia_terra,", "          distancia_asfalto", "    from norda_pec.propriedade_rural",
                  "    where cnpj_propriedade = :cnpj_propriedade"},
          .fields = {text("RAZAO_SOCIAL", 40, ReadOnly), text("CPF_CNPJ", 19, ReadOnly), text("DESCRICAO", 40),
                     text("CNPJ_PROPRIEDADE", 19), decimal("ID_PROPRIEDADE_RURAL", Required | Update | Key),
                     decimal("ID_ENTIDADE"), text("INSCRICAO_PRODUTOR", 20), text("CEP", 9),
                     text("ENDERECO", 70, Required | Update), text("TELEFONE", 15), text("OBSERVACAO", 512),
                     text("BAIRRO", 30), text("NUMERO", 10), decimal("ALIQUOTA_FUNRURAL", Update, 5, 2),
                     decimal("DISTANCIA_TERRA", Update, 4), decimal("DISTANCIA_ASFALTO", Update, 4)},
          .cached_updates = true};
}

// Declares no fields: they come from the result columns, the table's primary key locating rows.
db::QueryDef entidade_relacionada_query() {
  // Both parameters are set by open_role: the current entity's ID_ENTIDADE and the
  // ID_TIPO_ENTIDADE found by TTipoEntidade. open_role binds them under upper-case names.
  return {.sql = {"select id_relacionamento_entidade", "   ,   id_entidade", "   ,   id_tipo_entidade",
                  "   from norda_ven.relacionamento_entidade", "where id_entidade      = :id_entidade",
                  "  and id_tipo_entidade = :id_tipo_entidade"},
          .cached_updates = true};
}

db::QueryDef tipo_entidade_query() {
  // Turns a role code, 3 or 5 as Suppliers uses them, into its ID_TIPO_ENTIDADE. It is read-only,
  // without cached updates.
  return {.sql = {"  SELECT TE.ID_TIPO_ENTIDADE", "      FROM NORDA_VEN.TIPO_ENTIDADE TE",
                  "     WHERE codigo_tipo_entidade = :tipo_entidade"}};
}

db::QueryDef entidade_propriedade_query() {
  // Finds the entity whose ID_ENTIDADE, rg_inscricao and address a rural property takes, by the
  // rancher's document.
  return {.sql = {"select id_entidade", ",      codigo_entidade", ",      rg_inscricao", ",      cep", ",      endereco",
                  ",      bairro", ",      numero", "  from norda_ven.entidade e", " where e.cpf_cnpj   = :cpf_cnpj"}};
}

db::QueryDef conta_corrente_query() {
  // Joins account to agency to bank, so one row carries the agency code and digit and the
  // account's sequence and digit. The aliases digito_corrente and digito_agencia are the names
  // that TFornecedorBeforePost reads. When the body names no account, the BankAccount defaults "0"
  // and 0 are bound.
  return {.sql = {"select cc.sequencial_conta_corrente,", "       cc.digito digito_corrente,", "       ag.codigo_agencia,",
                  "       ag.digito digito_agencia,", "       b.codigo_banco",
                  "  from norda_fin.conta_corrente cc, norda_fin.agencia ag, norda_fin.banco b",
                  " where cc.sequencial_agencia = ag.sequencial_agencia", "   and ag.codigo_banco = b.codigo_banco",
                  "   and cc.numero_conta = :numero_conta", "   and b.codigo_banco = :codigo_banco", ""}};
}

}  // namespace varonte::inventory
