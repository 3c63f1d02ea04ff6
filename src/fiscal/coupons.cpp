/*
 * Writes a point-of-sale coupon and its items into norda_pdv.cupom and cupom_item, runs
 * norda_pdv.pkg_cupom.processar_retorno on the new coupon, and can delete both again by id_cupom.
 * keep_coupon must run before write: it checks members that write reads unchecked and keeps the
 * point of sale and number that the header's before_post hook writes. Each query's after_insert
 * hook fills keys and defaults at append, and its before_post hook copies values sent under alias
 * fields into the real columns. Items take id_cupom from the header query's current row, so the
 * header is written first.
 */
#include "fiscal/coupons.h"

#include "common/converter.h"
#include "common/request_body.h"
#include "fiscal/document_steps.h"
#include "fiscal/field_list.h"
#include "fiscal/fiscal_values.h"
#include "fiscal/row_handlers.h"

namespace varonte::fiscal {
namespace {

// A coupon's species goes to the species column (three characters) and, whole, to its note
// type. The aliases fiscal, especie_pdv (of the species) and data_emissao (of data_autorizacao)
// name no column: the handlers write their values to the columns they alias.
db::QueryDef cupom() {
  // Several columns are selected twice, once under an alias, so a document may send either name;
  // before_post copies a non-null alias into its column, e.g. valor_total into valor_liquido.
  return {.sql = {"select pdv.id_cupom, pdv.criacao_data, pdv.criacao_user, pdv.codigo_empresa, "
                  "pdv.sequencial_categoria_pedido id_categoria_saida, pdv.sequencial_categoria_pedido, "
                  "pdv.sequencial_pdv, pdv.observacoes modelo_documento, pdv.id_modelo_documento_efd, pdv.serie, "
                  "pdv.numero_cupom, pdv.codigo_cliente, pdv.cpf, pdv.cpf participante_cpf, pdv.cpf "
                  "participante_cnpj, pdv.valor_bruto, pdv.valor_bruto total_produtos, pdv.valor_liquido, "
                  "pdv.valor_liquido valor_total, pdv.observacoes, pdv.valor_troco, pdv.situacao, pdv.tipo_nota, "
                  "pdv.tipo_nota especie, pdv.especie nota_especie, pdv.chave_acesso, ' ' forma_emissao, "
                  "pdv.tipo_emissao_nfce, pdv.data_autorizacao data_emissao, pdv.data_autorizacao, "
                  "pdv.valor_aproximado_tributos, pdv.valor_total_tributos, pdv.icms_st_valor, pdv.valor_acrescimo, "
                  "pdv.id_usuario, pdv.serie_nfe, pdv.codigo_modelo_documento, pdv.especie fiscal, pdv.especie "
                  "especie_pdv, pdv.situacao_ws_offline, pdv.valor_desconto, pdv.id_transmitido, "
                  "pdv.cancelamento_impresso, pdv.icms_st_base_calculo, numero_documento documento, "
                  "numero_documento from norda_pdv.cupom pdv"},
          .fields = field_list(
              "id_cupom:NK criacao_data:D criacao_user:T codigo_empresa:N id_categoria_saida:N- "
              "sequencial_categoria_pedido:N sequencial_pdv:N modelo_documento:T- id_modelo_documento_efd:N serie:N "
              "numero_cupom:N codigo_cliente:N cpf:T participante_cpf:T- participante_cnpj:T- valor_bruto:N "
              "total_produtos:N-R valor_liquido:N valor_total:N-R observacoes:T valor_troco:N situacao:T tipo_nota:T "
              "especie:T nota_especie:T- chave_acesso:T forma_emissao:T- tipo_emissao_nfce:N data_emissao:D- "
              "data_autorizacao:D valor_aproximado_tributos:N valor_total_tributos:N icms_st_valor:N "
              "valor_acrescimo:N id_usuario:N serie_nfe:N codigo_modelo_documento:T fiscal:T- especie_pdv:T- "
              "situacao_ws_offline:T valor_desconto:N id_transmitido:N cancelamento_impresso:N "
              "icms_st_base_calculo:N documento:N- numero_documento:N"),
          .cached_updates = true};
}

// The select names valor_total twice: first the gross value (valor_bruto), then the column
// itself. The field valor_total takes the item's total and writes the column valor_total.
db::QueryDef cupom_item() {
  // As with the header, the aliases (desconto, cfop, the *_imposto names, icmsst_*) reach their
  // columns through TItemPDVFiscalBeforePost.
  return {.sql = {"select pdv_item.id_cupom_item, pdv_item.id_cupom, pdv_item.sequencial_produto codigo_produto, "
                  "pdv_item.sequencial_produto, pdv_item.quantidade, pdv_item.valor_unitario, pdv_item.valor_bruto "
                  "valor_total, pdv_item.valor_bruto, pdv_item.valor_desconto desconto, pdv_item.valor_desconto, "
                  "pdv_item.valor_acrescimo, pdv_item.valor_total, pdv_item.codigo_natureza_operacao cfop, "
                  "pdv_item.codigo_natureza_operacao, pdv_item.icms_cst, pdv_item.icms_base_calculo, "
                  "pdv_item.icms_aliquota, pdv_item.icms_valor icms_valor_imposto, pdv_item.icms_valor, "
                  "pdv_item.ipi_cst, pdv_item.ipi_base_calculo, pdv_item.ipi_aliquota, pdv_item.ipi_valor "
                  "ipi_valor_imposto, pdv_item.ipi_valor, pdv_item.pis_cst, pdv_item.pis_base_calculo, "
                  "pdv_item.pis_aliquota, pdv_item.pis_valor pis_valor_imposto, pdv_item.pis_valor, "
                  "pdv_item.cofins_cst, pdv_item.cofins_base_calculo, pdv_item.cofins_aliquota, pdv_item.cofins_valor "
                  "cofins_valor_imposto, pdv_item.cofins_valor, pdv_item.icms_aliquota_reducao icms_reducao, "
                  "pdv_item.icms_aliquota_reducao, pdv_item.icms_st_base_calculo icmsst_base_calculo, "
                  "pdv_item.icms_st_base_calculo, pdv_item.icms_st_reducao icmsst_reducao, pdv_item.icms_st_reducao, "
                  "pdv_item.icms_st_valor icmsst_valor_imposto, pdv_item.icms_st_valor, pdv_item.icms_st_aliquota "
                  "icmsst_aliquota, pdv_item.icms_st_aliquota, pdv_item.valor_desconto_venda, "
                  "pdv_item.icms_modalidade, pdv_item.origem, pdv_item.valor_total_tributos, pdv_item.aliquota_ibpt, "
                  "pdv_item.valor_aproximado_tributos, pdv_item.icms_st_margem_lucro, pdv_item.valor_acrescimo_venda, "
                  "pdv_item.sequencial_ins from norda_pdv.cupom_item pdv_item"},
          .fields = field_list(
              "id_cupom_item:NK id_cupom:N codigo_produto:N- sequencial_produto:N quantidade:N valor_unitario:N "
              "valor_total:NR valor_bruto:N desconto:N- valor_desconto:N valor_acrescimo:N cfop:N- "
              "codigo_natureza_operacao:N icms_cst:T icms_base_calculo:N icms_aliquota:N icms_valor_imposto:N- "
              "icms_valor:N ipi_cst:T ipi_base_calculo:N ipi_aliquota:N ipi_valor_imposto:N- ipi_valor:N pis_cst:T "
              "pis_base_calculo:N pis_aliquota:N pis_valor_imposto:N- pis_valor:N cofins_cst:T cofins_base_calculo:N "
              "cofins_aliquota:N cofins_valor_imposto:N- cofins_valor:N icms_reducao:N- icms_aliquota_reducao:N "
              "icmsst_base_calculo:N- icms_st_base_calculo:N icmsst_reducao:N- icms_st_reducao:N "
              "icmsst_valor_imposto:N- icms_st_valor:N icmsst_aliquota:N- icms_st_aliquota:N valor_desconto_venda:N "
              "icms_modalidade:NR origem:NR valor_total_tributos:NR aliquota_ibpt:NR valor_aproximado_tributos:NR "
              "icms_st_margem_lucro:NR valor_acrescimo_venda:N sequencial_ins:NR"),
          .cached_updates = true};
}

}  // namespace

Coupons::Coupons(FiscalModule& module, Products& products)
    : module_(module),
      products_(products),
      TNotaPDVFiscal(module.connection(), cupom()),
      TItemPDVFiscal(module.connection(), cupom_item()) {
  // The hooks capture this, so they act on this object's FIdPDV, FNumeroCupom and queries whenever
  // either query appends or posts a row.
  TNotaPDVFiscal.after_insert = [this](db::RowSet& row) { TNotaPDVFiscalAfterInsert(row); };
  TNotaPDVFiscal.before_post = [this](db::RowSet& row) { TNotaPDVFiscalBeforePost(row); };
  TItemPDVFiscal.after_insert = [this](db::RowSet& row) { TItemPDVFiscalAfterInsert(row); };
  TItemPDVFiscal.before_post = [this](db::RowSet& row) { TItemPDVFiscalBeforePost(row); };
}

// A numero_cupom that strict_number rejects throws here; a missing itens throws only after both
// values are already kept.
void Coupons::keep_coupon(const json::Value& document) {
  const json::Value& coupon = as_object(*document.find("cupom_fiscal"));
  const char* where = "do cupom_fiscal";
  required_member(coupon, "id_pdv", where);
  required_member(coupon, "numero_cupom", where);
  FIdPDV = text_of(coupon, "id_pdv");
  FNumeroCupom = strict_number(text_of(coupon, "numero_cupom"), module_.format());
  // Without items the ERP makes no outgoing document of the coupon.
  required_member(document, "itens", "do cupom fiscal");
}

// An empty itens array still writes the header and runs the procedure.
double Coupons::write(const json::Value& document) {
  const json::Value& itens = as_array(*document.find("itens"));

  TNotaPDVFiscal.close();
  // A condition no row meets opens an empty set, so append adds a new coupon without loading
  // existing ones.
  TNotaPDVFiscal.sql_add("where 1 = 2");
  TNotaPDVFiscal.open();
  // append runs TNotaPDVFiscalAfterInsert, so the id and defaults are in the row before the
  // document's members are copied in.
  TNotaPDVFiscal.append();
  common::RecordFromJSONObject(TNotaPDVFiscal, document);
  module_.apply(TNotaPDVFiscal);

  TItemPDVFiscal.close();
  TItemPDVFiscal.sql_add("where 1 = 2");
  for (const json::Value& element : itens.items()) {
    const json::Value& item = as_object(element);
    // Closing and reopening gives each item an empty set to append to.
    TItemPDVFiscal.close();
    TItemPDVFiscal.open();
    // The material type and the note type NS are set on the module ahead of the product
    // registration that follows.
    module_.FTipoMaterial = text_of(item, "natureza_item");
    module_.FTipoNotaMaterial = "NS";
    products_.InsereAtualizaMaterialProdutoServico(item, 0);
    TItemPDVFiscal.append();
    common::RecordFromJSONObject(TItemPDVFiscal, item);
    module_.apply(TItemPDVFiscal);
  }
  // The header row stays current in TNotaPDVFiscal through the item loop, so this is the coupon
  // just written.
  const double id_cupom = TNotaPDVFiscal["id_cupom"].as_float();
  ProcessarCupomPDV(id_cupom);
  return id_cupom;
}

void Coupons::remove(const db::Value& id_cupom) {
  // Items are deleted and applied before the header, so no item row outlives its coupon; an
  // unknown id opens empty sets and deletes nothing.
  for (db::Query* query : {&TItemPDVFiscal, &TNotaPDVFiscal}) {
    query->close();
    query->sql_add("where id_cupom = :id_cupom");
    query->param("id_cupom").set(id_cupom);
    query->open();
    delete_all(*query);
    module_.apply(*query);
  }
}

// The id is cast to a 64-bit integer, truncating any fraction. A DatabaseError becomes a
// ValidationError with the message as F_RetornaErroBanco renders it; other exceptions pass through
// unchanged.
void Coupons::ProcessarCupomPDV(double id_cupom) {
  db::Query block(module_.connection(), {.sql = {"begin norda_pdv.pkg_cupom.processar_retorno(:p_id_cupom); end;"}});
  block.param("p_id_cupom").set_integer(static_cast<std::int64_t>(id_cupom));
  try {
    block.execute();
  } catch (const db::DatabaseError& error) {
    throw common::ValidationError("Erro não Catalogado: " + module_.frame().F_RetornaErroBanco(error.what()));
  }
}

void Coupons::TNotaPDVFiscalAfterInsert(db::RowSet& row) {
  // Set at append, ahead of the copy of the document's members in write.
  row["id_cupom"].set_float(module_.Sequence("norda_pdv.sq_cupom"));
  row["id_usuario"].set_float(module_.lookups().localizaUsuario());
  row["criacao_data"].set_date_time(today());
  for (const char* field : {"id_transmitido", "cancelamento_impresso", "valor_troco", "valor_aproximado_tributos",
                            "valor_total_tributos", "icms_st_base_calculo", "icms_st_valor", "valor_desconto"})
    row[field].set_float(0);
  row["criacao_user"].set_string("VARONTE_API");
  row["situacao_ws_offline"].set_string("P");
  row["situacao"].set_string("D");
}

// Runs when the header is posted, after the members are in the row; a null alias leaves its column
// as copied or defaulted.
void Coupons::TNotaPDVFiscalBeforePost(db::RowSet& row) {
  copy_when_not_null(row, "valor_total", "valor_liquido");
  copy_when_not_null(row, "total_produtos", "valor_bruto");
  copy_when_not_null(row, "id_categoria_saida", "sequencial_categoria_pedido");
  // modelo_documento is the observacoes column under another name; when set it is resolved to the
  // EFD model id here and also copied to codigo_modelo_documento below.
  if (!row["modelo_documento"].is_null())
    row["id_modelo_documento_efd"].set_float(
        module_.lookups().LocalizaModeloDocumentoEfd(row["modelo_documento"].as_string()));
  // A CNPJ wins over a CPF.
  for (const char* source : {"participante_cpf", "participante_cnpj"})
    if (!trimmed(row[source].as_string()).empty()) row["cpf"].set(row[source].value());
  copy_when_not_null(row, "documento", "numero_documento");
  // An especie of "nfce" gives tipo_nota "NFCE" and especie and nota_especie "NFC"; one shorter
  // than three characters, such as "nf", stays whole as "NF".
  if (!row["especie"].is_null()) {
    const std::string species = upper_text(row["especie"].as_string());
    row["tipo_nota"].set_string(species);
    row["especie"].set_string(species.substr(0, 3));
    row["nota_especie"].set_string(species.substr(0, 3));
  }
  // When sent, strict_number turns it into tipo_emissao_nfce, and a non-number fails.
  if (!row["forma_emissao"].as_string().empty())
    row["tipo_emissao_nfce"].set_float(strict_number(row["forma_emissao"].as_string(), module_.format()));
  copy_when_not_null(row, "data_emissao", "data_autorizacao");
  // The point of sale's species (especie_pdv) is the coupon's species column.
  copy_when_not_null(row, "fiscal", "especie");
  copy_when_not_null(row, "serie", "serie_nfe");
  copy_when_not_null(row, "modelo_documento", "codigo_modelo_documento");
  // An empty point of sale or a zero number leaves sequencial_pdv and numero_cupom as copied from
  // the document.
  if (!FIdPDV.empty())
    row["sequencial_pdv"].set_float(module_.lookups().localizaSequencialPDV(FIdPDV, row["codigo_empresa"].as_float()));
  if (FNumeroCupom != 0) row["numero_cupom"].set_float(FNumeroCupom);
  // Runs after the CPF/CNPJ merge, so the client is looked up by the winning number, replacing any
  // codigo_cliente the document sent.
  row["codigo_cliente"].set_float(module_.lookups().localizaCodigoCliente("", row["cpf"].as_string()));
}

void Coupons::TItemPDVFiscalAfterInsert(db::RowSet& row) {
  // id_cupom comes from the header query's current row, so the coupon must be appended first.
  row["id_cupom_item"].set_float(module_.Sequence("norda_pdv.sq_cupom_item"));
  row["id_cupom"].set(TNotaPDVFiscal["id_cupom"].value());
  for (const char* field : {"icms_aliquota_reducao", "valor_acrescimo", "valor_acrescimo_venda", "origem",
                            "valor_total_tributos", "aliquota_ibpt", "valor_aproximado_tributos",
                            "icms_st_margem_lucro", "sequencial_ins"})
    row[field].set_float(0);
  row["icms_modalidade"].set_float(3);
}

void Coupons::TItemPDVFiscalBeforePost(db::RowSet& row) {
  // The product code sent is turned into the product's sequence, which replaces any
  // sequencial_produto sent.
  if (!row["codigo_produto"].is_null())
    row["sequencial_produto"].set_float(module_.lookups().localizaSequencialProduto(row["codigo_produto"].as_float()));
  copy_when_not_null(row, "valor_total", "valor_bruto");
  // A sent discount becomes the item's own and clears valor_desconto_venda; without one both stay
  // as copied.
  if (!row["desconto"].is_null()) {
    row["valor_desconto"].set(row["desconto"].value());
    row["valor_desconto_venda"].set_float(0);
  }
  // Each pair copies a non-null alias into its column, e.g. cfop into codigo_natureza_operacao.
  for (const auto& [source, target] :
       {std::pair{"cfop", "codigo_natureza_operacao"}, {"icms_valor_imposto", "icms_valor"},
        {"ipi_valor_imposto", "ipi_valor"}, {"pis_valor_imposto", "pis_valor"},
        {"cofins_valor_imposto", "cofins_valor"}, {"icms_reducao", "icms_aliquota_reducao"},
        {"icmsst_base_calculo", "icms_st_base_calculo"}, {"icmsst_reducao", "icms_st_reducao"},
        {"icmsst_valor_imposto", "icms_st_valor"}, {"icmsst_aliquota", "icms_st_aliquota"}})
    copy_when_not_null(row, source, target);
}

}  // namespace varonte::fiscal
