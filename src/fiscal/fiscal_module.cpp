/*
 * Sets up the fiscal module of an integration. It prepares the parameter query and builds one
 * FiscalContext over the frame's connection, the format and that query, then gives the same
 * context to the field checks, the lookups and the document walk. open_parametros must run before
 * any check that reads parameters, since it binds the company and opens the row. The Config_Norda
 * helpers read a single column of norda.config_norda.
 */
#include "fiscal/fiscal_module.h"

#include "common/request_body.h"
#include "fiscal/fiscal_values.h"

namespace varonte::fiscal {

FiscalModule::FiscalModule(common::IntegrationModule& frame)
    : frame_(frame),
      TParametros_(frame.connection(),
                   {.sql = {"select id_parametros, codigo_empresa, utiliza_integracao_api, id_integracao_api_contabil, "
                            "range_produto_inicio, range_produto_fim, codigo_familia_produto, codigo_grupo_produto, "
                            "codigo_identificacao_produto, codigo_marca_produto, codigo_almoxarifado_produto, "
                            "sequencial_linha_produto, sequencial_grupo_icms_produto, range_material_inicio, "
                            "range_material_fim, codigo_familia_material, codigo_grupo_material, "
                            "codigo_identificacao_material, codigo_marca_material, codigo_almoxarifado_material, "
                            "sequencial_grupo_icms_material, range_servico_inicio, range_servico_fim, "
                            "codigo_familia_servico, codigo_grupo_servico, codigo_identificacao_servico, "
                            "codigo_marca_servico, codigo_almoxarifado_servico, sequencial_grupo_icms_servico, "
                            "validacao_faixa_produto, validacao_faixa_material, validacao_faixa_servico, (select "
                            "almoxarifado_padrao from norda_ven.parametros where codigo_empresa = :codigo_empresa) "
                            "almoxarifado_padrao_venda, conta_contabil_fornecedor, sequencial_regiao_venda, "
                            "id_setor_entrega, sequencial_situacao_cliente, conta_contabil_cliente, "
                            "sequencial_tipo_cliente from norda_fis.parametros where codigo_empresa in(select "
                            "filial.codigo_empresa from norda_fis.filial filial where ((filial.codigo_empresa_filial "
                            "= :codigo_empresa )or (filial.codigo_empresa = :codigo_empresa) ) group by "
                            "filial.codigo_empresa ) and utiliza_integracao_api = 1"}}),
      context_{frame.connection(), frame.regional().format, TParametros_},
      checks_(context_),
      lookups_(context_),
      walk_(context_) {}

void FiscalModule::open_parametros(const json::Value& document) {
  const std::string company = text_of(document, "codigo_empresa");
  // codigo_empresa must be present; its text is then bound as a number, e.g. "12" binds 12.
  if (!document.find("codigo_empresa")) throw common::ValidationError("É Necessário Informar a codigo_empresa !");
  // Closing first lets the same query be reopened for the company of each document.
  TParametros_.close();
  TParametros_.param("codigo_empresa").set_float(lenient_number(company, format()));
  TParametros_.open();
  // When no parameter row qualifies, the document fails with the company text in the message.
  if (TParametros_.is_empty())
    throw common::ValidationError("Não existe parametrização contabil para a empresa " + company + ".");
}

db::Value FiscalModule::Config_Norda(const std::string& campo) {
  // campo is placed as written into the select list; no row gives null here and 0 in the numeric
  // variant.
  db::Query query(connection(), {.sql = {"select " + campo + " from norda.config_norda"}});
  query.open();
  return query.is_empty() ? db::Value{} : query.field(0).value();
}

double FiscalModule::Config_Norda_number(const std::string& campo) {
  db::Query query(connection(), {.sql = {"select " + campo + " from norda.config_norda"}});
  query.open();
  return query.is_empty() ? 0 : query.field(0).as_float();
}

std::string FiscalModule::upper_user_name() { return upper_text(connection().user_name()); }

}  // namespace varonte::fiscal
