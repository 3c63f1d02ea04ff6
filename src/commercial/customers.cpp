/*
 * Implements the customer resource's create, update, inactivate and read operations over ten
 * queries on the module's connection, whose current rows are shared state between the steps.
 * AcceptCliente validates the body, then inserts the entity first and each dependent row after it,
 * applying each query in turn. The after_insert handlers fill keys from sequences and copy
 * ID_ENTIDADE or CODIGO_CLIENTE from the current row of TEntidade or TClientes, so that insertion
 * order is required. UpdateCliente and CancelCliente first locate the entity through AFiltro and
 * AChave, then edit it and its rows. The members v_Codigo_Cidade, creating_ and categoria_pedido_
 * carry values from validation into the row events.
 */
#include "commercial/customers.h"

#include "commercial/customer_queries.h"
#include "common/converter.h"
#include "common/query_pattern.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "common/row_values.h"
#include "db/names.h"

namespace varonte::commercial {
namespace {

using common::copy_when_not_null;
using common::fill_row;
using common::find_member;
using common::has_member;
using common::integer_text;
using common::require_member;
using common::text_of;
using common::today;
using common::ValidationError;
using common::value_of;

// Company passed to P_Set_Empresa before the entity is written, in both accept and update.
constexpr double kCompany = 1;
// tipo_entidade code looked up in TTipoEntidade; its ID_TIPO_ENTIDADE goes on the entity's
// relationship row.
constexpr double kCustomerRole = 1;
// Written by TEntidadeBeforePost while creating when the CEP lookup gave no city.
constexpr const char* kDefaultCep = "29000-000";

// The member's value as text; empty when absent.
std::string text_or_empty(const json::Value* body, const char* name) {
  const json::Value* value = find_member(body, name);
  return value ? value->text() : "";
}

}  // namespace

// Every query is built on the module's connection, so they share the module's database session.
Customers::Customers(CommercialModule& module)
    : module_(module),
      TEntidade(module.connection(), entidade_query()),
      TClientes(module.connection(), clientes_query()),
      TClientesRepresentante(module.connection(), clientes_representante_query()),
      TEmail(module.connection(), email_query()),
      TEntidadeRelacionada(module.connection(), entidade_relacionada_query()),
      TClienteCategoriaPedido(module.connection(), cliente_categoria_pedido_query()),
      TClienteTabelaPreco(module.connection(), cliente_tabela_preco_query()),
      TClienteEspecieCobranca(module.connection(), cliente_especie_cobranca_query()),
      TSituacaoCliente(module.connection(), situacao_cliente_query()),
      TTipoEntidade(module.connection(), tipo_entidade_query()) {
  // Wiring the events here means every append or post on these queries, from any operation, runs
  // the defaults and copies below; TSituacaoCliente and TTipoEntidade only position lookups and
  // get no events.
  TEntidade.after_insert = [this](db::RowSet& row) { TEntidadeAfterInsert(row); };
  TEntidade.before_post = [this](db::RowSet& row) { TEntidadeBeforePost(row); };
  TClientes.after_insert = [this](db::RowSet& row) { TClientesAfterInsert(row); };
  TClientes.before_post = [this](db::RowSet& row) { TClientesBeforePost(row); };
  TClientesRepresentante.after_insert = [this](db::RowSet& row) { TClientesRepresentanteAfterInsert(row); };
  TEmail.after_insert = [this](db::RowSet& row) { TEmailAfterInsert(row); };
  TEmail.before_post = [this](db::RowSet& row) { TEmailBeforePost(row); };
  TEntidadeRelacionada.after_insert = [this](db::RowSet& row) { TEntidadeRelacionadaAfterInsert(row); };
  TClienteCategoriaPedido.after_insert = [this](db::RowSet& row) { TClienteCategoriaPedidoAfterInsert(row); };
  TClienteTabelaPreco.after_insert = [this](db::RowSet& row) { TClienteTabelaPrecoAfterInsert(row); };
  TClienteEspecieCobranca.after_insert = [this](db::RowSet& row) { TClienteEspecieCobrancaAfterInsert(row); };
}

// ---------------------------------------------------------------------------------------------
// Resources

json::Value Customers::AcceptCliente(const json::Value* jObject) {
  // Reset per request so a city found by an earlier call cannot count; it stays 0 when the body
  // has no cep, and the entity then takes kDefaultCep.
  v_Codigo_Cidade = 0;
  // Filled by accept just before it throws for a duplicate CPF/CNPJ; captured by reference so the
  // failure lambda can put the existing entity's code in the response.
  std::string failure_id;
  return module_.frame().write_method(
      module_.frame().settings().transaction_start, [&] { return accept(jObject, failure_id); },
      [&](const std::string& message) {
        // The raw message is kept when F_RetornaErroBanco throws, so a failing translation never
        // hides the original failure.
        std::string translated = message;
        try {
          translated = module_.frame().F_RetornaErroBanco(message);
        } catch (const std::exception&) {  // the untranslated text still says what failed
        }
        return common::failure_response("Erro: " + translated, failure_id);
      });
}

json::Value Customers::accept(const json::Value* body, std::string& failure_id) {
  // Lets TEntidadeBeforePost write the default CEP; the update and cancel paths never run a lookup
  // that sets v_Codigo_Cidade.
  creating_ = true;
  const std::string cpf_cnpj = require_member(body, "cpf_cnpj", "É necessário informar o campo CPF_CNPJ!").text();
  module_.frame().P_Set_Empresa(kCompany);
  const std::string tipo_pessoa =
      require_member(body, "tipo_pessoa", "É Necessário Informar o campo TIPO_PESSOA !").text();
  // Case-sensitive: "f" or "j" is rejected.
  if (tipo_pessoa != "F" && tipo_pessoa != "J" && tipo_pessoa != "E")
    throw ValidationError(
        "Para o campo TIPO_PESSOA, deverá ser preenchido com F - Pessoa Física, J - Juridica ou E - Exterior !");
  // The lookup runs before the duplicate check and returns 0 on any failure; with tipo_pessoa "E"
  // it searches only the local CEP table.
  if (const json::Value* cep = find_member(body, "cep")) v_Codigo_Cidade = module_.postal_codes.F_Busca_Cep(cep->text(), tipo_pessoa);

  // reopen is true when a row was found; the existing entity's CODIGO_ENTIDADE becomes the failure
  // id of the response.
  if (common::reopen(TEntidade, {"where e.cpf_cnpj = :cpf_cnpj"}, {{"cpf_cnpj", cpf_cnpj}})) {
    failure_id = integer_text(TEntidade["CODIGO_ENTIDADE"]);
    throw ValidationError("Chave duplicada - CNPJ " + cpf_cnpj + " já existe");
  }
  require_member(body, "razao_social", "É Necessário Informar o campo RAZAO_SOCIAL !");
  require_member(body, "fantasia", "É Necessário Informar o campo FANTASIA !");
  // Only the type is checked here; the code itself is read again at the TSituacaoCliente lookup.
  check_code(body, "codigo_situacao_cliente", nullptr);
  std::string agente;
  // agente stays empty when the member is absent, which skips both the representative check and
  // the agent link row.
  check_code(body, "codigo_agente_venda", &agente);
  if (!agente.empty()) module_.P_VerificaRepresentante(agente);
  std::string regiao;
  check_code(body, "codigo_regiao_venda", &regiao);
  if (!regiao.empty()) module_.P_VerificaRegiaoVenda(regiao);
  if (const json::Value* categoria = find_member(body, "id_categoria_pedido")) {
    // Kept in the member for TClienteCategoriaPedidoAfterInsert, which runs much later.
    categoria_pedido_ = module_.number(categoria->text());
    if (!common::reopen(module_.TCategoriaPedido, {}, {{"SEQUENCIAL_CATEGORIA_PEDIDO", categoria_pedido_}}))
      throw ValidationError("Categoria Pedido " + categoria->text() + " não cadastrada no Varonte !");
  }
  // An absent table number becomes "0", which check_price_table accepts even with no matching
  // table; codigo_empresa is required either way.
  const json::Value* numero_tabela = find_member(body, "numero_tabela_preco");
  const double empresa = module_.number(
      require_member(body, "codigo_empresa", "É Necessário Informar o campo Código Empresa !").text());
  // The lookup inside leaves module_.TTabelaPreco on the found table, whose
  // SEQUENCIAL_TABELA_PRECO TClienteTabelaPrecoAfterInsert reads.
  check_price_table(numero_tabela ? numero_tabela->text() : "0", empresa);
  const std::string especie =
      require_member(body, "id_especie_cobranca", "É Necessário Informar a Espécie de Cobrança !").text();
  module_.P_ValidaEspecie_cobranca(especie);

  // The entity goes first: its after_insert draws ID_ENTIDADE, which every later row copies from
  // TEntidade's current row.
  TEntidade.append();
  fill_row(TEntidade, body);
  module_.frame().apply(TEntidade);

  // Positions TSituacaoCliente (on no row for an absent or unknown code) so TClientesBeforePost
  // copies its SEQUENCIAL_SITUACAO_CLIENTE only when one was found; unlike update, an unknown code
  // is not rejected here.
  common::reopen(TSituacaoCliente, {}, {{"CODIGO_SITUACAO", text_or_empty(body, "codigo_situacao_cliente")}});
  // The clause matches no row, so the query is opened empty and the append starts the only row;
  // TClientesAfterInsert then sets CODIGO_CLIENTE to the new ID_ENTIDADE.
  new_row(TClientes, "where 0 = 3");
  fill_row(TClientes, body);
  module_.frame().apply(TClientes);

  // Must precede the relationship row, whose after_insert reads ID_TIPO_ENTIDADE from this lookup.
  common::reopen(TTipoEntidade, {}, {{"tipo_entidade", kCustomerRole}});
  new_row(TEntidadeRelacionada, "where 0 = 3");
  // Posted without fill_row: every field of the relationship comes from its after_insert.
  TEntidadeRelacionada.post();
  module_.frame().apply(TEntidadeRelacionada);

  if (!agente.empty()) {
    new_row(TClientesRepresentante, "where 0 = 3");
    TClientesRepresentante["CODIGO_REPRESENTANTE"].set_float(module_.strict_number(agente));
    TClientesRepresentante.post();
    module_.frame().apply(TClientesRepresentante);
  }
  // The e-mail row is created only when fill_row gave the customer a non-empty E_MAIL.
  if (!text_of(TClientes, "E_MAIL").empty()) {
    new_row(TEmail, "where 0 = 3");
    fill_row(TEmail, body);
    module_.frame().apply(TEmail);
  }
  // The order category, price table and billing kind rows are always created, after TClientes,
  // because each copies CODIGO_CLIENTE from it.
  new_row(TClienteCategoriaPedido, " where 0 = 3");
  fill_row(TClienteCategoriaPedido, body);
  module_.frame().apply(TClienteCategoriaPedido);

  new_row(TClienteTabelaPreco, " where 0 = 3");
  fill_row(TClienteTabelaPreco, body);
  module_.frame().apply(TClienteTabelaPreco);

  new_row(TClienteEspecieCobranca, " where 0 = 3");
  // strict_number converts the billing kind validated earlier, and the value is set before the
  // body's members are filled in.
  TClienteEspecieCobranca["ID_ESPECIE_COBRANCA"].set_float(module_.strict_number(especie));
  fill_row(TClienteEspecieCobranca, body);
  module_.frame().apply(TClienteEspecieCobranca);

  return common::success_response("Registro Incluido", integer_text(TEntidade["ID_ENTIDADE"]));
}

json::Value Customers::UpdateCliente(const std::string& AFiltro, const std::string& AChave, const json::Value* jObject) {
  // Unlike AcceptCliente, no transaction setting and no custom failure handler are passed.
  return module_.frame().write_method([&] { return update(AFiltro, AChave, jObject); });
}

json::Value Customers::update(const std::string& AFiltro, const std::string& AChave, const json::Value* body) {
  if (AFiltro.empty()) throw ValidationError("Não foi informando o Parâmetro de indentificação !");
  // locate_entity throws for an unknown filter and returns false when no entity matches.
  if (!locate_entity(AFiltro, AChave, " inválido, deverá ser informado id_integracao ou cpf_cnpj !"))
    throw ValidationError("Registro não encontrado para o " + AFiltro + " = " + AChave + " !");
  // Read before any row is touched; empty when the member is absent.
  const std::string situacao = text_or_empty(body, "codigo_situacao_cliente");
  std::string agente;
  if (const json::Value* codigo = find_member(body, "codigo_agente_venda")) {
    agente = codigo->text();
    module_.P_VerificaRepresentante(agente);
  }
  const db::Field ativa = TEntidade["ATIVA"];
  // A null ATIVA counts as active; only an explicit 0 blocks the change.
  if (!ativa.is_null() && ativa.as_float() == 0)
    throw ValidationError("Alteração não permitida, Cliente encontra-se inativo !");
  module_.frame().P_Set_Empresa(kCompany);

  fill_row(TEntidade, body);
  module_.frame().apply(TEntidade);
  // Read after apply so the dependent lookups below use the entity's stored key.
  const db::Value id_entidade = TEntidade["ID_ENTIDADE"].value();

  // The lookup runs even without the member; the error applies only when the body names a
  // situation that does not exist, and the entity has already been applied by then.
  if (!common::reopen(TSituacaoCliente, {}, {{"CODIGO_SITUACAO", situacao}}) &&
      has_member(body, "codigo_situacao_cliente"))
    throw ValidationError("Código da Situação do Cliente " + situacao + " não existe no Varonte !");

  // Repositions TClientes before fill_row, so the body edits the existing customer row and
  // TClientesBeforePost sees this entity's situation.
  common::reopen(TClientes, {"where id_entidade = :id_entidade"}, {{"id_entidade", id_entidade}});
  fill_row(TClientes, body);
  module_.frame().apply(TClientes);

  common::reopen(TTipoEntidade, {}, {{"tipo_entidade", kCustomerRole}});
  const db::Value id_tipo_entidade = value_of(TTipoEntidade, "ID_TIPO_ENTIDADE");
  // Both keys are set again after edit, so the row always carries the current entity and customer
  // role.
  common::reopen(TEntidadeRelacionada, {"where id_entidade      = :id_entidade", "  and id_tipo_entidade = :id_tipo_entidade"},
                 {{"id_entidade", id_entidade}, {"id_tipo_entidade", id_tipo_entidade}});
  TEntidadeRelacionada.edit();
  TEntidadeRelacionada["ID_ENTIDADE"].set(id_entidade);
  TEntidadeRelacionada["ID_TIPO_ENTIDADE"].set(id_tipo_entidade);
  TEntidadeRelacionada.post();
  module_.frame().apply(TEntidadeRelacionada);

  if (!agente.empty()) {
    const double representante = module_.strict_number(agente);
    // The link is found by the customer code and the agent's number together.
    common::reopen(TClientesRepresentante,
                   {"where cl.codigo_cliente       = :codigo_cliente", "  and cl.codigo_representante = :codigo_representante"},
                   {{"codigo_cliente", value_of(TClientes, "CODIGO_CLIENTE")}, {"codigo_representante", representante}});
    TClientesRepresentante.edit();
    TClientesRepresentante["CODIGO_REPRESENTANTE"].set_float(representante);
    TClientesRepresentante.post();
    module_.frame().apply(TClientesRepresentante);
  }
  // The e-mail row is touched only when the body has an e_mail member, even an empty one.
  if (has_member(body, "e_mail")) {
    common::reopen(TEmail, {"where t.id_entidade = :id_entidade"}, {{"id_entidade", id_entidade}});
    fill_row(TEmail, body);
    module_.frame().apply(TEmail);
  }
  return common::success_response("Registro Alterado", integer_text(TEntidade["ID_ENTIDADE"]));
}

json::Value Customers::CancelCliente(const std::string& AFiltro, const std::string& AChave) {
  return module_.frame().write_method([&] {
    if (AFiltro.empty()) throw ValidationError("Não foi informando o Parâmetro de indentificação.");
    if (!locate_entity(AFiltro, AChave, " inválido, deverá ser informado id_integracao ou cpf_cnpj "))
      throw ValidationError("Registro não encontrado para o " + AFiltro + " = " + AChave);
    // Nothing checks whether the entity is already inactive, so a second cancel stamps the block
    // date and user again.
    TEntidade.edit();
    TEntidade["ATIVA"].set_integer(0);
    TEntidade["DATA_BLOQUEIO_DESBLOQUEIO"].set_date_time(today());
    TEntidade["USUARIO_BLOQUEIO_DESBLOQUEIO"].set_string(module_.user_name());
    TEntidade.post();
    module_.frame().apply(TEntidade);
    return common::success_response("Registro Inativado", integer_text(TEntidade["ID_ENTIDADE"]));
  });
}

json::Value Customers::Cliente(const std::string& AChave) {
  // The key is not trimmed here, unlike in locate_entity.
  common::reopen(TEntidade, {"where e.cpf_cnpj   =:cpf_cnpj"}, {{"cpf_cnpj", AChave}});
  return common::AsJSONArray(TEntidade);
}

// ---------------------------------------------------------------------------------------------
// Steps

// AFiltro "ID_INTEGRACAO": AChave is the ID_ENTIDADE (0 when it is no number); "CPF_CNPJ": the
// document number. Both trimmed.
bool Customers::locate_entity(const std::string& AFiltro, const std::string& AChave,
                              const std::string& invalid_filter_ending) {
  const std::string chave = common::trimmed(AChave);
  // same_name makes the filter match in any case, for example "id_integracao".
  if (db::same_name(AFiltro, "ID_INTEGRACAO"))
    return common::reopen(TEntidade, {"where e.id_entidade   =:id_entidade"}, {{"id_entidade", module_.number(chave)}});
  if (db::same_name(AFiltro, "CPF_CNPJ"))
    return common::reopen(TEntidade, {"where e.cpf_cnpj   =:cpf_cnpj"}, {{"cpf_cnpj", chave}});
  // Each caller passes its own ending, so the error text differs only in its closing punctuation.
  throw ValidationError("Parâmetro de indentificação " + AFiltro + invalid_filter_ending);
}

// A code member must be a JSON number (a string's JSON text keeps its quotes and fails).
void Customers::check_code(const json::Value* body, const char* key, std::string* kept_text) {
  const json::Value* value = find_member(body, key);
  if (!value) return;
  // json::write gives the member's JSON text, so the number 5 passes as "5" while the string "5"
  // keeps its quotes.
  module_.P_ValidaTypeCast(key, json::write(*value));
  // kept_text receives value->text(), the form later passed to strict_number.
  if (kept_text) *kept_text = value->text();
}

void Customers::check_price_table(const std::string& numero_tabela, double codigo_empresa) {
  const bool found = common::reopen(module_.TTabelaPreco, {},
                                    {{"NUMERO_TABELA", numero_tabela}, {"CODIGO_EMPRESA", codigo_empresa}});
  // A found table or the number "0" is accepted; for example "12" with company 3 and no match
  // fails with the unregistered-table message.
  if (found || numero_tabela == "0") return;
  if (codigo_empresa > 0)
    throw ValidationError("Tabela de preço [" + numero_tabela + "] não está cadastrada no Varonte para esta Empresa [" +
                          db::format_float(codigo_empresa, module_.format()) + "]!");
  // Reached with codigo_empresa 0 or below, which includes a company code that module_.number
  // cannot read.
  throw ValidationError("Não foi informado a Empresa para a Tabela de preço [" + numero_tabela + "] !");
}

void Customers::new_row(db::Query& query, const char* empty_clause) {
  // The clause is the only SQL added, so the query opens with no rows before the append.
  common::reopen(query, {empty_clause});
  query.append();
}

// ---------------------------------------------------------------------------------------------
// Row events

void Customers::TEntidadeAfterInsert(db::RowSet& row) {
  // CODIGO_ENTIDADE repeats the sequence value, which is why a duplicate reports CODIGO_ENTIDADE
  // as the existing entity's code.
  row["ID_ENTIDADE"].set_float(module_.frame().Sequence("NORDA_VEN.SQ_ENTIDADE"));
  row["CODIGO_ENTIDADE"].set(row["ID_ENTIDADE"].value());
  row["DATA_CADASTRO"].set_date_time(today());
  row["ATIVA"].set_integer(1);
  row["ID_PAIS"].set_integer(1);
  row["USUARIO"].set_string(module_.upper_user_name());
}

void Customers::TEntidadeBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "RAZAO_SOCIAL", "NOME");
  copy_when_not_null(row, "TIPO_PESSOA", "TIPO_ENTIDADE");
  copy_when_not_null(row, "INSCRICAO_ESTADUAL", "RG_INSCRICAO");
  // Runs at every post of TEntidade, so it depends on creating_ and v_Codigo_Cidade from the
  // current request.
  if (creating_ && v_Codigo_Cidade == 0) row["CEP"].set_string(kDefaultCep);
}

void Customers::TClientesAfterInsert(db::RowSet& row) {
  // Both keys come from TEntidade's current row, so the entity must be positioned on the new
  // customer before the append.
  row["ID_ENTIDADE"].set(value_of(TEntidade, "ID_ENTIDADE"));
  row["CODIGO_CLIENTE"].set(value_of(TEntidade, "ID_ENTIDADE"));
  row["DATA_VALIDADE_SUFRAMA"].set_date_time({2025, 1, 1});
  row["TIPO_TROCA"].set_string("CH");
  row["ESPECIE_PAGAMENTO"].set_string("AV");
}

void Customers::TClientesBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "FANTASIA", "NOME_FANTAZIA");
  copy_when_not_null(row, "CPF_CNPJ", "CGC");
  // Only a row that already has a city gets a fresh one, looked up from its own CEP and
  // TIPO_PESSOA; a failed lookup writes 0.
  if (!row["CODIGO_CIDADE"].is_null())
    row["CODIGO_CIDADE"].set_float(
        module_.postal_codes.F_Busca_Cep(row["CEP"].as_string(), row["TIPO_PESSOA"].as_string()));
  copy_when_not_null(row, "CODIGO_REGIAO_VENDA", "SEQUENCIAL_REGIAO_VENDA");
  // Reads whatever row TSituacaoCliente is on, so the situation lookup must run before TClientes
  // is posted.
  const db::Value situacao = value_of(TSituacaoCliente, "SEQUENCIAL_SITUACAO_CLIENTE");
  if (!db::is_null(situacao)) row["SEQUENCIAL_SITUACAO_CLIENTE"].set(situacao);
  if (row["DATA_VALIDADE_SUFRAMA"].is_null()) row["DATA_VALIDADE_SUFRAMA"].set_date_time({2025, 1, 1});
}

void Customers::TClientesRepresentanteAfterInsert(db::RowSet& row) {
  row["ID_CLIENTE_REPRESENTANTE"].set_float(module_.frame().Sequence("norda_fin.sq_cliente_representante"));
  // TClientes must already be on this customer's row.
  row["CODIGO_CLIENTE"].set(value_of(TClientes, "CODIGO_CLIENTE"));
  row["ATUALIZADO"].set_integer(0);
  row["PERIODICIDADE_VISITA"].set_string("S");
  row["ATUALIZADO2"].set_integer(0);
  row["LIMITE_PEDIDO"].set_integer(0);
  row["MEDIA_COMPRA"].set_integer(0);
  row["DIA_VISITA"].set_integer(1);
  row["DATA_INCLUSAO"].set_date_time(today());
  row["USUARIO_INCLUSAO"].set_string(module_.upper_user_name());
}

void Customers::TEmailAfterInsert(db::RowSet& row) {
  row["ID_ENTIDADE"].set(value_of(TEntidade, "ID_ENTIDADE"));
  row["ID_ENTIDADE_EMAIL"].set_float(module_.frame().Sequence("NORDA_VEN.SQ_ENTIDADE_EMAIL"));
  row["TIPO_MAIL"].set_string("FA");
  row["USUARIO_CRIACAO"].set_string(module_.upper_user_name());
  row["DATA_CRIACAO"].set_date_time(today());
}

void Customers::TEmailBeforePost(db::RowSet& row) { copy_when_not_null(row, "E_MAIL", "EMAIL"); }

void Customers::TEntidadeRelacionadaAfterInsert(db::RowSet& row) {
  row["ID_RELACIONAMENTO_ENTIDADE"].set_float(module_.frame().Sequence("NORDA_VEN.SQ_RELACIONAMENTO_ENTIDADE"));
  row["ID_ENTIDADE"].set(value_of(TEntidade, "ID_ENTIDADE"));
  row["ID_TIPO_ENTIDADE"].set(value_of(TTipoEntidade, "ID_TIPO_ENTIDADE"));
}

// Without an order category in the body the link keeps a null category.
void Customers::TClienteCategoriaPedidoAfterInsert(db::RowSet& row) {
  row["ID_CATEGORIA_PEDIDO_CLIENTE"].set_float(module_.frame().Sequence("NORDA_VEN.SQ_CATEGORIA_PEDIDO_CLIENTE"));
  row["CODIGO_CLIENTE"].set(value_of(TClientes, "CODIGO_CLIENTE"));
  // Set from categoria_pedido_, the member accept filled while validating.
  row["SEQUENCIAL_CATEGORIA_PEDIDO"].set(categoria_pedido_);
  row["DEFAULT"].set_integer(1);
}

void Customers::TClienteTabelaPrecoAfterInsert(db::RowSet& row) {
  row["ID_CLIENTE_TABELA_PRECO"].set_float(module_.frame().Sequence("NORDA_FIN.SQ_CLIENTE_TABELA_PRECO"));
  row["CODIGO_CLIENTE"].set(value_of(TClientes, "CODIGO_CLIENTE"));
  // No table found, as when the number is "0", yields 0 instead of null.
  const db::Value tabela = value_of(module_.TTabelaPreco, "SEQUENCIAL_TABELA_PRECO");
  row["SEQUENCIAL_TABELA_PRECO"].set(db::is_null(tabela) ? db::Value{0.0} : tabela);
  row["PADRAO"].set_integer(1);
}

void Customers::TClienteEspecieCobrancaAfterInsert(db::RowSet& row) {
  row["ID_ESPECIE_COBRANCA_CLIENTE"].set_float(module_.frame().Sequence("NORDA_FIN.sq_especie_cobranca_cliente"));
  row["CODIGO_CLIENTE"].set(value_of(TClientes, "CODIGO_CLIENTE"));
  row["PADRAO"].set_integer(1);
}

}  // namespace varonte::commercial
