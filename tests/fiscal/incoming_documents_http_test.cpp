// Incoming fiscal documents over real HTTP: a minimal document with every row it writes, the
// validation walk through single-field changes of that document, the participant, product and
// material registrations on the way, cancellation (also with several instalments), and every
// failure leaving the ERP's rows as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contabil_test_server.h"

namespace varonte::fiscal::testing {
namespace {

// A PUT to this path creates a document; a DELETE to this path plus "/<id>" cancels the document
// with that id_integracao.
const std::string kPath = "/api/rest/TContabilAPI/DocumentoEntrada";
// These are the tables an accepted document can write to. Their row counts are compared before and
// after refused calls, so a table left out here would let a partial write to it go unnoticed.
const std::vector<std::string> kWrittenTables = {
    "norda_mat.nota_entrada", "norda_mat.item_entrada",    "norda_mat.nota_entrada_documentos",
    "norda_mat.material",     "norda_ven.produto",         "norda_mat.estoque",
    "norda_ven.entidade",     "norda_mat.fornecedor",      "norda_ven.relacionamento_entidade",
    "norda_ven.entidade_email", "norda_nfe.nota_fiscal"};

// A minimal valid incoming document of the demo supplier with one material item.
json::Value minimal_document(int documento) {
  // The raw text is split around the document number so that each test uses its own number in the
  // shared sandbox. The CNPJ belongs to the demo supplier, whose codigo_fornecedor is 3, as the
  // first test shows.
  json::Value document = json::parse(R"({
    "codigo_empresa": 1, "documento": )" + std::to_string(documento) + R"(, "emitente": "1", "serie": "1",
    "especie": "NF", "data_emissao": "2025-02-10T00:00:00", "modelo_documento": "01", "data_entrada": "2025-02-11T00:00:00",
    "id_categoria_entrada": 1, "forma_emissao": "1", "finalidade_emissao": "1",
    "participante_cnpj": "52819374000137", "modalidade_frete": "0", "forma_pagamento": "1",
    "total_produtos": 100, "valor_total": 100,
    "itens": [{"codigo_produto": 1, "natureza_item": "M", "ncm": "25010020", "descricao": "SAL GROSSO",
               "quantidade": 50, "unidade_medida": "KG", "desconto": 0, "valor_total": 100, "valor_unitario": 2,
               "cfop": 1101, "icms_cst": "000", "icms_reducao": 0, "pis_cst": "01"}]})");
  // The caller gets its own value, so mutating it cannot affect another test's document.
  return document;
}

// Replaces (or adds) a member; a null `value` text removes it.
void set_member(json::Value& object, const std::string& name, const std::string& value_json) {
  // The reference is to the object's own list of name/value pairs, so the edits below change the
  // object in place.
  auto& members = object.members();
  // Every member with this name is removed first, so a replaced member ends up last in the
  // object's member order.
  std::erase_if(members, [&](const json::Member& m) { return m.first == name; });
  // Only the empty text removes the member. Texts such as "null" or "\"\"" are parsed and kept,
  // which lets the walk tell a missing member from a null or empty one.
  if (!value_json.empty()) members.emplace_back(name, json::parse(value_json));
}

// Requires "itens" to be present and to be a non-empty array; call it only while the document
// still has its item list.
json::Value& first_item(json::Value& document) { return document.find("itens")->items()[0]; }

class DocumentoEntradaTest : public ContabilApiTest {
 protected:
  // The document is serialized and PUT as the fixture user; message_of and id_of read the status
  // message and new id from the reply.
  HttpResult accept(const json::Value& document) { return call("PUT", kPath, json::write(document)); }
};

TEST_F(DocumentoEntradaTest, MinimalDocumentWritesHeaderItemAndTaxation) {
  // Document number 7001 belongs to this test alone, so the query below finds exactly the rows
  // this call wrote.
  HttpResult result = accept(minimal_document(7001));
  // An ASSERT here stops the test, so the SQL below never runs with an empty or missing id.
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  const std::string id = id_of(result);
  ASSERT_FALSE(id.empty());
  // rows() text is compared literally, so column order and number format matter: numbers come back
  // as doubles, such as 7001.0. The supplier is resolved from the CNPJ to code 3, modalidade_frete
  // "0" is stored as tipo_frete "C", and the customer is null for a purchase.
  EXPECT_EQ(rows("select nota_entrada, serie, especie, codigo_fornecedor, codigo_cliente, situacao, origem, conferida, "
                 "tipo_frete, forma_pagamento, id_modelo_documento_efd, sequencial_categoria_entrada, codigo_indice, "
                 "importacao_varonte_api, codigo_empresa from norda_mat.nota_entrada where sequencial_nota_entrada = " +
                 id),
            R"([{"nota_entrada":7001.0,"serie":"1","especie":"NF","codigo_fornecedor":3.0,"codigo_cliente":null,)"
            R"("situacao":"F","origem":"M","conferida":"N","tipo_frete":"C","forma_pagamento":"1",)"
            R"("id_modelo_documento_efd":3.0,"sequencial_categoria_entrada":1.0,"codigo_indice":1.0,)"
            R"("importacao_varonte_api":1.0,"codigo_empresa":1.0}])");
  // The quantity of 50 is kept as quantidade_conversao. icms_cst "000" is stored as given while
  // pis_cst "01" becomes "1". With icms_reducao 0, base_calculo_icms equals the item's valor_total
  // of 100.
  EXPECT_EQ(rows("select codigo_material, codigo_almoxarifado, utilizacao, quantidade_conversao, codigo_unidade_medida, "
                 "valor_mercadoria, valor_unitario_item, codigo_natureza_operacao, codigo_situacao_tributaria, "
                 "situacao_tributaria_pis, ncm, base_calculo_icms from norda_mat.item_entrada where "
                 "sequencial_nota_entrada = " + id),
            R"([{"codigo_material":1.0,"codigo_almoxarifado":1.0,"utilizacao":"C","quantidade_conversao":50.0,)"
            R"("codigo_unidade_medida":"KG","valor_mercadoria":100.0,"valor_unitario_item":2.0,)"
            R"("codigo_natureza_operacao":1101.0,"codigo_situacao_tributaria":"000","situacao_tributaria_pis":"1",)"
            R"("ncm":"25010020","base_calculo_icms":100.0}])");
}


// Single-field changes of the minimal document, each refused with its message and nothing written.
TEST_F(DocumentoEntradaTest, ValidationWalkRefusesAtTheFirstInvalidValue) {
  // Each mutation changes one member of a fresh minimal document; the refusal message shows which
  // check catches that change.
  struct Mutation {
    const char* where;  // "" the header, "item" the first item, "prev" its retention object
    const char* member;
    const char* value;  // JSON text; "" removes the member
    // The exact text expected as the reply's message.
    const char* message;
  };
  // Some rows fail on a later rule rather than the changed value itself: category 2 asks for
  // documento_referenciado, and model "55" asks for chave_acesso. A key of the wrong length gets
  // the length message. Full-length keys failing the check digit get "Chave de Acesso Inválida!",
  // even one ending in a letter. A letter before the last position gets the integer parser's
  // message instead, so the last character is left out of the digit computation.
  const Mutation mutations[] = {
      {"", "codigo_empresa", "", "É Necessário Informar a codigo_empresa !"},
      {"", "codigo_empresa", "99", "Não existe parametrização contabil para a empresa 99."},
      {"", "documento", "", "É Necessário Informar a documento !"},
      {"", "emitente", "\"\"", "É Necessário Informar a emitente !"},
      {"", "serie", "", "É Necessário Informar a serie !"},
      {"", "especie", "null", "É Necessário Informar a especie !"},
      {"", "data_emissao", "", "É Necessário Informar a data_emissao !"},
      {"", "modelo_documento", "", "É Necessário Informar o modelo de documento !"},
      {"", "data_entrada", "", "É Necessário Informar a data_entrada !"},
      {"", "id_categoria_entrada", "", "É Necessário Informar a id_categoria_entrada !"},
      {"", "id_categoria_entrada", "77", "Id_Categoria_Entrada \"77\" não é uma Categoria Válida ou não existe no Varonte!"},
      {"", "id_categoria_entrada", "2", "É Necessário Informar o documento_referenciado para Categoria de Devolução !"},
      {"", "forma_emissao", "", "'' is not a valid floating point value"},
      {"", "forma_emissao", "\"5\"", "Não é possivel importar, o campo \"forma_emissao\" parametrizado como 5 se o emitente é 1"},
      {"", "chave_acesso", "\"3525021122233300018155001000007101100000001\"",
       "Chave_acesso 3525021122233300018155001000007101100000001 deve possuir 44 dígitos"},
      {"", "chave_acesso", "\"35250211222333000181550010000071011000000011\"", "Chave de Acesso Inválida!"},
      {"", "chave_acesso", "\"3525021122233300018155001000007101100000001X\"", "Chave de Acesso Inválida!"},
      {"", "chave_acesso", "\"352502112223330001815500100000710110000000A0\"", "'A' is not a valid integer value"},
      {"", "modelo_documento", "\"55\"", "É Necessário Informar a chave_acesso !"},
      {"", "modelo_documento", "\"99\"", "modelo_documento \"99\" não existe no Varonte!"},
      {"", "participante_cnpj", "", "É Necessário Informar a participante_cnpj !"},
      {"", "participante_cnpj", "\"99999999000199\"", "Participante_Cnpj \"99999999000199\" não existe no Varonte!"},
      {"", "modalidade_frete", "\"\"", "É Necessário Informar a modalidade_frete !"},
      {"", "modalidade_frete", "\"7\"", "modalidade_frete \"7\" não existe no Varonte !"},
      {"", "forma_pagamento", "\"3\"", "forma_pagamento \"3\" não existe no Varonte !"},
      {"", "total_produtos", "", "É Necessário Informar a total_produtos !"},
      {"", "valor_total", "", "É Necessário Informar a valor_total !"},
      {"", "itens", "\"x\"", "Invalid class typecast"},
      {"", "documento", "\"7001\"", "Valor [7001] inválido para o campo [documento]"},
      {"item", "codigo_produto", "", "É Necessário Informar o codigo_produto !"},
      {"item", "natureza_item", "", "Natureza do Item inválida !"},
      {"item", "natureza_item", "\"X\"", "natureza_item \"X\" inválida para o Varonte !"},
      {"item", "codigo_produto", "600", "O item 600 não pertence a Faixa de Materiais parametrizado (de 1 a 499). "},
      {"item", "codigo_produto", "210", "codigo_produto 210 já existe no Varonte com natureza_item S!"},
      {"item", "ncm", "\"99999999\"", "Não localizado Classificação Fiscal para o NCM 99999999 Varonte!"},
      {"item", "descricao", "", "É Necessário Informar a descricao do produto !"},
      {"item", "gtin", "\"123\"", "gtin \"123\" inválido não existe no Varonte!"},
      {"item", "gtin", "\"7898357410015\"", "gtin 7898357410015 já cadadastrado para o produto 2.!"},
      {"item", "quantidade", "", "A quantidade precisa ser maior ou igual a zero, não pode estar vazio !"},
      {"item", "unidade_medida", "", "É Necessário Informar a Unidade de Medida !"},
      {"item", "unidade_medida", "\"LT\"", "unidade_medida LT incorreto ou não cadastrado no Varonte!"},
      {"item", "desconto", "", "O Campo desconto precisa ser maior ou igual a zero, não pode estar nulo !"},
      {"item", "valor_total", "", "É Necessário Informar o valor_total !"},
      {"item", "cfop", "", "É Necessário Informar a CFOP do produto !"},
      {"item", "cfop", "\"1.101\"", "cfop 1.101 incorreto ou não cadastrado no Varonte.!"},
      {"item", "icms_cst", "\"070\"", "icms_cst 070 incorreto ou não cadastrado no Varonte.!"},
      {"item", "icms_reducao", "", "É Necessário informar o icms_reducao, não pode ser vazio !"},
      {"item", "icms_reducao", "100.0001", "Não permitido, o icms_reducao deve estar entre 0 a 100"},
      {"item", "icms_reducao", "100.5", "Não permitido, o icms_reducao deve estar entre 0 a 100"},
      {"item", "icms_modalidade", "\"4\"", "O Campo \"icms_modalidade\" precisa estar entre 0, 1, 2, ou 3"},
      {"item", "contribuicao_previdenciaria", "[1]", "Invalid class typecast"},
      {"prev", "codigo_tipo_imposto", "9", "codigo_tipo_imposto 9 incorreto ou não cadastrado no Varonte.!"},
      {"prev", "codigo_tipo_servico", "\"1\"", "codigo_tipo_servico 1 incorreto ou não cadastrado no Varonte.!"},
  };
  // One snapshot serves the whole walk, because every mutation reuses number 7002 and none of them
  // may write.
  const std::string before = counts(kWrittenTables);
  for (const Mutation& m : mutations) {
    // A fresh document for each mutation keeps one change from carrying over into the next row.
    json::Value document = minimal_document(7002);
    json::Value& item = first_item(document);
    // Every document gets a retention object so the "prev" rows have a member to change; the
    // header and item rows leave it as set here.
    set_member(item, "contribuicao_previdenciaria",
               R"({"prev_possui_contribuicao": 1, "codigo_tipo_imposto": 1, "codigo_tipo_servico": "100000001"})");
    // The item and the retention object are references into the document, so changing the target
    // changes what accept sends.
    json::Value& target = std::string(m.where) == "item"   ? item
                          : std::string(m.where) == "prev" ? *item.find("contribuicao_previdenciaria")
                                                           : document;
    set_member(target, m.member, m.value);
    // Streaming where, member and value names the failing mutation in the report.
    EXPECT_EQ(message_of(accept(document)), m.message) << m.where << " " << m.member << " = " << m.value;
  }
  // After all the refusals, every written table must have its starting count.
  EXPECT_EQ(counts(kWrittenTables), before);
}

TEST_F(DocumentoEntradaTest, PassingEdgesOfTheWalk) {
  // icms_reducao 100 and negative values pass; a third party's status is not checked; no items.
  json::Value document = minimal_document(7003);
  // The value 100 sits on the inclusive upper bound; the walk refused 100.0001 and 100.5.
  set_member(first_item(document), "icms_reducao", "100");
  // "X" is not a value ValidaSituacaoNfe accepts, yet this third-party document is accepted and
  // the header stores "X" as its situacao.
  set_member(document, "situacao_nfe", "\"X\"");
  HttpResult result = accept(document);
  EXPECT_EQ(message_of(result), "Registro Incluido");
  EXPECT_EQ(rows("select situacao from norda_mat.nota_entrada where sequencial_nota_entrada = " + id_of(result)),
            R"([{"situacao":"X"}])");
  document = minimal_document(7004);
  // Below zero the reduction is still accepted; only the upper bound is enforced.
  set_member(first_item(document), "icms_reducao", "-5");
  EXPECT_EQ(message_of(accept(document)), "Registro Incluido");
  document = minimal_document(7005);
  // With "itens" removed, the header is written with no item rows and the default situacao "F".
  set_member(document, "itens", "");
  result = accept(document);
  EXPECT_EQ(message_of(result), "Registro Incluido");
  EXPECT_EQ(count("norda_mat.item_entrada", "sequencial_nota_entrada = " + id_of(result)), 0);
  EXPECT_EQ(rows("select situacao from norda_mat.nota_entrada where sequencial_nota_entrada = " + id_of(result)),
            R"([{"situacao":"F"}])");
}

TEST_F(DocumentoEntradaTest, ReturnWithReferencedDocumentsAndTheRegister) {
  // An own electronic document: denied by the tax authority ("G"), it ends "R"; the register row
  // takes its form, purpose, status and payment, and the items' discounts.
  json::Value own = minimal_document(7101);
  // Emitente "0" makes the document the company's own, which is what allows form 5 and, here, a
  // model-55 document with an access key.
  set_member(own, "emitente", "\"0\"");
  set_member(own, "modelo_documento", "\"55\"");
  set_member(own, "chave_acesso", "\"35250211222333000181550010000071011000000010\"");
  // The header stores "R" for "G", while the register row below keeps "G".
  set_member(own, "situacao_nfe", "\"G\"");
  set_member(own, "forma_emissao", "\"2\"");
  set_member(own, "finalidade_emissao", "\"3\"");
  set_member(own, "forma_pagamento", "\"2\"");
  set_member(first_item(own), "desconto", "4.5");
  HttpResult result = accept(own);
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  const std::string id = id_of(result);
  // Model "55" maps to id_modelo_documento_efd 1, while model "01" in the first test mapped to 3.
  EXPECT_EQ(rows("select situacao, chave_acesso_nfe, id_modelo_documento_efd from norda_mat.nota_entrada where "
                 "sequencial_nota_entrada = " + id),
            R"([{"situacao":"R","chave_acesso_nfe":"35250211222333000181550010000071011000000010","id_modelo_documento_efd":1.0}])");
  // The register row is the norda_nfe.nota_fiscal row with tipo_documento 0 and sequencial_nota
  // equal to the header id. Form, purpose and payment are stored there as numbers, and the item
  // discount of 4.5 reaches its item_nota row.
  EXPECT_EQ(rows("select f.forma_emissao, f.finalidade_emissao, f.forma_pagamento, f.situacao, i.valor_desconto from "
                 "norda_nfe.nota_fiscal f, norda_nfe.item_nota i where i.id_nota_fiscal = f.id_nota_fiscal and "
                 "f.tipo_documento = 0 and f.sequencial_nota = " + id),
            R"([{"forma_emissao":2.0,"finalidade_emissao":3.0,"forma_pagamento":2.0,"situacao":"G","valor_desconto":4.5}])");

  // The same key as another document's own key is refused; as a referenced key it passes.
  json::Value again = minimal_document(7102);
  // This reuses the own document's key as a third-party document's key.
  set_member(again, "chave_acesso", "\"35250211222333000181550010000071011000000010\"");
  // The existing document's id is named in the refusal, which is compared exactly, spacing
  // included.
  EXPECT_EQ(message_of(accept(again)),
            "Chave_acesso 35250211222333000181550010000071011000000010 já cadadastrado para  id_integracao " + id);

  // A return from a customer (category 2) names the customer and the document it returns.
  const std::string before = counts(kWrittenTables);
  json::Value giveback = minimal_document(7103);
  // Category 2 is a return. The CNPJ is a customer's, so the header is linked to the customer
  // rather than a supplier.
  set_member(giveback, "id_categoria_entrada", "2");
  set_member(giveback, "participante_cnpj", "\"73148526000197\"");
  // An empty array or an empty string counts as a missing reference. An object that is empty, or
  // whose members are all empty, is malformed. A complete reference whose key matches no document
  // is not found, and a reference to an existing key without participante_cnpj is asked for it.
  for (const auto& [value, message] :
       {std::pair{"[]", "É Necessário Informar o documento_referenciado para Categoria de Devolução !"},
        {"\"\"", "É Necessário Informar o documento_referenciado para Categoria de Devolução !"},
        {"[{}]", "documento_referenciado não foi informado corretamento !"},
        {R"([{"especie":"","serie":"","documento":"","chave_acesso":"","participante_cnpj":""}])",
         "documento_referenciado não foi informado corretamento !"},
        {R"([{"especie":"NF","serie":"1","documento":9,"participante_cnpj":"1","modelo_documento":"55","chave_acesso":"35250252819374000137550010000072011000000020"}])",
         "Nota Referenciada 9 Modelo 55 Espécie NF Chave de acesso 35250252819374000137550010000072011000000020 Não localizada no Varonte.!"},
        {R"([{"especie":"NF","serie":"1","documento":9,"chave_acesso":"35250211222333000181550010000071011000000010"}])",
         "É Necessário Informar o campo participante_cnpj do documento_referenciado !"}}) {
    // The same document is reused, and each value replaces the previous one before the call.
    set_member(giveback, "documento_referenciado", value);
    EXPECT_EQ(message_of(accept(giveback)), message) << value;
  }
  EXPECT_EQ(counts(kWrittenTables), before);
  // This reference points to the own document 7101 through its key and number, so it resolves to
  // that header.
  set_member(giveback, "documento_referenciado",
             R"([{"especie":"NF","serie":"1","documento":7101,"participante_cnpj":"11222333000181",)"
             R"("modelo_documento":"55","chave_acesso":"35250211222333000181550010000071011000000010"}])");
  result = accept(giveback);
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  // With a customer as participant, the supplier column is null and codigo_cliente is 1.
  EXPECT_EQ(rows("select codigo_fornecedor, codigo_cliente from norda_mat.nota_entrada where sequencial_nota_entrada = " +
                 id_of(result)),
            R"([{"codigo_fornecedor":null,"codigo_cliente":1.0}])");
  // The link row records the earlier header id as nota_entrada_relacionada, with tipo "E", and
  // leaves nota_saida_relacionada null.
  EXPECT_EQ(rows("select nota_entrada_relacionada, nota_saida_relacionada, tipo, modelo, numero_documento, "
                 "chave_acesso from norda_mat.nota_entrada_documentos where sequencial_nota_entrada = " + id_of(result)),
            R"([{"nota_entrada_relacionada":)" + id + R"(.0,"nota_saida_relacionada":null,"tipo":"E","modelo":"55",)"
            R"("numero_documento":7101.0,"chave_acesso":"35250211222333000181550010000071011000000010"}])");
}


TEST_F(DocumentoEntradaTest, UnknownSupplierIsRegisteredAndKnownOneUpdated) {
  // The data is in mixed case and the CEP has no hyphen; the expectations below show how each is
  // normalized on storage.
  const std::string data =
      R"({"tipo_pessoa":"J","razao_social":"Açougue São João ltda","nome_fantasia":"são joão","inscricao_estadual":"0823",)"
      R"("cep":"29010002","endereco":"rua sete","numero":"10","bairro":"centro","cidade":"vitória","uf":"es",)"
      R"("telefone":"2733001122","email":"compras@saojoao.com.br"})";
  json::Value document = minimal_document(7201);
  set_member(document, "participante_cnpj", "\"11444777000161\"");
  json::Value missing_phone = json::parse(data);
  // Telefone is removed to show that a new participant needs it.
  set_member(missing_phone, "telefone", "");
  set_member(document, "participante_dados", json::write(missing_phone));
  const std::string before = counts(kWrittenTables);
  // The refusal names the missing field in upper case. The counts that follow show the entity was
  // not written either.
  EXPECT_EQ(message_of(accept(document)), "É Necessário Informar o campo TELEFONE !");
  EXPECT_EQ(counts(kWrittenTables), before);

  // With complete data, the unknown CNPJ is registered and the document accepted.
  set_member(document, "participante_dados", data);
  HttpResult result = accept(document);
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  // The new id_entidade is read back and written as JSON so it can be spliced into SQL and
  // expected JSON in the same number format rows() uses.
  const std::string entity = json::write(*json::parse(rows("select id_entidade from norda_ven.entidade where cpf_cnpj = "
                                                           "'11444777000161'")).items()[0].find("id_entidade"));
  // rows_value compares parsed JSON because the names hold non-ASCII letters whose escaping in the
  // text may differ. Names, address and UF are upper-cased, the e-mail is kept as given, the CEP
  // gets its hyphen, and usuario is the login upper-cased.
  EXPECT_EQ(rows_value("select nome, fantasia, rg_inscricao, tipo_entidade, endereco, cidade, uf, cep, fone, e_mail, usuario, "
                 "ativa, id_pais, codigo_entidade from norda_ven.entidade where id_entidade = " + entity),
            json::parse(R"([{"nome":"AÇOUGUE SÃO JOÃO LTDA","fantasia":"SÃO JOÃO","rg_inscricao":"0823","tipo_entidade":"J",)"
            R"("endereco":"RUA SETE","cidade":"VITÓRIA","uf":"ES","cep":"29010-002","fone":"2733001122",)"
            R"("e_mail":"compras@saojoao.com.br","usuario":"CONTABIL","ativa":1.0,"id_pais":1.0,"codigo_entidade":)" +
                entity + "}]"));
  // The supplier row reuses the entity id as codigo_fornecedor.
  EXPECT_EQ(rows_value("select codigo_fornecedor, cgc, razao_social, situacao, tipo_fornecedor, codigo_conta_contabil "
                 "from norda_mat.fornecedor where id_entidade = " + entity),
            json::parse(R"([{"codigo_fornecedor":)" + entity + R"(,"cgc":"11444777000161","razao_social":"AÇOUGUE SÃO JOÃO LTDA",)"
            R"("situacao":"A","tipo_fornecedor":"M","codigo_conta_contabil":7.0}])"));
  // A single relationship row of type 3 links the new entity as supplier.
  EXPECT_EQ(rows("select id_tipo_entidade from norda_ven.relacionamento_entidade where id_entidade = " + entity),
            R"([{"id_tipo_entidade":3.0}])");
  EXPECT_EQ(rows("select tipo_mail, email, usuario_criacao from norda_ven.entidade_email where id_entidade = " + entity),
            R"([{"tipo_mail":"FA","email":"compras@saojoao.com.br","usuario_criacao":"CONTABIL"}])");
  // The header is linked to the newly registered supplier.
  EXPECT_EQ(rows("select codigo_fornecedor from norda_mat.nota_entrada where sequencial_nota_entrada = " + id_of(result)),
            R"([{"codigo_fornecedor":)" + entity + "}]");

  // A registered supplier is updated without the checks of a new one; its relationship and
  // e-mail rows are not repeated.
  document = minimal_document(7202);
  // The demo supplier already exists, so this partial data is enough: no telefone or address is
  // asked for.
  set_member(document, "participante_dados", R"({"razao_social":"distribuidora capixaba s/a","email":"nfe@capixaba.com.br"})");
  result = accept(document);
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  // A single joined row means one supplier and one e-mail row; both names are updated and
  // upper-cased, and the e-mail is replaced.
  EXPECT_EQ(rows_value("select e.nome, f.razao_social, m.email from norda_ven.entidade e, norda_mat.fornecedor f, "
                 "norda_ven.entidade_email m where f.id_entidade = e.id_entidade and m.id_entidade = e.id_entidade "
                 "and e.id_entidade = 3"),
            json::parse(R"([{"nome":"DISTRIBUIDORA CAPIXABA S/A","razao_social":"DISTRIBUIDORA CAPIXABA S/A","email":"nfe@capixaba.com.br"}])"));
  // The relationship row is not repeated for an existing supplier.
  EXPECT_EQ(count("norda_ven.relacionamento_entidade", "id_entidade = 3"), 1);
}

TEST_F(DocumentoEntradaTest, NewProductMaterialAndServiceAreRegisteredWithTheirStock) {
  json::Value document = minimal_document(7301);
  // There are three new codes: product "P" 1201 with a dotted NCM and a GTIN, material "M" 205,
  // and service "S" 650 carrying a retention object and difal.
  const std::string items = R"([
    {"codigo_produto": 1201, "natureza_item": "P", "ncm": "0201.30.00", "descricao": "maminha bovina", "gtin": "7890000012014",
     "quantidade": 10, "unidade_medida": "KG", "desconto": 0, "valor_total": 300, "cfop": 1102, "icms_cst": "00",
     "icms_reducao": 0},
    {"codigo_produto": 205, "natureza_item": "M", "ncm": "48191000", "descricao": "FITA ADESIVA", "quantidade": 5,
     "unidade_medida": "UN", "desconto": 0, "valor_total": 50, "cfop": 1101, "icms_cst": "00", "icms_reducao": 0},
    {"codigo_produto": 650, "natureza_item": "S", "ncm": "00000000", "descricao": "DEDETIZACAO", "quantidade": 1,
     "unidade_medida": "UN", "desconto": 0, "valor_total": 80, "cfop": 1933, "icms_cst": "41", "icms_reducao": 0,
     "contribuicao_previdenciaria": {"prev_possui_contribuicao": 1, "codigo_tipo_imposto": 1,
       "codigo_tipo_servico": "100000001", "prev_base_calculo": 80, "prev_valor_processo_adicional": 12},
     "difal": {"base_calculo_uf_termino": 80, "aliquota_interestadual": 7}}])";
  set_member(document, "itens", items);
  HttpResult result = accept(document);
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  // The product has a material of its own code, set up by the database (invoicing description).
  EXPECT_EQ(rows("select codigo_material, tipo_material, nome, codigo_barra, padrao_codigo_barra, codigo_almoxarifado, "
                 "id_classificacao_fiscal, id_tipo_item_efd, ncm from norda_mat.material where codigo_material in "
                 "(1201, 205, 650) order by codigo_material"),
            R"([{"codigo_material":205.0,"tipo_material":"M","nome":"FITA ADESIVA","codigo_barra":"",)"
            R"("padrao_codigo_barra":"UI","codigo_almoxarifado":1.0,"id_classificacao_fiscal":null,"id_tipo_item_efd":4.0,)"
            R"("ncm":"48191000"},)"
            R"({"codigo_material":650.0,"tipo_material":"S","nome":"DEDETIZACAO","codigo_barra":"",)"
            R"("padrao_codigo_barra":"UI","codigo_almoxarifado":3.0,"id_classificacao_fiscal":null,"id_tipo_item_efd":4.0,)"
            R"("ncm":"00000000"},)"
            R"({"codigo_material":1201.0,"tipo_material":"P","nome":"maminha bovina","codigo_barra":"7890000012014",)"
            R"("padrao_codigo_barra":"UI","codigo_almoxarifado":2.0,"id_classificacao_fiscal":201.0,"id_tipo_item_efd":4.0,)"
            R"("ncm":"0201.30.00"}])");
  // Sales product rows exist for the product and the material but not the service. codigo_produto
  // is compared as text; the item with a GTIN gets padrao_codigo_barra "13" and the one without
  // gets "".
  EXPECT_EQ(rows("select codigo_produto, codigo_material, descricao_faturamento, padrao_codigo_barra, marca, "
                 "sequencial_linha from norda_ven.produto where codigo_produto in ('1201', '205') order by codigo_material"),
            R"([{"codigo_produto":"205","codigo_material":205.0,"descricao_faturamento":"FITA ADESIVA",)"
            R"("padrao_codigo_barra":"","marca":"VARONTE","sequencial_linha":1.0},)"
            R"({"codigo_produto":"1201","codigo_material":1201.0,"descricao_faturamento":"maminha bovina",)"
            R"("padrao_codigo_barra":"13","marca":"VARONTE","sequencial_linha":1.0}])");
  // Stock rows: material 205 gets storerooms 1 and 2, service 650 gets 2 and 3, and product 1201
  // only 2, each in its item's unit.
  EXPECT_EQ(rows("select codigo_almoxarifado, codigo_material, codigo_unidade_medida from norda_mat.estoque where "
                 "codigo_material in (1201, 205, 650) order by codigo_material, codigo_almoxarifado"),
            R"([{"codigo_almoxarifado":1.0,"codigo_material":205.0,"codigo_unidade_medida":"UN"},)"
            R"({"codigo_almoxarifado":2.0,"codigo_material":205.0,"codigo_unidade_medida":"UN"},)"
            R"({"codigo_almoxarifado":2.0,"codigo_material":650.0,"codigo_unidade_medida":"UN"},)"
            R"({"codigo_almoxarifado":3.0,"codigo_material":650.0,"codigo_unidade_medida":"UN"},)"
            R"({"codigo_almoxarifado":2.0,"codigo_material":1201.0,"codigo_unidade_medida":"KG"}])");
  // The items: the storeroom of each one's stock, the retention and the interstate difference; the dotted
  // NCM is kept as its eight digits.
  EXPECT_EQ(rows("select codigo_material, codigo_almoxarifado, ncm, prev_possui_contribuicao, codigo_tipo_imposto, "
                 "prev_base_calculo, prev_processo_adicional, difal_base_icms_destino, difal_aliquota_interestadual "
                 "from norda_mat.item_entrada where sequencial_nota_entrada = " + id_of(result) +
                 " order by sequencial_item_entrada"),
            R"([{"codigo_material":1201.0,"codigo_almoxarifado":2.0,"ncm":"02013000","prev_possui_contribuicao":0.0,)"
            R"("codigo_tipo_imposto":null,"prev_base_calculo":null,"prev_processo_adicional":null,)"
            R"("difal_base_icms_destino":null,"difal_aliquota_interestadual":null},)"
            R"({"codigo_material":205.0,"codigo_almoxarifado":1.0,"ncm":"48191000","prev_possui_contribuicao":0.0,)"
            R"("codigo_tipo_imposto":null,"prev_base_calculo":null,"prev_processo_adicional":null,)"
            R"("difal_base_icms_destino":null,"difal_aliquota_interestadual":null},)"
            R"({"codigo_material":650.0,"codigo_almoxarifado":2.0,"ncm":"00000000","prev_possui_contribuicao":1.0,)"
            R"("codigo_tipo_imposto":1.0,"prev_base_calculo":80.0,"prev_processo_adicional":12.0,)"
            R"("difal_base_icms_destino":80.0,"difal_aliquota_interestadual":7.0}])");
}

// With ATIVA_CAD_PRODUTO_SUPRIMENTO 1 a product item registers the sales product alone: it has
// no material (not the material of an earlier item of the same document) and no stock row.
TEST_F(DocumentoEntradaTest, ProductOnlyPathStoresNoMaterialLink) {
  // The flag changes shared sandbox configuration.
  sandbox().run("UPDATE norda.config_norda SET ativa_cad_produto_suprimento = 1;");
  json::Value document = minimal_document(7401);
  json::Value product = json::parse(R"({"codigo_produto": 1202, "natureza_item": "P", "ncm": "02013000",
      "descricao": "CUPIM BOVINO", "quantidade": 10, "unidade_medida": "KG", "desconto": 0, "valor_total": 300,
      "cfop": 1102, "icms_cst": "00", "icms_reducao": 0})");
  // The product is appended after the demo material item, so the document already has a material
  // item before it.
  document.find("itens")->push_back(product);
  HttpResult result = accept(document);
  // The flag is switched off before the ASSERT below, so a failed assertion cannot leave it on for
  // later tests in the shared sandbox.
  sandbox().run("UPDATE norda.config_norda SET ativa_cad_produto_suprimento = 0;");
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  // The product is stored with a null codigo_material.
  EXPECT_EQ(rows("select codigo_material, descricao, marca from norda_ven.produto where codigo_produto = '1202'"),
            R"([{"codigo_material":null,"descricao":"CUPIM BOVINO","marca":"VARONTE"}])");
  EXPECT_EQ(count("norda_mat.material", "codigo_material = 1202"), 0);
  // The first item keeps material 1 and the second stays null, so the product does not inherit the
  // earlier item's material.
  EXPECT_EQ(rows("select codigo_material from norda_mat.item_entrada where sequencial_nota_entrada = " + id_of(result) +
                 " order by sequencial_item_entrada"),
            R"([{"codigo_material":1.0},{"codigo_material":null}])");
}

TEST_F(DocumentoEntradaTest, CancellationRemovesEveryPartAlsoWithSeveralInstalments) {
  json::Value document = minimal_document(7501);
  // An own model-55 document gets a register row, so cancellation has one more part to remove.
  set_member(document, "emitente", "\"0\"");
  set_member(document, "modelo_documento", "\"55\"");
  set_member(document, "chave_acesso", "\"35250252819374000137550010000073011000000034\"");
  HttpResult result = accept(document);
  ASSERT_EQ(message_of(result), "Registro Incluido") << result.body;
  const std::string id = id_of(result);
  // Two payable instalments with explicit keys are inserted directly and tied to the header, to
  // show cancellation removes all of them.
  sandbox().run("INSERT INTO norda_fin.titulo_pagar (sequencial_titulo_pagar, sequencial_nota_entrada, valor) VALUES "
                "(201, " + id + ", 50); INSERT INTO norda_fin.titulo_pagar (sequencial_titulo_pagar, "
                "sequencial_nota_entrada, valor) VALUES (202, " + id + ", 50);");
  // This precondition makes the zero count after the DELETE meaningful.
  ASSERT_EQ(count("norda_nfe.nota_fiscal", "tipo_documento = 0 and sequencial_nota = " + id), 1);

  result = call("DELETE", kPath + "/" + id);
  // The body is compared whole, including the key "id_integracao " with its trailing space.
  EXPECT_EQ(result.body, R"({"status":"OK","message":"Registro Excluido","id_integracao ":")" + id + R"("})");
  // Header, items and both instalments must all be gone.
  for (const char* table : {"norda_mat.nota_entrada", "norda_mat.item_entrada", "norda_fin.titulo_pagar"})
    EXPECT_EQ(count(table, std::string("sequencial_nota_entrada = ") + id), 0) << table;
  EXPECT_EQ(count("norda_nfe.nota_fiscal", "tipo_documento = 0 and sequencial_nota = " + id), 0);

  // A second cancellation of the same id reports it as not found, with status "ERRO".
  result = call("DELETE", kPath + "/" + id);
  EXPECT_EQ(message_of(result), "Registro não encontrado para o ID_INTEGRACAO = " + id);
  EXPECT_NE(result.body.find(R"("status":"ERRO")"), std::string::npos);
  // A document entered by other means is never removed.
  sandbox().run("INSERT INTO norda_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, situacao) VALUES (201, 1, 'F');");
  EXPECT_EQ(message_of(call("DELETE", kPath + "/201")), "Registro não encontrado para o ID_INTEGRACAO = 201");
  EXPECT_EQ(count("norda_mat.nota_entrada", "sequencial_nota_entrada = 201"), 1);
}

// A failure late in the writing (an item without "ncm", which the walk lets through) rolls back
// the participant, the header and the products written before it.
TEST_F(DocumentoEntradaTest, LateFailureLeavesNoRowBehind) {
  json::Value document = minimal_document(7601);
  // The new CNPJ and the minimal participant data get the participant registered before the item
  // failure.
  set_member(document, "participante_cnpj", "\"45723174000110\"");
  set_member(document, "participante_dados",
             R"({"tipo_pessoa":"J","razao_social":"X","inscricao_estadual":"1","cep":"1","endereco":"E","numero":"1",)"
             R"("bairro":"B","cidade":"C","uf":"ES","telefone":"1"})");
  // A second item is built from the first with ncm removed and its own code, 206.
  json::Value no_ncm = first_item(document);
  set_member(no_ncm, "ncm", "");
  set_member(no_ncm, "codigo_produto", "206");
  document.find("itens")->push_back(no_ncm);
  // The first item gets the new code 207, so a product is written before the second item fails.
  set_member(first_item(document), "codigo_produto", "207");
  const std::string before = counts(kWrittenTables);
  // The refusal comes from the writing, after the walk let the missing ncm through.
  EXPECT_EQ(message_of(accept(document)), "É Necessário Informar o campo ncm do item !");
  // Header, items, products and participant are all rolled back.
  EXPECT_EQ(counts(kWrittenTables), before);
  // The participant CNPJ is checked on its own to show its entity row was rolled back too.
  EXPECT_EQ(count("norda_ven.entidade", "cpf_cnpj = '45723174000110'"), 0);
}


// The README's example, as the demo user.
TEST_F(DocumentoEntradaTest, ReadmeExampleIsAcceptedForTheDemoUser) {
  // This call logs in as the demo user instead of the fixture user, with space-separated dates and
  // icms_cst "00".
  HttpResult result = server_.call(
      "PUT", kPath,
      R"({"codigo_empresa":1,"documento":9001,"emitente":"1","serie":"1","especie":"NF",)"
      R"("data_emissao":"2025-02-10 00:00:00","data_entrada":"2025-02-11 00:00:00",)"
      R"("modelo_documento":"01","id_categoria_entrada":1,"forma_emissao":"1","finalidade_emissao":"1",)"
      R"("participante_cnpj":"52819374000137","modalidade_frete":"0","forma_pagamento":"1",)"
      R"("total_produtos":100,"valor_total":100,)"
      R"("itens":[{"codigo_produto":1,"natureza_item":"M","ncm":"25010020","descricao":"SAL GROSSO",)"
      R"("quantidade":50,"unidade_medida":"KG","desconto":0,"valor_total":100,)"
      R"("valor_unitario":2,"cfop":1101,"icms_cst":"00","icms_reducao":0}]})",
      "SANDBOX", "sandbox");
  EXPECT_EQ(message_of(result), "Registro Incluido") << result.body;
  // Cancelling with the same login checks DELETE for that user and also removes document 9001 from
  // the shared sandbox.
  EXPECT_EQ(message_of(server_.call("DELETE", kPath + "/" + id_of(result), "", "SANDBOX", "sandbox")), "Registro Excluido");
}

}  // namespace
}  // namespace varonte::fiscal::testing
