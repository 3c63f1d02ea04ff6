/*
 * Writes outgoing fiscal documents (nota_saida header, item_nota_servico items) from a JSON body,
 * either directly or from a fiscal coupon, and deletes documents this service marked.
 * AcceptDocumentoSaida runs inside the frame's write_method. It loads parameters and company and
 * validates, then writes the participant. Next it either lets the coupon writer create the
 * document and finds it by coupon id, or appends header, referenced documents, items and
 * interstate difference rows and runs the taxation package. Last come status and the electronic
 * document register. Row defaults and the copying of API field names onto table columns live in
 * the insert and post handlers bound in the constructor. These read FEmitente and the current
 * header key through document_key().
 */
#include "fiscal/outgoing_documents.h"

#include "common/converter.h"
#include "common/request_body.h"
#include "common/response_object.h"
#include "fiscal/field_checks.h"
#include "fiscal/field_list.h"
#include "fiscal/fiscal_values.h"
#include "fiscal/row_handlers.h"

namespace varonte::fiscal {
namespace {

using common::ValidationError;

// Several columns are selected twice, once under the API name (the field-list entries ending in
// "-") and once under their own name, so the JSON fills the alias and TNotaSaidaBeforePost copies
// it. participante_cnpj and participante_cpf are 20-character blank placeholders, not columns,
// filled only for the customer lookup.
db::QueryDef nota_saida() {
  return {.sql = {"select ns.sequencial_nota_saida, ns.codigo_empresa, ns.especie, ns.serie, ns.nota_saida documento, "
                  "ns.nota_saida, ns.data_emissao, ns.data_saida, ns.sequencial_categoria_pedido id_categoria_saida, "
                  "ns.sequencial_categoria_pedido, ns.situacao situacao_nfe, ns.situacao, ns.chave_acesso_nfe "
                  "chave_acesso, ns.chave_acesso_nfe, ns.finalidade_emissao, ns.tipo_frete modalidade_frete, "
                  "ns.tipo_frete, ns.codigo_cliente, ns.sequencial_condicao_pagamento forma_pagamento, "
                  "ns.sequencial_condicao_pagamento, ns.observacoes, ns.usuario_criacao, ns.origem, "
                  "ns.total_produtos, ns.valor_total, ns.especie_volumes, ns.prorrogacao_vencimento, "
                  "ns.desconto_valor, ns.sequencial_romaneio, ns.nota_manual, ns.aliquota_frete, "
                  "ns.bloqueia_integracao, ns.codigo_indice, ns.valor_ipi, lpad(' ',20,' ') participante_cnpj, "
                  "lpad(' ',20,' ') participante_cpf, ns.base_calculo_icms, ns.base_calculo_icms_st, ns.valor_icms, "
                  "ns.valor_icms_st, ns.valor_pis, ns.valor_cofins, ns.id_cupom, ns.importacao_varonte_api, "
                  "ns.peso_bruto, ns.peso_liquido, ns.quantidade_volumes from norda_mat.nota_saida ns"},
          .fields = field_list(
              "sequencial_nota_saida:NK codigo_empresa:N especie:T serie:T documento:N- nota_saida:N data_emissao:D "
              "data_saida:D id_categoria_saida:N- sequencial_categoria_pedido:N situacao_nfe:T- situacao:T "
              "chave_acesso:T- chave_acesso_nfe:T finalidade_emissao:T modalidade_frete:T- tipo_frete:T "
              "codigo_cliente:N forma_pagamento:N- sequencial_condicao_pagamento:N observacoes:T usuario_criacao:T "
              "origem:T total_produtos:N valor_total:N especie_volumes:T prorrogacao_vencimento:N desconto_valor:N "
              "sequencial_romaneio:N nota_manual:N aliquota_frete:N bloqueia_integracao:N codigo_indice:N "
              "valor_ipi:N participante_cnpj:T- participante_cpf:T- base_calculo_icms:N base_calculo_icms_st:N "
              "valor_icms:N valor_icms_st:N valor_pis:N valor_cofins:N id_cupom:N- importacao_varonte_api:N "
              "peso_bruto:N peso_liquido:N quantidade_volumes:N"),
          .cached_updates = true};
}

// Same alias scheme as the header. icms_cst (three blanks) and natureza_item (one blank) are
// placeholders, not table columns: natureza_item only steers TItemSaidaBeforePost, and icms_cst is
// copied into two tax-situation columns.
db::QueryDef item_nota_servico() {
  return {.sql = {"select sequencial_item_nota_servico, sequencial_nota_saida, codigo_produto, sequencial_produto, "
                  "codigo_almoxarifado, codigo_material, codigo_ncm ncm, codigo_ncm, descricao, quantidade, "
                  "codigo_unidade_medida unidade_medida, codigo_unidade_medida, valor_unitario, desconto_valor "
                  "desconto, desconto_valor, despesas_acessorias, valor_total, codigo_natureza_operacao cfop, "
                  "codigo_natureza_operacao, modalidade_icms icms_modalidade, modalidade_icms, lpad(' ',3,' ') "
                  "icms_cst, codigo_situacao_tributaria, situacao_tributaria_icms, base_calculo_icms "
                  "icms_base_calculo, base_calculo_icms, aliquota_icms_nfe icms_aliquota, aliquota_icms_nfe, "
                  "reducao_base_icms icms_reducao, reducao_base_icms, valor_icms_nfe icms_valor_imposto, "
                  "valor_icms_nfe, situacao_tributaria_ipi ipi_cst, situacao_tributaria_ipi, base_calculo_ipi "
                  "ipi_base_calculo, base_calculo_ipi, aliquota_ipi_nfe ipi_aliquota, aliquota_ipi_nfe, ipi, "
                  "valor_ipi_nfe ipi_valor_imposto, valor_ipi_nfe, base_calculo_icms_st icmsst_base_calculo, "
                  "base_calculo_icms_st, aliquota_icms_st icmsst_aliquota, aliquota_icms_st, valor_icms_st "
                  "icmsst_valor_imposto, valor_icms_st, codigo_tipo_credito_piscofins piscofins_tipo_credito, "
                  "codigo_tipo_credito_piscofins, codigo_base_credito_piscofins piscofins_tipo_base_credito, "
                  "codigo_base_credito_piscofins, cred_presumido_piscofins piscofins_credito_presumido, "
                  "cred_presumido_piscofins, situacao_tributaria_pis pis_cst, situacao_tributaria_pis, "
                  "base_calculo_pis pis_base_calculo, base_calculo_pis, aliquota_percentual_pis pis_aliquota, "
                  "aliquota_percentual_pis, valor_pis_nfe pis_valor_imposto, valor_pis_nfe, "
                  "situacao_tributaria_cofins cofins_cst, situacao_tributaria_cofins, base_calculo_cofins "
                  "cofins_base_calculo, base_calculo_cofins, aliquota_percentual_cofins cofins_aliquota, "
                  "aliquota_percentual_cofins, valor_cofins_nfe cofins_valor_imposto, valor_cofins_nfe, inss, irrf, "
                  "ipi_valor, icms, iss, csll, item_fechado, tipo, desconto_percentual, ' 'natureza_item, "
                  "id_natureza_receita_pis_cofins from norda_mat.item_nota_servico"},
          .fields = field_list(
              "sequencial_item_nota_servico:NK sequencial_nota_saida:N codigo_produto:T sequencial_produto:N "
              "codigo_almoxarifado:N codigo_material:N ncm:T- codigo_ncm:T descricao:T quantidade:N "
              "unidade_medida:T- codigo_unidade_medida:T valor_unitario:N desconto:N- desconto_valor:N "
              "despesas_acessorias:N valor_total:N cfop:N- codigo_natureza_operacao:N icms_modalidade:N- "
              "modalidade_icms:N icms_cst:T- codigo_situacao_tributaria:T situacao_tributaria_icms:T "
              "icms_base_calculo:N- base_calculo_icms:N icms_aliquota:N- aliquota_icms_nfe:N icms_reducao:N- "
              "reducao_base_icms:N icms_valor_imposto:N- valor_icms_nfe:N ipi_cst:T- situacao_tributaria_ipi:T "
              "ipi_base_calculo:N- base_calculo_ipi:N ipi_aliquota:N- aliquota_ipi_nfe:N ipi:N "
              "ipi_valor_imposto:N- valor_ipi_nfe:N icmsst_base_calculo:N- base_calculo_icms_st:N "
              "icmsst_aliquota:N- aliquota_icms_st:N icmsst_valor_imposto:N- valor_icms_st:N "
              "piscofins_tipo_credito:N- codigo_tipo_credito_piscofins:N piscofins_tipo_base_credito:N- "
              "codigo_base_credito_piscofins:N piscofins_credito_presumido:N- cred_presumido_piscofins:N "
              "pis_cst:T- situacao_tributaria_pis:T pis_base_calculo:N- base_calculo_pis:N pis_aliquota:N- "
              "aliquota_percentual_pis:N pis_valor_imposto:N- valor_pis_nfe:N cofins_cst:T- "
              "situacao_tributaria_cofins:T cofins_base_calculo:N- base_calculo_cofins:N cofins_aliquota:N- "
              "aliquota_percentual_cofins:N cofins_valor_imposto:N- valor_cofins_nfe:N inss:N irrf:N ipi_valor:N "
              "icms:N iss:N csll:N item_fechado:N tipo:T desconto_percentual:N natureza_item:T- "
              "id_natureza_receita_pis_cofins:Nk"),
          .cached_updates = true};
}

// The status queries of the document: one sets its status, the other marks a coupon's document
// as created by this service.
db::QueryDef document_status() {
  // Filtered by the header key, so each opened instance holds at most that one document.
  return {.sql = {"select sequencial_nota_saida, codigo_cliente, codigo_empresa, nota_saida, serie, especie, situacao, "
                  "origem, importacao_varonte_api from norda_mat.nota_saida",
                  "where sequencial_nota_saida = :sequencial_nota_saida"},
          .fields = field_list("sequencial_nota_saida:NK codigo_cliente:N codigo_empresa:N nota_saida:N serie:T "
                               "especie:T situacao:T origem:T importacao_varonte_api:N"),
          .cached_updates = true};
}

}  // namespace

// Each JSON-to-row writer shares the module's connection; cached_updates keeps rows local until
// module_.apply sends them.
OutgoingDocuments::OutgoingDocuments(FiscalModule& module, Participants& participants, Products& products)
    : module_(module),
      participants_(participants),
      products_(products),
      coupons_(module, products),
      referenced_(module),
      register_(module, 1),
      TNotaSaida(module.connection(), nota_saida()),
      TNotaSaidaDocumentos(module.connection(),
                           {.sql = {"select ns_doc.id_nota_saida_documentos, ns_doc.sequencial_nota_saida, "
                                    "ns_doc.id_nota_fiscal_referenciada, ns_doc.chave_acesso from "
                                    "norda_mat.nota_saida_documentos ns_doc"},
                            .fields = field_list("id_nota_saida_documentos:NK sequencial_nota_saida:N "
                                                 "id_nota_fiscal_referenciada:N chave_acesso:T"),
                            .cached_updates = true}),
      TItemSaida(module.connection(), item_nota_servico()),
      TItemSaidaDifal(module.connection(),
                      {.sql = {"select difal.sequencial_item_nota_servico, difal.sequencial_nota_saida, "
                               "difal.aliq_int_reducao_dest_difal difal_reducao, difal.aliq_int_reducao_dest_difal, "
                               "difal.percentual_combate_pobreza difal_fundo_combate_pobreza, "
                               "difal.percentual_combate_pobreza from norda_mat.item_nota_servico difal"},
                       .fields = field_list("sequencial_item_nota_servico:NK sequencial_nota_saida:N difal_reducao:N- "
                                            "aliq_int_reducao_dest_difal:N difal_fundo_combate_pobreza:N- "
                                            "percentual_combate_pobreza:N"),
                       .cached_updates = true}),
      TFechaNotaSaida(module.connection(), document_status()),
      TNotaSaidaPDV(module.connection(), document_status()),
      TNotaSaidaDesconto(module.connection(),
                         {.sql = {"select nd.id_nota_saida_desconto,nd.sequencial_nota_saida,nd.tipo,nd.percentual,"
                                  "nd.valor from norda_mat.nota_saida_desconto nd"},
                          .fields = field_list("id_nota_saida_desconto:NK sequencial_nota_saida:N tipo:T percentual:N "
                                               "valor:N"),
                          .cached_updates = true}),
      THistoricoCartaCorrecao(module.connection(),
                              {.sql = {"select id_historico_cartacorrecao, sequencial_nota_saida, "
                                       "id_campos_cartacorrecao, origem, impresso from "
                                       "norda_mat.historico_cartacorrecao"},
                               .fields = field_list("id_historico_cartacorrecao:NK sequencial_nota_saida:N "
                                                    "id_campos_cartacorrecao:N origem:T impresso:N"),
                               .cached_updates = true}) {
  // Handlers are attached once all member queries exist. In write_document, append fires
  // after_insert before RecordFromJSONObject fills the row, so the JSON can replace defaults, and
  // before_post then maps the sent aliases onto columns.
  TNotaSaida.after_insert = [this](db::RowSet& row) { TNotaSaidaAfterInsert(row); };
  TNotaSaida.before_post = [this](db::RowSet& row) { TNotaSaidaBeforePost(row); };
  TNotaSaidaDocumentos.after_insert = [this](db::RowSet& row) { TNotaSaidaDocumentosAfterInsert(row); };
  TItemSaida.after_insert = [this](db::RowSet& row) { TItemSaidaAfterInsert(row); };
  TItemSaida.before_post = [this](db::RowSet& row) { TItemSaidaBeforePost(row); };
  TItemSaidaDifal.before_post = [this](db::RowSet& row) { TItemSaidaDifalBeforePost(row); };
}

// Parameters and company must be loaded before validation and the writers, which read them through
// the module.
json::Value OutgoingDocuments::AcceptDocumentoSaida(const json::Value* jObject) {
  return module_.frame().write_method([&] {
    const json::Value& document = jObject ? as_object(*jObject) : no_document();
    module_.open_parametros(document);
    module_.FAtivaCadProdutoSuprimento = module_.Config_Norda_number("ATIVA_CAD_PRODUTO_SUPRIMENTO");
    module_.SetaEmpresa(lenient_number(document, "codigo_empresa", module_.format()));

    // The coupon path is taken only when cupom_fiscal exists and is not an empty string. tipo
    // "PDV" or "NS" then steers validation and participant insertion.
    const bool coupon = document.find("cupom_fiscal") && !is_empty_json_string(document, "cupom_fiscal");
    const std::string tipo = coupon ? "PDV" : "NS";
    module_.walk().ValidaDadosNota(document, tipo);
    if (document.find("participante_dados")) participants_.InsereEntidadeClienteFornecedor(document, tipo);
    if (coupon) coupons_.keep_coupon(document);
    // FEmitente must be set before the header is appended, because TNotaSaidaAfterInsert reads it
    // to choose the initial situacao.
    const IssueValues values = read_issue_values(document, module_.format());
    FEmitente = values.emitente;
    if (coupon) write_coupon(document);
    else write_document(document);
    close_document(values);
    // Both paths leave TNotaSaida on the document's row, so the response key is read from it.
    return common::success_response("Registro Incluido", decimal_text(TNotaSaida["sequencial_nota_saida"].as_float(),
                                                                      module_.format()));
  });
}

// The coupon writer creates the document itself; the header query is reopened filtered by that
// coupon id so document_key() and the response refer to the coupon's document.
void OutgoingDocuments::write_coupon(const json::Value& document) {
  const double id_cupom = coupons_.write(document);
  TNotaSaida.close();
  TNotaSaida.sql_add("where id_cupom = :id_cupom");
  TNotaSaida.param("id_cupom").set_float(id_cupom);
  TNotaSaida.open();
  // Only a document can take the status and the register entry that follow.
  if (TNotaSaida.is_empty())
    throw ValidationError("Documento de saída do cupom " + decimal_text(id_cupom, module_.format()) +
                          " não localizado no Varonte!");
  TNotaSaidaPDV.close();
  TNotaSaidaPDV.param("sequencial_nota_saida").set(document_key());
  TNotaSaidaPDV.open();
  // When the status query finds no row, the mark is skipped without error. Otherwise
  // importacao_varonte_api = 1 is set, which CancelDocumentoSaida requires before it will delete
  // the document.
  if (TNotaSaidaPDV.is_empty()) return;
  TNotaSaidaPDV.edit();
  TNotaSaidaPDV["importacao_varonte_api"].set_float(1);
  TNotaSaidaPDV.post();
  module_.apply(TNotaSaidaPDV);
}

// "where 1 = 2" opens an empty set, so append starts a new row without loading existing documents.
// The header is applied before referenced documents and items because their insert handlers copy
// its key.
void OutgoingDocuments::write_document(const json::Value& document) {
  TNotaSaida.close();
  TNotaSaida.sql_add("where 1 = 2");
  TNotaSaida.open();
  TNotaSaida.append();
  common::RecordFromJSONObject(TNotaSaida, document);
  module_.apply(TNotaSaida);

  write_referenced_documents(document);
  if (const json::Value* itens = document.find("itens")) {
    TItemSaida.close();
    TItemSaida.sql_add("where 1 = 2");
    // The difal query is filtered to one item by both keys; write_interstate_difference binds them
    // per item.
    TItemSaidaDifal.sql_add("where sequencial_item_nota_servico = :sequencial_item_nota_servico");
    TItemSaidaDifal.sql_add("and sequencial_nota_saida = :sequencial_nota_saida");
    for (const json::Value& item : as_array(*itens).items()) write_item(as_object(item));
  }
  // The taxation package runs once, after every item has been applied, on the header key.
  GeraTributacaoNotaAvulsa(document_key());
}

// The empty set is opened even when nothing is referenced. A missing key or an empty string skips
// the loop. Each element goes through referenced_.find, then is appended and applied one row at a
// time.
void OutgoingDocuments::write_referenced_documents(const json::Value& document) {
  TNotaSaidaDocumentos.close();
  TNotaSaidaDocumentos.sql_add("where 1 = 2");
  TNotaSaidaDocumentos.open();
  const json::Value* referenced = document.find("documento_referenciado");
  if (!referenced || is_empty_json_string(document, "documento_referenciado")) return;
  for (const json::Value& element : as_array(*referenced).items()) {
    referenced_.find(as_object(element));
    TNotaSaidaDocumentos.append();
    common::RecordFromJSONObject(TNotaSaidaDocumentos, element);
    module_.apply(TNotaSaidaDocumentos);
  }
}

// Reopening keeps the "where 1 = 2" filter, so the query holds only the row being written. The
// nature and the note type "NS" are stored on the module before the product writer runs. For
// nature "P", TItemSaidaBeforePost copies from the row that writer leaves in products_.TProduto().
void OutgoingDocuments::write_item(const json::Value& item) {
  TItemSaida.close();
  TItemSaida.open();
  module_.FTipoMaterial = text_of(item, "natureza_item");
  module_.FTipoNotaMaterial = "NS";
  products_.InsereAtualizaMaterialProdutoServico(item, 0);
  TItemSaida.append();
  common::RecordFromJSONObject(TItemSaida, item);
  module_.apply(TItemSaida);
  if (const json::Value* difference = item.find("difal")) write_interstate_difference(as_object(*difference));
}

// difal_fundo_combate_pobreza must be informed and, after fixed_point, not above 100: 100 passes,
// 100.5 fails. The difal columns live on the item row just written. That row is reread by both
// keys and edited rather than appended.
void OutgoingDocuments::write_interstate_difference(const json::Value& difference) {
  if (!informed(difference, "difal_fundo_combate_pobreza"))
    throw ValidationError("É Necessário informar o difal_fundo_combate_pobreza, não pode ser vazio !");
  if (fixed_point(lenient_number(difference, "difal_fundo_combate_pobreza", module_.format())) > 100)
    throw ValidationError("Não permitido, o difal_fundo_combate_pobreza deve estar entre 0 a 100");
  TItemSaidaDifal.close();
  TItemSaidaDifal.param("sequencial_item_nota_servico").set(TItemSaida["sequencial_item_nota_servico"].value());
  TItemSaidaDifal.param("sequencial_nota_saida").set(TItemSaida["sequencial_nota_saida"].value());
  TItemSaidaDifal.open();
  TItemSaidaDifal.edit();
  common::RecordFromJSONObject(TItemSaidaDifal, difference);
  module_.apply(TItemSaidaDifal);
}

// Builds a new query per call and runs the taxation package as an anonymous PL/SQL block bound to
// the header key.
void OutgoingDocuments::GeraTributacaoNotaAvulsa(const db::Value& sequencial_nota_saida) {
  db::Query taxation(
      module_.connection(),
      {.sql = {"begin norda_fis.pkg_tributacao_saida.gera_tributacao_nota_avulsa(:p_sequencial_nota_entrada); end;"}});
  taxation.param("p_sequencial_nota_entrada").set(sequencial_nota_saida);
  taxation.execute();
}

// Only an own issue (emitente "0") changes status here: "G" before the register and "I" once the
// register records the issue. If the register has no row for the key, the method returns and the
// status stays "G". Third-party documents keep the "I" set at insert.
void OutgoingDocuments::close_document(const IssueValues& values) {
  const bool own = values.emitente == "0";
  if (own) write_status(module_, TFechaNotaSaida, "sequencial_nota_saida", document_key(), "G");
  if (!register_.open(document_key())) return;
  register_.record_issue(values, own);
  if (own) write_status(module_, TFechaNotaSaida, "sequencial_nota_saida", document_key(), "I");
}

// Only documents carrying importacao_varonte_api = 1 are found; the key text is parsed with the
// module's number format. The status goes to "A" before any row is removed.
json::Value OutgoingDocuments::CancelDocumentoSaida(const std::string& AChave) {
  return module_.frame().write_method(common::TransactionStart::BeforeHandler, [&] {
    TNotaSaida.close();
    TNotaSaida.sql_add("where sequencial_nota_saida = :sequencial_nota_saida");
    TNotaSaida.sql_add("and importacao_varonte_api = 1");
    TNotaSaida.param("sequencial_nota_saida").set_float(lenient_number(AChave, module_.format()));
    TNotaSaida.open();
    if (TNotaSaida.is_empty()) throw ValidationError("Registro não encontrado para o ID_INTEGRACAO = " + AChave);
    const db::Value key = document_key();

    write_status(module_, TFechaNotaSaida, "sequencial_nota_saida", key, "A");
    db::Query& TNotaFiscal = register_.TNotaFiscal();
    if (register_.open(key)) {
      const double form = TNotaFiscal["forma_emissao"].as_float();
      // A document issued in contingency goes back to the normal form of issue.
      if (form == 2 || form == 5) {
        TNotaFiscal.edit();
        TNotaFiscal["forma_emissao"].set_float(1);
        TNotaFiscal.post();
        module_.apply(TNotaFiscal);
      }
    }
    // The coupon id is read before the header is removed, since the row is gone afterwards.
    const db::Value id_cupom = TNotaSaida["id_cupom"].value();
    // Rows keyed by sequencial_nota_saida in the detail tables are deleted before the header
    // itself.
    for (db::Query* lines : {&TNotaSaidaDocumentos, &THistoricoCartaCorrecao, &TNotaSaidaDesconto, &TItemSaida})
      delete_document_rows(module_, *lines, "sequencial_nota_saida", key);
    TNotaSaida.remove();
    module_.apply(TNotaSaida);
    coupons_.remove(id_cupom);
    return common::success_response("Registro Excluido", AChave);
  });
}

// The key comes from the sequence at insert, so children appended later can copy it. situacao is
// "I" for a third-party issuer and cleared for an own issue, leaving close_document to set it.
// Totals and weights start at 0, and codigo_indice comes from the MOEDA_NACIONAL setting.
void OutgoingDocuments::TNotaSaidaAfterInsert(db::RowSet& row) {
  row["sequencial_nota_saida"].set_float(module_.Sequence("NORDA_MAT.SQ_NOTA_SAIDA"));
  row["usuario_criacao"].set_string("VARONTE_API");
  row["especie_volumes"].set_string("CX");
  if (FEmitente != "0") row["situacao"].set_string("I");
  else row["situacao"].clear();
  row["origem"].set_string("M");
  for (const char* field : {"quantidade_volumes", "prorrogacao_vencimento", "desconto_valor", "sequencial_romaneio",
                            "nota_manual", "aliquota_frete", "bloqueia_integracao", "valor_ipi", "base_calculo_icms",
                            "valor_icms", "base_calculo_icms_st", "valor_icms_st", "valor_pis", "valor_cofins",
                            "peso_bruto", "peso_liquido"})
    row[field].set_float(0);
  row["codigo_indice"].set(module_.Config_Norda("MOEDA_NACIONAL"));
  row["importacao_varonte_api"].set_float(1);
}

// Each alias overwrites its column only when sent. Freight mode and payment form are translated by
// lookups. codigo_cliente is always looked up, so a document with neither CNPJ nor CPF fails at
// post.
void OutgoingDocuments::TNotaSaidaBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "id_categoria_saida", "sequencial_categoria_pedido");
  copy_when_not_null(row, "chave_acesso", "chave_acesso_nfe");
  copy_when_not_null(row, "documento", "nota_saida");
  if (!row["modalidade_frete"].is_null())
    row["tipo_frete"].set_string(LocalizaModalidadeFrete(row["modalidade_frete"].as_string()));
  if (!row["forma_pagamento"].is_null())
    row["sequencial_condicao_pagamento"].set_float(
        module_.lookups().localizaCondicaoPagamento(row["forma_pagamento"].as_float()));
  row["codigo_cliente"].set_float(
      module_.lookups().localizaCodigoCliente(row["participante_cnpj"].as_string(), row["participante_cpf"].as_string()));
}

void OutgoingDocuments::TNotaSaidaDocumentosAfterInsert(db::RowSet& row) {
  row["id_nota_saida_documentos"].set_float(module_.Sequence("norda_mat.sq_nota_saida_documento"));
  row["sequencial_nota_saida"].set(document_key());
}

// The item takes the header's current key, so items must be written while TNotaSaida stays on the
// new document. Amounts start at 0 and tipo at "P".
void OutgoingDocuments::TItemSaidaAfterInsert(db::RowSet& row) {
  row["sequencial_item_nota_servico"].set_float(module_.Sequence("norda_mat.sq_item_nota_servico"));
  row["sequencial_nota_saida"].set(document_key());
  for (const char* field : {"quantidade", "valor_unitario", "valor_total", "inss", "irrf", "ipi", "icms",
                            "reducao_base_icms", "desconto_percentual", "desconto_valor", "ipi_valor", "iss", "csll",
                            "item_fechado"})
    row[field].set_float(0);
  row["tipo"].set_string("P");
}

// A nature other than P, S or M leaves codigo_almoxarifado as sent. For "M" or "S",
// codigo_material is parsed from the codigo_produto text, e.g. "123" gives 123.
void OutgoingDocuments::TItemSaidaBeforePost(db::RowSet& row) {
  const std::string nature = row["natureza_item"].as_string();
  // The storeroom of the item's nature, whatever the item names.
  if (nature == "P") row["codigo_almoxarifado"].set(module_.context().parameter("codigo_almoxarifado_produto"));
  else if (nature == "S") row["codigo_almoxarifado"].set(module_.context().parameter("codigo_almoxarifado_servico"));
  else if (nature == "M") row["codigo_almoxarifado"].set(module_.context().parameter("codigo_almoxarifado_material"));
  if (nature == "P") {
    row["codigo_material"].set(value_of(products_.TProduto(), "codigo_material"));
    row["sequencial_produto"].set(value_of(products_.TProduto(), "sequencial_produto"));
  } else if ((nature == "M" || nature == "S") && !row["codigo_produto"].is_null()) {
    row["codigo_material"].set_float(lenient_number(row["codigo_produto"].as_string(), module_.format()));
  }
  // Numbers are copied as numbers and texts as texts: the tax situations keep their zeros.
  for (const auto& [source, target] :
       {std::pair{"ncm", "codigo_ncm"}, {"unidade_medida", "codigo_unidade_medida"}, {"desconto", "desconto_valor"},
        {"cfop", "codigo_natureza_operacao"}, {"icms_modalidade", "modalidade_icms"},
        {"icms_cst", "situacao_tributaria_icms"}, {"icms_cst", "codigo_situacao_tributaria"},
        {"icms_base_calculo", "base_calculo_icms"}, {"icms_aliquota", "aliquota_icms_nfe"}, {"icms_aliquota", "icms"},
        {"icms_reducao", "reducao_base_icms"}, {"icms_valor_imposto", "valor_icms_nfe"},
        {"ipi_cst", "situacao_tributaria_ipi"}, {"ipi_base_calculo", "base_calculo_ipi"},
        {"ipi_aliquota", "aliquota_ipi_nfe"}, {"ipi_aliquota", "ipi"}, {"ipi_valor_imposto", "valor_ipi_nfe"},
        {"icmsst_base_calculo", "base_calculo_icms_st"}, {"icmsst_aliquota", "aliquota_icms_st"},
        {"icmsst_valor_imposto", "valor_icms_st"}, {"piscofins_tipo_credito", "codigo_tipo_credito_piscofins"},
        {"piscofins_tipo_base_credito", "codigo_base_credito_piscofins"},
        {"piscofins_credito_presumido", "cred_presumido_piscofins"}, {"pis_cst", "situacao_tributaria_pis"},
        {"pis_base_calculo", "base_calculo_pis"}, {"pis_aliquota", "aliquota_percentual_pis"},
        {"pis_valor_imposto", "valor_pis_nfe"}, {"cofins_cst", "situacao_tributaria_cofins"},
        {"cofins_base_calculo", "base_calculo_cofins"}, {"cofins_aliquota", "aliquota_percentual_cofins"},
        {"cofins_valor_imposto", "valor_cofins_nfe"}})
    copy_when_not_null(row, source, target);
  // Filled only when not sent, from the NCM alias; a lookup result of 0 leaves the column null.
  if (row["id_natureza_receita_pis_cofins"].is_null()) {
    const double nature_of_revenue = module_.lookups().LocalizaNaturezaReceitaPisCofins(row["ncm"].as_string());
    if (nature_of_revenue > 0) row["id_natureza_receita_pis_cofins"].set_float(nature_of_revenue);
  }
}

// Only the aliases that were sent replace the stored difal columns of the item row.
void OutgoingDocuments::TItemSaidaDifalBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "difal_reducao", "aliq_int_reducao_dest_difal");
  copy_when_not_null(row, "difal_fundo_combate_pobreza", "percentual_combate_pobreza");
}

}  // namespace varonte::fiscal
