/*
 * Resolves the codes and flags sent in fiscal documents to the ERP's internal keys, and reads the
 * item code ranges kept in the parameter row. Each Localiza/localiza method binds its input to a
 * single query through the shared FiscalContext and reads one column of the first row returned.
 * When nothing is found it throws a ValidationError naming the value, except the PIS/COFINS nature
 * of revenue, which answers 0. Lookups holds only a reference to the context, so results follow
 * the parameters and connection that context has at the moment of the call.
 */
#include "fiscal/lookups.h"

#include "common/request_body.h"
#include "fiscal/fiscal_values.h"

namespace varonte::fiscal {
namespace {
using common::ValidationError;
}  // namespace

// Nature "P" reads the product columns, "M" the material ones, and any other letter (including "S"
// or an empty string) the service ones. For example, "M" reads range_material_inicio and
// range_material_fim both as numbers, for the comparison in contains, and as texts for the message
// wording.
CodeRange code_range(const FiscalContext& context, const std::string& nature) {
  const std::string prefix = nature == "P" ? "range_produto_" : nature == "M" ? "range_material_" : "range_servico_";
  CodeRange range;
  range.start = context.parameter_number(prefix + "inicio");
  range.end = context.parameter_number(prefix + "fim");
  range.start_text = context.parameter_text(prefix + "inicio");
  range.end_text = context.parameter_text(prefix + "fim");
  range.wording = nature == "P" ? "Produtos" : nature == "M" ? "Materiais" : "Serviços";
  return range;
}

// True as soon as the query returns a row; callers only need presence, not the selected column.
bool Lookups::exists(const std::string& sql, const db::Binds& binds) { return !context_.lookup(sql, binds)->is_empty(); }

// An NCM with no classification row stops the document. A found row yields its key as a double,
// like every lookup in this file.
double Lookups::LocalizaClassificacaoFiscal(const std::string& ncm) {
  auto row = context_.lookup("select id_classificacao_fiscal from norda_fis.classificacao_fiscal where codigo_ncm = :codigo_ncm",
                             {{"codigo_ncm", ncm}});
  if (row->is_empty()) throw ValidationError("Não localizado Classificação Fiscal para o NCM " + ncm + " Varonte!");
  return row->field("id_classificacao_fiscal").as_float();
}

// A missing NCM is not an error here. The 0 lets callers leave the column unset; the outgoing item
// writer only stores results above 0.
double Lookups::LocalizaNaturezaReceitaPisCofins(const std::string& ncm) {
  auto row = context_.lookup(
      "select id_natureza_receita_pis_cofins from norda_fis.classificacao_fiscal where codigo_ncm = :codigo_ncm",
      {{"codigo_ncm", ncm}});
  return row->is_empty() ? 0 : row->field("id_natureza_receita_pis_cofins").as_float();
}

// Fails both when no row matches and when the matched row holds a null key, so callers never
// receive a null as 0.
double Lookups::LocalizaTipoItemEfd(const std::string& codigo_tipo_efd) {
  auto row = context_.lookup("select id_tipo_item_efd from norda_fis.tipo_item_efd where codigo_tipo_efd = :codigo_tipo_efd",
                             {{"codigo_tipo_efd", codigo_tipo_efd}});
  if (row->is_empty() || row->field("id_tipo_item_efd").is_null())
    throw ValidationError("Could not convert variant of type (Null) into type (Double)");
  return row->field("id_tipo_item_efd").as_float();
}

double Lookups::LocalizaModeloDocumentoEfd(const std::string& modelo) {
  auto row = context_.lookup("select id_modelo_documento_efd from norda_fis.modelo_documento_efd where codigo = :codigo",
                             {{"codigo", modelo}});
  if (row->is_empty()) throw ValidationError("Modelo_Documento \"" + modelo + "\" não existe no Varonte !");
  return row->field("id_modelo_documento_efd").as_float();
}

// Returns true, letting the document overwrite the item, whenever the nature's switch column is
// anything but "I". With the switch at "I", an unregistered code may also be written, but a
// registered one only inside its nature's range. Example: tipo "M", switch "I", material 5000
// registered as "M", range 1000..4999 gives false.
bool Lookups::AtualizaProduto(double codigo_produto, const std::string& tipo) {
  const char* switch_column = tipo == "P"   ? "validacao_faixa_produto"
                              : tipo == "M" ? "validacao_faixa_material"
                                            : "validacao_faixa_servico";
  if (context_.parameter_text(switch_column) != "I") return true;
  const bool registered =
      tipo == "P" ? exists("select codigo_produto from norda_ven.produto where codigo_produto = :codigo_produto",
                           {{"codigo_produto", codigo_produto}})
                  : exists("select codigo_material codigo_produto from norda_mat.material where codigo_material = "
                           ":codigo_produto and tipo_material = :tipo_material",
                           {{"codigo_produto", codigo_produto}, {"tipo_material", tipo}});
  return !registered || code_range(context_, tipo).contains(codigo_produto);
}

// The category arrives as text and is turned into a number with the context's number format before
// binding. The message quotes the text as it was sent.
double Lookups::LocalizaCategoriaDevolucao(const std::string& categoria) {
  auto row = context_.lookup(
      "select devolucao, servicos from norda_mat.categoria_nota_entrada where sequencial_categoria_entrada = "
      ":sequencial_categoria_entrada",
      {{"sequencial_categoria_entrada", lenient_number(categoria, context_.format)}});
  if (row->is_empty())
    throw ValidationError("Id_Categoria_Entrada \"" + categoria + "\" não é uma Categoria Válida ou não existe no Varonte!");
  return row->field("devolucao").as_float();
}

// Only categories flagged nfe_transmitida_fora_sistema = 1 are found; any other category fails the
// same way a missing one does.
double Lookups::localizaCategoriaPedido(double categoria) {
  auto row = context_.lookup(
      "select devolucao_gado from norda_ven.categoria_pedido where sequencial_categoria_pedido = "
      ":sequencial_categoria_pedido and nfe_transmitida_fora_sistema = 1",
      {{"sequencial_categoria_pedido", categoria}});
  if (row->is_empty())
    throw ValidationError("Categoria Pedido " + decimal_text(categoria, context_.format) +
                          ", inválida ou não cadastrada no Varonte!");
  return row->field("devolucao_gado").as_float();
}

// The SQL keyword user is the connected database user. When no point-of-sale user matches it, the
// DUAL query reads that name only to build the message, so this path always throws.
double Lookups::localizaUsuario() {
  auto row = context_.lookup("select id_usuario from norda_pdv.usuario where username = user", {});
  if (!row->is_empty()) return row->field("id_usuario").as_float();
  auto user = context_.lookup("SELECT USER FROM DUAL", {});
  throw ValidationError("Usuário " + user->field(0).as_string() + " não cadastrado para o PDV.!");
}

// Codes missing from the material table pass. A stored nature that differs from tipo by exact text
// comparison fails, e.g. code 10 stored as "S" and sent as "M".
void Lookups::ValidaProduto(double codigo_produto, const std::string& tipo) {
  auto row = context_.lookup(
      "select codigo_material , nome , tipo_material from norda_mat.material where codigo_material = :codigo_material",
      {{"codigo_material", codigo_produto}});
  if (row->is_empty()) return;
  const std::string stored = row->field("tipo_material").as_string();
  if (stored != tipo)
    throw ValidationError("codigo_produto " + decimal_text(codigo_produto, context_.format) +
                          " já existe no Varonte com natureza_item " + stored + "!");
}

// Each half of the union is guarded by the bound category, so 1 searches customers and 0 searches
// suppliers. Any other value returns no row and fails. The supplier code is aliased as
// codigo_cliente so one field name reads either half.
double Lookups::LocalizaParticipante(const std::string& cnpj, double tipo_categoria) {
  auto row = context_.lookup(
      "select codigo_cliente from norda_fin.cliente where cgc = :cgc and :TipoCategoria = 1 union all select "
      "codigo_fornecedor codigo_cliente from norda_mat.fornecedor where cgc = :cgc and :TipoCategoria = 0",
      {{"cgc", cnpj}, {"TipoCategoria", tipo_categoria}});
  if (row->is_empty()) throw ValidationError("Participante_Cnpj \"" + cnpj + "\" não existe no Varonte!");
  return row->field("codigo_cliente").as_float();
}

// The CNPJ wins when both are given; when both are empty the method fails before any query runs.
double Lookups::localizaCodigoCliente(const std::string& cnpj, const std::string& cpf) {
  const std::string cgc = cnpj.empty() ? cpf : cnpj;
  if (cgc.empty()) throw ValidationError("Não foi informado Participante CNPJ ou Participante CPF!");
  auto row = context_.lookup("select codigo_cliente from norda_fin.cliente where cgc = :cgc", {{"cgc", cgc}});
  if (row->is_empty()) throw ValidationError("Cliente CPF/CNPJ " + cgc + " não cadastrado!");
  return row->field("codigo_cliente").as_float();
}

// rownum = 1 keeps a single row when several conditions share the type, with no ordering to choose
// which one.
double Lookups::localizaCondicaoPagamento(double forma_pagamento) {
  auto row = context_.lookup(
      "select sequencial_condicao_pagamento from norda_ven.condicao_pagamento where tipo_condicao = :tipo_condicao "
      "and rownum = 1",
      {{"tipo_condicao", forma_pagamento}});
  if (row->is_empty())
    throw ValidationError("Condição de Pagamento " + decimal_text(forma_pagamento, context_.format) +
                          "inválida ou não cadastrada no Varonte!");
  return row->field("sequencial_condicao_pagamento").as_float();
}

// The same PDV name under another company is not found.
double Lookups::localizaSequencialPDV(const std::string& nome_pdv, double codigo_empresa) {
  auto row = context_.lookup(
      "select sequencial_pdv from norda_fin.pdv where nome_pdv = :nome_pdv and codigo_empresa = :codigo_empresa",
      {{"nome_pdv", nome_pdv}, {"codigo_empresa", codigo_empresa}});
  if (row->is_empty()) throw ValidationError("PDV " + nome_pdv + " incorreto ou não cadastrado no Varonte!");
  return row->field("sequencial_pdv").as_float();
}

// Products absent from the sales product table fail here.
double Lookups::localizaSequencialProduto(double codigo_produto) {
  auto row = context_.lookup("select sequencial_produto from norda_ven.produto where codigo_produto = :codigo_produto",
                             {{"codigo_produto", codigo_produto}});
  if (row->is_empty())
    throw ValidationError("Código do Produto " + decimal_text(codigo_produto, context_.format) +
                          " incorreto ou não cadastrado no Varonte!");
  return row->field("sequencial_produto").as_float();
}

}  // namespace varonte::fiscal
