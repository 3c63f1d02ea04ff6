/*
 * Builds what a commercial call shares: the integration frame with the commercial settings, two
 * lookup queries declared on the frame's connection, and the postal-code lookup configured from
 * the context's config. The checks run a probe query through the file-local exists. Codes are
 * converted with number(), so text that is no number is looked up as 0. The P_ checks throw
 * ValidationError carrying the offending value when no row comes back. The F_ checks return the
 * bool instead.
 */
#include "commercial/commercial_module.h"

#include "common/query_pattern.h"
#include "common/request_body.h"
#include "common/row_values.h"
#include "db/names.h"

namespace varonte::commercial {
namespace {

using common::ValidationError;

// True when the query of these lines returns a row for the binds.
bool exists(db::Connector& connection, std::vector<std::string> lines, const db::Binds& binds) {
  // A fresh query is made from the given lines on every call. The result is what common::reopen
  // returns for it with no extra argument and the given binds.
  db::Query query(connection, {.sql = std::move(lines)});
  return common::reopen(query, {}, binds);
}

}  // namespace

// Members are initialised in header order, and frame_ is declared first. So frame_.connection()
// already exists when TCategoriaPedido and TTabelaPreco are built on it. Moving frame_ below them
// in the class would hand them an unbuilt connection.
CommercialModule::CommercialModule(const common::ModuleContext& context)
    : frame_(context, common::ModuleSettings::commercial()),
      TCategoriaPedido(frame_.connection(), {.sql = {"select * ", " from norda_ven.categoria_pedido ",
                                                     " where sequencial_categoria_pedido = :sequencial_categoria_pedido"}}),
      TTabelaPreco(frame_.connection(), {.sql = {"select * ", " from norda_ven.tabela_preco t",
                                                 "where numero_tabela  = :numero_tabela ",
                                                 "  and codigo_empresa = :codigo_empresa  "}}),
      postal_codes(frame_, PostalCodeSettings::from(context.config)) {}

std::string CommercialModule::upper_user_name() { return db::upper_name(user_name()); }

// Example: P_VerificaRepresentante("abc") binds 0. It fails with its message unless a
// representative with code 0 exists.
double CommercialModule::number(const std::string& text) const { return common::number_or_zero(text, format()); }

// Same conversion with the regional format, but text that is no number raises the conversion error
// instead of becoming 0.
double CommercialModule::strict_number(const std::string& text) const { return db::parse_float(text, format()); }

void CommercialModule::P_ValidaTypeCast(const std::string& P_NomeCampo, const std::string& P_ValorCampo) {
  // Only checks that the value parses with the regional format. The parsed number is discarded,
  // and the field name is used only in the message.
  if (!db::try_parse_float(P_ValorCampo, format()))
    throw ValidationError("typecast: Tipo do valor do campo " + P_NomeCampo + " é inválido.");
}

void CommercialModule::P_VerificaRepresentante(const std::string& P_Codigo_Representante) {
  if (!exists(connection(),
              {"select 1           ", "  from norda_fin.representante ",
               "  where codigo_representante = :codigo_representante   "},
              {{"codigo_representante", number(P_Codigo_Representante)}}))
    throw ValidationError("Código do Agente de Venda " + P_Codigo_Representante + " não existe no Varonte !");
}

void CommercialModule::P_VerificaRegiaoVenda(const std::string& P_SequencialRegiaoVenda) {
  if (!exists(connection(),
              {"select 1", "  from norda_fin.regiao_venda",
               "  where sequencial_regiao_venda = :sequencial_regiao_venda "},
              {{"sequencial_regiao_venda", number(P_SequencialRegiaoVenda)}}))
    throw ValidationError("Código da Região de Venda " + P_SequencialRegiaoVenda + " não existe no Varonte !");
}

void CommercialModule::P_ValidaEspecie_cobranca(const std::string& P_Id_Especie_Cobranca) {
  if (!exists(connection(),
              {"select 1           ", "  from norda_fin.especie_cobranca ",
               "  where id_especie_cobranca = :id_especie_cobranca   "},
              {{"id_especie_cobranca", number(P_Id_Especie_Cobranca)}}))
    throw ValidationError("Espécie Cobrança " + P_Id_Especie_Cobranca + " não existe no Varonte !");
}

// Both the customer and the billing kind go through number(). The row must exist for that pair,
// not just for the billing kind, which P_ValidaEspecie_cobranca checks on its own.
void CommercialModule::P_VerificaEspecie_cobranca(const std::string& P_Codigo_Cliente,
                                                  const std::string& P_Id_Especie_Cobranca) {
  if (!exists(connection(),
              {"select 1           ", "  from norda_fin.especie_cobranca_cliente ",
               "  where codigo_cliente      = :codigo_cliente   ",
               "    and id_especie_cobranca = :id_especie_cobranca   "},
              {{"codigo_cliente", number(P_Codigo_Cliente)}, {"id_especie_cobranca", number(P_Id_Especie_Cobranca)}}))
    throw ValidationError("Espécie Cobrança " + P_Id_Especie_Cobranca + " não é autorizada para este Cliente !");
}

// Type 1 binds the trimmed key as text against cgc. Any other type binds number() of it against
// codigo_cliente, so a non-numeric key with type 2 probes code 0.
bool CommercialModule::F_VerificaCliente(double P_Tipo, const std::string& P_Chave) {
  const std::string chave = common::trimmed(P_Chave);
  if (P_Tipo == 1)
    return exists(connection(), {"select 1          ", "  from norda_fin.cliente       ", "where cgc  = :cgc    "},
                  {{"cgc", chave}});
  return exists(connection(),
                {"select 1          ", "  from norda_fin.cliente       ", "where codigo_cliente  = :codigo_cliente "},
                {{"codigo_cliente", number(chave)}});
}

// Same split as F_VerificaCliente, against representante's cgc_cpf column or its
// codigo_representante.
bool CommercialModule::F_VerificaRepresentante(double P_Tipo, const std::string& P_Chave) {
  const std::string chave = common::trimmed(P_Chave);
  if (P_Tipo == 1)
    return exists(connection(),
                  {"select 1          ", "  from norda_fin.representante       ", "where cgc_cpf  = :cgc_cpf    "},
                  {{"cgc_cpf", chave}});
  return exists(connection(),
                {"select 1          ", "  from norda_fin.representante       ",
                 "where codigo_representante  = :codigo_representante "},
                {{"codigo_representante", number(chave)}});
}

}  // namespace varonte::commercial
