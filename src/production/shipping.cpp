/*
 * Validates and stores two kinds of postings, shipped lots of a sales order and conference
 * weighings of a carcass piece, and deletes them again on reversal, each inside frame_.run with
 * its own Operation descriptor and log text. Posting reads the request body with BodyReader and
 * checks it against the database. It then appends rows to one of the two member queries, sends
 * them with frame_.apply and checks the result with frame_.check_errors. For orders, each label
 * goes through labels_ before any row is written, and the order item is refreshed by a package
 * procedure after every insert or delete. The member queries are reopened on each use, so they
 * hold no rows that last from one request to the next.
 */
#include "production/shipping.h"

#include <vector>

#include "common/query_pattern.h"
#include "common/request_body.h"
#include "production/body_values.h"

namespace varonte::production {
namespace {

using common::ValidationError;

// Each posting is paired with its reversal; the pairs differ in code, description and error
// prefix, and the last field is false for the two postings and true for the two reversals.
const Operation kExpedicao{"EXPEDICAO-PEDIDO", "Expedição Pedido", "Server App Error (Inclui Item Produzido)", false};
const Operation kExpedicaoEstorno{"EXPEDICAO-PEDIDO-ESTORNO", "Expedição Pedido Estorno",
                                  "Server App Error (Estorno ExpedicaoPedido)", true};
const Operation kConferencia{"PESAGEM-CONFERENCIA", "Pesagem Abate", "Server App Error (Inclui PesagemConferencia)", false};
const Operation kConferenciaEstorno{"PESAGEM-CONFERENCIA-ESTORNO", "Pesagem Conferência",
                                    "Server App Error (Estorno PesagemConferencia)", true};

// The piece of a label with its slaughter record (setarCarcacaPesagemConferencia).
struct PecaConferida {
  std::int64_t id_registro_abate = 0, id_carcaca_pesagem = 0;
  std::string banda, usuario_conferencia;
  db::DateTime data_abate;
  std::int64_t sequencia_abate = 0;
};

// Joins the imported quarter to its slaughter record by id_registro_abate and throws
// ValidationError when the label is unknown. usuario_conferencia is the database session user
// (Oracle `user`), not a column of either table.
PecaConferida setarCarcacaPesagemConferencia(db::Connector& connection, const std::string& etiqueta) {
  db::Query peca(connection, {.sql = {"select q.id_registro_abate", "      ,q.id_carcaca_pesagem", "      ,q.banda",
                                      "      ,user usuario_conferencia", "      ,r.data_abate", "      ,r.sequencia_abate",
                                      "  from norda_pcp.quarteio_importacao q", "      ,norda_pec.registro_abate r",
                                      " where q.etiqueta_fornecedor = :etiqueta_fornecedor",
                                      "   and q.id_registro_abate = r.id_registro_abate"}});
  // reopen reports whether any row came back, and this is the only check that the label exists.
  if (!common::reopen(peca, {}, {{"etiqueta_fornecedor", etiqueta}}))
    throw ValidationError("Registro de Abate não localizado para o Serial Etiqueta: " + etiqueta);
  peca.first();
  return {peca["id_registro_abate"].as_integer(), peca["id_carcaca_pesagem"].as_integer(), peca["banda"].as_string(),
          peca["usuario_conferencia"].as_string(),  peca["data_abate"].as_date_time(),
          peca["sequencia_abate"].as_integer()};
}

}  // namespace

// Both member queries use cached updates: rows added with append() or deleted with remove() are
// sent by frame_.apply. The order query's :sequencial_pedido parameter is compared with
// p.numero_pedido and returns every lot of every item of that order.
Shipping::Shipping(ProductionFrame& frame, Labels& labels)
    : frame_(frame),
      labels_(labels),
      Q_ItemExpedido(frame.connection(),
                     {.sql = {" select ipl.id_item_pedido_lote", "       ,ipl.sequencial_item_pedido", "       ,ipl.id_lote",
                              "       ,ipl.peso", "       ,ipl.numero_caixa", "       ,ipl.data_producao",
                              "       ,ipl.sequencial_produto", "       ,ipl.quantidade", "       ,ipl.data_movimentacao",
                              "       ,ipl.codigo_almoxarifado", "       ,ipl.nome_terminal", "       ,ipl.tara",
                              "  from norda_ven.item_pedido_lote ipl", "      ,norda_ven.item_pedido ip",
                              "      ,norda_ven.pedido p", " where ip.sequencial_item_pedido = ipl.sequencial_item_pedido",
                              "   and ip.sequencial_pedido = p.sequencial_pedido",
                              "   and p.numero_pedido = :sequencial_pedido"},
                      .cached_updates = true}),
      Q_CarcacaPesagemConferencia(
          frame.connection(),
          {.sql = {"select c.id_carcaca_pesagem_conferencia", "      ,c.id_carcaca_pesagem", "      ,c.id_registro_abate",
                   "      ,c.banda", "      ,c.data_conferencia", "      ,c.peso_conferencia", "      ,c.nome_terminal",
                   "      ,c.etiqueta_rastreabilidade", "      ,c.usuario_conferencia", "      ,c.situacao",
                   "  from norda_pec.carcaca_pesagem_conferencia c",
                   " where c.etiqueta_rastreabilidade = :etiqueta_rastreabilidade"},
           .cached_updates = true}) {}

// Builds a new query on each call and passes the item with the fixed second argument 1 to
// NORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO.
void Shipping::atualizarItemPedido(const db::Value& sequencial_item_pedido) {
  db::Query Q_AtualizaItemPedido(
      frame_.connection(), {.sql = {"begin NORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO,1); end;"}});
  Q_AtualizaItemPedido.param("SEQUENCIAL_ITEM_PEDIDO").set(sequencial_item_pedido);
  Q_AtualizaItemPedido.execute();
}

json::Value Shipping::updateExpedicaoPedido(const json::Value* body) {
  // A null body is logged as an empty string; BodyReader then raises the missing-field error for
  // codigo_empresa.
  return frame_.run(kExpedicao, body ? json::write(*body) : "", [&](LogRecord&) {
    const BodyReader in(body);
    std::int32_t codigo_empresa =
        in.integer("codigo_empresa", "Campo codigo_empresa não informado. Informe valor numério tipo Inteiro");
    // The value is read only to make the field required; it is not used afterwards.
    in.text("numero_pedido_origem", "Campo numero_pedido_origem não informado.");
    const std::int32_t numero =
        in.integer("numero_pedido_varonte", "Campo numero_pedido_varonte não informado. Informe valor numério tipo Inteiro");
    if (!in.find("etiquetas_lidas")) throw ValidationError("Array etiquetas_lidas não informado.");

    // The (+) outer join keeps an order that has no shipping list, so it reaches the romaneio
    // check below instead of being reported as not found.
    db::Query pedido(frame_.connection(), {.sql = {"SELECT P.SEQUENCIAL_PEDIDO", "      ,P.EXPEDIDO", "      ,P.SITUACAO",
                                                   "      ,P.SEQUENCIAL_ROMANEIO", "      ,R.EXPEDIDO",
                                                   "      ,P.CODIGO_EMPRESA", "  FROM NORDA_VEN.PEDIDO P",
                                                   "      ,NORDA_VEN.ROMANEIO R",
                                                   " WHERE P.NUMERO_PEDIDO = :SEQUENCIAL_PEDIDO",
                                                   "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                                   "   AND R.SEQUENCIAL_ROMANEIO(+) = P.SEQUENCIAL_ROMANEIO"}});
    const std::string n = std::to_string(numero);
    if (!common::reopen(pedido, {}, {{"SEQUENCIAL_PEDIDO", std::int64_t{numero}}, {"CODIGO_EMPRESA", std::int64_t{codigo_empresa}}}))
      throw ValidationError("Pedido " + n + " não localizado!");
    pedido.first();
    // The checks run in this order: shipment closed, then status C, F or E, then no shipping list.
    // Only the first failure is reported.
    if (pedido["EXPEDIDO"].as_integer() == 1) throw ValidationError("Expedição do Pedido " + n + " está encerrada");
    const std::string situacao = pedido["SITUACAO"].as_string();
    if (situacao == "C") throw ValidationError("Pedido " + n + " está cancelado!");
    if (situacao == "F") throw ValidationError("Pedido " + n + " está faturado!");
    if (situacao == "E") throw ValidationError("Pedido " + n + " está pendente de aprovação!");
    if (pedido["SEQUENCIAL_ROMANEIO"].as_integer() == 0)
      throw ValidationError("Pedido " + n + " não está adicionado em um Romaneio");
    // Both values are taken from the found row. The internal sequencial_pedido, not the order
    // number, is what the labels and the lot query are keyed on from here on.
    codigo_empresa = static_cast<std::int32_t>(pedido["CODIGO_EMPRESA"].as_integer());
    const std::int32_t sequencial_pedido = static_cast<std::int32_t>(pedido["SEQUENCIAL_PEDIDO"].as_integer());

    // body is dereferenced only after in.find has located the key.
    const json::Value& lidas = *body->find("etiquetas_lidas");
    if (!lidas.is_array()) throw ValidationError("Array etiquetas_lidas inválido: informe um array de objetos");
    // Every label is validated and matched before any lot is written. A bad third label therefore
    // stops the request with nothing appended.
    std::vector<EtiquetaLida> etiquetas;
    for (const json::Value& element : lidas.items()) {
      if (!element.is_object())
        throw ValidationError("Array etiquetas_lidas inválido: informe um array de objetos");
      const BodyReader item(&element);
      EtiquetaLida e;
      e.serial_etiqueta = item.text("serial_etiqueta", "Campo serial_etiqueta não informado.");
      e.codigo_produto = item.text("codigo_produto", "Campo codigo_produto não informado.");
      e.quantidade = item.integer("quantidade", "Campo quantidade não informado.Informe valor numério tipo Inteiro");
      e.peso_bruto = item.decimal("peso_bruto", "Campo peso_bruto não informado.Informe valor numério com formato 999.999");
      e.peso_liquido =
          item.decimal("peso_liquido", "Campo peso_liquido não informado.Informe valor numério com formato 999.999");
      // The write loop reads id_item_pedido, data_impressa, produto.sequencial and
      // codigo_almoxarifado, which this loop never sets; only these two calls can touch e between
      // the body fields and push_back.
      labels_.validarEtiquetaRecebida(codigo_empresa, e);
      labels_.setarItemPedido(sequencial_pedido, e);
      etiquetas.push_back(std::move(e));
    }

    for (const EtiquetaLida& e : etiquetas) {
      // The query is reopened for each label so that append() works on the order's current lots.
      // The parameter is passed as a double.
      common::reopen(Q_ItemExpedido, {}, {{"sequencial_pedido", static_cast<double>(sequencial_pedido)}});
      Q_ItemExpedido.append();
      // The key comes from the database sequence, not from the query.
      Q_ItemExpedido["id_item_pedido_lote"].set_float(frame_.sequence("norda_ven.sq_item_pedido_lote"));
      Q_ItemExpedido["sequencial_item_pedido"].set_float(e.id_item_pedido);
      // The label serial is stored both as the lot id and as the box number.
      Q_ItemExpedido["id_lote"].set_string(e.serial_etiqueta);
      Q_ItemExpedido["peso"].set_float(e.peso_liquido);
      Q_ItemExpedido["numero_caixa"].set_string(e.serial_etiqueta);
      Q_ItemExpedido["data_producao"].set_date_time(e.data_impressa);
      Q_ItemExpedido["sequencial_produto"].set_float(e.produto.sequencial);
      Q_ItemExpedido["quantidade"].set_integer(e.quantidade);
      Q_ItemExpedido["data_movimentacao"].set_date_time(db::local_now());
      Q_ItemExpedido["codigo_almoxarifado"].set_integer(e.codigo_almoxarifado);
      Q_ItemExpedido["nome_terminal"].set_string("Importação API");
      // tara is gross minus net; for example, 25.400 - 24.900 gives 0.5.
      Q_ItemExpedido["tara"].set_float(e.peso_bruto - e.peso_liquido);
      // Each row is applied and checked on its own, so an error stops the loop with the earlier
      // rows and their item refreshes already sent.
      frame_.apply(Q_ItemExpedido);
      frame_.check_errors("Erro ao gravar item expedido: ");
      atualizarItemPedido(e.id_item_pedido);
    }
    // Returns the internal order sequence, not the numero_pedido_varonte that was received.
    return std::to_string(sequencial_pedido);
  });
}

json::Value Shipping::cancelExpedicaoPedido(const std::string& sequencial_pedido) {
  return frame_.run(kExpedicaoEstorno, "Pedido: " + sequencial_pedido, [&](LogRecord& log) {
    // The check runs inside run, so an empty or blank argument is still logged under the reversal
    // operation.
    if (trimmed(sequencial_pedido).empty())
      throw ValidationError("Erro ao Estornar Expedição, campo numero_pedido_varonte não informado.");
    log.identificador = "Pedido: " + sequencial_pedido;
    db::Query& lotes = Q_ItemExpedido;
    if (!common::reopen(lotes, {}, {{"sequencial_pedido", sequencial_pedido}}))
      throw ValidationError("Expedição não localizada! Pedido: " + sequencial_pedido);

    // An invoiced order keeps its shipment; otherwise its item is no longer shipped.
    lotes.first();
    // Only the first lot's item is used for the invoiced check and for the expedido reset. If the
    // status query finds no row, the reversal goes ahead.
    const db::Value item = lotes["sequencial_item_pedido"].value();
    db::Query situacao(frame_.connection(),
                       {.sql = {"select p.situacao from norda_ven.item_pedido i, norda_ven.pedido p where "
                                "p.sequencial_pedido = i.sequencial_pedido and i.sequencial_item_pedido = "
                                ":sequencial_item_pedido"}});
    // The && skips reading situacao when the status query returns nothing.
    if (common::reopen(situacao, {}, {{"sequencial_item_pedido", item}}) && situacao["situacao"].as_string() == "F")
      throw ValidationError("Estorno não permitido. O Pedido " + sequencial_pedido + " está Faturado");
    frame_.connection().execute(
        "update norda_ven.item_pedido i set i.expedido = 0 where i.sequencial_item_pedido = :sequencial_item_pedido",
        {{"sequencial_item_pedido", item}});

    // Deletes the current first row until none are left. Each delete is applied and checked on its
    // own, and its item is refreshed afterwards, so an item with three lots is refreshed three
    // times.
    while (!lotes.is_empty()) {
      lotes.first();
      const std::int64_t sequencial_item_pedido = lotes["sequencial_item_pedido"].as_integer();
      lotes.remove();
      frame_.apply(lotes);
      frame_.check_errors("");
      atualizarItemPedido(sequencial_item_pedido);
    }
    // Returns the argument unchanged.
    return sequencial_pedido;
  });
}

json::Value Shipping::updatePesagemConferencia(const json::Value* body) {
  // Only the label, net weight and weighing time are stored. The band written to the table comes
  // from the database row, not from the body's banda.
  return frame_.run(kConferencia, body ? json::write(*body) : "", [&](LogRecord& log) {
    const BodyReader in(body);
    // id_linha_producao and banda are read only to make them required.
    in.integer("id_linha_producao", "Campo Linha de Produção não informado. Informe valor numério tipo Inteiro");
    const db::DateTime data_abate =
        in.date_time("data_abate", "Campo Data Abate não informado. Informe no seguinte padrão yyyy-MM-dd");
    const std::int32_t sequencia_abate =
        in.integer("sequencia_abate", "Campo Sequência Abate não informado. Informe valor numério tipo Inteiro");
    in.text("banda", "Campo Banda não informado.");
    const std::string etiqueta = in.text("serial_etiqueta", "Campo Serial Etiqueta não informado.");
    const double peso_liquido =
        in.decimal("peso_liquido", "Campo Peso Liquido não informado. Informe no seguinte formato: 999.99");
    const db::DateTime data_pesagem =
        in.date_time("data_pesagem", "Campo Data Pesagem não informado. Informe no seguinte padrão yyyy-MM-dd hh:mm:ss");
    log.identificador = short_date(data_abate, frame_.regional()) + " - " + four_digits(sequencia_abate);

    // Throws before anything is appended when the label has no slaughter record.
    const PecaConferida peca = setarCarcacaPesagemConferencia(frame_.connection(), etiqueta);
    db::Query& conferencia = Q_CarcacaPesagemConferencia;
    // The result is ignored, so earlier weighings of the same label do not block a new one; each
    // call adds another row.
    common::reopen(conferencia, {}, {{"etiqueta_rastreabilidade", etiqueta}});
    conferencia.append();
    conferencia["id_carcaca_pesagem_conferencia"].set_float(frame_.sequence("norda_pec.sq_carcaca_pesagem_conferencia"));
    conferencia["id_carcaca_pesagem"].set_integer(peca.id_carcaca_pesagem);
    conferencia["id_registro_abate"].set_integer(peca.id_registro_abate);
    // "A" becomes 1; any other band, including "B" or an empty one, becomes 2.
    conferencia["banda"].set_integer(peca.banda == "A" ? 1 : 2);
    conferencia["data_conferencia"].set_date_time(data_pesagem);
    conferencia["peso_conferencia"].set_float(peso_liquido);
    conferencia["nome_terminal"].set_string("API Integração");
    conferencia["etiqueta_rastreabilidade"].set_string(etiqueta);
    conferencia["usuario_conferencia"].set_string(peca.usuario_conferencia);
    conferencia["situacao"].set_string("L");
    frame_.apply(conferencia);
    frame_.check_errors("Erro ao incluir Pesagem Conferência Carcaça: ");
    // The key is read back after apply, so the log gets the sequence value that was actually
    // stored.
    log.chave = conferencia["id_carcaca_pesagem_conferencia"].as_string();
    return std::to_string(peca.id_carcaca_pesagem);
  });
}

// Deletes every conference row of the label and returns the id of the last row removed, in the
// query's order.
json::Value Shipping::cancelPesagemConferencia(const std::string& etiqueta) {
  return frame_.run(kConferenciaEstorno, "Etiqueta: " + etiqueta, [&](LogRecord& log) {
    if (trimmed(etiqueta).empty())
      throw ValidationError("Erro ao Estornar Pesagem Conferência, campo Etiqueta não informado.");
    // Set first so that a failed label lookup is logged with the label. It is then replaced by
    // date, sequence and band once the slaughter record is found.
    log.identificador = "Etiqueta: " + etiqueta;
    const PecaConferida peca = setarCarcacaPesagemConferencia(frame_.connection(), etiqueta);
    log.identificador = short_date(peca.data_abate, frame_.regional()) + " - " + four_digits(peca.sequencia_abate) +
                        " - " + peca.banda;
    db::Query& conferencia = Q_CarcacaPesagemConferencia;
    if (!common::reopen(conferencia, {}, {{"etiqueta_rastreabilidade", etiqueta}}))
      throw ValidationError("Pesagem Conferência não localizada. Etiqueta: " + etiqueta);
    std::string ultima;
    // Unlike the order reversal, errors are checked once after all deletes have been applied.
    while (!conferencia.is_empty()) {
      conferencia.first();
      ultima = conferencia["id_carcaca_pesagem_conferencia"].as_string();
      conferencia.remove();
      frame_.apply(conferencia);
    }
    frame_.check_errors("Erro ao Estornar Pesagem Conferência Carcaça: ");
    return ultima;
  });
}

}  // namespace varonte::production
