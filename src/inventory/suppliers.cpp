/*
 * Implements the Fornecedor resource: inserting, changing, deactivating and reading suppliers and
 * registering rural properties. Nine queries share the module's connection, and the constructor
 * hooks row events that fill sequence keys and defaults on append and copy alias columns on post.
 * TEntidade's current row is shared state: the supplier, role, rancher and e-mail rows all take
 * ID_ENTIDADE from it, so the entity is always written and applied first. TContaCorrente is
 * reopened before TFornecedor is applied because the supplier's post hook reads it. The three
 * write methods run inside module_.write_method.
 */
#include "inventory/suppliers.h"

#include <utility>

#include "common/converter.h"
#include "common/query_pattern.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "db/names.h"
#include "inventory/row_values.h"
#include "inventory/supplier_queries.h"

namespace varonte::inventory {
namespace {

using common::has_member;
using common::require_member;
using common::ValidationError;

// Role codes, matched through TTipoEntidade's codigo_tipo_entidade.
constexpr int kSupplierRole = 3;
constexpr int kRancherRole = 5;
// Passed to P_Set_Empresa before any row is written.
constexpr double kCompany = 1;

// A null body yields null, so optional members can be probed even without a body.
const json::Value* member(const json::Value* body, const char* name) { return body ? body->find(name) : nullptr; }

}  // namespace

// Every query is built on module_.connection(), so all reads and applies of one request go through
// the same connection.
Suppliers::Suppliers(common::IntegrationModule& module)
    : module_(module),
      TEntidade(module.connection(), entidade_query()),
      TFornecedor(module.connection(), fornecedor_query()),
      TEmail(module.connection(), email_query()),
      TPecuarista(module.connection(), pecuarista_query()),
      TPropriedade(module.connection(), propriedade_query()),
      TEntidadeRelacionada(module.connection(), entidade_relacionada_query()),
      TTipoEntidade(module.connection(), tipo_entidade_query()),
      TEntidadePropriedade(module.connection(), entidade_propriedade_query()),
      TContaCorrente(module.connection(), conta_corrente_query()) {
  // The after_insert hooks give each appended row its ids and defaults before fill_row copies the
  // body. The before_post hooks move alias columns into their real ones. TPecuarista,
  // TEntidadeRelacionada and the lookups have no before_post.
  TEntidade.after_insert = [this](db::RowSet& row) { TEntidadeAfterInsert(row); };
  TEntidade.before_post = [this](db::RowSet& row) { TEntidadeBeforePost(row); };
  TFornecedor.after_insert = [this](db::RowSet& row) { TFornecedorAfterInsert(row); };
  TFornecedor.before_post = [this](db::RowSet& row) { TFornecedorBeforePost(row); };
  TEmail.after_insert = [this](db::RowSet& row) { TEmailAfterInsert(row); };
  TEmail.before_post = [this](db::RowSet& row) { TEmailBeforePost(row); };
  TEntidadeRelacionada.after_insert = [this](db::RowSet& row) { TEntidadeRelacionadaAfterInsert(row); };
  TPecuarista.after_insert = [this](db::RowSet& row) { TPecuaristaAfterInsert(row); };
  TPropriedade.after_insert = [this](db::RowSet& row) { TPropriedadeAfterInsert(row); };
  TPropriedade.before_post = [this](db::RowSet& row) { TPropriedadeBeforePost(row); };
}

// ---------------------------------------------------------------------------------------------
// Resources

json::Value Suppliers::AcceptFornecedor(const json::Value* jObject) {
  // Only this method passes transaction_start and its own error mapper; Update and Cancel use the
  // single-argument overload.
  return module_.write_method(module_.settings().transaction_start, [&] { return accept(jObject); },
                              [](const std::string& message) {
                                return common::failure_response("Erro não Catalogado: " + message);
                              });
}

// Validation comes before any write: propriedade_rural is required first, then the bank and
// account are checked, then the duplicate test, then the required members. A bad bank code
// therefore fails before the entity is touched.
json::Value Suppliers::accept(const json::Value* body) {
  const std::string cpf_cnpj = common::member_text(body, "cpf_cnpj");
  const std::string propriedade_rural =
      require_member(body, "propriedade_rural", "É Necessário Informar o campo PROPRIEDADE_RURAL !").text();
  module_.P_Set_Empresa(kCompany);
  const BankAccount account = check_bank_account(body);

  common::reopen(TEntidade, {"WHERE E.CPF_CNPJ   = :CPF_CNPJ"}, {{"CPF_CNPJ", cpf_cnpj}});
  // The duplicate test applies only to ordinary suppliers. For example, a body with
  // propriedade_rural "1" and an existing CNPJ passes on to register a property.
  if (!TEntidade.is_empty() && propriedade_rural == "0") throw ValidationError("Chave duplicada - CNPJ já existe");

  require_member(body, "razao_social", "É Necessário Informar o campo RAZAO_SOCIAL !");
  require_member(body, "fantasia", "É Necessário Informar o campo FANTASIA !");
  const std::string tipo_pessoa =
      require_member(body, "tipo_pessoa", "É Necessário Informar o campo TIPO_PESSOA !").text();
  // The accepted values are exactly "F", "J" and "E", compared case-sensitively.
  if (tipo_pessoa != "F" && tipo_pessoa != "J" && tipo_pessoa != "E")
    throw ValidationError(
        "Para o campo TIPO_PESSOA, deverá ser preenchido com F - Pessoa Física, J - Juridica ou E - Exterior !");
  // "propriedade_rural" is known to be present: it was read first.

  std::string id;
  // Path "0" inserts the entity, then the supplier row and roles keyed by its new ID_ENTIDADE, and
  // answers that id. Any other value registers a rural property and answers its
  // ID_PROPRIEDADE_RURAL.
  if (propriedade_rural == "0") {
    TEntidade.append();
    fill_row(TEntidade, body);
    module_.apply(TEntidade);
    // ID_ENTIDADE was set from the sequence by TEntidadeAfterInsert at append, so it is known once
    // the row is applied.
    id = integer_text(TEntidade["ID_ENTIDADE"]);
    write_supplier_row(body, account, Rows::AlwaysNew);
    write_kind_and_roles(body, Rows::AlwaysNew);
  } else {
    id = write_rural_property(body, Rows::AlwaysNew);
  }
  // E_MAIL is read from TEntidade's current row. On the property path, that row is whatever the
  // CPF/CNPJ lookup above found.
  if (!text_of(TEntidade, "E_MAIL").empty()) write_email(body, Rows::AlwaysNew);
  return common::success_response("Registro Incluido", id);
}

json::Value Suppliers::UpdateFornecedor(const std::string& AFiltro, const std::string& AChave,
                                        const json::Value* jObject) {
  return module_.write_method([&] {
    if (AFiltro.empty()) throw ValidationError("Não foi informando o Parâmetro de indentificação !");
    const BankAccount account = check_bank_account(jObject);
    // The key is trimmed before use, so padded keys still match.
    const std::string chave = trimmed(AChave);
    if (!locate_entity(AFiltro, chave, " inválido, deverá ser informado id_integracao ou cpf_cnpj !"))
      throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + chave);
    module_.P_Set_Empresa(kCompany);
    // propriedade_rural is optional here. When it is absent the text is empty, so neither the "0"
    // branch runs nor, without cnpj_proprietario, the property branch.
    const json::Value* propriedade = member(jObject, "propriedade_rural");
    const std::string propriedade_rural = propriedade ? propriedade->text() : "";
    // An entity with ATIVA 0, as CancelFornecedor leaves it, cannot be changed. A null ATIVA is
    // allowed through.
    const db::Field ativa = TEntidade["ATIVA"];
    if (!ativa.is_null() && ativa.as_integer() == 0)
      throw ValidationError("Alteração não permitida, Formecedor encontra-se inativo !");

    // No append: the body changes the located entity row itself.
    fill_row(TEntidade, jObject);
    module_.apply(TEntidade);
    std::string id = integer_text(TEntidade["ID_ENTIDADE"]);
    write_supplier_row(jObject, account, Rows::ChangeExisting);
    if (propriedade_rural == "0") {
      write_kind_and_roles(jObject, Rows::ChangeExisting);
    } else if (has_member(jObject, "cnpj_proprietario")) {
      // The answered id becomes the property's id. For example,
      // {"propriedade_rural":"1","cnpj_proprietario":...} answers ID_PROPRIEDADE_RURAL rather than
      // ID_ENTIDADE.
      id = write_rural_property(jObject, Rows::ChangeExisting);
    }
    // The e-mail row is touched only when the body carries e_mail.
    if (has_member(jObject, "e_mail")) write_email(jObject, Rows::ChangeExisting);
    return common::success_response("Registro Alterado", id);
  });
}

// This deactivation keeps the row and only marks ATIVA 0, with the date and the connection user.
// Unlike Update, this error message names the filter.
json::Value Suppliers::CancelFornecedor(const std::string& AFiltro, const std::string& AChave) {
  return module_.write_method([&] {
    if (AFiltro.empty()) throw ValidationError("Não foi informando o Parâmetro de indentificação.");
    const std::string chave = trimmed(AChave);
    if (!locate_entity(AFiltro, chave, " inválido, deverá ser informado id_integracao ou cpf_cnpj "))
      throw ValidationError("Registro não encontrado para o " + AFiltro + " = " + chave);
    // edit and post are explicit here because the fields are set directly, not through fill_row.
    TEntidade.edit();
    TEntidade["ATIVA"].set_integer(0);
    TEntidade["DATA_BLOQUEIO_DESBLOQUEIO"].set_date_time(today());
    TEntidade["USUARIO_BLOQUEIO_DESBLOQUEIO"].set_string(module_.connection().user_name());
    TEntidade.post();
    module_.apply(TEntidade);
    return common::success_response("Registro Inativado", integer_text(TEntidade["ID_ENTIDADE"]));
  });
}

// A plain read, not wrapped in write_method. It matches on the real cgc column.
json::Value Suppliers::Fornecedor(const std::string& AChave) {
  common::reopen(TFornecedor, {"where cgc   =:cpf_cnpj"}, {{"cpf_cnpj", AChave}});
  return common::AsJSONArray(TFornecedor);
}

// ---------------------------------------------------------------------------------------------
// Steps

Suppliers::BankAccount Suppliers::check_bank_account(const json::Value* body) {
  // Absent members keep the defaults "0" and 0. The account number is checked against the bank
  // code parsed just above, so an account without codigo_banco is looked up under bank 0.
  BankAccount account;
  const db::FormatSettings& format = module_.regional().format;
  if (const json::Value* codigo_banco = member(body, "codigo_banco")) {
    // Parsed with the module's regional number format, not a fixed one.
    account.codigo_banco = db::parse_float(codigo_banco->text(), format);
    localizaCodigoBanco(account.codigo_banco);
  }
  if (const json::Value* numero_conta = member(body, "numero_conta")) {
    account.numero_conta = numero_conta->text();
    localizaNumeroConta(account.numero_conta, account.codigo_banco);
  }
  return account;
}

void Suppliers::localizaCodigoBanco(double P_CodigoBanco) {
  // Only existence matters, so the query selects a constant, and reopen's result says whether a
  // row came back.
  db::Query query(module_.connection(), {.sql = {" select 1", "  from norda_fin.banco", " where codigo_banco = :codigo_banco"}});
  if (!common::reopen(query, {}, {{"codigo_banco", P_CodigoBanco}}))
    throw ValidationError("Banco não localizado, ou não cadastrado no Sistema");
}

void Suppliers::localizaNumeroConta(const std::string& P_NumeroConta, double P_CodigoBanco) {
  // The account must belong to an agency of the given bank, so an account number that exists only
  // under another bank fails.
  db::Query query(module_.connection(),
                  {.sql = {" select 1", "from norda_fin.conta_corrente cr", " ,   norda_fin.agencia a",
                           " ,   norda_fin.banco b", "  where cr.sequencial_agencia = a.sequencial_agencia",
                           "  and   a.codigo_banco        = b.codigo_banco", "  and   cr.numero_conta = :numero_conta",
                           "  and   b.codigo_banco  = :codigo_banco"}});
  if (!common::reopen(query, {}, {{"numero_conta", P_NumeroConta}, {"codigo_banco", P_CodigoBanco}}))
    throw ValidationError("Número Conta não localizado, ou não cadastrado no sistema.");
}

// AFiltro "ID_INTEGRACAO": AChave is the ID_ENTIDADE (0 when it is no number); "CPF_CNPJ": the
// document number.
bool Suppliers::locate_entity(const std::string& AFiltro, const std::string& AChave,
                              const std::string& invalid_filter_ending) {
  // The filter name is compared with db::same_name, and invalid_filter_ending lets Update and
  // Cancel keep their own message endings.
  if (db::same_name(AFiltro, "ID_INTEGRACAO"))
    return common::reopen(TEntidade, {"where e.id_entidade   =:id_entidade"},
                          {{"id_entidade", common::number_or_zero(AChave, module_.regional().format)}});
  if (db::same_name(AFiltro, "CPF_CNPJ"))
    return common::reopen(TEntidade, {"where e.cpf_cnpj   =:cpf_cnpj"}, {{"cpf_cnpj", AChave}});
  throw ValidationError("Parâmetro de indentificação " + AFiltro + invalid_filter_ending);
}

void Suppliers::write_supplier_row(const json::Value* body, const BankAccount& account, Rows rows) {
  // This reopen must come first: TFornecedorBeforePost reads the agency and account from
  // TContaCorrente when the supplier row is posted.
  common::reopen(TContaCorrente, {},
                 {{"NUMERO_CONTA", account.numero_conta}, {"CODIGO_BANCO", account.codigo_banco}});
  common::reopen(TFornecedor, {"where id_entidade = :id_entidade"}, {{"id_entidade", value_of(TEntidade, "ID_ENTIDADE")}});
  // Only on insert is a row appended; TFornecedorAfterInsert then takes ID_ENTIDADE and
  // CODIGO_FORNECEDOR from TEntidade.
  if (rows == Rows::AlwaysNew) TFornecedor.append();
  fill_row(TFornecedor, body);
  module_.apply(TFornecedor);
}

// An ordinary supplier with "produtor" is also a cattle rancher: supplier kind "P", a rancher row
// and the rancher role; without it, kind "M" and no rancher role. Either way the supplier role.
void Suppliers::write_kind_and_roles(const json::Value* body, Rows rows) {
  // The kind is set before the rancher row and roles. An update without produtor removes an
  // earlier rancher role.
  if (has_member(body, "produtor")) {
    set_supplier_kind("P");
    write_producer(body, rows);
    add_role(kRancherRole, rows);
  } else {
    set_supplier_kind("M");
    remove_role(kRancherRole);
  }
  // The supplier role is added on both paths.
  add_role(kSupplierRole, rows);
}

// TIPO_FORNECEDOR: "P" for a supplier that is also a cattle rancher, "M" for any other.
void Suppliers::set_supplier_kind(const char* tipo_fornecedor) {
  // Runs after write_supplier_row has applied the supplier row, and edits the row the reopened
  // TFornecedor is on.
  common::reopen(TFornecedor, {});
  TFornecedor.edit();
  TFornecedor["TIPO_FORNECEDOR"].set_string(tipo_fornecedor);
  TFornecedor.post();
  module_.apply(TFornecedor);
}

// The rancher row from the "produtor" object (rows of the producer's CPF/CNPJ).
void Suppliers::write_producer(const json::Value* body, Rows rows) {
  const json::Value* produtor = member(body, "produtor");
  // produtor's cpf_cnpj is required here even though an appended rancher row takes its CPF_CNPJ
  // from TEntidade in TPecuaristaAfterInsert.
  const std::string cpf_cnpj =
      require_member(produtor, "cpf_cnpj", "O campo CPF_CNPJ do PRODUTOR não foi informado corretamente !").text();
  common::reopen(TPecuarista, {}, {{"CPF_CNPJ", cpf_cnpj}});
  if (rows == Rows::AlwaysNew) TPecuarista.append();
  fill_row(TPecuarista, produtor);
  module_.apply(TPecuarista);
}

// Opens the entity's relationships of the role; true when it has one.
bool Suppliers::open_role(int codigo_tipo_entidade) {
  // The role code is bound as a double. The relationship lookup then uses the entity's id and the
  // role id just found.
  common::reopen(TTipoEntidade, {}, {{"tipo_entidade", static_cast<double>(codigo_tipo_entidade)}});
  return common::reopen(TEntidadeRelacionada, {},
                        {{"ID_ENTIDADE", value_of(TEntidade, "ID_ENTIDADE")},
                         {"ID_TIPO_ENTIDADE", value_of(TTipoEntidade, "ID_TIPO_ENTIDADE")}});
}

void Suppliers::add_role(int codigo_tipo_entidade, Rows rows) {
  // On insert, a relationship row is appended even if one exists. On update, an existing role is
  // kept and a row is added only when none is found. The appended row gets all three columns from
  // TEntidadeRelacionadaAfterInsert, which relies on the TTipoEntidade row open_role just opened.
  if (open_role(codigo_tipo_entidade) && rows == Rows::ChangeExisting) return;
  TEntidadeRelacionada.append();
  TEntidadeRelacionada.post();
  module_.apply(TEntidadeRelacionada);
}

void Suppliers::remove_role(int codigo_tipo_entidade) {
  if (!open_role(codigo_tipo_entidade)) return;
  // Deletes the current relationship row only, the first one found.
  TEntidadeRelacionada.remove();
  module_.apply(TEntidadeRelacionada);
}

// A rural property of the rancher named by "cnpj_proprietario"; it takes the rancher's address.
// Answers its ID_PROPRIEDADE_RURAL.
std::string Suppliers::write_rural_property(const json::Value* body, Rows rows) {
  const std::string proprietario = common::member_text(body, "cnpj_proprietario");
  // The rancher must exist. Its CPF_CNPJ_ENTIDADE opens TEntidadePropriedade, which supplies
  // ID_ENTIDADE on append and the registration and address on post.
  if (!common::reopen(TPecuarista, {}, {{"CPF_CNPJ", proprietario}}))
    throw ValidationError("Pecuarista não localizado para o CNPJ [" + proprietario + "]!");
  common::reopen(TEntidadePropriedade, {}, {{"cpf_cnpj", TPecuarista["CPF_CNPJ_ENTIDADE"].value()}});
  // The property is found by the body's cpf_cnpj as CNPJ_PROPRIEDADE; on update, the found row is
  // changed.
  common::reopen(TPropriedade, {}, {{"CNPJ_PROPRIEDADE", common::member_text(body, "cpf_cnpj")}});
  if (rows == Rows::AlwaysNew) TPropriedade.append();
  fill_row(TPropriedade, body);
  module_.apply(TPropriedade);
  return integer_text(TPropriedade["ID_PROPRIEDADE_RURAL"]);
}

// The entity's e-mail row: a new one, or its first one (new when it has none).
void Suppliers::write_email(const json::Value* body, Rows rows) {
  if (rows == Rows::AlwaysNew) {
    // The always-false condition opens an empty result, so the append starts from no rows.
    common::reopen(TEmail, {"where 0 = 3"});
    TEmail.append();
  } else {
    // On update, fill_row changes the row the cursor is on after reopening all of the entity's
    // e-mails.
    common::reopen(TEmail, {"where t.id_entidade = :id_entidade"}, {{"id_entidade", value_of(TEntidade, "ID_ENTIDADE")}});
  }
  fill_row(TEmail, body);
  module_.apply(TEmail);
}

// ---------------------------------------------------------------------------------------------
// Row events

void Suppliers::TEntidadeAfterInsert(db::RowSet& row) {
  // ATIVA 1 is the active state that CancelFornecedor clears and UpdateFornecedor requires not to
  // be 0. CODIGO_ENTIDADE copies the new id.
  row["ID_ENTIDADE"].set_float(module_.Sequence("NORDA_VEN.SQ_ENTIDADE"));
  row["CODIGO_ENTIDADE"].set(row["ID_ENTIDADE"].value());
  row["DATA_CADASTRO"].set_date_time(today());
  row["ATIVA"].set_integer(1);
  row["ID_PAIS"].set_integer(1);
  row["USUARIO"].set_string(module_.connection().user_name());
}

// The body's aliased members reach their real columns.
void Suppliers::TEntidadeBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "RAZAO_SOCIAL", "NOME");
  copy_when_not_null(row, "TIPO_PESSOA", "TIPO_ENTIDADE");
  copy_when_not_null(row, "INSCRICAO_ESTADUAL", "RG_INSCRICAO");
}

void Suppliers::TFornecedorAfterInsert(db::RowSet& row) {
  // Both the supplier's ID_ENTIDADE and its CODIGO_FORNECEDOR are the entity's id.
  row["ID_ENTIDADE"].set(value_of(TEntidade, "ID_ENTIDADE"));
  row["CODIGO_FORNECEDOR"].set(value_of(TEntidade, "ID_ENTIDADE"));
  row["SITUACAO"].set_string("A");
  row["DATA_CADASTRO"].set_date_time(today());
  row["STATUS"].set_string("A");
  row["FORMA_ENVIO_COTACAO"].set_string("W");
}

// Aliased members reach their columns; the bank account found by TContaCorrente gives the
// agency and account, where it has them.
void Suppliers::TFornecedorBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "FANTASIA", "NOME_FANTASIA");
  copy_when_not_null(row, "CPF_CNPJ", "CGC");
  copy_when_not_null(row, "CNPJ_MATRIZ", "CGC_MATRIZ");
  copy_when_not_null(row, "INSCRICAO_ESTADUAL", "INSCRICAO_RURAL");
  // Pairs each supplier field with the TContaCorrente column of conta_corrente_query that feeds
  // it.
  const std::pair<const char*, const char*> from_account[] = {{"CODIGO_AGENCIA", "CODIGO_AGENCIA"},
                                                              {"DIGITO_AGENCIA", "DIGITO_AGENCIA"},
                                                              {"CONTA_CORRENTE_FORNECEDOR", "SEQUENCIAL_CONTA_CORRENTE"},
                                                              {"DIGITO_CONTA_CORRENTE", "DIGITO_CORRENTE"}};
  for (const auto& [supplier_field, account_column] : from_account) {
    // A null account column is skipped, leaving whatever the body or the existing row holds.
    if (db::is_null(value_of(TContaCorrente, account_column))) continue;
    const std::string account_value = text_of(TContaCorrente, account_column);
    db::Field supplier = row[supplier_field];
    // Written only when null or different, so an unchanged value is not set again.
    if (supplier.is_null() || supplier.as_string() != account_value) supplier.set_string(account_value);
  }
}

void Suppliers::TEmailAfterInsert(db::RowSet& row) {
  row["ID_ENTIDADE"].set(value_of(TEntidade, "ID_ENTIDADE"));
  // The e-mail id comes from its own sequence, and USUARIO_CRIACAO is the connection user
  // upper-cased.
  row["ID_ENTIDADE_EMAIL"].set_float(module_.Sequence("NORDA_VEN.SQ_ENTIDADE_EMAIL"));
  row["TIPO_MAIL"].set_string("FA");
  row["USUARIO_CRIACAO"].set_string(db::upper_name(module_.connection().user_name()));
  row["DATA_CRIACAO"].set_date_time(today());
}

void Suppliers::TEmailBeforePost(db::RowSet& row) { copy_when_not_null(row, "E_MAIL", "EMAIL"); }

void Suppliers::TEntidadeRelacionadaAfterInsert(db::RowSet& row) {
  row["ID_RELACIONAMENTO_ENTIDADE"].set_float(module_.Sequence("NORDA_VEN.SQ_RELACIONAMENTO_ENTIDADE"));
  row["ID_ENTIDADE"].set(value_of(TEntidade, "ID_ENTIDADE"));
  row["ID_TIPO_ENTIDADE"].set(value_of(TTipoEntidade, "ID_TIPO_ENTIDADE"));
}

void Suppliers::TPecuaristaAfterInsert(db::RowSet& row) {
  // The rancher's CPF_CNPJ is the entity's, not the produtor member's. TIPO_PESSOA keeps "F" or
  // "J" and turns anything else into "F"; for example, an entity of kind "E" gives "F".
  row["ID_PECUARISTA"].set_float(module_.Sequence("NORDA_PEC.SQ_PECUARISTA"));
  row["ID_ENTIDADE"].set(value_of(TEntidade, "ID_ENTIDADE"));
  row["CPF_CNPJ"].set(value_of(TEntidade, "CPF_CNPJ"));
  row["NR_LOTE_INICIAL"].set_integer(0);
  row["NR_LOTE_FINAL"].set_integer(0);
  const std::string tipo_entidade = text_of(TEntidade, "TIPO_ENTIDADE");
  row["TIPO_PESSOA"].set_string(tipo_entidade == "F" || tipo_entidade == "J" ? tipo_entidade : "F");
}

void Suppliers::TPropriedadeAfterInsert(db::RowSet& row) {
  row["ID_PROPRIEDADE_RURAL"].set_float(module_.Sequence("NORDA_PEC.SQ_PROPRIEDADE_RURAL"));
  // The property belongs to the rancher's entity from TEntidadePropriedade. The default rate is
  // parsed as a decimal from text.
  row["ID_ENTIDADE"].set(value_of(TEntidadePropriedade, "ID_ENTIDADE"));
  row["ALIQUOTA_FUNRURAL"].set_decimal(db::Decimal::parse("2.3"));
  row["DISTANCIA_TERRA"].set_integer(0);
  row["DISTANCIA_ASFALTO"].set_integer(0);
}

// The property takes the rancher's registration and address.
void Suppliers::TPropriedadeBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "RAZAO_SOCIAL", "DESCRICAO");
  copy_when_not_null(row, "CPF_CNPJ", "CNPJ_PROPRIEDADE");
  // Unlike the copies above, these are set unconditionally, so a body's registration and address
  // are replaced by the entity's on every post.
  row["INSCRICAO_PRODUTOR"].set(value_of(TEntidadePropriedade, "RG_INSCRICAO"));
  for (const char* column : {"CEP", "ENDERECO", "BAIRRO", "NUMERO"}) row[column].set(value_of(TEntidadePropriedade, column));
}

}  // namespace varonte::inventory
