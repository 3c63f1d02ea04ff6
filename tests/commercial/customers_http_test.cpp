// Customers over real HTTP: the CEP lookup (table, web service with new and known cities, a CEP
// already registered, foreign customers, unreachable, slow and failing services), every
// validation step, duplicates, changes that create missing rows, changes and inactivation by
// both filters, reads, and failures leaving no row behind.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "comercial_test_server.h"

namespace varonte::commercial::testing {
namespace {

// Every request in this file goes to this resource. PUT creates, POST changes, DELETE inactivates
// and GET reads; the filter name and the key follow as extra path segments.
const std::string kPath = "/api/rest/TComercialAPI/Cliente";
constexpr const char* kDefaultCep = "29000-000";

// A customer body with the required members and extra ones.
std::string customer(const std::string& cpf_cnpj, const std::string& more = "", const std::string& tipo = "J") {
  // more is pasted right after id_especie_cobranca, so it must begin with a comma. For example,
  // customer("1", R"(,"cep":"1")") ends with "id_especie_cobranca":1,"cep":"1"}.
  return R"({"cpf_cnpj":")" + cpf_cnpj + R"(","tipo_pessoa":")" + tipo +
         R"(","razao_social":"MERCADO DO VALE LTDA","fantasia":"MERCADO DO VALE","codigo_empresa":1,)"
         R"("id_especie_cobranca":1)" + more + "}";
}

class ClienteTest : public ComercialApiTest {
 protected:
  // Expects a creation answer with status 201 and message Registro Incluido, then gives id_of the
  // answer. These are EXPECTs, so a failed creation still returns whatever id_of finds, and
  // callers assert on it.
  std::string accepted(const std::string& body) {
    HttpResult result = call("PUT", kPath, body);
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(message_of(result), "Registro Incluido") << result.body;
    return id_of(result);
  }
  // id and columns are pasted into the SQL as given, so columns can be any select list, including
  // arithmetic, CASE and aliases.
  static std::string entity(const std::string& id, const std::string& columns) {
    return rows("select " + columns + " from norda_ven.entidade where id_entidade = " + id);
  }
  // Customer tables are keyed by codigo_cliente, which the tests query with the entity's id.
  static std::string of_customer(const std::string& table, const std::string& id, const std::string& columns) {
    return rows("select " + columns + " from " + table + " where codigo_cliente = " + id);
  }
  // Row counts of every table a customer write touches.
  static std::string counts() {
    // One string of table=count pairs, so a single comparison before and after a failed call shows
    // whether any of these tables gained or lost a row.
    std::string all;
    for (const char* table : {"norda_ven.entidade", "norda_fin.cliente", "norda_ven.relacionamento_entidade",
                              "norda_fin.cliente_representante", "norda_ven.entidade_email",
                              "norda_ven.categoria_pedido_cliente", "norda_fin.cliente_tabela_preco",
                              "norda_fin.especie_cobranca_cliente", "norda_fin.cidade", "norda_fin.cep"})
      all += std::string(table) + "=" + std::to_string(count(table)) + " ";
    return all;
  }
};

TEST_F(ClienteTest, CustomerWithEveryLinkAndCepFromTheTable) {
  // This CEP is already stored, so the lookup is answered from the table and the fake service
  // receives nothing.
  const std::string id = accepted(customer(
      "11444777000161", R"(,"cep":"29010-002","inscricao_estadual":"081234567","codigo_situacao_cliente":1,)"
                        R"("codigo_agente_venda":5,"codigo_regiao_venda":3,"id_categoria_pedido":2,)"
                        R"("numero_tabela_preco":"10","e_mail":"compras@vale.com.br","endereco":"RUA SETE")"));
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(postal_service_.received().empty());
  // id_entidade - codigo_entidade aliased d checks that the two codes are equal without knowing
  // the sequence's value: d is 0 when they match. Numeric columns come back as JSON doubles, hence
  // 0.0 and 1.0.
  EXPECT_EQ(entity(id, "id_entidade - codigo_entidade d, nome, tipo_entidade, rg_inscricao, cep, usuario, ativa, id_pais"),
            R"([{"d":0.0,"nome":"MERCADO DO VALE LTDA","tipo_entidade":"J","rg_inscricao":"081234567",)"
            R"("cep":"29010-002","usuario":"COMERCIAL","ativa":1.0,"id_pais":1.0}])");
  // Situation code 1 from the body is stored as sequential 7. tipo_troca, especie_pagamento and
  // the SUFRAMA date come from no body member, so the server fills them.
  EXPECT_EQ(of_customer("norda_fin.cliente", id,
                        "id_entidade - codigo_cliente d, cgc, nome_fantazia, sequencial_situacao_cliente, "
                        "sequencial_regiao_venda, tipo_troca, especie_pagamento, "
                        "to_char(data_validade_suframa, 'YYYY-MM-DD') suframa, endereco, cep"),
            R"([{"d":0.0,"cgc":"11444777000161","nome_fantazia":"MERCADO DO VALE","sequencial_situacao_cliente":7.0,)"
            R"("sequencial_regiao_venda":3.0,"tipo_troca":"CH","especie_pagamento":"AV","suframa":"2025-01-01",)"
            R"("endereco":"RUA SETE","cep":"29010-002"}])");
  // The new customer gets one role row, of type 10.
  EXPECT_EQ(rows("select id_tipo_entidade from norda_ven.relacionamento_entidade where id_entidade = " + id),
            R"([{"id_tipo_entidade":10.0}])");
  // Agent code 5 becomes a representative link with periodicity S, visit day 1 and the upper-case
  // user.
  EXPECT_EQ(of_customer("norda_fin.cliente_representante", id,
                        "codigo_representante, periodicidade_visita, dia_visita, usuario_inclusao"),
            R"([{"codigo_representante":5.0,"periodicidade_visita":"S","dia_visita":1.0,"usuario_inclusao":"COMERCIAL"}])");
  EXPECT_EQ(rows("select email, tipo_mail, usuario_criacao from norda_ven.entidade_email where id_entidade = " + id),
            R"([{"email":"compras@vale.com.br","tipo_mail":"FA","usuario_criacao":"COMERCIAL"}])");
  // DEFAULT is quoted because it is an SQL keyword; 1 marks the category as the customer's
  // default.
  EXPECT_EQ(of_customer("norda_ven.categoria_pedido_cliente", id, "sequencial_categoria_pedido, \"DEFAULT\" d"),
            R"([{"sequencial_categoria_pedido":2.0,"d":1.0}])");
  // Price table number "10" for company 1 is stored as sequential 22.
  EXPECT_EQ(of_customer("norda_fin.cliente_tabela_preco", id, "sequencial_tabela_preco, padrao"),
            R"([{"sequencial_tabela_preco":22.0,"padrao":1.0}])");
  EXPECT_EQ(of_customer("norda_fin.especie_cobranca_cliente", id, "id_especie_cobranca, padrao"),
            R"([{"id_especie_cobranca":1.0,"padrao":1.0}])");
}

// Without the optional members: no agent or e-mail row, the default CEP, a category link without
// category and the company's price table "0".
TEST_F(ClienteTest, CustomerWithoutOptionalMembers) {
  const std::string id = accepted(customer("11444777000242"));
  ASSERT_FALSE(id.empty());
  // With no cep member, the entity gets 29000-000.
  EXPECT_EQ(entity(id, "cep"), R"([{"cep":"29000-000"}])");
  EXPECT_EQ(count("norda_fin.cliente_representante", "codigo_cliente = " + id), 0);
  EXPECT_EQ(count("norda_ven.entidade_email", "id_entidade = " + id), 0);
  // NVL turns a null category into -1, so one check shows both that the link row exists and that
  // it has no category.
  EXPECT_EQ(of_customer("norda_ven.categoria_pedido_cliente", id, "NVL(sequencial_categoria_pedido, -1) c"),
            R"([{"c":-1.0}])");
  // With no numero_tabela_preco, the link uses sequential 21.
  EXPECT_EQ(of_customer("norda_fin.cliente_tabela_preco", id, "sequencial_tabela_preco"),
            R"([{"sequencial_tabela_preco":21.0}])");
  EXPECT_EQ(of_customer("norda_fin.especie_cobranca_cliente", id, "id_especie_cobranca"),
            R"([{"id_especie_cobranca":1.0}])");
}

// A CEP of eight digits is found in its stored form whether written with its hyphen or not.
TEST_F(ClienteTest, CepInTheTableWithOrWithoutHyphenCallsNoService) {
  // Both spellings name one stored CEP, 29101-010. The entity keeps the CEP exactly as the body
  // wrote it, hyphen or not.
  for (const auto& [cpf, cep] : std::vector<std::pair<std::string, std::string>>{{"11444777000323", "29101-010"},
                                                                                 {"11444777000404", "29101010"}}) {
    const std::string id = accepted(customer(cpf, R"(,"cep":")" + cep + R"(")"));
    EXPECT_EQ(entity(id, "cep"), R"([{"cep":")" + cep + R"("}])") << cep;
  }
  EXPECT_TRUE(postal_service_.received().empty());
}

TEST_F(ClienteTest, ForeignCustomerNeverReachesTheService) {
  // Registered so that a lookup would succeed; received() staying empty then shows the lookup was
  // skipped, not that it failed.
  postal_service_.add("12345678", {"3106200", "12345678", "RUA A", "MG", "BELO HORIZONTE", "CENTRO"});
  const std::string id = accepted(customer("EX-000001", R"(,"cep":"12345678")", "E"));
  EXPECT_TRUE(postal_service_.received().empty());
  // A foreign entity gets the default CEP, while the cliente row keeps the CEP as typed.
  EXPECT_EQ(entity(id, "cep, tipo_entidade"), R"([{"cep":"29000-000","tipo_entidade":"E"}])");
  EXPECT_EQ(of_customer("norda_fin.cliente", id, "cep"), R"([{"cep":"12345678"}])");
}

TEST_F(ClienteTest, ServiceAnswerRegistersANewCityAndItsCep) {
  // The fake's answer fields are, in order: IBGE code, CEP, street, state, city and district, as
  // the query below reads them back.
  postal_service_.add("30140071",
                      {"3106200", "30140071", "AVENIDA AFONSO PENA", "MG", "BELO HORIZONTE", "FUNCIONARIOS"});
  const std::string id = accepted(customer("11444777000595", R"(,"cep":"30140-071")"));
  EXPECT_EQ(entity(id, "cep"), R"([{"cep":"30140-071"}])");
  // codigo - id_cidade = 0 checks that the new city's two codes match. k reports whether its id is
  // at least 1000, which the query labels as coming from the sequence.
  EXPECT_EQ(rows("select c.codigo - c.id_cidade d, c.codigo_municipio_ibge, p.logradouro, p.bairro, "
                 "case when c.id_cidade >= 1000 then 'sequence' else 'fixed' end k "
                 "from norda_fin.cidade c, norda_fin.cep p where p.codigo_cidade = c.id_cidade and p.cep = '30140-071' "
                 "and c.uf = 'MG' and c.descricao = 'BELO HORIZONTE'"),
            R"([{"d":0.0,"codigo_municipio_ibge":3106200.0,"logradouro":"AVENIDA AFONSO PENA","bairro":"FUNCIONARIOS","k":"sequence"}])");

  // The request: SOAP 1.1 RPC/encoded ConsultaCep with its action, namespace, string parameters
  // and the token of the database name, company 1's CNPJ digits and the constants.
  const std::vector<ReceivedRequest> received = postal_service_.received();
  // Exactly one SOAP call for the one lookup.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].soap_action, "\"urn:U_SDM-ISDMCep#ConsultaCep\"");
  EXPECT_EQ(received[0].content_type, "text/xml; charset=\"utf-8\"");
  // The whole envelope is compared as an exact string. The CEP goes out as digits only, without
  // the hyphen the body had.
  EXPECT_EQ(received[0].body,
            R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope )"
            R"(xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
            R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/">)"
            R"(<SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">)"
            R"(<NS1:ConsultaCep xmlns:NS1="urn:U_SDM-ISDMCep">)"
            R"(<pHashAut xsi:type="xsd:string">E7E674915D05AA720B825B44A99AA638</pHashAut>)"
            R"(<cep xsi:type="xsd:string">30140071</cep>)"
            R"(<pInfo xsi:type="xsd:string">API WEBSERVICE INTEGRACAO TORVELIS</pInfo>)"
            R"(</NS1:ConsultaCep></SOAP-ENV:Body></SOAP-ENV:Envelope>)");
}

TEST_F(ClienteTest, ServiceAnswerWithAKnownCityAddsOnlyTheCep) {
  postal_service_.add("29100100", {"3205200", "29100100", "RUA HENRIQUE MOSCOSO", "ES", "VILA VELHA", "PRAIA DA COSTA"});
  // Counted before the call, so any new city row would show up in the comparison.
  const double cities = count("norda_fin.cidade");
  const std::string id = accepted(customer("11444777000676", R"(,"cep":"29100100")"));
  EXPECT_EQ(count("norda_fin.cidade"), cities);
  // The known city 2 gets only a CEP row, stored with a hyphen although the body sent digits only.
  EXPECT_EQ(rows("select codigo_cidade from norda_fin.cep where cep = '29100-100'"), R"([{"codigo_cidade":2.0}])");
  EXPECT_EQ(entity(id, "cep"), R"([{"cep":"29100100"}])");
  EXPECT_EQ(postal_service_.received().at(0).cep, "29100100");
}

// The service answers another CEP that is registered already: nothing is added, and the
// customer's own CEP still has no city.
TEST_F(ClienteTest, ServiceAnswerForACepAlreadyRegisteredAddsNothing) {
  // The answer carries CEP 29010002, not the 29200000 asked for. That CEP is already stored, so
  // nothing is inserted, and the customer's own CEP stays unknown and falls back to the default.
  postal_service_.add("29200000", {"3205309", "29010002", "AVENIDA JERONIMO MONTEIRO", "ES", "VITORIA", "CENTRO"});
  const double ceps = count("norda_fin.cep"), cities = count("norda_fin.cidade");
  const std::string id = accepted(customer("11444777000757", R"(,"cep":"29200-000")"));
  EXPECT_EQ(count("norda_fin.cep"), ceps);
  EXPECT_EQ(count("norda_fin.cidade"), cities);
  EXPECT_EQ(entity(id, "cep"), R"([{"cep":"29000-000"}])");
}

// Whatever goes wrong with the service, the customer is created with the default CEP, within
// the configured time-out (1 s).
TEST_F(ClienteTest, UnreachableSlowOrFailingServiceStillCreatesTheCustomer) {
  postal_service_.add("29300000", {"3205309", "29300000", "RUA B", "ES", "CACHOEIRO", "CENTRO"});
  // A second server on the same sandbox database, with its service URL on loopback port 1, where
  // the test expects nothing to listen.
  SandboxServer unreachable(sandbox(), postal_code_settings("http://127.0.0.1:1/WS/ConsultaCepWS.dll/soap/ISDMCep"));
  // Called directly, because call() always uses server_.
  HttpResult result = unreachable.call("PUT", kPath, customer("11444777000838", R"(,"cep":"29300-000")"), "comercial",
                                       "comercial");
  EXPECT_EQ(message_of(result), "Registro Incluido");
  EXPECT_EQ(entity(id_of(result), "cep"), R"([{"cep":"29000-000"}])");

  // The fake answers with a failure until switched back, so the delay case that follows is tested
  // alone.
  postal_service_.set_failing(true);
  std::string id = accepted(customer("11444777000919", R"(,"cep":"29300-000")"));
  EXPECT_EQ(entity(id, "cep"), R"([{"cep":"29000-000"}])");
  postal_service_.set_failing(false);

  // A 1500 ms delay against the 1 s time-out. The creation must finish within 1450 ms, which shows
  // the lookup was cut off and not waited out.
  postal_service_.set_delay(std::chrono::milliseconds(1500));
  const auto start = std::chrono::steady_clock::now();
  id = accepted(customer("11444777001052", R"(,"cep":"29300-000")"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1450));
  EXPECT_EQ(entity(id, "cep"), R"([{"cep":"29000-000"}])");
  // The late answer must not register the CEP either.
  EXPECT_EQ(count("norda_fin.cep", "cep = '29300-000'"), 0);
  // Two calls reached the fake, the failing one and the slow one; the unreachable server never
  // contacted it.
  EXPECT_EQ(postal_service_.received().size(), 2u);
}

// Every validation step, in its order, and a row the database refuses at the last insert (after
// the lookup registered a new city and CEP): each answers "ERRO" and leaves every table as it was.
TEST_F(ClienteTest, FailuresAnswerTheirMessageAndLeaveNoRowBehind) {
  // Registered so the last case's lookup adds a city and a CEP before the refused insert, to show
  // those rows roll back as well.
  postal_service_.add("35500000", {"3122306", "35500000", "RUA GOIAS", "MG", "DIVINOPOLIS", "CENTRO"});
  const std::string cpf = "11444777001133";
  // base ends with the species digit 1. base.substr(0, base.size() - 1) drops that digit so a case
  // can append its own: appending 99 gives id_especie_cobranca 99, and appending 9 gives 9.
  const std::string base = R"("tipo_pessoa":"J","razao_social":"R","fantasia":"F","codigo_empresa":1,"id_especie_cobranca":1)";
  struct Case {
    std::string body, message;
  };
  // Each body passes every earlier check. For example, the TIPO_PESSOA value case has a CPF, and
  // its lower-case f is refused. A string "1" for codigo_situacao_cliente fails the typecast here,
  // on creation.
  const std::vector<Case> cases = {
      {R"({"tipo_pessoa":"J"})", "É necessário informar o campo CPF_CNPJ!"},
      {R"({"cpf_cnpj":")" + cpf + R"("})", "É Necessário Informar o campo TIPO_PESSOA !"},
      {R"({"cpf_cnpj":")" + cpf + R"(","tipo_pessoa":"f"})",
       "Para o campo TIPO_PESSOA, deverá ser preenchido com F - Pessoa Física, J - Juridica ou E - Exterior !"},
      {R"({"cpf_cnpj":")" + cpf + R"(","tipo_pessoa":"J"})", "É Necessário Informar o campo RAZAO_SOCIAL !"},
      {R"({"cpf_cnpj":")" + cpf + R"(","tipo_pessoa":"J","razao_social":"R"})",
       "É Necessário Informar o campo FANTASIA !"},
      {customer(cpf, R"(,"codigo_situacao_cliente":"1")"),
       "typecast: Tipo do valor do campo codigo_situacao_cliente é inválido."},
      {customer(cpf, R"(,"codigo_agente_venda":"5")"), "typecast: Tipo do valor do campo codigo_agente_venda é inválido."},
      {customer(cpf, R"(,"codigo_agente_venda":99)"), "Código do Agente de Venda 99 não existe no Varonte !"},
      {customer(cpf, R"(,"codigo_regiao_venda":99)"), "Código da Região de Venda 99 não existe no Varonte !"},
      {customer(cpf, R"(,"id_categoria_pedido":99)"), "Categoria Pedido 99 não cadastrada no Varonte !"},
      {R"({"cpf_cnpj":")" + cpf + R"(","tipo_pessoa":"J","razao_social":"R","fantasia":"F"})",
       "É Necessário Informar o campo Código Empresa !"},
      {customer(cpf, R"(,"numero_tabela_preco":"99")"),
       "Tabela de preço [99] não está cadastrada no Varonte para esta Empresa [1]!"},
      {R"({"cpf_cnpj":")" + cpf + R"(","tipo_pessoa":"J","razao_social":"R","fantasia":"F","codigo_empresa":0,)"
       R"("numero_tabela_preco":"10","id_especie_cobranca":1})",
       "Não foi informado a Empresa para a Tabela de preço [10] !"},
      {R"({"cpf_cnpj":")" + cpf + R"(","tipo_pessoa":"J","razao_social":"R","fantasia":"F","codigo_empresa":1})",
       "É Necessário Informar a Espécie de Cobrança !"},
      {R"({"cpf_cnpj":")" + cpf + R"(",)" + base.substr(0, base.size() - 1) + "99}",
       "Espécie Cobrança 99 não existe no Varonte !"},
      {R"({"cpf_cnpj":")" + cpf + R"(",)" + base + R"(,"e_mail":null,"data_cadastro":"ontem"})",
       "Valor [ontem] inválido para o campo [data_cadastro]"},
      {R"({"cpf_cnpj":")" + cpf + R"(","cep":"35500-000",)" + base.substr(0, base.size() - 1) + "9}",
       "Erro não Catalogado: Espécie de cobrança recusada pelo ERP"},
  };
  // Taken once: no case may add a row, so every case is compared with the same snapshot.
  const std::string before = counts();
  for (const Case& c : cases) {
    HttpResult result = call("PUT", kPath, c.body);
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(message_of(result), "Erro: " + c.message) << c.body;
    EXPECT_EQ(failure_id_of(result), "") << c.body;
    EXPECT_EQ(counts(), before) << c.body;
  }
  // Only the last case has a CEP and passes every check, so exactly one lookup happened.
  EXPECT_EQ(postal_service_.received().size(), 1u);  // the refused customer did reach the service
}

// A name longer than the ERP's column is refused by the database itself, with Oracle's text, and
// the whole customer is rolled back.
TEST_F(ClienteTest, NameLongerThanItsColumnIsRefusedByTheDatabase) {
  const std::string before = counts();
  // 61 characters, one more than the column's maximum of 60 in the expected message.
  const std::string name(61, 'M');
  HttpResult result = call("PUT", kPath,
                           R"({"cpf_cnpj":"11444777001133","tipo_pessoa":"J","razao_social":")" + name +
                               R"(","fantasia":"F","codigo_empresa":1,"id_especie_cobranca":1})");
  EXPECT_EQ(result.status, 201);
  EXPECT_EQ(message_of(result),
            "Erro: Erro não Catalogado: ORA-12899: value too large for column \"NORDA_FIN\".\"CLIENTE\".\"RAZAO_SOCIAL\" "
            "(actual: 61, maximum: 60)");
  EXPECT_EQ(counts(), before);
}

TEST_F(ClienteTest, DuplicateCpfCnpjAnswersTheExistingEntitysCode) {
  HttpResult result = call("PUT", kPath, customer("73148526000197"));
  // The whole body is compared, including status ERRO, the escaped á and the existing entity's id
  // 101.
  EXPECT_EQ(result.body,
            R"({"status":"ERRO","message":"Erro: Chave duplicada - CNPJ 73148526000197 j\u00E1 existe","id_integracao":"101"})");
}

// Entity 3 has no customer row, role, agent link or e-mail: the change creates them; the stored
// CEP is kept.
TEST_F(ClienteTest, UpdateCreatesTheMissingRows) {
  // On a change, codigo_situacao_cliente given as the string "1" is accepted, unlike on creation.
  HttpResult result = call("POST", kPath + "/ID_INTEGRACAO/3",
                           R"({"razao_social":"DISTRIBUIDORA CAPIXABA S.A.","fantasia":"CAPIXABA","codigo_agente_venda":6,)"
                           R"("e_mail":"contato@capixaba.com.br","codigo_situacao_cliente":"1"})");
  // The change answer's key is "id_integracao " with a trailing space, and it is compared exactly
  // as sent.
  EXPECT_EQ(result.body, R"({"status":"OK","message":"Registro Alterado","id_integracao ":"3"})");
  EXPECT_EQ(entity("3", "nome, fantasia, cep"),
            R"([{"nome":"DISTRIBUIDORA CAPIXABA S.A.","fantasia":"CAPIXABA","cep":"29101-010"}])");
  EXPECT_EQ(of_customer("norda_fin.cliente", "3", "id_entidade, razao_social, nome_fantazia, sequencial_situacao_cliente"),
            R"([{"id_entidade":3.0,"razao_social":"DISTRIBUIDORA CAPIXABA S.A.","nome_fantazia":"CAPIXABA","sequencial_situacao_cliente":7.0}])");
  EXPECT_EQ(rows("select id_tipo_entidade from norda_ven.relacionamento_entidade where id_entidade = 3"),
            R"([{"id_tipo_entidade":10.0}])");
  EXPECT_EQ(of_customer("norda_fin.cliente_representante", "3", "codigo_representante"), R"([{"codigo_representante":6.0}])");
  EXPECT_EQ(rows("select email from norda_ven.entidade_email where id_entidade = 3"),
            R"([{"email":"contato@capixaba.com.br"}])");
}

TEST_F(ClienteTest, UpdateByEitherFilterAndItsRefusals) {
  // The %20 around the CNPJ decodes to spaces, which this change ignores; the read test below
  // shows the same padding finds nothing.
  EXPECT_EQ(message_of(call("POST", kPath + "/cpf_cnpj/%2073148526000197%20", R"({"fone":"2733221100"})")),
            "Registro Alterado");
  EXPECT_EQ(message_of(call("POST", kPath + "/ID_INTEGRACAO/1", R"({"fantasia":"BOA COMPRA MATRIZ","e_mail":"novo@boacompra.com.br"})")),
            "Registro Alterado");
  // Neither change sent a cep, so the stored one is kept.
  EXPECT_EQ(entity("1", "fone, fantasia, cep"), R"([{"fone":"2733221100","fantasia":"BOA COMPRA MATRIZ","cep":"29010-002"}])");
  EXPECT_EQ(rows("select email from norda_ven.entidade_email where id_entidade = 1"), R"([{"email":"novo@boacompra.com.br"}])");
  // Still one role row: the change does not add a second role to an entity that already has one.
  EXPECT_EQ(count("norda_ven.relacionamento_entidade", "id_entidade = 1"), 1);

  // In order: an empty filter name, an unknown filter name, an unknown id, and a customer stored
  // as inactive.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"//1", "Não foi informando o Parâmetro de indentificação !"},
      {"/CODIGO/1", "Parâmetro de indentificação CODIGO inválido, deverá ser informado id_integracao ou cpf_cnpj !"},
      {"/ID_INTEGRACAO/999", "Registro não encontrado para o ID_INTEGRACAO = 999 !"},
      {"/CPF_CNPJ/52998224725", "Alteração não permitida, Cliente encontra-se inativo !"},
  };
  for (const auto& [arguments, message] : refusals)
    EXPECT_EQ(message_of(call("POST", kPath + arguments, R"({"fantasia":"X"})")), message) << arguments;
  // The refused changes must not store fantasia X, so the value set by the earlier change remains.
  EXPECT_EQ(message_of(call("POST", kPath + "/ID_INTEGRACAO/1", R"({"fantasia":"X","codigo_situacao_cliente":99})")),
            "Código da Situação do Cliente 99 não existe no Varonte !");
  EXPECT_EQ(message_of(call("POST", kPath + "/ID_INTEGRACAO/1", R"({"codigo_agente_venda":99})")),
            "Código do Agente de Venda 99 não existe no Varonte !");
  EXPECT_EQ(entity("1", "fantasia"), R"([{"fantasia":"BOA COMPRA MATRIZ"}])");
}

TEST_F(ClienteTest, CancelInactivatesByEitherFilterAndStampsTheUserAsTyped) {
  const std::string id = accepted(customer("11444777001214", R"(,"cep":"29010-002")"));
  HttpResult result = call("DELETE", kPath + "/cpf_cnpj/11444777001214");
  // The lower-case filter cpf_cnpj is accepted, and the answer gives the created id.
  EXPECT_EQ(result.body, R"({"status":"OK","message":"Registro Inativado","id_integracao ":")" + id + R"("})");
  // The blocking user is stored as typed, in lower case, whereas creation stamps COMERCIAL. The
  // date is compared with SYSDATE truncated to today.
  EXPECT_EQ(entity(id, "ativa, usuario_bloqueio_desbloqueio, cep, "
                       "case when data_bloqueio_desbloqueio = TRUNC(SYSDATE) then 'today' end d"),
            R"([{"ativa":0.0,"usuario_bloqueio_desbloqueio":"comercial","cep":"29010-002","d":"today"}])");
  // Inactivating an inactive customer still answers success.
  EXPECT_EQ(message_of(call("DELETE", kPath + "/ID_INTEGRACAO/" + id)), "Registro Inativado");  // again
  EXPECT_EQ(message_of(call("POST", kPath + "/ID_INTEGRACAO/" + id, "{}")),
            "Alteração não permitida, Cliente encontra-se inativo !");

  // DELETE's messages end differently from POST's: a period or a trailing space instead of " !".
  EXPECT_EQ(message_of(call("DELETE", kPath + "//" + id)), "Não foi informando o Parâmetro de indentificação.");
  EXPECT_EQ(message_of(call("DELETE", kPath + "/NOME/" + id)),
            "Parâmetro de indentificação NOME inválido, deverá ser informado id_integracao ou cpf_cnpj ");
  EXPECT_EQ(message_of(call("DELETE", kPath + "/CPF_CNPJ/00000000000")),
            "Registro não encontrado para o CPF_CNPJ = 00000000000");
}

TEST_F(ClienteTest, ReadByCpfCnpjAsStored) {
  // The CPF is the last path segment itself, with no filter name before it.
  HttpResult result = call("GET", kPath + "/52998224725");
  EXPECT_EQ(result.status, 200);
  json::Value answer = json::parse(result.body);
  ASSERT_TRUE(answer.is_array()) << result.body;
  ASSERT_EQ(answer.items().size(), 1u);
  std::string keys;
  // Member names are joined in the order the answer gives them, so the expectation also fixes that
  // order.
  for (const auto& m : answer.items()[0].members()) keys += m.first + " ";
  EXPECT_EQ(keys,
            "cpf_cnpj razao_social fantasia inscricao_municipal tipo_pessoa endereco numero bairro cidade uf cep e_mail "
            "fone usuario ativa importado data_bloqueio_desbloqueio usuario_bloqueio_desbloqueio nome tipo_entidade "
            "data_cadastro id_pais inscricao_estadual rg_inscricao id_entidade codigo_entidade ");
  EXPECT_EQ(answer.items()[0].find("razao_social")->as_string(), "MARIA APARECIDA SOUZA");
  // An unknown CPF answers the JSON text null, not an empty array.
  EXPECT_EQ(call("GET", kPath + "/99999999999").body, "null");
  EXPECT_EQ(call("GET", kPath + "/%2052998224725").body, "null");  // not trimmed
}

}  // namespace
}  // namespace varonte::commercial::testing
