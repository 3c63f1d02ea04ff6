// Fiscal packages: taxation of incoming and outgoing documents, the outgoing document of a
// point-of-sale coupon, and the ledger's account tree.
#include "sandbox/erp/arguments.h"
#include "sandbox/erp/erp_packages.h"
#include "sandbox/plsql/values.h"

namespace varonte::sandbox::erp {
namespace {

// Fills the taxes an item left empty: each base defaults to the item's total and each value to
// base x rate / 100, rounded to cents. Items of incoming and outgoing documents share these
// column names.
void tax_items(Session& s, const std::string& table, const std::string& document_column, const db::Value& document,
               const std::string& extra_condition = "") {
  std::string assignments;
  for (const auto& [base, rate, value] : {std::tuple{"base_calculo_icms", "aliquota_icms_nfe", "valor_icms_nfe"},
                                          {"base_calculo_ipi", "aliquota_ipi_nfe", "valor_ipi_nfe"},
                                          {"base_calculo_pis", "aliquota_percentual_pis", "valor_pis_nfe"},
                                          {"base_calculo_cofins", "aliquota_percentual_cofins", "valor_cofins_nfe"}}) {
    if (!assignments.empty()) assignments += ", ";
    assignments += std::string(base) + " = NVL(" + base + ", valor_total), " + value + " = NVL(" + value +
                   ", ROUND(NVL(" + base + ", valor_total) * NVL(" + rate + ", 0) / 100, 2))";
  }
  s.execute("UPDATE " + table + " SET " + assignments + " WHERE " + document_column + " = :documento" + extra_condition,
            {{"documento", document}});
}

void require_document(Session& s, const std::string& table, const std::string& key, const db::Value& document,
                      const std::string& name) {
  Rows rows = s.query("SELECT 1 FROM " + table + " WHERE " + key + " = :documento", {{"documento", document}});
  if (rows.rows.empty()) refuse(20001, name + " " + plsql::text_of(document) + " não encontrada!");
}

// A new register entry's id: above every id in use, also by the items of an entry removed
// without them.
db::Value next_register_id(Session& s) {
  return first_value(s.query("SELECT NVL(MAX(id), 0) + 1 FROM (SELECT id_nota_fiscal id FROM norda_nfe.nota_fiscal "
                             "UNION ALL SELECT id_nota_fiscal id FROM norda_nfe.item_nota)", {}));
}

// An electronic incoming document (one with an access key) enters the company's register of
// electronic documents once, as origin 'DE' with situation 'A', with one register item per
// document item; items without their number in the register are numbered in their order.
void register_incoming(Session& s, const db::Value& document) {
  const Binds by_document{{"documento", document}};
  if (s.query("SELECT 1 FROM norda_mat.nota_entrada WHERE sequencial_nota_entrada = :documento "
              "AND chave_acesso_nfe IS NOT NULL", by_document).rows.empty())
    return;
  if (!s.query("SELECT 1 FROM norda_nfe.nota_fiscal WHERE sequencial_nota = :documento AND tipo_documento = 0",
               by_document).rows.empty())
    return;
  const db::Value id = next_register_id(s);
  s.execute("INSERT INTO norda_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota, tipo_documento, codigo_empresa, "
            "origem, especie, serie, numero_documento, data_emissao, chave_acesso, cnpj_cpf_dest, situacao) "
            "SELECT :id, n.sequencial_nota_entrada, 0, n.codigo_empresa, 'DE', n.especie, n.serie, n.nota_entrada, "
            "n.data_emissao, n.chave_acesso_nfe, (SELECT e.cgc FROM norda_fis.empresa e "
            "WHERE e.codigo_empresa = n.codigo_empresa), 'A' "
            "FROM norda_mat.nota_entrada n WHERE n.sequencial_nota_entrada = :documento",
            {{"id", id}, {"documento", document}});
  Rows items = s.query("SELECT sequencial_item_entrada, id_item_nota, codigo_material FROM norda_mat.item_entrada "
                       "WHERE sequencial_nota_entrada = :documento ORDER BY sequencial_item_entrada", by_document);
  std::int64_t number = 0;
  for (const auto& item : items.rows) {
    ++number;
    db::Value item_number = item.at(1);
    if (db::is_null(item_number)) {
      item_number = number;
      s.execute("UPDATE norda_mat.item_entrada SET id_item_nota = :numero WHERE sequencial_item_entrada = :item",
                {{"numero", item_number}, {"item", item.at(0)}});
    }
    s.execute("INSERT INTO norda_nfe.item_nota (id_nota_fiscal, id_item_nota, codigo_material, valor_desconto) "
              "VALUES (:id, :numero, :material, 0)",
              {{"id", id}, {"numero", item_number}, {"material", item.at(2)}});
  }
}

// Taxation of an incoming document's items (those whose taxation was not changed by hand),
// then the document's ICMS and IPI totals; an electronic document enters the register.
void tax_incoming(Session& s, std::vector<db::Value>& args) {
  const db::Value document = number_argument(args, 0);
  require_document(s, "norda_mat.nota_entrada", "sequencial_nota_entrada", document, "Nota de entrada");
  tax_items(s, "norda_mat.item_entrada", "sequencial_nota_entrada", document,
            " AND NVL(tributacao_alterada_manual, 0) = 0");
  s.execute("UPDATE norda_mat.nota_entrada SET "
            "base_icms = (SELECT NVL(SUM(i.base_calculo_icms), 0) FROM norda_mat.item_entrada i "
            "WHERE i.sequencial_nota_entrada = :documento), "
            "valor_icms = (SELECT NVL(SUM(i.valor_icms_nfe), 0) FROM norda_mat.item_entrada i "
            "WHERE i.sequencial_nota_entrada = :documento), "
            "base_ipi = (SELECT NVL(SUM(i.base_calculo_ipi), 0) FROM norda_mat.item_entrada i "
            "WHERE i.sequencial_nota_entrada = :documento), "
            "valor_ipi = (SELECT NVL(SUM(i.valor_ipi_nfe), 0) FROM norda_mat.item_entrada i "
            "WHERE i.sequencial_nota_entrada = :documento) "
            "WHERE sequencial_nota_entrada = :documento",
            {{"documento", document}});
  register_incoming(s, document);
}

// An electronic outgoing document (one with an access key) enters the company's register of
// electronic documents once, as origin 'F' issued in the normal form (1) with situation 'A'; the
// receiver is the document's customer.
void register_outgoing(Session& s, const db::Value& document) {
  const Binds by_document{{"documento", document}};
  if (s.query("SELECT 1 FROM norda_mat.nota_saida WHERE sequencial_nota_saida = :documento "
              "AND chave_acesso_nfe IS NOT NULL", by_document).rows.empty())
    return;
  if (!s.query("SELECT 1 FROM norda_nfe.nota_fiscal WHERE sequencial_nota = :documento AND tipo_documento = 1",
               by_document).rows.empty())
    return;
  const db::Value id = next_register_id(s);
  s.execute("INSERT INTO norda_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota, tipo_documento, codigo_empresa, "
            "origem, especie, serie, numero_documento, data_emissao, chave_acesso, cnpj_cpf_dest, forma_emissao, "
            "finalidade_emissao, situacao) "
            "SELECT :id, n.sequencial_nota_saida, 1, n.codigo_empresa, 'F', n.especie, n.serie, n.nota_saida, "
            "n.data_emissao, n.chave_acesso_nfe, (SELECT c.cgc FROM norda_fin.cliente c "
            "WHERE c.codigo_cliente = n.codigo_cliente), 1, 1, 'A' "
            "FROM norda_mat.nota_saida n WHERE n.sequencial_nota_saida = :documento",
            {{"id", id}, {"documento", document}});
}

// Taxation of an outgoing document's items, then the document's tax totals and, when it has
// items, its product total.
void tax_outgoing(Session& s, std::vector<db::Value>& args) {
  const db::Value document = number_argument(args, 0);
  require_document(s, "norda_mat.nota_saida", "sequencial_nota_saida", document, "Nota de saída");
  tax_items(s, "norda_mat.item_nota_servico", "sequencial_nota_saida", document);
  std::string totals;
  for (const auto& [header, item] : {std::pair{"base_calculo_icms", "base_calculo_icms"}, {"valor_icms", "valor_icms_nfe"},
                                     {"valor_ipi", "valor_ipi_nfe"}, {"valor_pis", "valor_pis_nfe"},
                                     {"valor_cofins", "valor_cofins_nfe"}}) {
    totals += std::string(header) + " = (SELECT NVL(SUM(i." + item +
              "), 0) FROM norda_mat.item_nota_servico i WHERE i.sequencial_nota_saida = :documento), ";
  }
  s.execute("UPDATE norda_mat.nota_saida SET " + totals +
                "total_produtos = NVL((SELECT SUM(i.valor_total) FROM norda_mat.item_nota_servico i "
                "WHERE i.sequencial_nota_saida = :documento), total_produtos) "
                "WHERE sequencial_nota_saida = :documento",
            {{"documento", document}});
  register_outgoing(s, document);
}

// Turns a point-of-sale coupon into an outgoing document (situacao 'I', origem 'P', linked by
// id_cupom) with one item per coupon item; an electronic coupon enters the register. A coupon is
// processed once.
void process_coupon(Session& s, std::vector<db::Value>& args) {
  const db::Value coupon = number_argument(args, 0);
  const Binds by_coupon{{"cupom", coupon}};
  if (s.query("SELECT 1 FROM norda_pdv.cupom WHERE id_cupom = :cupom", by_coupon).rows.empty())
    refuse(20001, "Cupom " + plsql::text_of(coupon) + " não encontrado!");
  if (!s.query("SELECT 1 FROM norda_mat.nota_saida WHERE id_cupom = :cupom", by_coupon).rows.empty())
    refuse(20002, "Cupom " + plsql::text_of(coupon) + " já processado!");
  const db::Value document = first_value(s.query("SELECT norda_mat.sq_nota_saida.NEXTVAL FROM DUAL", {}));
  s.execute("INSERT INTO norda_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, especie, serie, "
            "nota_saida, data_emissao, data_saida, sequencial_categoria_pedido, situacao, chave_acesso_nfe, "
            "usuario_criacao, origem, total_produtos, valor_total, desconto_valor, base_calculo_icms_st, "
            "valor_icms_st, id_cupom) "
            "SELECT :documento, c.codigo_empresa, c.codigo_cliente, c.especie, TO_CHAR(c.serie), "
            "NVL(c.numero_documento, c.numero_cupom), c.data_autorizacao, c.data_autorizacao, "
            "c.sequencial_categoria_pedido, 'I', c.chave_acesso, USER, 'P', c.valor_bruto, c.valor_liquido, "
            "c.valor_desconto, c.icms_st_base_calculo, c.icms_st_valor, c.id_cupom "
            "FROM norda_pdv.cupom c WHERE c.id_cupom = :cupom",
            {{"documento", document}, {"cupom", coupon}});
  Rows items = s.query("SELECT id_cupom_item FROM norda_pdv.cupom_item WHERE id_cupom = :cupom ORDER BY id_cupom_item",
                       by_coupon);
  for (const auto& item : items.rows) {
    const db::Value id = first_value(s.query("SELECT norda_mat.sq_item_nota_servico.NEXTVAL FROM DUAL", {}));
    s.execute("INSERT INTO norda_mat.item_nota_servico (sequencial_item_nota_servico, sequencial_nota_saida, "
              "sequencial_produto, codigo_produto, quantidade, valor_unitario, desconto_valor, valor_total, "
              "codigo_natureza_operacao, situacao_tributaria_icms, base_calculo_icms, aliquota_icms_nfe, "
              "valor_icms_nfe, situacao_tributaria_ipi, base_calculo_ipi, aliquota_ipi_nfe, valor_ipi_nfe, "
              "situacao_tributaria_pis, base_calculo_pis, aliquota_percentual_pis, valor_pis_nfe, "
              "situacao_tributaria_cofins, base_calculo_cofins, aliquota_percentual_cofins, valor_cofins_nfe, "
              "base_calculo_icms_st, aliquota_icms_st, valor_icms_st, tipo) "
              "SELECT :id, :documento, i.sequencial_produto, "
              "(SELECT p.codigo_produto FROM norda_ven.produto p WHERE p.sequencial_produto = i.sequencial_produto), "
              "i.quantidade, i.valor_unitario, i.valor_desconto, i.valor_total, i.codigo_natureza_operacao, "
              "i.icms_cst, i.icms_base_calculo, i.icms_aliquota, i.icms_valor, i.ipi_cst, i.ipi_base_calculo, "
              "i.ipi_aliquota, i.ipi_valor, i.pis_cst, i.pis_base_calculo, i.pis_aliquota, i.pis_valor, "
              "i.cofins_cst, i.cofins_base_calculo, i.cofins_aliquota, i.cofins_valor, i.icms_st_base_calculo, "
              "i.icms_st_aliquota, i.icms_st_valor, 'P' "
              "FROM norda_pdv.cupom_item i WHERE i.id_cupom_item = :item",
              {{"id", id}, {"documento", document}, {"item", item.at(0)}});
  }
  register_outgoing(s, document);
}

// 1 when the account has accounts below it (a synthetic account), else 0.
db::Value has_child_accounts(Session& s, const std::vector<db::Value>& args) {
  Rows rows = s.query("SELECT COUNT(*) FROM norda_fis.conta_contabil WHERE codigo_conta_superior = :conta",
                      {{"conta", number_argument(args, 0)}});
  return std::int64_t{plsql::is_true(first_value(rows))};
}

}  // namespace

void register_fiscal_packages(Packages& p) {
  p.add_procedure("NORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM", tax_incoming, {"P_SEQUENCIAL_NOTA_ENTRADA"});
  p.add_procedure("NORDA_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_NOTA_AVULSA", tax_outgoing,
                  {"P_SEQUENCIAL_NOTA_ENTRADA"});
  p.add_procedure("NORDA_PDV.PKG_CUPOM.PROCESSAR_RETORNO", process_coupon, {"P_ID_CUPOM"});
  p.add_function("NORDA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", has_child_accounts);
}

}  // namespace varonte::sandbox::erp
