// Suppliers over real HTTP: ordinary suppliers with and without a producer, rural properties of a
// rancher, changes by either filter (including a rancher row written before), deactivation, reads,
// and every failure of the accept and the update leaving the ERP's rows as they were.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "estoque_test_server.h"

namespace varonte::inventory::testing {
namespace {

// Path without the datasnap prefix. Answers on this path are bare objects; the "/datasnap/rest"
// form of the same resource wraps them in {"result":[...]}, as the datasnap tests below show.
const std::string kPath = "/api/rest/TEstoqueAPI/Fornecedor";
// Serves as the owner of the rural property, and as a CPF/CNPJ that already exists, so a fresh
// accept of it must fail as a duplicate.
constexpr const char* kRancher = "31840572671";          // entity 4, with a rancher row
// Lets the update test show that an inactive supplier is refused before any field is looked at.
constexpr const char* kInactive = "60491735000197";      // entity 8, inactive
// Every accept failure answers with this prefix before its own text. Most update failures answer
// their text bare.
constexpr const char* kUncatalogued = "Erro não Catalogado: ";

// An ordinary supplier (propriedade_rural "0") with the given CPF/CNPJ and extra members.
std::string supplier(const std::string& cpf_cnpj, const std::string& more = "",
                     const std::string& razao_social = "INSUMOS DO VALE LTDA") {
  // The text in "more" is spliced right after tipo_pessoa, so it must start with a comma. For
  // example, supplier("x", R"(,"codigo_banco":1)") ends in "tipo_pessoa":"J","codigo_banco":1}.
  // Changing razao_social is how a test makes the ERP refuse the row.
  return R"({"cpf_cnpj":")" + cpf_cnpj + R"(","propriedade_rural":"0","razao_social":")" + razao_social +
         R"(","fantasia":"INSUMOS DO VALE","tipo_pessoa":"J")" + more + "}";
}

// The helpers read the ERP tables directly with SQL after each HTTP call. The id is pasted into
// that SQL as plain text, so it must be the numeric id that the accept returned.
class FornecedorTest : public EstoqueApiTest {
 protected:
  // Runs a PUT and expects the accept message. It returns the id even when the accept failed, and
  // that id may then be empty, so callers assert it is not empty before using it in SQL.
  std::string accepted(const std::string& body) {
    HttpResult result = call("PUT", kPath, body);
    EXPECT_EQ(message_of(result), "Registro Incluido") << result.body;
    return id_of(result);
  }
  // Each of these reads the chosen columns of one entity's rows from one table, as the JSON array
  // that rows() produces.
  static std::string entity(const std::string& id, const std::string& columns) {
    return rows("select " + columns + " from norda_ven.entidade where id_entidade = " + id);
  }
  static std::string supplier_row(const std::string& id, const std::string& columns) {
    return rows("select " + columns + " from norda_mat.fornecedor where id_entidade = " + id);
  }
  static std::string roles(const std::string& id) {
    return rows("select id_tipo_entidade from norda_ven.relacionamento_entidade where id_entidade = " + id +
                " order by id_tipo_entidade");
  }
  static std::string rancher(const std::string& id, const std::string& columns) {
    return rows("select " + columns + " from norda_pec.pecuarista where id_entidade = " + id);
  }
  // Row counts of every table a supplier write touches.
  static std::string counts() {
    // All six counts go into one string, for example "norda_ven.entidade=12 norda_mat.fornecedor=7
    // ...", so a single comparison catches a row left behind in any table.
    std::string all;
    for (const char* table : {"norda_ven.entidade", "norda_mat.fornecedor", "norda_ven.relacionamento_entidade",
                              "norda_ven.entidade_email", "norda_pec.pecuarista", "norda_pec.propriedade_rural"})
      all += std::string(table) + "=" + std::to_string(count(table)) + " ";
    return all;
  }
};

// A supplier without a producer gets an entity, a supplier row, one role and an e-mail row, and no
// rancher.
TEST_F(FornecedorTest, OrdinarySupplierWithoutProducer) {
  const std::string id = accepted(supplier("11444777000161", R"(,"inscricao_estadual":"082345678","cidade":"VITORIA",)"
                                                             R"("uf":"ES","codigo_banco":1,"numero_conta":"12345",)"
                                                             R"("e_mail":"vendas@vale.com.br")"));
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(entity(id, "codigo_entidade, cpf_cnpj, nome, fantasia, rg_inscricao, tipo_entidade, ativa, id_pais, usuario"),
            R"([{"codigo_entidade":)" + id + R"(.0,"cpf_cnpj":"11444777000161","nome":"INSUMOS DO VALE LTDA",)"
            R"("fantasia":"INSUMOS DO VALE","rg_inscricao":"082345678","tipo_entidade":"J","ativa":1.0,"id_pais":1.0,)"
            R"("usuario":"Estoque"}])");
  // trunc(sysdate) drops the time of day, so this checks that the registration date is today
  // whatever time the test runs.
  EXPECT_EQ(count("norda_ven.entidade", "id_entidade = " + id + " and data_cadastro = trunc(sysdate)"), 1);
  // The agency and account come from the bank account the body names.
  EXPECT_EQ(supplier_row(id, "codigo_fornecedor, cgc, nome_fantasia, inscricao_rural, tipo_fornecedor, situacao, status, "
                             "forma_envio_cotacao, codigo_banco, codigo_agencia, digito_agencia, "
                             "conta_corrente_fornecedor, digito_conta_corrente"),
            R"([{"codigo_fornecedor":)" + id + R"(.0,"cgc":"11444777000161","nome_fantasia":"INSUMOS DO VALE",)"
            R"("inscricao_rural":"082345678","tipo_fornecedor":"M","situacao":"A","status":"A","forma_envio_cotacao":"W",)"
            R"("codigo_banco":1.0,"codigo_agencia":"1234","digito_agencia":"5","conta_corrente_fornecedor":"71",)"
            R"("digito_conta_corrente":"6"}])");
  // Without a producer the entity has role 30 only. Compare this with the 30 and 50 that a
  // producer brings.
  EXPECT_EQ(roles(id), R"([{"id_tipo_entidade":30.0}])");
  // An empty result comes back from rows() as "null", which means no rancher row was written.
  EXPECT_EQ(rancher(id, "id_pecuarista"), "null");
  // The e-mail is stored with type FA, and its creator is written in upper case, unlike
  // entidade.usuario.
  EXPECT_EQ(rows("select tipo_mail, email, usuario_criacao from norda_ven.entidade_email where id_entidade = " + id),
            R"([{"tipo_mail":"FA","email":"vendas@vale.com.br","usuario_criacao":"ESTOQUE"}])");

  // The read is checked by its start, one member in the middle and its end, so columns in between
  // may change without breaking the test. Note that propriedade_rural reads back as "M", not the
  // "0" that was sent.
  const std::string read = call("GET", kPath + "/11444777000161").body;
  // rfind with position 0 can only match at the start, so a result of 0 means "starts with".
  EXPECT_EQ(read.rfind(R"([{"cpf_cnpj":"11444777000161","razao_social":"INSUMOS DO VALE LTDA","fantasia":"INSUMOS DO VALE",)", 0),
            0u)
      << read;
  EXPECT_NE(read.find(R"("propriedade_rural":"M","id_entidade":)" + id + ".0,"), std::string::npos) << read;
  EXPECT_TRUE(read.ends_with(R"(,"status":"A","forma_envio_cotacao":"W"}])")) << read;
}

// The datasnap form answers 201 with the body wrapped in a result array. It also accepts
// propriedade_rural sent as the number 0 instead of the string "0".
TEST_F(FornecedorTest, SupplierWithProducerIsAlsoARancherThroughTheDatasnapContext) {
  HttpResult result = call("PUT", "/datasnap/rest/TEstoqueAPI/Fornecedor",
                           R"({"cpf_cnpj":"52998224725","propriedade_rural":0,"razao_social":"MARIA APARECIDA SOUZA",)"
                           R"("fantasia":"SITIO SOUZA","tipo_pessoa":"F","produtor":{"cpf_cnpj":"52998224725",)"
                           R"("destaca_funrural":1}})");
  EXPECT_EQ(result.status, 201);
  const std::string id = id_of(result);
  ASSERT_FALSE(id.empty()) << result.body;
  EXPECT_EQ(result.body, R"({"result":[{"status":"OK","message":"Registro Incluido","id_integracao ":")" + id + "\"}]}");
  // A producer turns tipo_fornecedor into "P" and adds a rancher row. That row takes tipo_pessoa
  // from the supplier, because the producer object carries none, and starts both lot numbers at 0.
  EXPECT_EQ(supplier_row(id, "tipo_fornecedor"), R"([{"tipo_fornecedor":"P"}])");
  EXPECT_EQ(rancher(id, "cpf_cnpj, destaca_funrural, tipo_pessoa, nr_lote_inicial, nr_lote_final"),
            R"([{"cpf_cnpj":"52998224725","destaca_funrural":1.0,"tipo_pessoa":"F","nr_lote_inicial":0.0,"nr_lote_final":0.0}])");
  EXPECT_EQ(roles(id), R"([{"id_tipo_entidade":30.0},{"id_tipo_entidade":50.0}])");
  // No e_mail was sent, so no e-mail row is written.
  EXPECT_EQ(count("norda_ven.entidade_email", "id_entidade = " + id), 0);
}

TEST_F(FornecedorTest, RuralPropertyIsRegisteredAndChangedForItsRancher) {
  // With propriedade_rural "1" the body describes a property of the rancher named in
  // cnpj_proprietario, not a new entity.
  const std::string property = R"({"cpf_cnpj":"38572619000143","propriedade_rural":"1","razao_social":"FAZENDA BOA ESPERANCA",)"
                               R"("fantasia":"BOA ESPERANCA","tipo_pessoa":"J","cnpj_proprietario":")" +
                               std::string(kRancher) + R"(","telefone":"67991234567")";
  // The id this returns is the property's id_propriedade_rural, not an entity id.
  const std::string id = accepted(property + "}");
  ASSERT_FALSE(id.empty());
  // The property takes the rancher's entity, registration and address.
  EXPECT_EQ(rows("select id_entidade, descricao, cnpj_propriedade, inscricao_produtor, cep, endereco, bairro, numero, "
                 "telefone, aliquota_funrural, distancia_terra, distancia_asfalto from norda_pec.propriedade_rural "
                 "where id_propriedade_rural = " + id),
            R"([{"id_entidade":4.0,"descricao":"FAZENDA BOA ESPERANCA","cnpj_propriedade":"38572619000143",)"
            R"("inscricao_produtor":"283456789","cep":"79002-000","endereco":"RUA 14 DE JULHO","bairro":"CENTRO",)"
            R"("numero":"800","telefone":"67991234567","aliquota_funrural":2.3,"distancia_terra":0.0,"distancia_asfalto":0.0}])");
  // No entity is created for the property's own CNPJ.
  EXPECT_EQ(count("norda_ven.entidade", "cpf_cnpj = '38572619000143'"), 0);

  // A farm registered as a supplier of its own changes its property through the update.
  const std::string farm = accepted(supplier("38572619000143"));
  ASSERT_FALSE(farm.empty());
  HttpResult changed = call("POST", kPath + "/CPF_CNPJ/38572619000143", property + R"(,"observacao":"Acesso pela BR-163"})");
  EXPECT_EQ(changed.body, R"({"status":"OK","message":"Registro Alterado","id_integracao ":")" + id + "\"}");
  EXPECT_EQ(rows("select observacao from norda_pec.propriedade_rural where cnpj_propriedade = '38572619000143'"),
            R"([{"observacao":"Acesso pela BR-163"}])");
}

// Each case adds the field that the case before it lacked. Read in order, the cases show the order
// in which the accept checks its fields. Every failure still answers 201.
TEST_F(FornecedorTest, EachFailureOfTheAcceptIsUncataloguedAndWritesNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "O campo CPF_CNPJ não foi informado corretamente !"},
      {R"({"cpf_cnpj":"11111111111"})", "É Necessário Informar o campo PROPRIEDADE_RURAL !"},
      {supplier(kRancher), "Chave duplicada - CNPJ já existe"},
      {R"({"cpf_cnpj":"22222222222","propriedade_rural":"0"})", "É Necessário Informar o campo RAZAO_SOCIAL !"},
      {R"({"cpf_cnpj":"22222222222","propriedade_rural":"0","razao_social":"A"})", "É Necessário Informar o campo FANTASIA !"},
      {R"({"cpf_cnpj":"22222222222","propriedade_rural":"0","razao_social":"A","fantasia":"B"})",
       "É Necessário Informar o campo TIPO_PESSOA !"},
      {R"({"cpf_cnpj":"22222222222","propriedade_rural":"0","razao_social":"A","fantasia":"B","tipo_pessoa":"X"})",
       "Para o campo TIPO_PESSOA, deverá ser preenchido com F - Pessoa Física, J - Juridica ou E - Exterior !"},
      {supplier("22222222222", R"(,"codigo_banco":"abc")"), "'abc' is not a valid floating point value"},
      {supplier("22222222222", R"(,"codigo_banco":999)"), "Banco não localizado, ou não cadastrado no Sistema"},
      {supplier("22222222222", R"(,"codigo_banco":1,"numero_conta":"98765")"),
       "Número Conta não localizado, ou não cadastrado no sistema."},
      {supplier("22222222222", R"(,"numero_conta":"12345")"), "Número Conta não localizado, ou não cadastrado no sistema."},
      {R"({"cpf_cnpj":"22222222222","propriedade_rural":"1","razao_social":"A","fantasia":"B","tipo_pessoa":"J"})",
       "O campo CNPJ_PROPRIETARIO não foi informado corretamente !"},
      {R"({"cpf_cnpj":"22222222222","propriedade_rural":"1","razao_social":"A","fantasia":"B","tipo_pessoa":"J",)"
       R"("cnpj_proprietario":"00000000000"})",
       "Pecuarista não localizado para o CNPJ [00000000000]!"},
      // These fail after the entity and supplier rows were written: the rollback takes them back.
      {supplier("22222222222", R"(,"produtor":{"tipo_pessoa":"F"})"),
       "O campo CPF_CNPJ do PRODUTOR não foi informado corretamente !"},
      {supplier("22222222222", R"(,"produtor":"22222222222")"), "O campo CPF_CNPJ do PRODUTOR não foi informado corretamente !"},
      {supplier("22222222222", "", "RECUSADO PELO ERP"), "Erro não Catalogado: Fornecedor recusado pelo ERP"},
  };
  // A single snapshot taken before the loop means that a row leaked by one case fails that case
  // and every case after it.
  const std::string before = counts();
  for (const auto& [body, message] : cases) {
    HttpResult result = call("PUT", kPath, body);
    EXPECT_EQ(result.status, 201) << body;
    EXPECT_EQ(message_of(result), kUncatalogued + message) << body;
    EXPECT_EQ(counts(), before) << body;
  }
}

// Updates by ID_INTEGRACAO and by CPF_CNPJ both reach the same supplier. Adding and removing a
// producer moves tipo_fornecedor and the roles together.
TEST_F(FornecedorTest, UpdateByEitherFilterChangesTheSupplierItsRancherAndItsRoles) {
  const std::string cnpj = "86288366000156";
  const std::string id = accepted(supplier(cnpj, R"(,"e_mail":"compras@vale.com.br")"));
  ASSERT_FALSE(id.empty());

  // A producer added by an update writes the rancher row and role 50, just as the accept does. The
  // new e_mail replaces the old one, leaving a single row.
  HttpResult producer = call("POST", kPath + "/ID_INTEGRACAO/" + id,
                             R"({"fantasia":"VALE INSUMOS","propriedade_rural":"0","produtor":{"cpf_cnpj":")" + cnpj +
                                 R"(","destaca_funrural":1},"e_mail":"novo@vale.com.br"})");
  EXPECT_EQ(producer.body, R"({"status":"OK","message":"Registro Alterado","id_integracao ":")" + id + "\"}");
  EXPECT_EQ(entity(id, "fantasia"), R"([{"fantasia":"VALE INSUMOS"}])");
  EXPECT_EQ(supplier_row(id, "nome_fantasia, tipo_fornecedor"), R"([{"nome_fantasia":"VALE INSUMOS","tipo_fornecedor":"P"}])");
  // tipo_pessoa "J" comes from the supplier, because the producer object sent no tipo_pessoa.
  EXPECT_EQ(rancher(id, "destaca_funrural, tipo_pessoa"), R"([{"destaca_funrural":1.0,"tipo_pessoa":"J"}])");
  EXPECT_EQ(roles(id), R"([{"id_tipo_entidade":30.0},{"id_tipo_entidade":50.0}])");
  EXPECT_EQ(rows("select email from norda_ven.entidade_email where id_entidade = " + id), R"([{"email":"novo@vale.com.br"}])");

  // The rancher row written above is changed in place (the filter in any case, the key trimmed).
  HttpResult rancher_changed = call("POST", kPath + "/cpf_cnpj/%20" + cnpj + "%20",
                                    R"({"propriedade_rural":"0","produtor":{"cpf_cnpj":")" + cnpj +
                                        R"(","destaca_funrural":0.0,"tipo_pessoa":"F"}})");
  EXPECT_EQ(message_of(rancher_changed), "Registro Alterado") << rancher_changed.body;
  EXPECT_EQ(rancher(id, "destaca_funrural, tipo_pessoa"), R"([{"destaca_funrural":0.0,"tipo_pessoa":"F"}])");
  EXPECT_EQ(roles(id), R"([{"id_tipo_entidade":30.0},{"id_tipo_entidade":50.0}])");

  // A body without produtor sets tipo_fornecedor back to "M" and drops role 50.
  HttpResult no_producer = call("POST", kPath + "/ID_INTEGRACAO/" + id, R"({"propriedade_rural":"0"})");
  EXPECT_EQ(message_of(no_producer), "Registro Alterado") << no_producer.body;
  EXPECT_EQ(supplier_row(id, "tipo_fornecedor"), R"([{"tipo_fornecedor":"M"}])");
  EXPECT_EQ(roles(id), R"([{"id_tipo_entidade":30.0}])");
}

// Update failures answer 200. Their messages carry no uncatalogued prefix, except the one for
// tipo_pessoa.
TEST_F(FornecedorTest, EachFailureOfTheUpdateAnswersItsMessageAndChangesNothing) {
  const std::string cnpj = "45997418000153";
  const std::string id = accepted(supplier(cnpj));
  ASSERT_FALSE(id.empty());
  const std::pair<std::string, std::string> cases[] = {
      {"//" + id, "Não foi informando o Parâmetro de indentificação !"},
      {"/codigo/" + id, "Parâmetro de indentificação codigo inválido, deverá ser informado id_integracao ou cpf_cnpj !"},
      {"/ID_INTEGRACAO/abc", "Registro não encontrado para o ID_INTEGRACAO = abc"},
      {"/CPF_CNPJ/00000000000", "Registro não encontrado para o ID_INTEGRACAO = 00000000000"},
      {std::string("/CPF_CNPJ/") + kInactive, "Alteração não permitida, Formecedor encontra-se inativo !"},
  };
  // The snapshot takes every column of both rows plus the table counts, so a change to any field
  // is caught.
  const std::string before = entity(id, "*") + supplier_row(id, "*") + counts();
  for (const auto& [filter_and_key, message] : cases) {
    // Every case sends the same valid body, so each failure comes from the filter or the key
    // alone.
    HttpResult result = call("POST", kPath + filter_and_key, R"({"fantasia":"ALTERADO","propriedade_rural":"0"})");
    EXPECT_EQ(result.status, 200) << filter_and_key;
    EXPECT_EQ(message_of(result), message) << filter_and_key;
  }
  const std::pair<std::string, std::string> bodies[] = {
      {R"({"fantasia":"ALTERADO","codigo_banco":"abc"})", "'abc' is not a valid floating point value"},
      {R"({"fantasia":"ALTERADO","codigo_banco":341,"numero_conta":"12345"})",
       "Número Conta não localizado, ou não cadastrado no sistema."},
      {R"({"fantasia":"ALTERADO","tipo_pessoa":"X"})",
       "Erro não Catalogado: Tipo de pessoa inválido: informe F (Física), J (Jurídica) ou E (Exterior)."},
      {R"({"fantasia":"ALTERADO","propriedade_rural":"1","cnpj_proprietario":")" + std::string(kRancher) + "\"}",
       "O campo CPF_CNPJ não foi informado corretamente !"},
      {R"({"fantasia":"ALTERADO","propriedade_rural":"0","produtor":{}})",
       "O campo CPF_CNPJ do PRODUTOR não foi informado corretamente !"},
  };
  // These reach an existing, active supplier, so each failure comes from the body.
  for (const auto& [body, message] : bodies) {
    HttpResult result = call("POST", kPath + "/ID_INTEGRACAO/" + id, body);
    EXPECT_EQ(message_of(result), message) << body;
  }
  // Compared once after both loops: none of the ten failed updates may have changed anything.
  EXPECT_EQ(entity(id, "*") + supplier_row(id, "*") + counts(), before);
}

// Cancelling deactivates the supplier and records who did it and on what day. A second cancel
// gives the same answer.
TEST_F(FornecedorTest, CancelDeactivatesByEitherFilterAndMayBeRepeated) {
  const std::string cnpj = "27865757000102";
  const std::string id = accepted(supplier(cnpj));
  ASSERT_FALSE(id.empty());
  const std::string done = R"({"status":"OK","message":"Registro Inativado","id_integracao ":")" + id + "\"}";
  EXPECT_EQ(call("DELETE", kPath + "/ID_INTEGRACAO/" + id).body, done);
  EXPECT_EQ(entity(id, "ativa, usuario_bloqueio_desbloqueio"), R"([{"ativa":0.0,"usuario_bloqueio_desbloqueio":"Estoque"}])");
  EXPECT_EQ(count("norda_ven.entidade", "id_entidade = " + id + " and data_bloqueio_desbloqueio = trunc(sysdate)"), 1);
  // The date is cleared behind the service's back, so the second DELETE has to write it again for
  // the check that follows to pass.
  sandbox().run("UPDATE norda_ven.entidade SET data_bloqueio_desbloqueio = NULL WHERE id_entidade = " + id + ";");
  EXPECT_EQ(call("DELETE", kPath + "/cpf_cnpj/" + cnpj).body, done);
  EXPECT_EQ(count("norda_ven.entidade", "id_entidade = " + id + " and data_bloqueio_desbloqueio = trunc(sysdate)"), 1);
  // Once a supplier is inactive, updates are refused.
  EXPECT_EQ(message_of(call("POST", kPath + "/ID_INTEGRACAO/" + id, R"({"fantasia":"X"})")),
            "Alteração não permitida, Formecedor encontra-se inativo !");

  // Cancel messages differ from the update ones in their endings. The not-found message repeats
  // the filter exactly as it was sent, for example "Cpf_Cnpj".
  const std::pair<std::string, std::string> cases[] = {
      {"/null/" + id, "Não foi informando o Parâmetro de indentificação."},
      {"/codigo/" + id, "Parâmetro de indentificação codigo inválido, deverá ser informado id_integracao ou cpf_cnpj "},
      {"/Cpf_Cnpj/000", "Registro não encontrado para o Cpf_Cnpj = 000"},
      {"/ID_INTEGRACAO/abc", "Registro não encontrado para o ID_INTEGRACAO = abc"},
  };
  for (const auto& [filter_and_key, message] : cases) {
    HttpResult result = call("DELETE", kPath + filter_and_key);
    EXPECT_EQ(result.status, 200) << filter_and_key;
    EXPECT_EQ(message_of(result), message) << filter_and_key;
  }
}

// An unknown document reads back as null: bare on the plain path, wrapped in a result array on the
// datasnap path.
TEST_F(FornecedorTest, ReadOfAnUnknownDocumentIsNull) {
  EXPECT_EQ(call("GET", kPath + "/00000000000").body, "null");
  EXPECT_EQ(call("GET", "/datasnap/rest/TEstoqueAPI/Fornecedor/00000000000").body, R"({"result":[null]})");
}

}  // namespace
}  // namespace varonte::inventory::testing
