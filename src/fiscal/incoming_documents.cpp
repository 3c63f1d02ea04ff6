/*
 * Writes an incoming document received as JSON into the norda_mat tables, and deletes such a
 * document again. AcceptDocumentoEntrada validates the document and registers its participant,
 * then inserts the header row, the referenced documents and the items. For each item it may also
 * write retention and difal columns. It then runs the taxation package, sets the status and
 * updates the fiscal register row. The constructor wires after_insert and before_post handlers to
 * the queries: these fill keys from sequences and set defaults, and they copy the JSON-facing
 * alias columns onto the stored ones. The header is inserted and applied before any line row,
 * because the line handlers take document_key() as their link. CancelDocumentoEntrada marks the
 * document and its register row, then deletes lines, instalments, register rows and finally the
 * header.
 */
#include "fiscal/incoming_documents.h"

#include "common/converter.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "fiscal/document_steps.h"
#include "fiscal/field_checks.h"
#include "fiscal/field_list.h"
#include "fiscal/fiscal_values.h"
#include "fiscal/row_handlers.h"

namespace varonte::fiscal {
namespace {

using common::ValidationError;

// The document's own number is read from nota_entrada under the name "documento".
db::QueryDef nota_entrada() {
  // The blank computed columns participante_cnpj and modelo_documento exist only to receive JSON
  // members; TNotaEntradaBeforePost turns them into codigo_fornecedor or codigo_cliente and
  // id_modelo_documento_efd. Columns such as tipo_frete and observacoes_adicionais are also
  // selected under a second name, which before_post copies back.
  return {.sql = {"select sequencial_nota_entrada, codigo_fornecedor, codigo_empresa, nota_entrada documento, "
                  "lpad(' ',20,' ') participante_cnpj, nota_entrada, serie, especie, data_emissao, "
                  "trunc(data_entrada)data_entrada, despesas_acessorias, valor_total, descontos, total_produtos, "
                  "conferida, base_icms, aliquota_icms, valor_icms, isentos_icms, outras_icms, base_ipi, aliquota_ipi, "
                  "valor_ipi, isentos_ipi, outras_ipi, frete, situacao, codigo_cliente, valor_transferido, "
                  "sequencial_categoria_entrada id_categoria_entrada, sequencial_categoria_entrada, tipo_frete, "
                  "tipo_frete modalidade_frete, substituicao_icms, origem, complemento, valor_servico, "
                  "observacoes_adicionais observacoes, observacoes_adicionais, codigo_indice, necessita_ajuste_manual, "
                  "chave_acesso_nfe chave_acesso, chave_acesso_nfe, lpad(' ',3,' ') modelo_documento, "
                  "id_modelo_documento_efd, forma_pagamento, rateio_manual, importacao_varonte_api from "
                  "norda_mat.nota_entrada"},
          .fields = field_list(
              "sequencial_nota_entrada:NK codigo_fornecedor:N codigo_empresa:N documento:N- participante_cnpj:T- "
              "nota_entrada:N serie:T especie:T data_emissao:D data_entrada:D despesas_acessorias:N valor_total:N "
              "descontos:N total_produtos:N conferida:T base_icms:N aliquota_icms:N valor_icms:N isentos_icms:N "
              "outras_icms:N base_ipi:N aliquota_ipi:N valor_ipi:N isentos_ipi:N outras_ipi:N frete:N situacao:T "
              "codigo_cliente:N valor_transferido:N id_categoria_entrada:N- sequencial_categoria_entrada:N "
              "tipo_frete:T substituicao_icms:N origem:T complemento:N valor_servico:N observacoes:T- "
              "observacoes_adicionais:T codigo_indice:N necessita_ajuste_manual:N chave_acesso:T- "
              "chave_acesso_nfe:T forma_pagamento:T rateio_manual:N modelo_documento:T- id_modelo_documento_efd:N "
              "modalidade_frete:T- importacao_varonte_api:N"),
          .cached_updates = true};
}

db::QueryDef nota_entrada_documentos() {
  // modelo and numero_documento are also selected as modelo_documento and documento, the names the
  // JSON uses; TNotaEntradaDocumentosBeforePost copies them back onto the stored columns.
  return {.sql = {"select id_nota_entrada_documentos, sequencial_nota_entrada, nota_entrada_relacionada, "
                  "nota_saida_relacionada, chave_acesso, tipo, modelo, modelo modelo_documento, serie, "
                  "numero_documento, numero_documento documento, data_emissao, valor_rateio from "
                  "norda_mat.nota_entrada_documentos"},
          .fields = field_list(
              "id_nota_entrada_documentos:NK sequencial_nota_entrada:N nota_entrada_relacionada:N "
              "nota_saida_relacionada:N chave_acesso:T tipo:T modelo:T modelo_documento:T- serie:T "
              "numero_documento:N documento:N- data_emissao:D valor_rateio:N"),
          .cached_updates = true};
}

db::QueryDef item_entrada() {
  // Most tax columns are selected twice, under the stored name and under the name the JSON uses
  // (ipi and ipi_aliquota, for example). '  ' natureza_item is a computed column that only carries
  // the item's nature from the JSON to TItemEntradaBeforePost.
  return {.sql = {"select sequencial_item_entrada, codigo_almoxarifado, codigo_material, codigo_material codigo_produto, "
                  "'  'natureza_item, sequencial_nota_entrada, sequencial_material, quantidade_conferida, "
                  "valor_unitario, valor_total, ipi, ipi ipi_aliquota, utilizacao, icms, icms icms_aliquota, "
                  "percentual_desconto, percentual_acrescimo, valor_desconto, valor_acrescimo, codigo_unidade_medida, "
                  "codigo_unidade_medida unidade_medida, quantidade_conversao, quantidade_conversao quantidade, "
                  "reducao_icms, reducao_icms icms_reducao, credita_ipi, credita_icms, valor_mercadoria, valor_ipi, "
                  "valor_ipi ipi_valor_imposto, valor_unitario_item, percentual_desconto_item, valor_desconto_item, "
                  "valor_desconto_item desconto, aplicacao_direta, codigo_natureza_operacao, codigo_natureza_operacao "
                  "cfop, codigo_situacao_tributaria, codigo_situacao_tributaria icms_cst, credita_pis, credita_cofins, "
                  "aliquota_pis, aliquota_pis pis_aliquota, aliquota_cofins, situacao_tributaria_icms, "
                  "modalidade_icms, modalidade_icms icms_modalidade, base_calculo_icms, base_calculo_icms "
                  "icms_base_calculo, aliquota_icms_nfe, valor_icms_nfe, valor_icms_nfe icms_valor_imposto, "
                  "modalidade_icms_st, base_calculo_icms_st, base_calculo_icms_st icmsst_base_calculo, "
                  "aliquota_icms_st, aliquota_icms_st icmsst_aliquota, valor_icms_st, valor_icms_st "
                  "icmsst_valor_imposto, situacao_tributaria_ipi, situacao_tributaria_ipi ipi_cst, base_calculo_ipi, "
                  "base_calculo_ipi ipi_base_calculo, aliquota_ipi_nfe, valor_ipi_nfe, situacao_tributaria_pis, "
                  "situacao_tributaria_pis pis_cst, base_calculo_pis, base_calculo_pis pis_base_calculo, "
                  "aliquota_percentual_pis, valor_pis_nfe, valor_pis_nfe pis_valor_imposto, "
                  "situacao_tributaria_cofins, situacao_tributaria_cofins cofins_cst, base_calculo_cofins, "
                  "aliquota_percentual_cofins, aliquota_percentual_cofins cofins_aliquota, valor_cofins_nfe, "
                  "desconto_nota, acrescimo_nota, credita_icms_st, aliquota_reducao_icms_st, id_item_nota, "
                  "diferencial_aliquota, diferencial_aliquota icms_diferencial_valor, valor_frete, "
                  "aliquota_icms_interno, aliquota_icms_interno icms_diferencial_aliquota, codigo_tipo_credito, "
                  "codigo_tipo_credito piscofins_tipo_credito, codigo_base_credito, codigo_base_credito "
                  "piscofins_tipo_base_credito, credito_presumido_pis_cofins, base_calculo_iss, base_calculo_iss "
                  "iss_base_calculo, aliquota_iss, aliquota_iss iss_aliquota, valor_iss, valor_iss iss_valor, "
                  "despesas_acessorias, tributacao_alterada_manual, destaca_ipi_base_calculo_icms, "
                  "formato_icms_st_retido, base_calculo_icms_st_retido, aliquota_icms_st_retido, "
                  "aliquota_red_icms_st_retido, item_fechado, ncm, imprime_obs_livros, valor_custo_icms, "
                  "prev_possui_contribuicao, quantidade_caixa from norda_mat.item_entrada"},
          .fields = field_list(
              "sequencial_item_entrada:NK codigo_almoxarifado:N codigo_material:N sequencial_nota_entrada:N "
              "sequencial_material:N quantidade_conferida:N valor_unitario:N valor_total:N ipi:N utilizacao:T "
              "icms:N percentual_desconto:N percentual_acrescimo:N valor_desconto:N valor_acrescimo:N "
              "codigo_unidade_medida:T quantidade_conversao:N reducao_icms:N credita_ipi:N credita_icms:N "
              "valor_mercadoria:N valor_ipi:N valor_unitario_item:N percentual_desconto_item:N "
              "valor_desconto_item:N aplicacao_direta:N codigo_natureza_operacao:N codigo_situacao_tributaria:T "
              "credita_pis:N credita_cofins:N aliquota_pis:N aliquota_cofins:N situacao_tributaria_icms:T "
              "modalidade_icms:N base_calculo_icms:N aliquota_icms_nfe:N valor_icms_nfe:N modalidade_icms_st:N "
              "base_calculo_icms_st:N aliquota_icms_st:N valor_icms_st:N situacao_tributaria_ipi:T "
              "base_calculo_ipi:N aliquota_ipi_nfe:N valor_ipi_nfe:N situacao_tributaria_pis:T base_calculo_pis:N "
              "aliquota_percentual_pis:N valor_pis_nfe:N situacao_tributaria_cofins:T base_calculo_cofins:N "
              "aliquota_percentual_cofins:N valor_cofins_nfe:N desconto_nota:N acrescimo_nota:N credita_icms_st:N "
              "aliquota_reducao_icms_st:N id_item_nota:N diferencial_aliquota:N aliquota_icms_interno:N "
              "codigo_tipo_credito:N codigo_base_credito:N credito_presumido_pis_cofins:N base_calculo_iss:N "
              "aliquota_iss:N valor_iss:N despesas_acessorias:N tributacao_alterada_manual:N "
              "destaca_ipi_base_calculo_icms:N formato_icms_st_retido:N base_calculo_icms_st_retido:N "
              "aliquota_icms_st_retido:N aliquota_red_icms_st_retido:N valor_custo_icms:N "
              "prev_possui_contribuicao:N ipi_aliquota:N- icms_aliquota:N- unidade_medida:T- quantidade:N- "
              "icms_reducao:N- ipi_valor_imposto:N- desconto:N- cfop:N- icms_cst:T- icms_modalidade:N- "
              "icms_base_calculo:N- icms_valor_imposto:N- icmsst_base_calculo:N- icmsst_aliquota:N- "
              "icmsst_valor_imposto:N- ipi_cst:T- ipi_base_calculo:N- pis_cst:T- pis_base_calculo:N- "
              "pis_aliquota:N- pis_valor_imposto:N- cofins_cst:T- cofins_aliquota:N- icms_diferencial_valor:N- "
              "icms_diferencial_aliquota:N- piscofins_tipo_credito:N- piscofins_tipo_base_credito:N- "
              "iss_base_calculo:N- iss_aliquota:N- iss_valor:N- codigo_produto:N- natureza_item:T- "
              "quantidade_caixa:N ncm:T valor_frete:N"),
          .cached_updates = true};
}

// Updates the item's row, located by sequencial_item_entrada, which it selects without a field.
db::QueryDef item_entrada_prev() {
  // codigo_tipo_imposto and codigo_tipo_servico are read as text through to_char, which lets
  // TItemEntradaPrevBeforePost turn an empty JSON text into null; the row is edited, never
  // appended.
  return {.sql = {"select sequencial_item_entrada, sequencial_nota_entrada, prev_possui_contribuicao, "
                  "to_char(codigo_tipo_imposto)codigo_tipo_imposto, to_char(codigo_tipo_servico)codigo_tipo_servico, "
                  "prev_base_calculo, prev_aliquota, prev_retencao_principal, prev_retencao_subcontratado, "
                  "prev_processo_principal, prev_base_15_anos, prev_base_20_anos, prev_base_25_anos, "
                  "prev_aliquota_15_anos, prev_aliquota_20_anos, prev_aliquota_25_anos, prev_retencao_adicional, "
                  "prev_processo_adicional, prev_processo_adicional prev_valor_processo_adicional from "
                  "norda_mat.item_entrada",
                  "where sequencial_item_entrada = :sequencial_item_entrada",
                  "and sequencial_nota_entrada = :sequencial_nota_entrada"},
          .fields = field_list(
              "prev_possui_contribuicao:N codigo_tipo_imposto:T codigo_tipo_servico:T prev_base_calculo:N "
              "prev_aliquota:N prev_retencao_principal:N prev_retencao_subcontratado:N prev_processo_principal:N "
              "prev_base_15_anos:N prev_base_20_anos:N prev_base_25_anos:N prev_aliquota_15_anos:N "
              "prev_aliquota_20_anos:N prev_aliquota_25_anos:N prev_retencao_adicional:N prev_processo_adicional:N "
              "prev_valor_processo_adicional:N-"),
          .cached_updates = true,
          .key_columns = {"sequencial_item_entrada"}};
}

db::QueryDef item_entrada_difal() {
  // Reads the same item row as TItemEntradaPrev, with each difal column also selected under the
  // name the JSON uses; it is only edited.
  return {.sql = {"select sequencial_item_entrada, sequencial_nota_entrada, difal_base_icms_destino, "
                  "difal_base_icms_destino base_calculo_uf_termino, difal_aliquota_icms_destino, "
                  "difal_aliquota_icms_destino aliquota_uf_termino, difal_valor_icms_destino, difal_valor_icms_destino "
                  "valor_icms_final, difal_aliquota_reducao_destino, difal_aliquota_reducao_destino "
                  "aliquota_reducao_uf_termino, difal_percentual_partilha, difal_percentual_partilha "
                  "percentual_partilha, difal_percentual_pobreza, difal_percentual_pobreza percentual_combate_pobreza, "
                  "difal_valor_combate_pobreza, difal_valor_combate_pobreza valor_combate_pobreza, "
                  "difal_valor_icms_inicio, difal_valor_icms_inicio valor_icms_inicio, difal_aliquota_interestadual, "
                  "difal_aliquota_interestadual aliquota_interestadual from norda_mat.item_entrada",
                  "where sequencial_item_entrada = :sequencial_item_entrada",
                  "and sequencial_nota_entrada = :sequencial_nota_entrada"},
          .fields = field_list(
              "sequencial_item_entrada:NK sequencial_nota_entrada:N difal_base_icms_destino:N "
              "base_calculo_uf_termino:N- difal_aliquota_icms_destino:N aliquota_uf_termino:N- "
              "difal_valor_icms_destino:N valor_icms_final:N- difal_aliquota_reducao_destino:N "
              "aliquota_reducao_uf_termino:N- difal_percentual_partilha:N percentual_partilha:N- "
              "difal_percentual_pobreza:N percentual_combate_pobreza:N- difal_valor_combate_pobreza:N "
              "valor_combate_pobreza:N- difal_valor_icms_inicio:N valor_icms_inicio:N- "
              "difal_aliquota_interestadual:N aliquota_interestadual:N-"),
          .cached_updates = true};
}

// The status a closed document ends with: "F", or "R" (denied) for situacao_nfe "G", or any
// other informed situacao_nfe itself.
std::string closing_status(const std::string& situacao_nfe) {
  // "A" counts like an empty situation and gives "F"; "G" gives "R", and for example "C" stays
  // "C".
  if (situacao_nfe.empty() || situacao_nfe == "A") return "F";
  return situacao_nfe == "G" ? "R" : situacao_nfe;
}

// The NCM as kept for the item row: without surrounding blanks and without dots.
std::string cleaned_ncm(const std::string& ncm) {
  // " 8471.30.12 " becomes "84713012".
  std::string cleaned;
  for (char c : trimmed(ncm))
    if (c != '.') cleaned += c;
  return cleaned;
}

}  // namespace

// Every query runs on the module's connection. TFechaNotaEntrada reads only the header columns the
// status changes need, TItemNotaFiscal reaches one item of the register by its two keys, and
// participants_ and products_ are used only while accepting.
IncomingDocuments::IncomingDocuments(FiscalModule& module, Participants& participants, Products& products)
    : module_(module),
      participants_(participants),
      products_(products),
      TNotaEntrada(module.connection(), nota_entrada()),
      TNotaEntradaDocumentos(module.connection(), nota_entrada_documentos()),
      referenced_(module),
      TItemEntrada(module.connection(), item_entrada()),
      TItemEntradaPrev(module.connection(), item_entrada_prev()),
      TItemEntradaDifal(module.connection(), item_entrada_difal()),
      TFechaNotaEntrada(module.connection(),
                        {.sql = {"select sequencial_nota_entrada, codigo_fornecedor, codigo_empresa, nota_entrada, "
                                 "serie, especie, situacao from norda_mat.nota_entrada",
                                 "where sequencial_nota_entrada = :sequencial_nota_entrada"},
                         .fields = field_list("sequencial_nota_entrada:NK codigo_fornecedor:N codigo_empresa:N "
                                              "nota_entrada:N serie:T especie:T situacao:T"),
                         .cached_updates = true}),
      register_(module, 0),
      TItemNotaFiscal(module.connection(),
                      {.sql = {"select i.id_nota_fiscal, i.id_item_nota, i.codigo_material, i.valor_desconto from "
                               "norda_nfe.item_nota i where i.id_nota_fiscal = :id_nota_fiscal and i.id_item_nota = "
                               ":id_item_nota"},
                       .fields = field_list("id_nota_fiscal:NK id_item_nota:NK codigo_material:N valor_desconto:N"),
                       .cached_updates = true}),
      // Each instalment is located by its own key, so that every one of them can be deleted.
      TTituloPagar(module.connection(),
                   {.sql = {"select sequencial_nota_entrada, sequencial_titulo_pagar from norda_fin.titulo_pagar where "
                            "sequencial_nota_entrada = :sequencial_nota_entrada"},
                    .fields = field_list("sequencial_nota_entrada:N sequencial_titulo_pagar:NK"),
                    .cached_updates = true}) {
  // after_insert runs on append and fills keys and defaults before the JSON members are copied in;
  // before_post maps the alias columns when the row is posted.
  TNotaEntrada.after_insert = [this](db::RowSet& row) { TNotaEntradaAfterInsert(row); };
  TNotaEntrada.before_post = [this](db::RowSet& row) { TNotaEntradaBeforePost(row); };
  TNotaEntradaDocumentos.after_insert = [this](db::RowSet& row) { TNotaEntradaDocumentosAfterInsert(row); };
  TNotaEntradaDocumentos.before_post = [this](db::RowSet& row) { TNotaEntradaDocumentosBeforePost(row); };
  TItemEntrada.after_insert = [this](db::RowSet& row) { TItemEntradaAfterInsert(row); };
  TItemEntrada.before_post = [this](db::RowSet& row) { TItemEntradaBeforePost(row); };
  TItemEntradaPrev.before_post = [this](db::RowSet& row) { TItemEntradaPrevBeforePost(row); };
  TItemEntradaDifal.before_post = [this](db::RowSet& row) { TItemEntradaDifalBeforePost(row); };
}

json::Value IncomingDocuments::AcceptDocumentoEntrada(const json::Value* jObject) {
  return module_.frame().write_method([&] {
    // A body that is present but not an object fails with kInvalidTypecast.
    const json::Value& document = jObject ? as_object(*jObject) : no_document();
    // The company's parameter row is opened first, so a document without a company or without
    // parameters fails before anything is checked or written.
    module_.open_parametros(document);
    module_.walk().ValidaDadosNota(document, "NE");
    // The participant is registered only when participante_dados is present; "NE" names the
    // document type for both calls.
    if (document.find("participante_dados")) participants_.InsereEntidadeClienteFornecedor(document, "NE");
    // The issue values are read from the document now and kept for update_register at the end.
    const IssueValues values = read_issue_values(document, module_.format());
    // The product registration setting is kept on the module for
    // InsereAtualizaMaterialProdutoServico.
    module_.FAtivaCadProdutoSuprimento = module_.Config_Norda_number("ATIVA_CAD_PRODUTO_SUPRIMENTO");
    const double codigo_empresa = lenient_number(document, "codigo_empresa", module_.format());
    // The company context is set before any row is written.
    module_.SetaEmpresa(codigo_empresa);

    TNotaEntrada.close();
    // "where 1 = 2" opens an empty row set, so the append that follows is the only pending row.
    TNotaEntrada.sql_add("where 1 = 2");
    TNotaEntrada.open();
    // Append runs TNotaEntradaAfterInsert, which gives the new key and defaults that document
    // members can then overwrite.
    TNotaEntrada.append();
    common::RecordFromJSONObject(TNotaEntrada, document);
    module_.apply(TNotaEntrada);

    // Referenced documents and items follow the applied header, since their after_insert handlers
    // link them through document_key().
    write_referenced_documents(document);
    write_items(document, codigo_empresa);

    // The document is closed as "F" before the register is updated. A different final status is
    // written afterwards, so situacao_nfe "G" first gives "F" and then "R".
    set_status("F");
    update_register(values);
    const std::string final_status = closing_status(values.situacao_nfe);
    if (final_status != "F") set_status(final_status);
    // The new key is returned as decimal text, for example 1001 as "1001".
    return common::success_response("Registro Incluido", decimal_text(TNotaEntrada["sequencial_nota_entrada"].as_float(),
                                                                      module_.format()));
  });
}

void IncomingDocuments::write_referenced_documents(const json::Value& document) {
  const json::Value* referenced = document.find("documento_referenciado");
  // A missing member or an empty string means there are no referenced documents; any other value
  // that is not an array fails with kInvalidTypecast.
  if (!referenced || is_empty_json_string(document, "documento_referenciado")) return;
  const auto& elements = as_array(*referenced).items();
  TNotaEntradaDocumentos.close();
  TNotaEntradaDocumentos.sql_add("where 1 = 2");
  TNotaEntradaDocumentos.open();
  for (const json::Value& element : elements) {
    // The referenced note is located before the append, because TNotaEntradaDocumentosBeforePost
    // reads referenced_.found() for this element. Each element is applied on its own.
    referenced_.find(as_object(element));
    TNotaEntradaDocumentos.append();
    common::RecordFromJSONObject(TNotaEntradaDocumentos, element);
    module_.apply(TNotaEntradaDocumentos);
  }
}

void IncomingDocuments::write_items(const json::Value& document, double codigo_empresa) {
  const json::Value* itens = document.find("itens");
  // Without itens the taxation package is not run either.
  if (!itens) return;
  TItemEntrada.close();
  // The empty-result condition is added once; write_item reopens the query for every item, and
  // each element must be an object.
  TItemEntrada.sql_add("where 1 = 2");
  for (const json::Value& item : as_array(*itens).items()) write_item(as_object(item), codigo_empresa);
  // The taxation package runs once for the whole document, after every item row has been applied.
  db::Query taxation(module_.connection(),
                     {.sql = {"begin norda_mat.pkg_tributacao_entrada.gera_tributacao_item(:p_sequencial_nota_entrada); end;"}});
  taxation.param("p_sequencial_nota_entrada").set_float(TNotaEntrada["sequencial_nota_entrada"].as_float());
  taxation.execute();
}

void IncomingDocuments::write_item(const json::Value& item, double codigo_empresa) {
  // Reopening per item leaves only the current item's row pending when it is applied.
  TItemEntrada.close();
  TItemEntrada.open();
  // These module values are set before the product is registered. FNCM is also what
  // TItemEntradaBeforePost writes into ncm, and an item without ncm fails through required_member.
  module_.FTipoMaterial = text_of(item, "natureza_item");
  module_.FNCM = cleaned_ncm(required_member(item, "ncm", "do item").text());
  module_.FTipoNotaMaterial = "NE";
  products_.InsereAtualizaMaterialProdutoServico(item, codigo_empresa);
  // strict_number makes a codigo_produto that is not a number fail with the conversion message
  // instead of reading it as 0.
  const double store =
      products_.AlmoxarifadoProduto(strict_number(text_of(item, "codigo_produto"), module_.format()), codigo_empresa);
  TItemEntrada.append();
  // The store is set before the JSON is copied, so a codigo_almoxarifado in the item can replace
  // it; before_post falls back to the parameters only when the store is still null.
  TItemEntrada["codigo_almoxarifado"].set_float(store);
  common::RecordFromJSONObject(TItemEntrada, item);
  module_.apply(TItemEntrada);
  // The sub-objects are written after the item row is applied, because they edit that row by its
  // keys.
  if (item.find("contribuicao_previdenciaria")) write_retention(item);
  if (item.find("difal")) write_interstate_difference(item);
}

void IncomingDocuments::write_retention(const json::Value& item) {
  // A copy is taken because prev_possui_contribuicao is removed from it below.
  json::Value contribution = as_object(*item.find("contribuicao_previdenciaria"));
  // prev_possui_contribuicao is required. It is set and posted on its own and then removed from
  // the copy, so RecordFromJSONObject does not write it a second time; "1" is stored as 1.
  const double possui = lenient_number(
      required_member(contribution, "prev_possui_contribuicao", "da contribuicao_previdenciaria").text(), module_.format());
  std::erase_if(contribution.members(), [](const json::Member& m) { return m.first == "prev_possui_contribuicao"; });
  TItemEntradaPrev.close();
  // The row just applied is located by the item key and the document key.
  TItemEntradaPrev.param("sequencial_item_entrada").set(TItemEntrada["sequencial_item_entrada"].value());
  TItemEntradaPrev.param("sequencial_nota_entrada").set(TItemEntrada["sequencial_nota_entrada"].value());
  TItemEntradaPrev.open();
  TItemEntradaPrev.edit();
  TItemEntradaPrev["prev_possui_contribuicao"].set_float(possui);
  TItemEntradaPrev.post();
  common::RecordFromJSONObject(TItemEntradaPrev, contribution);
  module_.apply(TItemEntradaPrev);
}

void IncomingDocuments::write_interstate_difference(const json::Value& item) {
  // The difal object must be an object; its members are written onto the item row located by both
  // keys.
  const json::Value& difference = as_object(*item.find("difal"));
  TItemEntradaDifal.close();
  TItemEntradaDifal.param("sequencial_item_entrada").set(TItemEntrada["sequencial_item_entrada"].value());
  TItemEntradaDifal.param("sequencial_nota_entrada").set(TItemEntrada["sequencial_nota_entrada"].value());
  TItemEntradaDifal.open();
  TItemEntradaDifal.edit();
  common::RecordFromJSONObject(TItemEntradaDifal, difference);
  module_.apply(TItemEntradaDifal);
}

void IncomingDocuments::set_status(const std::string& situacao) {
  // The status is written through TFechaNotaEntrada on the row of document_key().
  write_status(module_, TFechaNotaEntrada, "sequencial_nota_entrada", document_key(), situacao);
}

void IncomingDocuments::update_register(const IssueValues& values) {
  // A document without a register row leaves the register untouched.
  if (!register_.open(document_key())) return;
  // An emitente of "0" is recorded as true; a missing value or one that is not an integer defaults
  // to 1 and is recorded as false.
  register_.record_issue(values, db::try_parse_integer(values.emitente).value_or(1) == 0);

  // Each item's discount is copied onto the register item with the same id_item_nota; register
  // items that have no match are skipped.
  auto discounts = module_.context().lookup(
      "select ie.id_item_nota, ie.valor_desconto_item from norda_mat.item_entrada ie where ie.sequencial_nota_entrada = "
      ":sequencial_nota_entrada",
      {{"sequencial_nota_entrada", document_key()}});
  for (discounts->first(); !discounts->eof(); discounts->next()) {
    TItemNotaFiscal.close();
    TItemNotaFiscal.param("id_nota_fiscal").set(register_.TNotaFiscal()["id_nota_fiscal"].value());
    TItemNotaFiscal.param("id_item_nota").set(discounts->field("id_item_nota").value());
    TItemNotaFiscal.open();
    if (TItemNotaFiscal.is_empty()) continue;
    TItemNotaFiscal.edit();
    TItemNotaFiscal["valor_desconto"].set(discounts->field("valor_desconto_item").value());
    TItemNotaFiscal.post();
    module_.apply(TItemNotaFiscal);
  }
}

json::Value IncomingDocuments::CancelDocumentoEntrada(const std::string& AChave) {
  return module_.frame().write_method(common::TransactionStart::BeforeHandler, [&] {
    TNotaEntrada.close();
    // Only documents imported through this API (importacao_varonte_api = 1) can be cancelled; any
    // other document is reported as not found.
    TNotaEntrada.sql_add("where sequencial_nota_entrada = :sequencial_nota_entrada");
    TNotaEntrada.sql_add("and importacao_varonte_api = 1");
    // A key that is not a number is searched as 0.
    TNotaEntrada.param("sequencial_nota_entrada").set_float(lenient_number(AChave, module_.format()));
    TNotaEntrada.open();
    if (TNotaEntrada.is_empty()) throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + AChave);

    TFechaNotaEntrada.param("sequencial_nota_entrada").set(document_key());
    TFechaNotaEntrada.open();
    const std::string situacao = TFechaNotaEntrada["situacao"].as_string();
    // The document is brought to "F" unless it is already "F" or "A", before the register row is
    // marked.
    if (situacao != "F" && situacao != "A") set_status("F");
    db::Query& TNotaFiscal = register_.TNotaFiscal();
    // The register row is marked "D" only when it exists and is not already "D".
    if (register_.open(document_key()) && TNotaFiscal["situacao"].as_string() != "D") {
      TNotaFiscal.edit();
      TNotaFiscal["situacao"].set_string("D");
      TNotaFiscal.post();
      module_.apply(TNotaFiscal);
    }
    // The document is left as "A" before its rows are deleted.
    set_status("A");

    // Referenced documents and items of the document are deleted before the header they point to.
    for (db::Query* lines : {&TNotaEntradaDocumentos, &TItemEntrada})
      delete_document_rows(module_, *lines, "sequencial_nota_entrada", document_key());
    TTituloPagar.close();
    TTituloPagar.param("sequencial_nota_entrada").set(document_key());
    TTituloPagar.open();
    // Every instalment of the document is deleted, each located by its own key.
    delete_all(TTituloPagar);
    module_.apply(TTituloPagar);
    // The register row is opened again for the document before all of its rows are deleted.
    register_.open(document_key());
    delete_all(TNotaFiscal);
    module_.apply(TNotaFiscal);
    // The header is removed last, after every row that refers to it.
    TNotaEntrada.remove();
    module_.apply(TNotaEntrada);
    return common::success_response("Registro Excluido", AChave);
  });
}

void IncomingDocuments::TNotaEntradaAfterInsert(db::RowSet& row) {
  // The new header takes its key from norda_mat.sq_nota_entrada.
  row["sequencial_nota_entrada"].set_float(module_.Sequence("norda_mat.sq_nota_entrada"));
  // The numeric columns start at zero, so a document that omits them stores 0 rather than null.
  for (const char* field : {"valor_transferido", "despesas_acessorias", "base_icms", "aliquota_icms", "valor_icms",
                            "isentos_icms", "outras_icms", "base_ipi", "aliquota_ipi", "valor_ipi", "isentos_ipi",
                            "outras_ipi", "frete", "substituicao_icms", "complemento", "valor_servico",
                            "necessita_ajuste_manual", "rateio_manual"})
    row[field].set_float(0);
  row["conferida"].set_string("N");
  row["situacao"].set_string("A");
  row["origem"].set_string("M");
  // The currency comes from MOEDA_NACIONAL of the installation configuration and stays null when
  // that table is empty.
  row["codigo_indice"].set(module_.Config_Norda("MOEDA_NACIONAL"));
  // The import flag set here is the one CancelDocumentoEntrada requires.
  row["importacao_varonte_api"].set_float(1);
}

void IncomingDocuments::TNotaEntradaBeforePost(db::RowSet& row) {
  // The JSON number given as documento is carried into nota_entrada, and id_categoria_entrada into
  // sequencial_categoria_entrada.
  copy_when_not_null(row, "documento", "nota_entrada");
  copy_when_not_null(row, "id_categoria_entrada", "sequencial_categoria_entrada");
  // The model code is turned into its id through LocalizaModeloDocumentoEfd; the freight modality
  // likewise sets tipo_frete.
  if (!row["modelo_documento"].is_null())
    row["id_modelo_documento_efd"].set_float(
        module_.lookups().LocalizaModeloDocumentoEfd(row["modelo_documento"].as_string()));
  if (!row["modalidade_frete"].is_null())
    row["tipo_frete"].set_string(LocalizaModalidadeFrete(row["modalidade_frete"].as_string()));
  const std::string cnpj = row["participante_cnpj"].as_string();
  // When the category check returns 1, the participant is looked up as a customer (second argument
  // 1) and the supplier is cleared; otherwise it is looked up as a supplier and the customer is
  // cleared.
  if (module_.lookups().LocalizaCategoriaDevolucao(row["sequencial_categoria_entrada"].as_string()) != 1) {
    row["codigo_fornecedor"].set_float(module_.lookups().LocalizaParticipante(cnpj, 0));
    row["codigo_cliente"].clear();
  } else {
    row["codigo_fornecedor"].clear();
    row["codigo_cliente"].set_float(module_.lookups().LocalizaParticipante(cnpj, 1));
  }
  copy_when_not_null(row, "chave_acesso", "chave_acesso_nfe");
}

void IncomingDocuments::TNotaEntradaDocumentosAfterInsert(db::RowSet& row) {
  // The row takes its own key from a sequence and is linked to the document through
  // document_key().
  row["id_nota_entrada_documentos"].set_float(module_.Sequence("norda_mat.sq_nota_entrada_documentos"));
  row["sequencial_nota_entrada"].set(document_key());
}

void IncomingDocuments::TNotaEntradaDocumentosBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "modelo_documento", "modelo");
  copy_when_not_null(row, "documento", "numero_documento");
  // This is the note found for the current element in write_referenced_documents.
  db::Query& TNotaReferenciada = referenced_.found();
  const std::string tipo = TNotaReferenciada["tiponota"].as_string();
  // tiponota "E" or "S" fills the matching link column; any other value clears both links and sets
  // tipo "I".
  if (tipo == "E") {
    row["nota_entrada_relacionada"].set(TNotaReferenciada["sequencial_nota"].value());
    row["tipo"].set_string("E");
  } else if (tipo == "S") {
    row["nota_saida_relacionada"].set(TNotaReferenciada["sequencial_nota"].value());
    row["tipo"].set_string("S");
  } else {
    row["nota_entrada_relacionada"].clear();
    row["nota_saida_relacionada"].clear();
    row["tipo"].set_string("I");
  }
  // The referenced note's emission date replaces the one in the JSON only when the note has a
  // date.
  if (!TNotaReferenciada["data_emissao"].is_null()) row["data_emissao"].set(TNotaReferenciada["data_emissao"].value());
}

void IncomingDocuments::TItemEntradaAfterInsert(db::RowSet& row) {
  // The item takes its key from a sequence and is linked through document_key(); the counters and
  // flags start at zero and utilizacao at "C".
  row["sequencial_item_entrada"].set_float(module_.Sequence("norda_mat.sq_item_entrada"));
  row["sequencial_nota_entrada"].set(document_key());
  for (const char* field : {"quantidade_conferida", "percentual_desconto", "percentual_acrescimo", "valor_desconto",
                            "valor_acrescimo", "credita_ipi", "credita_icms", "percentual_desconto_item",
                            "aplicacao_direta", "prev_possui_contribuicao", "quantidade_caixa"})
    row[field].set_float(0);
  row["utilizacao"].set_string("C");
}

void IncomingDocuments::TItemEntradaBeforePost(db::RowSet& row) {
  const std::string nature = row["natureza_item"].as_string();
  // The store is chosen from the company's parameters by nature only when it is still null; any
  // other nature leaves it null.
  if (row["codigo_almoxarifado"].is_null()) {
    if (nature == "P") row["codigo_almoxarifado"].set(module_.context().parameter("codigo_almoxarifado_produto"));
    else if (nature == "S") row["codigo_almoxarifado"].set(module_.context().parameter("codigo_almoxarifado_servico"));
    else if (nature == "M") row["codigo_almoxarifado"].set(module_.context().parameter("codigo_almoxarifado_material"));
  }
  // Products take their material code from the row found by products_; materials and services take
  // codigo_produto when it is given.
  if (nature == "P") row["codigo_material"].set(value_of(products_.TProduto(), "codigo_material"));
  else if ((nature == "M" || nature == "S") && !row["codigo_produto"].is_null())
    row["codigo_material"].set(row["codigo_produto"].value());

  // Only aliases that are not null overwrite their target. ipi_valor_imposto fills both valor_ipi
  // and valor_ipi_nfe.
  for (const auto& [source, target] :
       {std::pair{"ipi_aliquota", "ipi"}, {"icms_aliquota", "icms"}, {"unidade_medida", "codigo_unidade_medida"},
        {"quantidade", "quantidade_conversao"}, {"icms_reducao", "reducao_icms"}, {"valor_total", "valor_mercadoria"},
        {"ipi_valor_imposto", "valor_ipi"}, {"ipi_valor_imposto", "valor_ipi_nfe"},
        {"valor_unitario", "valor_unitario_item"}, {"desconto", "valor_desconto_item"},
        {"cfop", "codigo_natureza_operacao"}, {"icms_cst", "codigo_situacao_tributaria"},
        {"icms_modalidade", "modalidade_icms"}, {"icms_base_calculo", "base_calculo_icms"},
        {"icms_valor_imposto", "valor_icms_nfe"}, {"icmsst_base_calculo", "base_calculo_icms_st"},
        {"icmsst_aliquota", "aliquota_icms_st"}, {"icmsst_valor_imposto", "valor_icms_st"},
        {"ipi_cst", "situacao_tributaria_ipi"}, {"ipi_base_calculo", "base_calculo_ipi"},
        {"pis_base_calculo", "base_calculo_pis"}, {"pis_aliquota", "aliquota_pis"},
        {"pis_valor_imposto", "valor_pis_nfe"}, {"cofins_aliquota", "aliquota_cofins"},
        {"icms_diferencial_valor", "diferencial_aliquota"}, {"icms_diferencial_aliquota", "aliquota_icms_interno"},
        {"piscofins_tipo_credito", "codigo_tipo_credito"}, {"piscofins_tipo_base_credito", "codigo_base_credito"},
        {"iss_base_calculo", "base_calculo_iss"}, {"iss_aliquota", "aliquota_iss"}, {"iss_valor", "valor_iss"}})
    copy_when_not_null(row, source, target);
  // The PIS and COFINS situations are kept as numbers: "01" is stored as "1".
  for (const auto& [source, target] :
       {std::pair{"pis_cst", "situacao_tributaria_pis"}, {"cofins_cst", "situacao_tributaria_cofins"}})
    if (!row[source].is_null())
      row[target].set_string(decimal_text(lenient_number(row[source].as_string(), module_.format()), module_.format()));
  // A given ncm is replaced by the cleaned FNCM, with no blanks and no dots.
  if (!row["ncm"].is_null()) row["ncm"].set_string(module_.FNCM);
}

void IncomingDocuments::TItemEntradaPrevBeforePost(db::RowSet& row) {
  // Empty texts in the two code columns become null.
  for (const char* field : {"codigo_tipo_imposto", "codigo_tipo_servico"})
    if (!row[field].is_null() && row[field].as_string().empty()) row[field].clear();
  copy_when_not_null(row, "prev_valor_processo_adicional", "prev_processo_adicional");
}

void IncomingDocuments::TItemEntradaDifalBeforePost(db::RowSet& row) {
  // The difal aliases that are not null overwrite their stored columns.
  for (const auto& [source, target] : {std::pair{"base_calculo_uf_termino", "difal_base_icms_destino"},
                                       {"aliquota_uf_termino", "difal_aliquota_icms_destino"},
                                       {"valor_icms_final", "difal_valor_icms_destino"},
                                       {"aliquota_reducao_uf_termino", "difal_aliquota_reducao_destino"},
                                       {"percentual_partilha", "difal_percentual_partilha"},
                                       {"percentual_combate_pobreza", "difal_percentual_pobreza"},
                                       {"valor_combate_pobreza", "difal_valor_combate_pobreza"},
                                       {"valor_icms_inicio", "difal_valor_icms_inicio"},
                                       {"aliquota_interestadual", "difal_aliquota_interestadual"}})
    copy_when_not_null(row, source, target);
}

}  // namespace varonte::fiscal
