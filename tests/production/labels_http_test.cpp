// The label checks through a test service on the real stack (the operations that take labels
// out of stock call the same functions): every refusal with its message, the label's values
// copied for a shipment and for a consumption, and the order item of a shipped label.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "db/value.h"
#include "producao_test_server.h"
#include "production/body_values.h"
#include "production/labels.h"

namespace varonte::production::testing {
namespace {

// Answers what the label functions found; their refusals reach the REST frame as {"error":...}.
class TEtiquetaTeste : public rest::ServiceInstance {
 public:
  // The frame is built from this call's context and lives only as long as this instance; every
  // method below works through labels_, which is bound to it.
  explicit TEtiquetaTeste(rest::CallContext& call) : frame_(call) {}

  // Only the serial and the supplier product code are set before the check, and
  // validarEtiquetaRecebida fills the rest of etiqueta. A refusal ends the call with status 500,
  // so the object below is built only for a label that passed, e.g. serial 000000000301 with
  // SV-1001.
  json::Value Validar(const std::string& empresa, const std::string& serial, const std::string& produto) {
    EtiquetaLida etiqueta;
    etiqueta.serial_etiqueta = serial;
    etiqueta.codigo_produto = produto;
    labels_.validarEtiquetaRecebida(*to_integer(empresa), etiqueta);
    // The product is shown as sequential, code and description joined by spaces, e.g. "1 1001
    // PICANHA BOVINA RESFRIADA". id_lote_entrada is written as a number with a fraction (301.0),
    // while codigo_almoxarifado, wrapped in int64, is written as 2.
    return json::Value::object(
        {{"produto", json::Value::string(whole(etiqueta.produto.sequencial) + " " + etiqueta.produto.codigo + " " +
                                         etiqueta.produto.descricao)},
         {"id_lote_entrada", json::Value::number(etiqueta.id_lote_entrada)},
         {"codigo_almoxarifado", json::Value::number(std::int64_t{etiqueta.codigo_almoxarifado})},
         {"data_impressa", json::Value::string(db::format_pattern("yyyy-mm-dd", etiqueta.data_impressa, {}))}});
  }
  // setarEtiquetaConsumida reads the label of this company and copies its lot and quartering
  // values into registro; the answer reports what it copied.
  json::Value Consumida(const std::string& empresa, const std::string& serial) {
    RegistroEntradaProducao registro;
    registro.serial_etiqueta = serial;
    registro.codigo_empresa_varonte = *to_integer(empresa);
    labels_.setarEtiquetaConsumida(registro);
    // Turns each quartering value into JSON: a null stays null and any other value becomes a
    // string, so an id of 1 is answered as "1" and the piece type as "TR". Doubles go through
    // whole, decimals through their own text, and any other alternative shows as "?".
    auto value = [](const db::Value& v) {
      return db::is_null(v) ? json::Value() : json::Value::string(std::visit(
          [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(x);
            else if constexpr (std::is_same_v<T, double>) return whole(x);
            else if constexpr (std::is_same_v<T, db::Decimal>) return x.text();
            else return "?";
          }, v));
    };
    // Wrapping id_lote_entrada in int64 makes it print without a fraction, as 1 or 309.
    return json::Value::object({{"id_lote_entrada", json::Value::number(std::int64_t{registro.id_lote_entrada})},
                                {"id_registro_abate", value(registro.id_registro_abate)},
                                {"id_especie_gado", value(registro.id_especie_gado)},
                                {"id_qualidade_carcaca", value(registro.id_qualidade_carcaca)},
                                {"id_tipificacao_gado", value(registro.id_tipificacao_gado)},
                                {"banda", value(registro.banda)},
                                {"tipo_peca", value(registro.tipo_peca)}});
  }
  // The product is looked up for company 1 before setarItemPedido, which needs etiqueta.produto;
  // its refusal names the product's description. The answer is only the item id as a JSON number,
  // e.g. 2.0 for order 1 and SV-1002.
  json::Value ItemPedido(const std::string& pedido, const std::string& produto) {
    EtiquetaLida etiqueta;
    etiqueta.codigo_produto = produto;
    etiqueta.produto = labels_.buscarProdutoVaronte(1, produto);
    labels_.setarItemPedido(*to_integer(pedido), etiqueta);
    return json::Value::number(etiqueta.id_item_pedido);
  }

 private:
  ProductionFrame frame_;
  // Members are built in declaration order, so frame_ must stay declared above labels_, which is
  // constructed from it.
  Labels labels_{frame_};
};

// Each method takes its string arguments from the path segments in order, so GET
// TEtiquetaTeste/Validar/1/000000000301/SV-1001 calls Validar with empresa "1", that serial and
// that product.
void add_probe(rest::ServiceRegistry& registry) {
  using rest::Arguments;
  using rest::CallContext;
  using rest::Param;
  auto probe = [](CallContext& call) -> TEtiquetaTeste& { return call.instance<TEtiquetaTeste>(); };
  registry.add_class("TEtiquetaTeste", rest::Lifetime::Invocation)
      .instances<TEtiquetaTeste>()
      .method("Validar", {Param::string("empresa"), Param::string("serial"), Param::string("produto")},
              [=](CallContext& call, const Arguments& a) { return probe(call).Validar(a.string(0), a.string(1), a.string(2)); })
      .method("Consumida", {Param::string("empresa"), Param::string("serial")},
              [=](CallContext& call, const Arguments& a) { return probe(call).Consumida(a.string(0), a.string(1)); })
      .method("ItemPedido", {Param::string("pedido"), Param::string("produto")},
              [=](CallContext& call, const Arguments& a) { return probe(call).ItemPedido(a.string(0), a.string(1)); });
}

class EtiquetaTest : public ProducaoApiTest {
 protected:
  // A second server on the same sandbox databases, with add_probe registering TEtiquetaTeste on
  // it.
  SandboxServer probe_server_{sandbox(), "", add_probe};
  HttpResult get(const std::string& path) {
    return probe_server_.call("GET", "/api/rest/TEtiquetaTeste/" + path, "", "producao", "producao");
  }
  // Expects status 500 and answers the text of the error member; when the body has no such member
  // the whole body is answered, so a failed comparison shows what came back.
  std::string error_of(const std::string& path) {
    HttpResult result = get(path);
    EXPECT_EQ(result.status, 500) << path << ": " << result.body;
    const json::Value answer = json::parse(result.body);
    return answer.find("error") ? answer.find("error")->as_string() : result.body;
  }
};

// Each probe path is matched with its exact refusal text; both 000000009999 and 000000000306 give
// the not-located message.
TEST_F(EtiquetaTest, ShipmentChecksRefuseWithTheirMessages) {
  const std::pair<std::string, std::string> cases[] = {
      {"Validar/1/000000000301/TR01",
       "Atenção! Configuração \"De Para\" não localizada para o Produto: TR01 Configure no cadastro de Produtos - "
       "Informações Básicas - Compra"},
      {"Validar/1/000000000301/SV-MANUAL",
       "O campo Movimentação Produto (Aba Ficha Técnica -  Geral) deve estar configurado como Aumotático Com Código de "
       "Barras. Verifique o Produto 3001 - COSTELA BOVINA"},
      {"Validar/1/000000009999/SV-1001", "Etiqueta não localizada! Etiqueta: 000000009999"},
      {"Validar/1/000000000306/SV-1001", "Etiqueta não localizada! Etiqueta: 000000000306"},
      {"Validar/1/000000000304/SV-1001", "Etiqueta Cancelada no Varonte Etiqueta: 000000000304"},
      {"Validar/1/000000000305/SV-1001", "Etiqueta requisitada no Varonte Etiqueta: 000000000305"},
      {"Validar/1/000000000301/SV-1002",
       "Etiqueta não pertence ao produto informado. Produto informado: 1002 - ALCATRA BOVINA RESFRIADA Produto da "
       "Etiqueta: 1001 - PICANHA BOVINA RESFRIADA"},
      {"ItemPedido/1/SV-2002", "Item pedido não localizado. Pedido: 1 Produto: SV-2002 - DIANTEIRO BOVINO"},
  };
  for (const auto& [path, message] : cases) EXPECT_EQ(error_of(path), message) << path;

  // A used label names how it was used, with the database's text of the date.
  const std::string shipped = error_of("Validar/1/000000000302/SV-1001");
  // rfind at position 0 checks that the message starts with the prefix; the client's name and the
  // date text come from the database, so only the prefix, the date label and the end are checked.
  EXPECT_EQ(shipped.rfind("Etiqueta Consumida no Pedido: 1 Cliente: 1 - ", 0), 0u) << shipped;
  EXPECT_NE(shipped.find(" Data Movimentação: "), std::string::npos) << shipped;
  EXPECT_TRUE(shipped.ends_with(" Etiqueta: 000000000302")) << shipped;
  // A label consumed in production names the OP instead of an order and a client.
  const std::string consumed = error_of("Validar/1/000000000303/SV-2001");
  EXPECT_EQ(consumed.rfind("Etiqueta Consumida na OP: 1 Data Movimentação: ", 0), 0u) << consumed;
  EXPECT_TRUE(consumed.ends_with(" Etiqueta: 000000000303")) << consumed;
}

TEST_F(EtiquetaTest, AFreeLabelGivesItsValues) {
  EXPECT_EQ(get("Validar/1/000000000301/SV-1001").body,
            R"({"produto":"1 1001 PICANHA BOVINA RESFRIADA","id_lote_entrada":301.0,"codigo_almoxarifado":2,)"
            R"("data_impressa":"2025-01-17"})");
  // Of two rows with one label, the one not used is taken.
  EXPECT_EQ(json::parse(get("Validar/1/000000000307/SV-1001").body).find("id_lote_entrada")->as_double(), 308);
  EXPECT_EQ(get("ItemPedido/1/SV-1002").body, "2.0");
}

TEST_F(EtiquetaTest, ConsumptionCopiesTheQuarteringOfTheLabel) {
  // Each quartering id comes back as a string because of the value lambda in Consumida, while the
  // lot is a plain integer.
  EXPECT_EQ(get("Consumida/1/000000000101").body,
            R"({"id_lote_entrada":1,"id_registro_abate":"1","id_especie_gado":"1","id_qualidade_carcaca":"1",)"
            R"("id_tipificacao_gado":"1","banda":"1","tipo_peca":"TR"})");
  // Without quartering the values stay null.
  EXPECT_EQ(get("Consumida/1/000000000308").body,
            R"({"id_lote_entrada":309,"id_registro_abate":null,"id_especie_gado":null,"id_qualidade_carcaca":null,)"
            R"("id_tipificacao_gado":null,"banda":null,"tipo_peca":null})");
  // Consumption runs the same cancellation check as Validar and refuses with the same text.
  EXPECT_EQ(error_of("Consumida/1/000000000304"), "Etiqueta Cancelada no Varonte Etiqueta: 000000000304");
}

}  // namespace
}  // namespace varonte::production::testing
