/*
 * Creates or updates the participant of a fiscal document as an entity row, then as a supplier
 * (document type "NE") or as a client (any other type), links the entity to that role and records
 * its e-mail. Each table is reached through a cached-update query whose after-insert hook fills
 * keys from sequences and defaults from the fiscal context, and whose before-post hook upper-cases
 * text and copies alias columns into stored ones. The supplier, client, e-mail and relationship
 * hooks read the entity id from the current TEntidade row, so the entity must be written first and
 * TEntidade must stay on it. The participant's CPF or CNPJ reaches the entity hook through
 * module_.FCnpjCpf.
 */
#include "fiscal/participants.h"

#include "common/converter.h"
#include "common/request_body.h"
#include "fiscal/field_checks.h"
#include "fiscal/field_list.h"
#include "fiscal/fiscal_values.h"
#include "fiscal/row_handlers.h"

namespace varonte::fiscal {
namespace {

using common::ValidationError;

// Entity query keyed by cpf_cnpj. Several columns are read twice under another name (nome as
// razao_social, e_mail as email, fone as telefone, tipo_entidade as tipo_pessoa, rg_inscricao as
// inscricao_estadual), so a request may use either name; TEntidadeBeforePost copies the alias back
// into the stored column.
db::QueryDef entidade() {
  return {.sql = {"select cpf_cnpj, nome razao_social, fantasia, to_char(fantasia) nome_fantasia, rg_inscricao "
                  "inscricao_estadual, numero_rg, inscricao_municipal, tipo_entidade tipo_pessoa, endereco, numero, "
                  "bairro, cidade, uf, to_char(cep) cep, e_mail, e_mail email, fone, fone telefone, nome, rg_inscricao, "
                  "tipo_entidade, data_cadastro, id_entidade, codigo_entidade, usuario, ativa, importado, "
                  "data_bloqueio_desbloqueio, usuario_bloqueio_desbloqueio, id_pais, nao_contribuinte_icms from "
                  "norda_ven.entidade e",
                  "where e.cpf_cnpj = :cpf_cnpj"},
          .fields = field_list(
              "cpf_cnpj:T razao_social:T- inscricao_municipal:T tipo_pessoa:T- endereco:T numero:T bairro:T "
              "cidade:T uf:T e_mail:T email:T- fone:T telefone:T- usuario:T ativa:N importado:N- "
              "data_bloqueio_desbloqueio:D usuario_bloqueio_desbloqueio:T nome:T tipo_entidade:T data_cadastro:D "
              "id_pais:N inscricao_estadual:T- rg_inscricao:T id_entidade:NK codigo_entidade:N cep:T "
              "nome_fantasia:T- fantasia:T numero_rg:T nao_contribuinte_icms:N"),
          .cached_updates = true};
}

// Supplier query keyed by id_entidade, so the supplier is found through the entity written just
// before it, not through a supplier code.
db::QueryDef fornecedor() {
  return {.sql = {"select codigo_fornecedor, uf, razao_social, endereco, bairro, cidade, cep, cgc, inscricao_estadual, "
                  "fone, fax, caixa_postal, situacao, tipo_fornecedor, tipo_pessoa, conta_contabil, "
                  "codigo_conta_contabil, e_mail, nome_fantasia, id_entidade, data_cadastro from norda_mat.fornecedor f",
                  "where f.id_entidade = :id_entidade"},
          .fields = field_list(
              "codigo_fornecedor:NK uf:T razao_social:T endereco:T bairro:T cidade:T cep:T cgc:T "
              "inscricao_estadual:T fone:T fax:T caixa_postal:T situacao:T tipo_fornecedor:T tipo_pessoa:T "
              "conta_contabil:N codigo_conta_contabil:N e_mail:T nome_fantasia:T id_entidade:N data_cadastro:D"),
          .cached_updates = true};
}

// Client query keyed by id_entidade; cgc is also read as cpf_cnpj, and nome_fantazia as Fantasia,
// where a null trade name comes back as a single space.
db::QueryDef clientes() {
  return {.sql = {"select cgc cpf_cnpj, razao_social, To_char(nvl(nome_fantazia, ' ')) Fantasia, inscricao_estadual, "
                  "inscricao_municipal, tipo_pessoa, endereco, numero, bairro, cidade, uf uf, cep, e_mail, e_mail email, "
                  "fone, fone telefone, endereco_cobranca, numero_cobranca, bairro_cobranca, cidade_cobranca, "
                  "uf_cobranca, cep_cobranca, e_mail_cobranca, fone_cobranca, cgc_matriz, suframa, nome_fantazia, "
                  "sequencial_regiao_venda, codigo_cidade, sequencial_situacao_cliente, cgc, codigo_cliente, "
                  "id_entidade, data_validade_suframa, tipo_troca, especie_pagamento, situacao, id_setor_entrega, "
                  "codigo_conta_contabil, sequencial_tipo_cliente from norda_fin.cliente",
                  "where id_entidade = :id_entidade"},
          .fields = field_list(
              "cgc:Tk razao_social:T nome_fantazia:T inscricao_estadual:T inscricao_municipal:T tipo_pessoa:T "
              "endereco:T numero:T bairro:T cidade:T cep:T e_mail:T fone:T cgc_matriz:T suframa:T "
              "sequencial_regiao_venda:N codigo_cidade:N sequencial_situacao_cliente:N cpf_cnpj:T- fantasia:T- "
              "data_validade_suframa:D tipo_troca:T especie_pagamento:T situacao:T- id_entidade:N codigo_cliente:NK "
              "id_setor_entrega:N codigo_conta_contabil:N sequencial_tipo_cliente:N uf:T email:T- telefone:T- "
              "endereco_cobranca:T numero_cobranca:T bairro_cobranca:T cidade_cobranca:T uf_cobranca:T "
              "cep_cobranca:T e_mail_cobranca:T fone_cobranca:T"),
          .cached_updates = true};
}

// Key absent: "É Necessário Informar o campo <NAME> !"; empty: "... valor para o campo <NAME> !".
void require_participant_value(const json::Value& data, const char* key, const char* name) {
  if (!data.find(key)) throw ValidationError(std::string("É Necessário Informar o campo ") + name + " !");
  if (text_of(data, key).empty()) throw ValidationError(std::string("É Necessário Informar valor para o campo ") + name + " !");
}

// Guards the context defaults that TFornecedorAfterInsert and TClientesAfterInsert copy into new
// rows.
void require_parameter(const FiscalContext& context, const char* column, const char* message) {
  if (db::is_null(context.parameter(column))) throw ValidationError(message);
}

}  // namespace

// TEmail and TEntidadeRelacionada filter by entity, the latter also by relationship type, so each
// lookup sees only rows of the current participant; TTipoEntidade only translates a type code into
// its id.
Participants::Participants(FiscalModule& module)
    : module_(module),
      TEntidade(module.connection(), entidade()),
      TFornecedor(module.connection(), fornecedor()),
      TClientes(module.connection(), clientes()),
      TEmail(module.connection(),
             {.sql = {"select id_entidade_email, id_entidade, tipo_mail, email, usuario_criacao, data_criacao from "
                      "norda_ven.entidade_email t",
                      "where t.id_entidade = :id_entidade"},
              .fields = field_list("id_entidade_email:NK id_entidade:NR tipo_mail:TR email:TR usuario_criacao:T "
                                   "data_criacao:D"),
              .cached_updates = true}),
      TEntidadeRelacionada(module.connection(),
                           {.sql = {"select id_relacionamento_entidade, id_entidade, id_tipo_entidade from "
                                    "norda_ven.relacionamento_entidade",
                                    "where id_entidade = :id_entidade", "and id_tipo_entidade = :id_tipo_entidade"},
                            .cached_updates = true}),
      TTipoEntidade(module.connection(), {.sql = {"select te.id_tipo_entidade from norda_ven.tipo_entidade te where "
                                                  "codigo_tipo_entidade = :tipo_entidade"}}) {
  // The hooks capture this, so when they fire they read module_, TEntidade and relationship_type_
  // as they stand at that moment.
  TEntidade.after_insert = [this](db::RowSet& row) { TEntidadeAfterInsert(row); };
  TEntidade.before_post = [this](db::RowSet& row) { TEntidadeBeforePost(row); };
  TFornecedor.after_insert = [this](db::RowSet& row) { TFornecedorAfterInsert(row); };
  TFornecedor.before_post = [this](db::RowSet& row) { TFornecedorBeforePost(row); };
  TClientes.after_insert = [this](db::RowSet& row) { TClientesAfterInsert(row); };
  TClientes.before_post = [this](db::RowSet& row) { TClientesBeforePost(row); };
  TEmail.after_insert = [this](db::RowSet& row) { TEmailAfterInsert(row); };
  TEntidadeRelacionada.after_insert = [this](db::RowSet& row) { TEntidadeRelacionadaAfterInsert(row); };
}

// Writes the entity, then the supplier or client row, then the role link, then the e-mail; the
// order matters because each later step takes the entity id from the entity step.
void Participants::InsereEntidadeClienteFornecedor(const json::Value& document, const std::string& tipo) {
  const json::Value* member = document.find("participante_dados");
  if (!member) return;
  const json::Value& data = as_object(*member);
  const bool incoming = tipo == "NE";
  std::string cnpj, cpf;
  // For "NE" the CNPJ wins and is kept untrimmed, and the CPF is read only when no CNPJ is
  // informed. For other types both are trimmed, and informing both is rejected.
  if (incoming) {
    if (informed(document, "participante_cnpj")) cnpj = text_of(document, "participante_cnpj");
    else if (informed(document, "participante_cpf")) cpf = text_of(document, "participante_cpf");
  } else {
    if (informed(document, "participante_cnpj")) cnpj = trimmed(text_of(document, "participante_cnpj"));
    if (informed(document, "participante_cpf")) cpf = trimmed(text_of(document, "participante_cpf"));
    if (!cnpj.empty() && !cpf.empty())
      throw ValidationError("Não pode ter valor para os dois campos PARTICIPANTE_CNPJ e PARTICIPANTE_CPF ");
  }
  // Must be set before register_record: TEntidadeAfterInsert writes it into CPF_CNPJ of a new
  // entity. Example: cpf "123" and an empty cnpj give "123".
  module_.FCnpjCpf = !cpf.empty() ? cpf : cnpj;
  // "F" selects the supplier parameter checks in ValidaDadosParticipante, and "C" the client ones.
  const std::string kind = incoming ? "F" : "C";

  register_record(TEntidade, "cpf_cnpj", module_.FCnpjCpf, data, kind, tipo, cpf, cnpj);
  // Read after apply, so a newly inserted entity already carries the sequence id from
  // TEntidadeAfterInsert.
  const db::Value entity = TEntidade["id_entidade"].value();
  if (incoming) {
    register_record(TFornecedor, "id_entidade", entity, data, kind, tipo, cpf, cnpj);
    // The codes 3 and 1 are looked up in TTipoEntidade and are not used as ids themselves.
    InsereEntidadeRelacionada(3, TFornecedor["id_entidade"].value());
  } else {
    register_record(TClientes, "id_entidade", entity, data, kind, tipo, cpf, cnpj);
    InsereEntidadeRelacionada(1, entity);
  }

  if (informed(data, "email")) {
    // Reopened for the current entity each time, so the edit works on that entity's rows and not
    // on rows left over from an earlier participant.
    TEmail.close();
    TEmail.param("id_entidade").set(entity);
    TEmail.open();
    TEmail.edit();
    common::RecordFromJSONObject(TEmail, data);
    module_.apply(TEmail);
  }
}

// Shared by entity, supplier and client. It reopens the query on the key and runs
// ValidaDadosParticipante only when nothing was found. An existing row is therefore updated from
// the request without validation, while data for a missing row must pass the checks before it is
// written.
void Participants::register_record(db::Query& query, const char* parameter, const db::Value& value,
                                   const json::Value& data, const std::string& kind, const std::string& tipo,
                                   const std::string& cpf, const std::string& cnpj) {
  query.close();
  query.param(parameter).set(value);
  query.open();
  if (query.is_empty()) ValidaDadosParticipante(data, kind, tipo, cpf, cnpj);
  query.edit();
  common::RecordFromJSONObject(query, data);
  module_.apply(query);
}

// Checks the data for a participant not yet stored. For example, on an outgoing document
// tipo_pessoa "J" with an empty cnpj fails; on "NE" that cross-check is skipped because that path
// keeps only one of the two numbers. Then come the name, the state registration or RG depending on
// the person type, and the address fields.
void Participants::ValidaDadosParticipante(const json::Value& data, const std::string& kind,
                                           const std::string& tipo_documento, const std::string& cpf,
                                           const std::string& cnpj) {
  const FiscalContext& context = module_.context();
  // The context checks come first because the after-insert hooks copy these parameters into new
  // supplier or client rows.
  if (kind == "F") {
    require_parameter(context, "conta_contabil_fornecedor",
                      "É Necessário Informar a Conta Contábil Padrão em: Parâmetros Contábil aba Varonte API sub-aba "
                      "Fornecedores !");
  } else {
    const std::string where = " em: Parâmetros Contábil aba Varonte API sub-aba Clientes";
    require_parameter(context, "conta_contabil_cliente",
                      ("É Necessário Informar a Conta Contábil Padrão" + where + " !").c_str());
    require_parameter(context, "sequencial_regiao_venda",
                      ("É Necessário Informar a Região de Venda Padrão" + where + " !").c_str());
    require_parameter(context, "id_setor_entrega", ("É Necessário Informar o Setor de Entrega Padrão" + where + " !").c_str());
    require_parameter(context, "sequencial_situacao_cliente",
                      ("É Necessário Informar a Situação do Cliente Padrão" + where + "  !").c_str());
    require_parameter(context, "sequencial_tipo_cliente",
                      ("É Necessário Informar o Tipo Cliente Padrão" + where + " !").c_str());
  }
  // This is the entity's alias column; TEntidadeBeforePost copies it into TIPO_ENTIDADE.
  const std::string tipo_pessoa = text_of(data, "tipo_pessoa");
  if (tipo_pessoa.empty()) throw ValidationError("É Necessário Informar o campo TIPO_PESSOA !");
  if (tipo_pessoa != "F" && tipo_pessoa != "J")
    throw ValidationError("Para o campo TIPO_PESSOA, deverá ser preenchido com F - Pessoa Física ou J - Juridica !");
  if (tipo_documento != "NE") {
    if (tipo_pessoa == "F" && cpf.empty())
      throw ValidationError("Para o TIPO_PESSOA F, deverá ser informado o campo PARTICIPANTE_CPF !");
    if (tipo_pessoa == "J" && cnpj.empty())
      throw ValidationError("Para o TIPO_PESSOA J, deverá ser informado o campo PARTICIPANTE_CNPJ !");
  }
  require_participant_value(data, "razao_social", "RAZAO_SOCIAL");
  if (tipo_pessoa == "J") require_participant_value(data, "inscricao_estadual", "INSCRICAO_ESTADUAL");
  else require_participant_value(data, "numero_rg", "NUMERO_RG");
  // Requires telefone, the alias under which the entity and client queries read fone.
  for (const auto& [key, name] : {std::pair{"cep", "CEP"}, {"endereco", "ENDERECO"}, {"numero", "NUMERO"},
                                  {"bairro", "BAIRRO"}, {"cidade", "CIDADE"}, {"uf", "UF"}, {"telefone", "TELEFONE"}})
    require_participant_value(data, key, name);
}

// Links the entity to a role only once. The role code is turned into its id, and a link row is
// appended only when none exists for that entity and type, so repeated documents for the same
// participant add no duplicates. relationship_type_ keeps the id for
// TEntidadeRelacionadaAfterInsert, which runs during append.
void Participants::InsereEntidadeRelacionada(int tipo_entidade, const db::Value& id_entidade) {
  TTipoEntidade.close();
  TTipoEntidade.param("tipo_entidade").set_float(tipo_entidade);
  TTipoEntidade.open();
  relationship_type_ = value_of(TTipoEntidade, "id_tipo_entidade");
  TEntidadeRelacionada.close();
  TEntidadeRelacionada.param("id_entidade").set(id_entidade);
  TEntidadeRelacionada.param("id_tipo_entidade").set(relationship_type_);
  TEntidadeRelacionada.open();
  if (!TEntidadeRelacionada.is_empty()) return;
  // Posted with no data of its own, since the after-insert hook fills every column.
  TEntidadeRelacionada.append();
  TEntidadeRelacionada.post();
  module_.apply(TEntidadeRelacionada);
}

// Runs only on insert, so an existing entity keeps its id, user and CPF/CNPJ. One sequence value
// serves as both ID_ENTIDADE and CODIGO_ENTIDADE.
void Participants::TEntidadeAfterInsert(db::RowSet& row) {
  const double id = module_.Sequence("NORDA_VEN.SQ_ENTIDADE");
  row["ID_ENTIDADE"].set_float(id);
  row["CODIGO_ENTIDADE"].set_float(id);
  row["DATA_CADASTRO"].set_date_time(today());
  row["ATIVA"].set_float(1);
  row["ID_PAIS"].set_float(1);
  row["NAO_CONTRIBUINTE_ICMS"].set_float(0);
  row["USUARIO"].set_string(module_.upper_user_name());
  row["CPF_CNPJ"].set_string(module_.FCnpjCpf);
}

// Copies alias columns into the stored ones and upper-cases names and address. A null alias leaves
// its target untouched, so a partial update keeps earlier values. NOME receives RAZAO_SOCIAL after
// it is upper-cased, and CEP passes through ValidaCEP.
void Participants::TEntidadeBeforePost(db::RowSet& row) {
  upper_when_not_null(row, "RAZAO_SOCIAL");
  copy_when_not_null(row, "RAZAO_SOCIAL", "NOME");
  for (const char* field : {"ENDERECO", "CIDADE", "BAIRRO", "UF"}) upper_when_not_null(row, field);
  copy_when_not_null(row, "TIPO_PESSOA", "TIPO_ENTIDADE");
  copy_when_not_null(row, "INSCRICAO_ESTADUAL", "RG_INSCRICAO");
  if (!row["NOME_FANTASIA"].is_null()) row["FANTASIA"].set_string(upper_text(row["NOME_FANTASIA"].as_string()));
  copy_when_not_null(row, "EMAIL", "E_MAIL");
  copy_when_not_null(row, "TELEFONE", "FONE");
  if (!row["CEP"].is_null()) row["CEP"].set_string(ValidaCEP(row["CEP"].as_string()));
}

// The supplier code equals the entity id, taken from TEntidade, which must still be positioned on
// the entity just written. CGC copies the entity's CPF_CNPJ, and the account comes from a
// parameter that ValidaDadosParticipante requires.
void Participants::TFornecedorAfterInsert(db::RowSet& row) {
  row["CODIGO_FORNECEDOR"].set(TEntidade["ID_ENTIDADE"].value());
  row["ID_ENTIDADE"].set(TEntidade["ID_ENTIDADE"].value());
  row["DATA_CADASTRO"].set_date_time(today());
  row["SITUACAO"].set_string("A");
  row["TIPO_FORNECEDOR"].set_string("M");
  row["CGC"].set(TEntidade["CPF_CNPJ"].value());
  row["CODIGO_CONTA_CONTABIL"].set(module_.context().parameter("conta_contabil_fornecedor"));
}

void Participants::TFornecedorBeforePost(db::RowSet& row) {
  for (const char* field : {"RAZAO_SOCIAL", "ENDERECO", "CIDADE", "BAIRRO", "UF", "NOME_FANTASIA"})
    upper_when_not_null(row, field);
}

// The client code is the entity id, and the region, delivery sector, situation, type and account
// are context defaults that ValidaDadosParticipante requires for a new client.
void Participants::TClientesAfterInsert(db::RowSet& row) {
  const FiscalContext& context = module_.context();
  row["ID_ENTIDADE"].set(TEntidade["ID_ENTIDADE"].value());
  row["CODIGO_CLIENTE"].set(TEntidade["ID_ENTIDADE"].value());
  row["CGC"].set(TEntidade["CPF_CNPJ"].value());
  row["TIPO_TROCA"].set_string("CH");
  row["ESPECIE_PAGAMENTO"].set_string("AV");
  row["SITUACAO"].set_string("A");
  for (const char* column :
       {"SEQUENCIAL_REGIAO_VENDA", "ID_SETOR_ENTREGA", "SEQUENCIAL_SITUACAO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE"})
    row[column].set(context.parameter(column));
  row["CODIGO_CONTA_CONTABIL"].set(context.parameter("conta_contabil_cliente"));
}

void Participants::TClientesBeforePost(db::RowSet& row) {
  if (!row["FANTASIA"].is_null()) row["NOME_FANTAZIA"].set_string(upper_text(row["FANTASIA"].as_string()));
  for (const char* field : {"RAZAO_SOCIAL", "ENDERECO", "CIDADE", "BAIRRO"}) upper_when_not_null(row, field);
  copy_when_not_null(row, "EMAIL", "E_MAIL");
  copy_when_not_null(row, "TELEFONE", "FONE");
  // A present but empty state registration is stored as "ISENTO", while a null one stays null.
  if (!row["INSCRICAO_ESTADUAL"].is_null() && row["INSCRICAO_ESTADUAL"].as_string().empty())
    row["INSCRICAO_ESTADUAL"].set_string("ISENTO");
  if (!row["CEP"].is_null()) row["CEP"].set_string(ValidaCEP(row["CEP"].as_string()));
  // Each billing column that is still null takes the matching main column. This runs after the
  // upper-casing and the CEP check above, so, for example, CEP_COBRANCA receives the already
  // validated CEP. Billing e-mail and phone come from the aliases EMAIL and TELEFONE.
  const std::pair<const char*, const char*> billing[] = {
      {"ENDERECO_COBRANCA", "ENDERECO"}, {"NUMERO_COBRANCA", "NUMERO"}, {"BAIRRO_COBRANCA", "BAIRRO"},
      {"CIDADE_COBRANCA", "CIDADE"},     {"UF_COBRANCA", "UF"},         {"CEP_COBRANCA", "CEP"},
      {"E_MAIL_COBRANCA", "EMAIL"},      {"FONE_COBRANCA", "TELEFONE"}};
  for (const auto& [target, source] : billing)
    if (row[target].is_null()) row[target].set(row[source].value());
}

// A new e-mail row belongs to the current TEntidade row and is always typed "FA".
void Participants::TEmailAfterInsert(db::RowSet& row) {
  row["ID_ENTIDADE"].set(TEntidade["ID_ENTIDADE"].value());
  row["ID_ENTIDADE_EMAIL"].set_float(module_.Sequence("NORDA_VEN.SQ_ENTIDADE_EMAIL"));
  row["TIPO_MAIL"].set_string("FA");
  row["USUARIO_CRIACAO"].set_string(module_.upper_user_name());
  row["DATA_CRIACAO"].set_date_time(today());
}

// relationship_type_ is set by InsereEntidadeRelacionada just before append. The entity id comes
// from TEntidade, not from that method's argument.
void Participants::TEntidadeRelacionadaAfterInsert(db::RowSet& row) {
  row["ID_RELACIONAMENTO_ENTIDADE"].set_float(module_.Sequence("NORDA_VEN.SQ_RELACIONAMENTO_ENTIDADE"));
  row["ID_ENTIDADE"].set(TEntidade["ID_ENTIDADE"].value());
  row["ID_TIPO_ENTIDADE"].set(relationship_type_);
}

}  // namespace varonte::fiscal
