// Outgoing fiscal documents and point-of-sale coupons over real HTTP: a document and a coupon
// with every row they write, their status and register entry, cancellation of both, the
// failures of the outgoing path (each leaving the ERP's rows as they were), and the README's
// examples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contabil_test_server.h"

namespace varonte::fiscal::testing {
namespace {

// Documents are accepted with PUT on this path and cancelled with DELETE on it followed by "/" and
// the integration id.
const std::string kPath = "/api/rest/TContabilAPI/DocumentoSaida";
// These are all the tables the outgoing path writes. The failure tests compare counts of these
// tables before and after each call, so a table left out here would hide a leftover row.
const std::vector<std::string> kWrittenTables = {
    "norda_mat.nota_saida", "norda_mat.item_nota_servico", "norda_mat.nota_saida_documentos",
    "norda_pdv.cupom",      "norda_pdv.cupom_item",        "norda_mat.material",
    "norda_ven.produto",    "norda_mat.estoque",           "norda_ven.entidade",
    "norda_fin.cliente",    "norda_nfe.nota_fiscal"};

// A valid outgoing document of a third party to the demo customer 73148526000197, with a new
// product, a material sent with a storeroom of its own and a service with its interstate
// difference.
json::Value minimal_document(int documento) {
  // The number is spliced into the JSON so that each test writes its own document. The items'
  // totals, 300 + 20 + 60, make the 380 given as total_produtos and valor_total. Only the first
  // item has an ICMS rate, so 12% of 300 gives the header's valor_icms of 36.
  return json::parse(R"({
    "codigo_empresa": 1, "documento": )" + std::to_string(documento) + R"(, "emitente": "1", "serie": "1",
    "especie": "NF", "data_emissao": "2025-03-10T00:00:00", "data_saida": "2025-03-10T00:00:00",
    "modelo_documento": "01", "id_categoria_saida": 1, "forma_emissao": "1", "finalidade_emissao": "1",
    "participante_cnpj": "73148526000197", "modalidade_frete": "0", "forma_pagamento": 1, "cupom_fiscal": "",
    "total_produtos": 380, "valor_total": 380,
    "itens": [
      {"codigo_produto": 1301, "natureza_item": "P", "ncm": "02013000", "descricao": "FRALDINHA BOVINA",
       "quantidade": 10, "unidade_medida": "KG", "desconto": 2.5, "valor_total": 300, "valor_unitario": 30,
       "cfop": 5102, "icms_cst": "00", "icms_reducao": 0, "icms_aliquota": 12, "pis_cst": "01"},
      {"codigo_produto": 1, "natureza_item": "M", "codigo_almoxarifado": 7, "ncm": "25010020",
       "descricao": "SAL GROSSO", "quantidade": 10, "unidade_medida": "KG", "desconto": 0, "valor_total": 20,
       "cfop": 5102, "icms_cst": "00", "icms_reducao": 0, "cofins_cst": "06"},
      {"codigo_produto": 210, "natureza_item": "S", "ncm": "00000000", "descricao": "MANUTENCAO DE BALANCAS",
       "quantidade": 1, "unidade_medida": "UN", "desconto": 0, "valor_total": 60, "cfop": 5933, "icms_cst": "41",
       "icms_reducao": 0, "difal": {"difal_fundo_combate_pobreza": 100, "difal_reducao": 4}}]})");
}

// A valid coupon of point of sale PDV01 with one new product, to a buyer named by CPF and CNPJ.
json::Value minimal_coupon(int documento, int product) {
  // The product code is a parameter so each test creates its own new product. The item's gross
  // value of 2 × 25 = 50 minus the discount of 5 gives the valor_total of 45.
  return json::parse(R"({
    "codigo_empresa": 1, "documento": )" + std::to_string(documento) + R"(, "emitente": "1", "serie": 1,
    "especie": "NFCe", "data_emissao": "2025-03-11T00:00:00", "data_saida": "2025-03-11T00:00:00",
    "modelo_documento": "65", "chave_acesso": "35250211222333000181650010000082011000000021",
    "id_categoria_saida": 1, "forma_emissao": "1", "finalidade_emissao": "1", "participante_cpf": "52998224725",
    "participante_cnpj": "73148526000197", "modalidade_frete": "9", "forma_pagamento": "0",
    "total_produtos": 50, "valor_total": 45, "cupom_fiscal": {"id_pdv": "PDV01", "numero_cupom": "123"},
    "itens": [{"codigo_produto": )" + std::to_string(product) + R"(, "natureza_item": "P", "ncm": "02013000",
               "descricao": "CUPIM BOVINO", "quantidade": 2, "unidade_medida": "KG", "desconto": 5,
               "valor_total": 50, "valor_unitario": 25, "cfop": 5102, "icms_cst": "00", "icms_reducao": 0,
               "icms_aliquota": 12, "icms_valor_imposto": 5.4}]})");
}

// Every member with this name is removed before the new one is appended, so a replaced member
// moves to the end of the object. value_json must be JSON text, such as "\"0\"" for a string or
// "2" for a number. An empty text only removes the member.
void set_member(json::Value& object, const std::string& name, const std::string& value_json) {
  auto& members = object.members();
  std::erase_if(members, [&](const json::Member& m) { return m.first == name; });
  if (!value_json.empty()) members.emplace_back(name, json::parse(value_json));
}

// The document must have an itens array, and index must be less than its length.
json::Value& item(json::Value& document, std::size_t index) { return document.find("itens")->items()[index]; }

class DocumentoSaidaTest : public ContabilApiTest {
 protected:
  // Sends the document through the fixture's call. The README test instead calls the server
  // directly with the demo user.
  HttpResult accept(const json::Value& document) { return call("PUT", kPath, json::write(document)); }
};

TEST_F(DocumentoSaidaTest, ThirdPartyDocumentWritesHeaderItemsAndTaxation) {
  HttpResult result = accept(minimal_document(8001));
  // ASSERT stops the test before id_of reads an answer that is not an inclusion, and the body is
  // printed to show why.
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  // The integration id is the sequencial_nota_saida that every query below filters on.
  const std::string id = id_of(result);
  // The values not taken from the request, such as the "I" status, the "M" origin, the creating
  // user and the payment condition 2, are the service's own. id_cupom is null because cupom_fiscal
  // is an empty string.
  EXPECT_EQ(rows("select nota_saida, especie, serie, codigo_cliente, situacao, origem, usuario_criacao, especie_volumes, "
                 "tipo_frete, sequencial_condicao_pagamento, sequencial_categoria_pedido, finalidade_emissao, "
                 "codigo_indice, importacao_varonte_api, total_produtos, valor_icms, id_cupom from norda_mat.nota_saida "
                 "where sequencial_nota_saida = " + id),
            R"([{"nota_saida":8001.0,"especie":"NF","serie":"1","codigo_cliente":1.0,"situacao":"I","origem":"M",)"
            R"("usuario_criacao":"VARONTE_API","especie_volumes":"CX","tipo_frete":"C",)"
            R"("sequencial_condicao_pagamento":2.0,"sequencial_categoria_pedido":1.0,"finalidade_emissao":"1",)"
            R"("codigo_indice":1.0,"importacao_varonte_api":1.0,"total_produtos":380.0,"valor_icms":36.0,"id_cupom":null}])");
  // Each item in the storeroom of its nature; the product's material and sales product; texts
  // copied as texts; the nature of revenue of the service's NCM; the interstate difference.
  EXPECT_EQ(rows("select i.codigo_produto, i.codigo_almoxarifado, i.codigo_material, i.sequencial_produto = "
                 "p.sequencial_produto produto, i.codigo_ncm, i.desconto_valor, i.codigo_natureza_operacao, "
                 "i.situacao_tributaria_icms, i.codigo_situacao_tributaria, i.icms, i.situacao_tributaria_pis, "
                 "i.situacao_tributaria_cofins, i.id_natureza_receita_pis_cofins, i.percentual_combate_pobreza, "
                 "i.aliq_int_reducao_dest_difal, i.tipo from norda_mat.item_nota_servico i left join norda_ven.produto p "
                 "on p.codigo_produto = i.codigo_produto where i.sequencial_nota_saida = " + id +
                 " order by i.sequencial_item_nota_servico"),
            R"([{"codigo_produto":"1301","codigo_almoxarifado":2.0,"codigo_material":1301.0,"produto":1.0,)"
            R"("codigo_ncm":"02013000","desconto_valor":2.5,"codigo_natureza_operacao":5102.0,)"
            R"("situacao_tributaria_icms":"00","codigo_situacao_tributaria":"00","icms":12.0,)"
            R"("situacao_tributaria_pis":"01","situacao_tributaria_cofins":"","id_natureza_receita_pis_cofins":null,)"
            R"("percentual_combate_pobreza":null,"aliq_int_reducao_dest_difal":null,"tipo":"P"},)"
            R"({"codigo_produto":"1","codigo_almoxarifado":1.0,"codigo_material":1.0,"produto":null,)"
            R"("codigo_ncm":"25010020","desconto_valor":0.0,"codigo_natureza_operacao":5102.0,)"
            R"("situacao_tributaria_icms":"00","codigo_situacao_tributaria":"00","icms":0.0,)"
            R"("situacao_tributaria_pis":"","situacao_tributaria_cofins":"06","id_natureza_receita_pis_cofins":null,)"
            R"("percentual_combate_pobreza":null,"aliq_int_reducao_dest_difal":null,"tipo":"P"},)"
            R"({"codigo_produto":"210","codigo_almoxarifado":3.0,"codigo_material":210.0,"produto":null,)"
            R"("codigo_ncm":"00000000","desconto_valor":0.0,"codigo_natureza_operacao":5933.0,)"
            R"("situacao_tributaria_icms":"41","codigo_situacao_tributaria":"41","icms":0.0,)"
            R"("situacao_tributaria_pis":"","situacao_tributaria_cofins":"","id_natureza_receita_pis_cofins":999.0,)"
            R"("percentual_combate_pobreza":100.0,"aliq_int_reducao_dest_difal":4.0,"tipo":"P"}])");
  // Without an access key the document has no register entry.
  EXPECT_EQ(count("norda_nfe.nota_fiscal", "tipo_documento = 1 and sequencial_nota = " + id), 0);
}

// An own electronic document ends issued ("I") with its register entry; a third party's keeps
// the register's form of issue. Cancelling removes the document with its lines and puts a
// contingency form of issue back to the normal one; only documents of this service are removed.
TEST_F(DocumentoSaidaTest, OwnAndThirdPartyDocumentsTakeTheirStatusAndCancellationRemovesThem) {
  // Switching emitente to "0" turns the base third-party document into an own one.
  json::Value own = minimal_document(8101);
  set_member(own, "emitente", "\"0\"");
  set_member(own, "modelo_documento", "\"55\"");
  set_member(own, "chave_acesso", "\"35250211222333000181550010000081011000000015\"");
  set_member(own, "situacao_nfe", "\"A\"");
  // A contingency form of issue: the register keeps 2 after inclusion and shows 1 once the
  // document is cancelled.
  set_member(own, "forma_emissao", "\"2\"");
  set_member(own, "finalidade_emissao", "\"3\"");
  set_member(own, "forma_pagamento", "2");
  // The empty value removes the CNPJ, so the CPF alone names the customer, who is customer 2
  // rather than the CNPJ's customer 1.
  set_member(own, "participante_cnpj", "");
  set_member(own, "participante_cpf", "\"52998224725\"");
  // The demo invoice, found in the register by its access key.
  set_member(own, "documento_referenciado",
             R"([{"chave_acesso":"32250111222333000181550010000000011123456788","participante_cnpj":"52998224725",)"
             R"("documento":1,"serie":"1","especie":"NFE","modelo_documento":"55","id_nota_fiscal_referenciada":1}])");
  HttpResult result = accept(own);
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  const std::string id = id_of(result);
  EXPECT_EQ(rows("select situacao, codigo_cliente, chave_acesso_nfe from norda_mat.nota_saida where "
                 "sequencial_nota_saida = " + id),
            R"([{"situacao":"I","codigo_cliente":2.0,"chave_acesso_nfe":"35250211222333000181550010000081011000000015"}])");
  // The reference is stored with id 1, the demo invoice found by its access key.
  EXPECT_EQ(rows("select id_nota_fiscal_referenciada, chave_acesso from norda_mat.nota_saida_documentos where "
                 "sequencial_nota_saida = " + id),
            R"([{"id_nota_fiscal_referenciada":1.0,"chave_acesso":"32250111222333000181550010000000011123456788"}])");
  // The register query is kept without its id so it can be reused for both documents and again
  // after cancellation.
  const std::string register_row = "select forma_emissao, finalidade_emissao, forma_pagamento, situacao from "
                                   "norda_nfe.nota_fiscal where tipo_documento = 1 and sequencial_nota = ";
  EXPECT_EQ(rows(register_row + id),
            R"([{"forma_emissao":2.0,"finalidade_emissao":3.0,"forma_pagamento":2.0,"situacao":"A"}])");

  // emitente stays "1". Unlike the first test, an access key is given, so this third-party
  // document gets a register entry.
  json::Value third = minimal_document(8102);
  set_member(third, "modelo_documento", "\"55\"");
  set_member(third, "chave_acesso", "\"35250211222333000181550010000083011000000032\"");
  // Sent as 2, but the register below shows 1, together with form of issue 1.
  set_member(third, "finalidade_emissao", "\"2\"");
  set_member(third, "forma_pagamento", "2");
  result = accept(third);
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  EXPECT_EQ(rows("select situacao from norda_mat.nota_saida where sequencial_nota_saida = " + id_of(result)),
            R"([{"situacao":"I"}])");
  EXPECT_EQ(rows(register_row + id_of(result)),
            R"([{"forma_emissao":1.0,"finalidade_emissao":1.0,"forma_pagamento":2.0,"situacao":"A"}])");

  // These discount and correction-letter rows for the own document are not written by the service,
  // yet the cancellation must remove them with the rest.
  sandbox().run("INSERT INTO norda_mat.nota_saida_desconto (id_nota_saida_desconto, sequencial_nota_saida, tipo, valor) "
                "VALUES (201, " + id + ", 'V', 5); INSERT INTO norda_mat.historico_cartacorrecao "
                "(id_historico_cartacorrecao, sequencial_nota_saida, origem) VALUES (201, " + id + ", 'M');");
  result = call("DELETE", kPath + "/" + id);
  // The whole body is compared: status OK, the message, and the id echoed back.
  EXPECT_EQ(result.body, R"({"status":"OK","message":"Registro Excluido","id_integracao ":")" + id + R"("})");
  for (const char* table : {"norda_mat.nota_saida", "norda_mat.item_nota_servico", "norda_mat.nota_saida_documentos",
                            "norda_mat.nota_saida_desconto", "norda_mat.historico_cartacorrecao"})
    EXPECT_EQ(count(table, std::string("sequencial_nota_saida = ") + id), 0) << table;
  // The register row outlives the cancellation. Only its form of issue returns to 1, while
  // finalidade 3 and payment form 2 stay.
  EXPECT_EQ(rows(register_row + id),
            R"([{"forma_emissao":1.0,"finalidade_emissao":3.0,"forma_pagamento":2.0,"situacao":"A"}])");

  // A second cancellation of the same id answers not found with status ERRO.
  result = call("DELETE", kPath + "/" + id);
  EXPECT_EQ(message_of(result), "Registro não encontrado para o ID_INTEGRACAO = " + id);
  EXPECT_NE(result.body.find(R"("status":"ERRO")"), std::string::npos);
  // The demo invoice was not written by this service.
  EXPECT_EQ(message_of(call("DELETE", kPath + "/1")), "Registro não encontrado para o ID_INTEGRACAO = 1");
  // Id 1 exists in nota_saida but is not one of this service's documents, so the DELETE refuses it
  // and the row stays.
  EXPECT_EQ(count("norda_mat.nota_saida", "sequencial_nota_saida = 1"), 1);
}

// The coupon writes an ERP document with origin "P" and a coupon header with its item.
TEST_F(DocumentoSaidaTest, CouponBecomesAnOutgoingDocumentAndCancellationRemovesBoth) {
  HttpResult result = accept(minimal_coupon(8401, 1302));
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  const std::string id = id_of(result);
  // The coupon id is read from the document's header and turned back into JSON text, which gives a
  // bare number to splice into later SQL.
  const std::string coupon =
      json::write(*json::parse(rows("select id_cupom from norda_mat.nota_saida where sequencial_nota_saida = " + id))
                       .items()[0]
                       .find("id_cupom"));
  // The CNPJ wins over the CPF; the species is kept whole as the note type and cut to three
  // characters.
  EXPECT_EQ(rows("select criacao_user, situacao, situacao_ws_offline, id_usuario, cpf, codigo_cliente, sequencial_pdv, "
                 "numero_cupom, numero_documento, tipo_nota, especie, serie, serie_nfe, codigo_modelo_documento, "
                 "id_modelo_documento_efd, valor_bruto, valor_liquido, tipo_emissao_nfce, sequencial_categoria_pedido, "
                 "valor_desconto, to_char(data_autorizacao, 'YYYY-MM-DD') autorizacao from norda_pdv.cupom where id_cupom = " +
                 coupon),
            R"([{"criacao_user":"VARONTE_API","situacao":"D","situacao_ws_offline":"P","id_usuario":201.0,)"
            R"("cpf":"73148526000197","codigo_cliente":1.0,"sequencial_pdv":1.0,"numero_cupom":123.0,)"
            R"("numero_documento":8401.0,"tipo_nota":"NFCE","especie":"NFC","serie":1.0,"serie_nfe":1.0,)"
            R"("codigo_modelo_documento":"65","id_modelo_documento_efd":2.0,"valor_bruto":50.0,"valor_liquido":45.0,)"
            R"("tipo_emissao_nfce":1.0,"sequencial_categoria_pedido":1.0,"valor_desconto":0.0,"autorizacao":"2025-03-11"}])");
  // The cross join is filtered to product 1302, so "produto" 1 shows the item points at the
  // product just created. valor_total holds the gross 50, and the item discount of 5 goes to
  // valor_desconto.
  EXPECT_EQ(rows("select i.sequencial_produto = p.sequencial_produto produto, i.valor_bruto, i.valor_total, "
                 "i.valor_desconto, i.valor_desconto_venda, i.icms_modalidade, i.icms_valor, i.codigo_natureza_operacao "
                 "from norda_pdv.cupom_item i, norda_ven.produto p where p.codigo_produto = '1302' and i.id_cupom = " +
                 coupon),
            R"([{"produto":1.0,"valor_bruto":50.0,"valor_total":50.0,"valor_desconto":5.0,"valor_desconto_venda":0.0,)"
            R"("icms_modalidade":3.0,"icms_valor":5.4,"codigo_natureza_operacao":5102.0}])");
  // The ERP's document of the coupon, marked as written by this service, with its register entry.
  EXPECT_EQ(rows("select nota_saida, situacao, origem, importacao_varonte_api, valor_total from norda_mat.nota_saida "
                 "where sequencial_nota_saida = " + id),
            R"([{"nota_saida":8401.0,"situacao":"I","origem":"P","importacao_varonte_api":1.0,"valor_total":45.0}])");
  // forma_pagamento is sent as the string "0" and stored as the number 0.
  EXPECT_EQ(rows("select forma_pagamento from norda_nfe.nota_fiscal where tipo_documento = 1 and sequencial_nota = " + id),
            R"([{"forma_pagamento":0.0}])");

  // A single cancellation removes the document, its items, the coupon and the coupon's items.
  EXPECT_EQ(message_of(call("DELETE", kPath + "/" + id)), "Registro Excluido");
  EXPECT_EQ(count("norda_mat.nota_saida", "sequencial_nota_saida = " + id), 0);
  EXPECT_EQ(count("norda_mat.item_nota_servico", "sequencial_nota_saida = " + id), 0);
  EXPECT_EQ(count("norda_pdv.cupom", "id_cupom = " + coupon), 0);
  EXPECT_EQ(count("norda_pdv.cupom_item", "id_cupom = " + coupon), 0);
}

// Failures of the outgoing path, each answered with its message and nothing written.
TEST_F(DocumentoSaidaTest, OutgoingPathFailuresWriteNothing) {
  // Each case changes one member of a fresh document or coupon and names the exact message the
  // service must answer.
  struct Change {
    bool coupon;
    const char* where;  // "" the header, "item" the last item, "cupom" the coupon object
    const char* member;
    const char* value;  // JSON text; "" removes the member
    const char* message;
  };
  // Every case reuses document 8501 and product 1303. This works only because none of the cases
  // writes anything. The two difal bounds show the upper limit is inclusive: the base document's
  // 100 passes, while 100.0001 and 101 are refused.
  const Change changes[] = {
      {false, "", "participante_cnpj", "\"99999999000199\"", "Cliente CPF/CNPJ 99999999000199 não cadastrado!"},
      {false, "item", "difal", R"({"difal_reducao": 4})",
       "É Necessário informar o difal_fundo_combate_pobreza, não pode ser vazio !"},
      {false, "item", "difal", R"({"difal_fundo_combate_pobreza": 100.0001})",
       "Não permitido, o difal_fundo_combate_pobreza deve estar entre 0 a 100"},
      {false, "item", "difal", R"({"difal_fundo_combate_pobreza": 101})",
       "Não permitido, o difal_fundo_combate_pobreza deve estar entre 0 a 100"},
      {false, "item", "difal", "[1]", "Invalid class typecast"},
      {false, "", "documento_referenciado", "{}", "Invalid class typecast"},
      {false, "", "documento_referenciado",
       R"([{"especie":"NF","serie":"1","documento":9,"participante_cnpj":"1","modelo_documento":"55","chave_acesso":"35250211222333000181550010000091011000000044"}])",
       "Nota Referenciada 9 Modelo 55 Espécie NF Chave de acesso 35250211222333000181550010000091011000000044 Não "
       "localizada no Varonte.!"},
      {false, "", "documento_referenciado", R"([{"especie":"NF","serie":"1","documento":9,"chave_acesso":""}])",
       "É Necessário Informar o campo participante_cnpj do documento_referenciado !"},
      {true, "cupom", "id_pdv", "", "É Necessário Informar o campo id_pdv do cupom_fiscal !"},
      {true, "cupom", "numero_cupom", "", "É Necessário Informar o campo numero_cupom do cupom_fiscal !"},
      {true, "cupom", "numero_cupom", "\"12a\"", "'12a' is not a valid floating point value"},
      {true, "cupom", "id_pdv", "\"PDV99\"", "PDV PDV99 incorreto ou não cadastrado no Varonte!"},
      {true, "", "itens", "", "É Necessário Informar o campo itens do cupom fiscal !"},
      {true, "", "cupom_fiscal", "\"x\"", "Invalid class typecast"},
      // The CNPJ wins over the registered CPF.
      {true, "", "participante_cnpj", "\"11144477735\"", "Cliente CPF/CNPJ 11144477735 não cadastrado!"},
      // A service has no sales product: the coupon item is refused after the coupon was written.
      {true, "item", "natureza_item", "\"S\"", "Código do Produto 210 incorreto ou não cadastrado no Varonte!"},
  };
  // A single snapshot taken before all cases, checked once after the loop, so a leftover row shows
  // up without naming its case.
  const std::string before = counts(kWrittenTables);
  for (const Change& c : changes) {
    json::Value document = c.coupon ? minimal_coupon(8501, 1303) : minimal_document(8501);
    json::Value& items = *document.find("itens");
    // In the document, the last item is the service that carries the difal. In the coupon, it is
    // the only item.
    json::Value& last = items.items().back();
    // The service case copies the document's service code 210 and NCM, so the coupon item fails on
    // its product rather than on other fields.
    if (c.coupon && std::string(c.member) == "natureza_item") {
      set_member(last, "codigo_produto", "210");
      set_member(last, "ncm", "\"00000000\"");
    }
    // "cupom" is used only in coupon cases, whose base has a cupom_fiscal object to find. The
    // cupom_fiscal "x" case replaces the member on the header instead.
    json::Value& target = std::string(c.where) == "item"    ? last
                          : std::string(c.where) == "cupom" ? *document.find("cupom_fiscal")
                                                            : document;
    set_member(target, c.member, c.value);
    // On failure, the case is printed next to the differing message.
    EXPECT_EQ(message_of(accept(document)), c.message) << c.where << " " << c.member << " = " << c.value;
  }
  EXPECT_EQ(counts(kWrittenTables), before);
}

// The coupon procedure's refusal is answered translated, and the coupon with its items and
// products goes with the rest of the call.
TEST_F(DocumentoSaidaTest, CouponProcedureRefusalLeavesNoRowBehind) {
  // Reading nextval uses one value of the sequence, and the test expects the coupon in the call
  // below to take the next one. For example, a read of 40 makes coupon 41.
  const double next_coupon =
      json::parse(rows("select norda_pdv.sq_cupom.nextval n from dual")).items()[0].find("n")->as_double() + 1;
  const std::string coupon = std::to_string(static_cast<long long>(next_coupon));
  // Row 202 already holds that coupon id, so the coupon procedure refuses the coupon as already
  // processed.
  sandbox().run("INSERT INTO norda_mat.nota_saida (sequencial_nota_saida, id_cupom) VALUES (202, " + coupon + ");");
  const std::string before = counts(kWrittenTables);
  HttpResult result = accept(minimal_coupon(8701, 1305));
  // The procedure's refusal comes back with the "Erro não Catalogado: " prefix.
  EXPECT_EQ(message_of(result), "Erro não Catalogado: Cupom " + coupon + " já processado!");
  EXPECT_EQ(counts(kWrittenTables), before);
  // Product 1305, created for the coupon before the refusal, must be gone as well.
  EXPECT_EQ(count("norda_ven.produto", "codigo_produto = '1305'"), 0);
  // Row 202 is removed so later tests start without it. A failed EXPECT above does not stop the
  // test before this line.
  sandbox().run("DELETE FROM norda_mat.nota_saida WHERE sequencial_nota_saida = 202;");
}

// A failure at the last item rolls back the customer registered from participante_dados, the
// header, the earlier items and their products.
TEST_F(DocumentoSaidaTest, LateFailureLeavesNoRowBehind) {
  json::Value document = minimal_document(8601);
  // This CNPJ is not registered, so participante_dados makes the service register the customer
  // first.
  set_member(document, "participante_cnpj", "\"45723174000110\"");
  set_member(document, "participante_dados",
             R"({"tipo_pessoa":"J","razao_social":"X","inscricao_estadual":"1","cep":"1","endereco":"E","numero":"1",)"
             R"("bairro":"B","cidade":"C","uf":"ES","telefone":"1"})");
  // Product 1304 is new, so the first item creates a material and a sales product that the
  // rollback must remove.
  set_member(item(document, 0), "codigo_produto", "1304");
  // The third item fails only after the customer, the header and the first two items are written.
  set_member(item(document, 2), "difal", R"({"difal_fundo_combate_pobreza": 101})");
  const std::string before = counts(kWrittenTables);
  EXPECT_EQ(message_of(accept(document)), "Não permitido, o difal_fundo_combate_pobreza deve estar entre 0 a 100");
  EXPECT_EQ(counts(kWrittenTables), before);
  EXPECT_EQ(count("norda_ven.entidade", "cpf_cnpj = '45723174000110'"), 0);
  EXPECT_EQ(count("norda_mat.material", "codigo_material = 1304"), 0);
}

// The README's examples, as the demo user.
TEST_F(DocumentoSaidaTest, ReadmeExamplesAreAcceptedForTheDemoUser) {
  // The shared item has material nature, and 50 × 2 = 100 matches each body's totals.
  const std::string item =
      R"({"codigo_produto":1,"natureza_item":"M","ncm":"25010020","descricao":"SAL GROSSO","quantidade":50,)"
      R"("unidade_medida":"KG","desconto":0,"valor_total":100,"valor_unitario":2,"cfop":5102,"icms_cst":"00",)"
      R"("icms_reducao":0})";
  // Unlike the helpers, these bodies use dates with a space instead of "T", and the coupon has
  // only a CPF and its own coupon number 501.
  const std::string bodies[] = {
      R"({"codigo_empresa":1,"documento":9101,"emitente":"1","serie":"1","especie":"NF",)"
      R"("data_emissao":"2025-03-10 00:00:00","data_saida":"2025-03-10 00:00:00","modelo_documento":"01",)"
      R"("id_categoria_saida":1,"forma_emissao":"1","finalidade_emissao":"1","participante_cnpj":"73148526000197",)"
      R"("modalidade_frete":"0","forma_pagamento":1,"total_produtos":100,"valor_total":100,"itens":[)" + item + "]}",
      R"({"codigo_empresa":1,"documento":9102,"emitente":"1","serie":1,"especie":"NFCe",)"
      R"("data_emissao":"2025-03-11 00:00:00","data_saida":"2025-03-11 00:00:00","modelo_documento":"65",)"
      R"("chave_acesso":"35250211222333000181650010000092011000000050","id_categoria_saida":1,"forma_emissao":"1",)"
      R"("finalidade_emissao":"1","participante_cpf":"52998224725","modalidade_frete":"9","forma_pagamento":"0",)"
      R"("total_produtos":100,"valor_total":100,"cupom_fiscal":{"id_pdv":"PDV01","numero_cupom":"501"},"itens":[)" +
          item + "]}"};
  for (const std::string& body : bodies) {
    // Calls the server directly as the demo user instead of through the fixture's call.
    HttpResult result = server_.call("PUT", kPath, body, "SANDBOX", "sandbox");
    EXPECT_EQ(message_of(result), "Registro Incluido") << result.body;
    // Each example is cancelled right away, so it leaves no rows for the other tests.
    EXPECT_EQ(message_of(server_.call("DELETE", kPath + "/" + id_of(result), "", "SANDBOX", "sandbox")),
              "Registro Excluido");
  }
}

}  // namespace
}  // namespace varonte::fiscal::testing
