// Slaughter weighing over real HTTP: both bands of an animal and their reversal with the rows
// they leave, the production answers (success object, bare 500) with their log entries, every
// parsing and look-up refusal, the reversal's own checks, and the mended faults (band other
// than A or B, a committed call whose success log cannot be written).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "producao_test_server.h"

namespace varonte::production::testing {
namespace {

const std::string kPath = "/api/rest/TProducaoAPI/PesagemAbate";
const std::string kCarcaca = "norda_pec.carcaca_pesagem";
const std::string kQuarteio = "norda_pcp.quarteio_importacao";

std::string estorno(int sequencia, const std::string& banda, const std::string& data = "2025-02-03") {
  return kPath + "/1/" + data + "/" + std::to_string(sequencia) + "/" + banda;
}

class PesagemAbateTest : public ProducaoApiTest {
 protected:
  // Posts a weighing that must succeed and answers its id_integracao.
  std::string weighed(const Body& body) {
    // The body is sent as Body::text writes it, with members in the order they were set.
    HttpResult result = call("POST", kPath, body.text());
    EXPECT_EQ(result.status, 200) << result.body;
    const json::Value answer = json::parse(result.body);
    return answer.find("id_integracao") ? answer.find("id_integracao")->as_string() : "";
  }
  static std::string animal(int sequencia) {
    return "id_lote_abate = 300 and id_carcaca_pesagem in (select id_carcaca_pesagem from norda_pec.registro_abate "
           "where id_lote_abate = 300 and sequencia_abate = " +
           std::to_string(sequencia) + ")";
  }
};

// One animal of lot 300 is weighed band by band: band A creates the weighing, band B completes the
// same row, and reversing each band in turn removes the animal.
TEST_F(PesagemAbateTest, BandAThenBandBCompleteTheAnimalAndReversalsTakeThemBackOut) {
  double log = last_log_id();
  const std::string sent = pesagem(1, "A").text();
  HttpResult first = call("POST", kPath, sent);
  ASSERT_EQ(first.status, 200) << first.body;
  // The id is read first because the whole answer is then compared with the id embedded in it.
  const std::string id = json::parse(first.body).find("id_integracao")->as_string();
  EXPECT_EQ(first.body, R"({"status":"OK","message":"Registro Incluido","id_integracao":")" + id + "\"}");

  // The inclusion writes exactly one log entry.
  json::Value entries = log_since(log);
  ASSERT_EQ(entries.items().size(), 1u) << json::write(entries);
  const json::Value& entry = entries.items()[0];
  EXPECT_EQ(member(entry, "nome_api"), "VARONTE-API");
  EXPECT_EQ(member(entry, "nome_recurso"), "PESAGEM-ABATE");
  // The identifier is the slaughter date, the sequence padded to four digits, and the band.
  EXPECT_EQ(member(entry, "identificador"), "03/02/2025 - 0001 - A");
  EXPECT_EQ(member(entry, "chave"), id);
  EXPECT_EQ(member(entry, "situacao"), "OK");
  // json_envio is compared after parsing, so member order and spacing need not match; json_retorno
  // must equal the answer byte for byte.
  EXPECT_EQ(json::parse(member(entry, "json_envio")), json::parse(sent));
  EXPECT_EQ(member(entry, "json_retorno"), first.body);
  // The log message is its own text, not the answer's message member.
  EXPECT_EQ(member(entry, "mensagem_retorno"), "Registro Incluído");

  // The first animal of the lot gets carcass numbers 1 and 2; the user name is written as typed.
  EXPECT_EQ(rows("select carcaca1, carcaca2, peso1, peso2, id_classificacao_pesagem, id_especie_gado, id_idade, "
                 "id_tipificacao_carcaca, id_qualidade_carcaca, id_tipificacao_gado, id_endereco_almoxarifado, "
                 "id_endereco_almoxarifado_b, origem, importado from " + kCarcaca + " where id_carcaca_pesagem = " + id),
            R"([{"carcaca1":1.0,"carcaca2":2.0,"peso1":130.5,"peso2":0.0,"id_classificacao_pesagem":1.0,)"
            R"("id_especie_gado":1.0,"id_idade":3.0,"id_tipificacao_carcaca":2.0,"id_qualidade_carcaca":1.0,)"
            R"("id_tipificacao_gado":1.0,"id_endereco_almoxarifado":1.0,"id_endereco_almoxarifado_b":null,)"
            R"("origem":"M","importado":1.0}])");
  // cracha is the sequence padded to four digits, and both user columns take the login name; the
  // band-B typification stays null until band B arrives.
  EXPECT_EQ(rows("select numero_brinco, cracha, to_char(data_abate, 'YYYY-MM-DD') data_abate, usuario_identificacao, "
                 "usuario_classificacao, to_char(data_classificacao, 'YYYY-MM-DD HH24:MI:SS') data_classificacao, sexo, "
                 "id_tipificacao, id_tipificacao_b from norda_pec.registro_abate where id_carcaca_pesagem = " + id),
            R"([{"numero_brinco":"SB-EX","cracha":"0001","data_abate":"2025-02-03","usuario_identificacao":"producao",)"
            R"("usuario_classificacao":"producao","data_classificacao":"2025-02-03 09:15:00","sexo":"M",)"
            R"("id_tipificacao":1.0,"id_tipificacao_b":null}])");
  // Band A writes three piece rows, TR, DT and PA in that order, each with its supplier code,
  // mapped product, weight and label; pesagem builds the labels as P1A-TR and so on.
  EXPECT_EQ(rows("select banda, codigo_produto_fornecedor, sequencial_produto, peso, etiqueta_fornecedor from " + kQuarteio +
                 " where id_carcaca_pesagem = " + id + " order by id_quarteio_importacao"),
            R"([{"banda":"A","codigo_produto_fornecedor":"TR01","sequencial_produto":2.0,"peso":65.5,"etiqueta_fornecedor":"P1A-TR"},)"
            R"({"banda":"A","codigo_produto_fornecedor":"DT01","sequencial_produto":3.0,"peso":50.2,"etiqueta_fornecedor":"P1A-DT"},)"
            R"({"banda":"A","codigo_produto_fornecedor":"PA01","sequencial_produto":4.0,"peso":14.8,"etiqueta_fornecedor":"P1A-PA"}])");
  // The import row keeps the received sequence, species and age, with selecionado 0.
  EXPECT_EQ(rows("select sequencia_abate, id_especie, id_idade, selecionado from norda_pec.carcaca_pesagem_importacao "
                 "where id_carcaca_pesagem = " + id),
            R"([{"sequencia_abate":1.0,"id_especie":1.0,"id_idade":3.0,"selecionado":0.0}])");
  // Kept to show that band B reclassifies the animal.
  const std::string first_classification =
      rows("select sequencia_classificacao from norda_pec.registro_abate where id_carcaca_pesagem = " + id);

  // Band B completes the same weighing; the class is that of both bands together (258.5 kg).
  EXPECT_EQ(weighed(pesagem(1, "B", "128")), id);
  // With 130.5 + 128 = 258.5 kg the classification becomes 2, and band B's store address is set.
  EXPECT_EQ(rows("select peso1, peso2, id_classificacao_pesagem, id_endereco_almoxarifado_b from " + kCarcaca +
                 " where id_carcaca_pesagem = " + id),
            R"([{"peso1":130.5,"peso2":128.0,"id_classificacao_pesagem":2.0,"id_endereco_almoxarifado_b":1.0}])");
  EXPECT_EQ(rows("select id_tipificacao, id_tipificacao_b from norda_pec.registro_abate where id_carcaca_pesagem = " + id),
            R"([{"id_tipificacao":1.0,"id_tipificacao_b":1.0}])");
  EXPECT_NE(rows("select sequencia_classificacao from norda_pec.registro_abate where id_carcaca_pesagem = " + id),
            first_classification);
  // Three pieces per band, six in all.
  EXPECT_EQ(count(kQuarteio, "id_carcaca_pesagem = " + id), 6);

  // Reversing band A keeps the animal with band B.
  log = last_log_id();
  // log is reset so that only the reversal's entry is counted.
  HttpResult reversed = call("DELETE", estorno(1, "A"));
  EXPECT_EQ(reversed.status, 200);
  EXPECT_EQ(reversed.body, R"({"status":"OK","message":"Registro Estornado","id_integracao":")" + id + "\"}");
  entries = log_since(log);
  ASSERT_EQ(entries.items().size(), 1u);
  EXPECT_EQ(member(entries.items()[0], "nome_recurso"), "PESAGEM-ABATE-ESTORNO");
  // For a reversal, json_envio holds a text built from the path values, not JSON.
  EXPECT_EQ(member(entries.items()[0], "json_envio"), "Data Abate: 2025-02-03/ Sequência: 1/ Banda: A");
  EXPECT_EQ(member(entries.items()[0], "identificador"), "03/02/2025 - 0001 - A");
  EXPECT_EQ(member(entries.items()[0], "mensagem_retorno"), "Registro Estornado");
  // Reversing band A zeroes peso1 and removes band A's pieces, while band B's weight and pieces
  // stay.
  EXPECT_EQ(rows("select peso1, peso2 from " + kCarcaca + " where id_carcaca_pesagem = " + id),
            R"([{"peso1":0.0,"peso2":128.0}])");
  EXPECT_EQ(count(kQuarteio, "id_carcaca_pesagem = " + id + " and banda = 'A'"), 0);
  EXPECT_EQ(count(kQuarteio, "id_carcaca_pesagem = " + id + " and banda = 'B'"), 3);
  // With peso1 already zero, a second reversal of band A finds no weight for it.
  EXPECT_EQ(call("DELETE", estorno(1, "A")).body, "Erro ao estornar Pesagem Abate - Peso da Banda A não localizado");

  // Reversing the last band removes the animal.
  EXPECT_EQ(call("DELETE", estorno(1, "B")).status, 200);
  // When no band is left, the weighing, the slaughter record, the import row and the pieces are
  // all deleted.
  EXPECT_EQ(count(kCarcaca, "id_carcaca_pesagem = " + id), 0);
  EXPECT_EQ(count("norda_pec.registro_abate", "id_carcaca_pesagem = " + id), 0);
  EXPECT_EQ(count("norda_pec.carcaca_pesagem_importacao", "id_carcaca_pesagem = " + id), 0);
  EXPECT_EQ(count(kQuarteio, "id_carcaca_pesagem = " + id), 0);
}

// Removing banda makes the post fail at that member's check.
TEST_F(PesagemAbateTest, AFailureIsABare500WithTheReasonOfTheOperationAndOneErrorLogEntry) {
  const double log = last_log_id();
  const std::string sent = pesagem(2, "A").without("banda").text();
  HttpResult result = call("POST", kPath, sent);
  EXPECT_EQ(result.status, 500);
  // The HTTP reason phrase names the operation, while the body is the bare message text.
  EXPECT_EQ(result.reason, "Server App Error (Inclui PesagemAbate)");
  EXPECT_EQ(result.body, "Campo banda não informado");
  // The body is plain text, yet the Content-Type still starts with application/json.
  ASSERT_NE(result.header("Content-Type"), nullptr);
  EXPECT_EQ(result.header("Content-Type")->rfind("application/json", 0), 0u);
  // A failure writes one log entry with situacao Erro, the generic identifier and an empty
  // json_retorno.
  const json::Value entries = log_since(log);
  ASSERT_EQ(entries.items().size(), 1u);
  EXPECT_EQ(member(entries.items()[0], "situacao"), "Erro");
  EXPECT_EQ(member(entries.items()[0], "identificador"), "Pesagem Abate");
  EXPECT_EQ(member(entries.items()[0], "json_retorno"), "");
  EXPECT_EQ(member(entries.items()[0], "mensagem_retorno"), "Campo banda não informado");

  // The same in the datasnap context: no envelope for the failure; the success keeps its envelope.
  HttpResult datasnap = call("POST", "/datasnap/rest/TProducaoAPI/PesagemAbate", sent);
  // Under the second REST prefix the failure body is the same bare text.
  EXPECT_EQ(datasnap.status, 500);
  EXPECT_EQ(datasnap.body, "Campo banda não informado");
  // A reversal of an unknown sequence carries its own reason phrase and a message giving the date,
  // sequence and line.
  HttpResult reversal = call("DELETE", "/datasnap/rest/TProducaoAPI/PesagemAbate/1/2025-02-03/777/A");
  EXPECT_EQ(reversal.reason, "Server App Error (Estorno PesagemAbate)");
  EXPECT_EQ(reversal.body,
            "Erro ao Estornar Pesagem Abate - Pesagem não localizada - Data Abate: 2025-02-03 Sequência: 777"
            "Linha de Produção: 1");
}

// Each case breaks one member and must get that member's message before any database look-up, and
// none of them writes a weighing.
TEST_F(PesagemAbateTest, EachReceivedMemberIsCheckedInOrderBeforeAnyLookUp) {
  // Integers must be integral, so 12.0 and "x" are refused like a missing id_linha_producao while
  // "1" is accepted. data_abate refuses the day-first and T forms, and member names are matched
  // with case, so Sif does not stand for SIF. A decimal comma in a quoted weight is refused, piece
  // weights must be above zero, and the band must be exactly A or B.
  const std::pair<Body, std::string> cases[] = {
      {pesagem(3, "A").without("cnpj_industria"), "Campo cnpj_industria não informado"},
      {pesagem(3, "A").set("id_linha_producao", "12.0"), "Campo id_linha_producao não informado"},
      {pesagem(3, "A").set("id_linha_producao", quoted("x")), "Campo id_linha_producao não informado"},
      {pesagem(3, "A").set("data_abate", quoted("03/02/2025")), "Campo data_abate não informado"},
      {pesagem(3, "A").set("data_abate", quoted("2025-02-03T08:30:00")), "Campo data_abate não informado"},
      {pesagem(3, "A").set("Sif", quoted("1")).without("SIF"), "Campo SIF não informado"},
      {pesagem(3, "A").without("codigo_tipificacao"), "Campo codigo_tipificacao  não informado"},
      {pesagem(3, "A").set("peso_liquido_carcaca", quoted("130,5")), "Campo peso_liquido_carcaca não informado"},
      {pesagem(3, "A").without("serial_etiqueta_PA"), "Campo serial_etiqueta_PA não informado"},
      {pesagem(3, "A").set("peso_liquido_dt", "0"), "Campo peso_liquido_dt precisa ser maior que zero"},
      {pesagem(3, "A").set("peso_liquido_pa", "-1"), "Campo peso_liquido_pa precisa ser maior que zero"},
      {pesagem(3, "A").without("codigo_produto_pa"), "Campo codigo_produto_pa não informado"},
      // A band other than A or B would overwrite band B: refused, naming it.
      {pesagem(3, "C"), "Campo banda inválido: C. Informe A ou B"},
      {pesagem(3, "a"), "Campo banda inválido: a. Informe A ou B"},
      {pesagem(3, "A").set("banda", quoted(" A")), "Campo banda inválido:  A. Informe A ou B"},
  };
  // Taken before the loop; the equal count after it shows that no refused post wrote a weighing.
  const double before = count(kCarcaca);
  for (const auto& [body, message] : cases) {
    HttpResult result = call("POST", kPath, body.text());
    EXPECT_EQ(result.status, 500) << body.text();
    EXPECT_EQ(result.body, message) << body.text();
  }
  EXPECT_EQ(count(kCarcaca), before);
  // An empty body gives the first member's message, so it is read as an object with no members.
  EXPECT_EQ(call("POST", kPath, "").body, "Campo cnpj_industria não informado");
}

// A line id given as the string "1" and a slaughter date with hours and minutes are both accepted,
// unlike 12.0 or the T-separated form.
TEST_F(PesagemAbateTest, AcceptedForms) {
  // An integer as a string, a date with hours and minutes.
  EXPECT_FALSE(weighed(pesagem(4, "A").set("id_linha_producao", quoted("1")).set("data_abate", quoted("2025-02-03 08:30")))
                   .empty());
  // The accepted post wrote exactly one slaughter record for sequence 4.
  EXPECT_EQ(count("norda_pec.registro_abate", "id_lote_abate = 300 and sequencia_abate = 4"), 1);
}

// Animal 5 is weighed first so that posting it again hits the duplicate check; every other case
// changes one member of animal 6, and all of them fail.
TEST_F(PesagemAbateTest, LookUpsRefuseWithTheirMessagesAndWriteNothing) {
  ASSERT_FALSE(weighed(pesagem(5, "A")).empty());
  // The cases are: an unknown industry, line or lot; a producer number differing from the lot's,
  // compared without punctuation; a closed lot; a missing mapping for each coded member; the
  // duplicate band; a weight with no classification, shown with thousands dot and decimal comma
  // (1234.5 as 1.234,50); an unmapped or manually moved piece product; and a piece label already
  // inserted.
  const std::pair<Body, std::string> cases[] = {
      {pesagem(6, "A").set("cnpj_industria", quoted("11.111.111/0001-11")),
       "Atenção! Não localizado Fornecedor com o CNPJ Indústria: 11.111.111/0001-11"},
      {pesagem(6, "A").set("id_linha_producao", "99"), "Atenção! Linha de Produção 99 não localizada!"},
      {pesagem(6, "A").set("data_abate", quoted("2025-03-01")), "Atenção! Lote não localizado! Data Abate: 01/03/2025 Lote: 1"},
      {pesagem(6, "A").set("cnpj_produtor", quoted("38.572.619/0001-00")),
       "Atenção! CNPJ do Produtor divegente do CNPJ do Lote de Abate localizado no Varonte. Sequência 1 CNPJ Produtor "
       "Origem: 38572619000100CNPJ do Produtor Varonte: 38572619000143"},
      {pesagem(6, "A").set("data_abate", quoted("2025-02-05")), "Atenção! A Pesagem Abate deste lote está encerrada "},
      {pesagem(6, "A").set("codigo_especie", quoted("999")),
       "Atenção! É necessário Configurar o \"de para\" para o Gênero/Espécie 999 em Fornecedor Integração "},
      {pesagem(6, "A").set("codigo_idade", quoted("9")),
       "Atenção! É necessário Configurar o \"de para\" para a Idade 9 em Fornecedor Integração "},
      {pesagem(6, "A").set("codigo_destino", quoted("9")),
       "Atenção! É necessário Configurar o \"de para\" para o Destino 9 em Fornecedor Integração "},
      {pesagem(6, "A").set("codigo_qualidade", quoted("9")),
       "Atenção! É necessário Configurar o \"de para\" para a Qualidade 9 em Fornecedor Integração "},
      {pesagem(6, "A").set("codigo_raca", quoted("9")),
       "Atenção! É necessário Configurar o \"de para\" para a Raça 9 em Fornecedor Integração "},
      {pesagem(6, "A").set("codigo_tipificacao", quoted("9")),
       "Atenção! É necessário Configurar o \"de para\" para a Tipificação Carcaça 9 em Fornecedor Integração "},
      {pesagem(5, "A"), "Atenção! Registro duplicado! Data Abate: 03/02/2025 Sequência: 5 Banda: A"},
      {pesagem(6, "A", "1234.5"), "Classificação Pesagem não cadastrada!Espécie: 1 Peso: 1.234,50"},
      {pesagem(6, "A").set("codigo_produto_dt", quoted("XX")),
       "Atenção! Configuração \"De Para\" não localizada para o Produto Quarteio: XX Configure no cadastro de Produtos - "
       "Informações Básicas - Compra"},
      {pesagem(6, "A").set("codigo_produto_pa", quoted("TR-MANUAL")),
       "O campo Movimentação Produto (Aba Ficha Técnica -  Geral) deve estar configurado como Aumotático Com Código de "
       "Barras. Verifique o Produto 3001 - COSTELA BOVINA"},
      {pesagem(6, "A").set("serial_etiqueta_DT", quoted("ETQ-DT-000001")),
       "Atenção! Quarto já inserido! Etiqueta: ETQ-DT-000001 Produto Fornecedor: DT01"},
  };
  // Counts of all three tables before the loop, compared after it.
  const double carcacas = count(kCarcaca), registros = count("norda_pec.registro_abate"), pecas = count(kQuarteio);
  for (const auto& [body, message] : cases) {
    HttpResult result = call("POST", kPath, body.text());
    EXPECT_EQ(result.status, 500) << body.text();
    EXPECT_EQ(result.body, message) << body.text();
  }
  // The duplicated piece label failed after the weighing and the slaughter record were written:
  // the whole call was rolled back.
  EXPECT_EQ(count(kCarcaca), carcacas);
  EXPECT_EQ(count("norda_pec.registro_abate"), registros);
  EXPECT_EQ(count(kQuarteio), pecas);
}

// The species mapping depends on the age class, so two animals with species code 103 but age codes
// 3 and 2 end up differently.
TEST_F(PesagemAbateTest, AnOlderHeiferIsWrittenAsACow) {
  // Heifers (species 103 -> 3) whose age class ends after 24 months become cows (2).
  const std::string id = weighed(pesagem(7, "A").set("codigo_especie", quoted("103")).set("codigo_idade", quoted("3")));
  // The weighing and the slaughter record take the mapped species 2, and the record's sex is F.
  EXPECT_EQ(rows("select id_especie_gado from " + kCarcaca + " where id_carcaca_pesagem = " + id),
            R"([{"id_especie_gado":2.0}])");
  EXPECT_EQ(rows("select id_especie, sexo from norda_pec.registro_abate where id_carcaca_pesagem = " + id),
            R"([{"id_especie":2.0,"sexo":"F"}])");
  // The import row keeps the species as received.
  EXPECT_EQ(rows("select id_especie from norda_pec.carcaca_pesagem_importacao where id_carcaca_pesagem = " + id),
            R"([{"id_especie":3.0}])");
  // A younger one stays a heifer.
  const std::string young = weighed(pesagem(8, "A").set("codigo_especie", quoted("103")).set("codigo_idade", quoted("2")));
  // Age code 2 keeps species 3.
  EXPECT_EQ(rows("select id_especie_gado from " + kCarcaca + " where id_carcaca_pesagem = " + young),
            R"([{"id_especie_gado":3.0}])");
}

// Lot 301 received two animals, so its third weighing is refused with both counts.
TEST_F(PesagemAbateTest, ALotTakesNoMoreAnimalsThanItReceived) {
  // The piece labels are replaced with L301- ones because pesagem names them only by sequence and
  // band, so sequence 1 could repeat the labels of lot 300's animal 1, and a piece label already
  // inserted is refused.
  auto lote_301 = [](int sequencia) {
    return pesagem(sequencia, "A").set("data_abate", quoted("2025-02-04")).set("serial_etiqueta_TR", quoted("L301-" + std::to_string(sequencia) + "TR"))
        .set("serial_etiqueta_DT", quoted("L301-" + std::to_string(sequencia) + "DT"))
        .set("serial_etiqueta_PA", quoted("L301-" + std::to_string(sequencia) + "PA"));
  };
  ASSERT_FALSE(weighed(lote_301(1)).empty());
  ASSERT_FALSE(weighed(lote_301(2)).empty());
  EXPECT_EQ(call("POST", kPath, lote_301(3).text()).body,
            "Atenção! Todos os animais recebidos para este lote foram registrados! Recebido: 2 Registrado: 2");
  EXPECT_EQ(count(kCarcaca, "id_lote_abate = 301"), 2);
  // The second animal's numbers follow the first's.
  EXPECT_EQ(rows("select carcaca1, carcaca2 from " + kCarcaca + " where id_lote_abate = 301 order by carcaca1"),
            R"([{"carcaca1":1.0,"carcaca2":2.0},{"carcaca1":3.0,"carcaca2":4.0}])");
}

// Two of the three pieces carry BLOQ- labels, whose deletion the database refuses.
TEST_F(PesagemAbateTest, ReversalGathersEveryFailedPieceDeletionAndRollsBack) {
  const std::string id = weighed(pesagem(9, "A")
                                     .set("serial_etiqueta_TR", quoted("BLOQ-9TR"))
                                     .set("serial_etiqueta_DT", quoted("BLOQ-9DT")));
  HttpResult result = call("DELETE", estorno(9, "A"));
  EXPECT_EQ(result.status, 500);
  // There is one error line per refused piece, each ending in CRLF: the reversal tries every piece
  // before it reports, then undoes everything.
  EXPECT_EQ(result.body,
            "Erro ao estornar Pesagem Abate: ORA-20011: Quarto bloqueado para estorno\r\n"
            "ORA-20011: Quarto bloqueado para estorno\r\n");
  // peso1 and all three pieces are still there after the refusal.
  EXPECT_EQ(rows("select peso1 from " + kCarcaca + " where id_carcaca_pesagem = " + id), R"([{"peso1":130.5}])");
  EXPECT_EQ(count(kQuarteio, "id_carcaca_pesagem = " + id), 3);
}

// Each path has one bad segment and gets that segment's message; %20 decodes to a single space,
// which counts as not informed, and the last path is well formed but names no weighing.
TEST_F(PesagemAbateTest, ReversalChecksItsPathInOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {kPath + "/1/%20/1/A", "Erro ao Estornar Pesagem Abate, campo Data Abate não informado."},
      {kPath + "/1/2025-02-03/%20/A", "Erro ao Estornar Pesagem Abate, campo Sequência Abate não informado."},
      {kPath + "/1/2025-02-03/1/%20", "Erro ao Estornar Pesagem Abate, campo Banda não informado. Informe A ou B"},
      {kPath + "/1/2025-02-03/1/a", "Erro ao Estornar Pesagem Abate, campo Banda inválido. Informe A ou B"},
      {kPath + "/%20/2025-02-03/1/A", "Erro ao Estornar Pesagem Abate, campo Linha Produção não informado."},
      {kPath + "/1/03-02-2025/1/A",
       "Erro ao Estornar Pesagem Abate, campo Data Abate inválido. Informe utilizando o seguinte formato: yyyy-MM-dd"},
      {kPath + "/1/2025-02-03/1x/A",
       "Erro ao Estornar Pesagem Abate, campo Sequência Abate inválido. Informe utilizando o seguinte formato: 0000"},
      {kPath + "/L1/2025-02-03/1/A",
       "Erro ao Estornar Pesagem Abate, campo Linha Produção inválido. Informe um número do tipo inteiro"},
      {kPath + "/2/2025-01-15/1/A",
       "Erro ao Estornar Pesagem Abate - Pesagem não localizada - Data Abate: 2025-01-15 Sequência: 1Linha de Produção: 2"},
  };
  for (const auto& [path, message] : cases) {
    HttpResult result = call("DELETE", path);
    EXPECT_EQ(result.status, 500) << path;
    EXPECT_EQ(result.body, message) << path;
  }
}

TEST_F(PesagemAbateTest, ReversalInAClosedLotIsRefused) {
  const std::string id = weighed(pesagem(10, "A"));
  // The lot is closed only for the reversal and reopened right after the call, before any check.
  // This keeps lot 300 of the shared sandbox open for the other tests even when an expectation
  // fails.
  sandbox().run("UPDATE norda_pec.lote_abate SET data_encerramento = TO_DATE('2025-02-04', 'YYYY-MM-DD') WHERE id_lote_abate = 300;");
  HttpResult result = call("DELETE", estorno(10, "A"));
  sandbox().run("UPDATE norda_pec.lote_abate SET data_encerramento = NULL WHERE id_lote_abate = 300;");
  EXPECT_EQ(result.body, "Atenção! A Pesagem Abate deste lote está encerrada ");
  // The refused reversal left the weighing in place.
  EXPECT_EQ(count(kCarcaca, "id_carcaca_pesagem = " + id), 1);
}

TEST_F(PesagemAbateTest, AnUnregisteredResourceIsRefusedBeforeAnyWork) {
  // The resource row is removed for one call and restored right after it, before the checks,
  // because other tests post to the same resource.
  sandbox().run("DELETE FROM norda_mat.integracao_recurso WHERE nome_recurso = 'PESAGEM-ABATE';");
  const double log = last_log_id();
  HttpResult result = call("POST", kPath, pesagem(11, "A").text());
  sandbox().run("INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) "
                "VALUES (1, 1, 'PESAGEM-ABATE');");
  EXPECT_EQ(result.status, 500);
  EXPECT_EQ(result.body,
            "Recurso PESAGEM-ABATE não cadastrado para API Integração VARONTE-API Verifique no Console de Integração");
  // The refusal is still logged as an error, and no slaughter record is written.
  EXPECT_EQ(member(log_since(log).items().at(0), "situacao"), "Erro");
  EXPECT_EQ(count("norda_pec.registro_abate", "id_lote_abate = 300 and sequencia_abate = 11"), 0);
}

TEST_F(PesagemAbateTest, ACommittedWeighingWhoseSuccessLogFailsIsStillAnsweredAsDone) {
  // The ERP refuses the success log entry of animal 99.
  const double log = last_log_id();
  ::testing::internal::CaptureStderr();
  // Standard error is captured around the call to read what the server printed about the refused
  // log entry.
  HttpResult result = call("POST", kPath, pesagem(99, "A").text());
  const std::string server_log = ::testing::internal::GetCapturedStderr();
  // The weighing is committed and answered as OK even though its log entry failed.
  EXPECT_EQ(result.status, 200) << result.body;
  EXPECT_EQ(json::parse(result.body).find("status")->as_string(), "OK");
  EXPECT_EQ(count("norda_pec.registro_abate", "id_lote_abate = 300 and sequencia_abate = 99"), 1);
  // No log row was added: rows() answers null when a query finds nothing.
  EXPECT_EQ(log_since(log), json::parse("null"));
  EXPECT_NE(server_log.find("ORA-20012: Log recusado"), std::string::npos) << server_log;
}

// A complete sample body, weighed and reversed against the demo data.
TEST_F(PesagemAbateTest, TheReadmeExampleWeighsAndReversesOnTheDemoData) {
  const std::string body =
      R"({"cnpj_industria":"60.491.735/0001-97","id_linha_producao":1,"data_abate":"2025-01-15",
           "SIF":"1234","cnpj_produtor":"38.572.619/0001-43","lote_abate":1,"sequencia_abate":2,
           "banda":"A","codigo_especie":"101","codigo_raca":"1","codigo_destino":"1",
           "codigo_tipificacao":"2","codigo_qualidade":"1","codigo_idade":"3","reclassificar":0,
           "peso_liquido_carcaca":131.2,"data_producao":"2025-01-15 09:30:00",
           "serial_etiqueta_TR":"ETQ-TR-000003","serial_etiqueta_DT":"ETQ-DT-000003",
           "serial_etiqueta_PA":"ETQ-PA-000003","peso_liquido_tr":66.1,"peso_liquido_dt":50.6,
           "peso_liquido_pa":14.5,"codigo_produto_tr":"TR01","codigo_produto_dt":"DT01",
           "codigo_produto_pa":"PA01"})";
  HttpResult weighed = call("POST", kPath, body);
  ASSERT_EQ(weighed.status, 200) << weighed.body;
  const std::string id = json::parse(weighed.body).find("id_integracao")->as_string();
  // This weighing takes carcass numbers 3 and 4.
  EXPECT_EQ(rows("select carcaca1, carcaca2 from " + kCarcaca + " where id_carcaca_pesagem = " + id),
            R"([{"carcaca1":3.0,"carcaca2":4.0}])");
  EXPECT_EQ(call("DELETE", kPath + "/1/2025-01-15/2/A").body,
            R"({"status":"OK","message":"Registro Estornado","id_integracao":")" + id + "\"}");
  EXPECT_EQ(count(kCarcaca, "id_carcaca_pesagem = " + id), 0);
}

}  // namespace
}  // namespace varonte::production::testing
