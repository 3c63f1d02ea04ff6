/*
 * Runs the four production calls (raw-material consumption, produced item, and the reversal of
 * each) inside ProductionFrame::run, which supplies the transaction, the integration-log entry and
 * the error answer. Consumption resolves the line's company, the product and the line's active
 * order, calls the label step, then appends a deboning weighing numbered after the order's largest
 * and marks the lot cancelled. A produced item finds the active order item, refuses a label
 * already stored and appends a lot row. Reversals find the row by label, require its plan to still
 * be active, delete it and check errors. Q_EntradaProducao and Q_SaidaProducao are built once and
 * reopened with different parameters on each call.
 */
#include "production/production_orders.h"

#include <algorithm>
#include <vector>

#include "common/query_pattern.h"
#include "common/request_body.h"
#include "production/body_values.h"

namespace varonte::production {
namespace {

using common::ValidationError;

// Frame settings of the four operations. The two reversals set the last flag, so their success
// answer reads as a reversal; the reason phrase is what the HTTP 500 answer carries when the work
// throws.
const Operation kConsumo{"CONSUMO-MP", "Consumo MP", "Server App Error (Inclui PesagemConferencia)", false};
const Operation kConsumoEstorno{"CONSUMO-MP-ESTORNO", "Consumo MP Estorno", "Server App Error (Estorno ConsumoMP)", true};
const Operation kItem{"ITEM-PRODUZIDO", "Item Produzido", "Server App Error (Inclui Item Produzido)", false};
const Operation kItemEstorno{"ITEM-PRODUZIDO-ESTORNO", "Item Produzido Estorno", "Server App Error (Estorno ItemProduzido)",
                             true};

// Widens a 32-bit id to the 64-bit integer alternative of the parameter lists, so the line id
// binds as an integer rather than as the double used for other ids below.
std::int64_t as_int(std::int32_t value) { return value; }

// A received produced item (tregistroRecebidoSaidaProducao).
struct RegistroSaidaProducao {
  std::int32_t id_linha_producao = 0;
  std::string numero_op;
  std::string serial_etiqueta;
  std::string codigo_produto;
  std::int32_t pecas = 0;
  // Defaults to 1. updateItemProduzido keeps 1 when quantidade is missing or not an integer.
  std::int32_t quantidade = 1;
  double peso_bruto = 0, tara = 0, peso_liquido = 0;
  db::DateTime data_producao, data_validade;
  // Filled from the first row of the active-order-item query in updateItemProduzido, then copied
  // into the lot row.
  OrdemProducao ordem_producao;
  // Set by buscarEmpresaVaronte from the line. The product lookup is made per this company.
  std::int32_t codigo_empresa_varonte = 0;
  Produto produto;
};

// The conditions every active-order statement ends with: the plan is open, the line's shift
// shows it, and where the company controls production hours the plan is started and running.
const std::vector<std::string> kOrdemAtiva = {
    "   and nvl(norda_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp,lp.id_linha_producao,'I'),1) = 1",
    "   AND (    nvl(p.utiliza_controle_producao,0) = 0",
    "          OR(p.utiliza_controle_producao = 1 and",
    "             NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada' and",
    "             NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(t.id_tabela_pcp) in ('A', 'S') )",
    "       )"};

// Takes the head by value, appends the active-plan conditions and then the ORDER BY. Because
// kOrdemAtiva starts with "and", the head must end inside a WHERE clause. Example: head ending
// "and t.id_tabela_pcp = :id_tabela_pcp" plus " ORDER BY t.prioridade" gives that condition, the
// six active lines, then the ordering.
std::vector<std::string> with_active_order(std::vector<std::string> head, const std::string& order_by) {
  head.insert(head.end(), kOrdemAtiva.begin(), kOrdemAtiva.end());
  head.push_back(order_by);
  return head;
}

// A nullable label value as the integer the weighing row needs.
std::int64_t required_integer(const db::Value& value, const std::string& serial) {
  // Null means the label has no quartering data, so the weighing cannot be written and the call
  // fails with the serial in the message. Otherwise each variant is turned into an integer: int64
  // as is, double truncated toward zero (12.9 gives 12), Decimal through to_int, and text parsed.
  if (db::is_null(value))
    throw ValidationError("Etiqueta sem quarteio (registro de abate ou banda não informado) não pode ser consumida. "
                          "Etiqueta: " + serial);
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return static_cast<std::int64_t>(*d);
  if (const auto* d = std::get_if<db::Decimal>(&value)) return d->to_int();
  return db::parse_integer(std::get<std::string>(value));
}

}  // namespace

ProductionOrders::ProductionOrders(ProductionFrame& frame, Labels& labels)
    : frame_(frame),
      labels_(labels),
      Q_EntradaProducao(
          frame.connection(),
          {.sql = {"select p.id_pesagem_desossa", "      ,p.id_tipificacao_gado", "      ,p.id_especie_gado",
                   "      ,p.Id_Qualidade_Carcaca", "      ,p.id_ordem_producao", "      ,p.numero", "      ,p.peso",
                   "      ,p.usuario", "      ,p.sequencial_produto", "      ,p.id_parametro_lote",
                   "      ,p.data_movimento", "      ,p.forma_entrada", "      ,p.id_lote_entrada",
                   "      ,p.id_registro_abate", "      ,p.etiqueta_rastreabilidade", "      ,p.banda",
                   "      ,p.tara_gancheira", "      ,p.tara_carretilha", "      ,p.tara_carretilha_produto",
                   "      ,p.nome_terminal", "  from norda_pec.pesagem_desossa p",
                   " where p.id_ordem_producao = decode(:id_ordem_producao,0, p.id_ordem_producao, :id_ordem_producao)",
                   "   and p.etiqueta_rastreabilidade = decode(:etiqueta_rastreabilidade,'X',p.etiqueta_rastreabilidade, "
                   ":etiqueta_rastreabilidade)"},
           .cached_updates = true}),
      Q_SaidaProducao(frame.connection(),
                      {.sql = {"select l.id_lote_entrada,", "       l.numero_caixa,", "       l.data_producao,",
                               "       l.sequencial_produto,", "       l.peso,", "       l.tipo_movimento,",
                               "       l.especie_movimento,", "       l.data_validade,", "       l.quantidade,",
                               "       l.tipo_embalagem,/*2 Coletiva*/", "       l.tara_total,",
                               "       l.producao,/*1*/", "       l.liberado,/*0*/", "       l.codigo_almoxarifado,",
                               "       l.id_endereco_almoxarifado,", "       l.id_parametro_lote,",
                               "       l.tara_embalagem,", "       l.tara_caixa,", "       l.id_tabela_pcp,",
                               "       l.data_etiqueta,", "       l.usuario_criacao,", "       l.id_idioma,",
                               "       l.id_item_tabela_pcp,", "       l.data_impressa,", "       l.data_abate,",
                               "       l.codigo_sif,", "       l.id_linha_producao,", "       l.nome_terminal,",
                               "       l.rastreabilidade,", "       l.expedido,", "       l.cancelado",
                               "  from norda_pcp.lote_entrada l", " where l.id_tabela_pcp is not null",
                               "   and l.numero_caixa = :numero_caixa"},
                       .cached_updates = true}) {}

// Looks up the company that owns the line. An unknown line ends the call with its id in the
// message. codigo_empresa is narrowed to 32 bits.
std::int32_t ProductionOrders::buscarEmpresaVaronte(std::int32_t id_linha_producao) {
  db::Query linha(frame_.connection(), {.sql = {"select codigo_empresa from norda_pcp.linha_producao l where "
                                                "l.id_linha_producao = :id_linha_producao"}});
  if (!common::reopen(linha, {}, {{"id_linha_producao", as_int(id_linha_producao)}}))
    throw ValidationError("Linha de Produção não localizada. Id informado: " + std::to_string(id_linha_producao));
  return static_cast<std::int32_t>(linha["codigo_empresa"].as_integer());
}

// Only checks that a row exists. The plan must have situation 'A', at least one item row whose
// product exists, and must pass the active conditions. Otherwise the call ends saying the order is
// not active.
void ProductionOrders::validarOPAtiva(std::int32_t id_tabela_pcp) {
  db::Query op(frame_.connection(),
               {.sql = with_active_order({"SELECT t.id_tabela_pcp,", "       o.id_parametro_lote",
                                          "  FROM norda_pcp.tabela_pcp t,", "       norda_pcp.linha_producao lp,",
                                          "       norda_pcp.item_tabela_pcp o,", "       norda_ven.produto pr,",
                                          "       norda_pcp.parametros p",
                                          " WHERE o.sequencial_produto = pr.sequencial_produto",
                                          "   AND o.id_tabela_pcp      = t.id_tabela_pcp",
                                          "   AND t.id_linha_producao  = lp.id_linha_producao",
                                          "   AND lp.codigo_empresa    = p.codigo_empresa(+)",
                                          "   AND t.situacao           = 'A'", "   and t.id_tabela_pcp = :id_tabela_pcp"},
                                         " ORDER BY t.prioridade")});
  if (!common::reopen(op, {}, {{"id_tabela_pcp", as_int(id_tabela_pcp)}}))
    throw ValidationError("Anteção Ordem de Produção " + std::to_string(id_tabela_pcp) + " não está ativa!");
}

// A missing body logs an empty request text, and BodyReader then reports the first required field.
// Each read throws its own message, so the first missing or invalid field ends the call before any
// database work.
json::Value ProductionOrders::updateConsumoMP(const json::Value* body) {
  return frame_.run(kConsumo, body ? json::write(*body) : "", [&](LogRecord& log) {
    const BodyReader in(body);
    RegistroEntradaProducao r;
    r.id_linha_producao =
        in.integer("id_linha_producao", "Campo id_linha_producao não informado. Informe valor numério tipo Inteiro");
    r.serial_etiqueta = in.text("serial_etiqueta", "Campo serial_etiqueta não informado.");
    if (trimmed(r.serial_etiqueta).empty()) throw ValidationError("Campo serial_etiqueta é obrigatório");
    r.codigo_produto = in.text("codigo_produto", "Campo codigo_produto não informado.");
    if (trimmed(r.codigo_produto).empty()) throw ValidationError("Campo codigo_produto é obrigatório");
    r.quantidade = in.integer("quantidade",
                              "Campo quantidade não informado ou inválido, informe uma valor numérico inteiro");
    r.peso_liquido = in.decimal("peso_liquido",
                                "Campo peso_liquido não informado ou inválido, informe uma valor numérico inteiro");
    r.data_consumo = in.date_time(
        "data_consumo", "Campo data_consumo não informado ou inválido, informe no seguinte formato dd-MM-yyyy hh:mm:ss");
    // Set before any lookup so that a failure further on is still logged under this label.
    log.identificador = "OP Fornecedor: " + r.numero_op + " Etiqueta: " + r.serial_etiqueta;

    // Order matters. The product is looked up per company, the active order needs
    // produto.sequencial, and inserirRegistroEntradaProducao reads id_lote_entrada,
    // id_registro_abate and banda from r, none of which are read from the body here.
    r.codigo_empresa_varonte = buscarEmpresaVaronte(r.id_linha_producao);
    r.produto = labels_.buscarProdutoVaronte(r.codigo_empresa_varonte, r.codigo_produto);
    buscarOPAtivaEntrada(r);
    labels_.setarEtiquetaConsumida(r);
    inserirRegistroEntradaProducao(r);
    // The new weighing id becomes id_integracao in the success answer.
    return std::to_string(r.id_pesagem_desossa);
  });
}

// Finds the open plan of this line that has an order for the product, ordered by plan priority.
// With several matches the first row wins, the one with the lowest t.prioridade. No match ends the
// call, naming the product and the supplier code.
void ProductionOrders::buscarOPAtivaEntrada(RegistroEntradaProducao& r) {
  db::Query op(frame_.connection(),
               {.sql = with_active_order({"SELECT t.id_tabela_pcp,", "       o.id_ordem_producao,",
                                          "       o.id_parametro_lote", "  FROM norda_pcp.tabela_pcp t,",
                                          "       norda_pcp.linha_producao lp,", "       norda_pcp.ordem_producao o,",
                                          "       norda_ven.produto pr,", "       norda_pcp.parametros p",
                                          " WHERE o.sequencial_produto = pr.sequencial_produto",
                                          "   AND o.id_tabela_pcp      = t.id_tabela_pcp",
                                          "   AND t.id_linha_producao  = lp.id_linha_producao",
                                          "   AND lp.codigo_empresa    = p.codigo_empresa(+)",
                                          "   AND t.situacao           = 'A'",
                                          "   AND pr.sequencial_produto  = :sequencial_produto",
                                          "   AND t.id_linha_producao  = :id_linha_producao"},
                                         " ORDER BY t.prioridade")});
  if (!common::reopen(op, {},
                      {{"sequencial_produto", r.produto.sequencial}, {"id_linha_producao", as_int(r.id_linha_producao)}}))
    throw ValidationError("Não existe nenhuma OP Ativa para a Matéria-Prima " + r.produto.codigo + "-" +
                          r.produto.descricao + " Código Fornecedor: " + r.codigo_produto +
                          "Linha de Produção: " + std::to_string(r.id_linha_producao));
  // Reads the ids from the first row, which the ORDER BY puts at the highest priority, and narrows
  // each to 32 bits.
  op.first();
  r.ordem_producao.id_ordem_producao = static_cast<std::int32_t>(op["id_ordem_producao"].as_integer());
  r.ordem_producao.id_tabela_pcp = static_cast<std::int32_t>(op["id_tabela_pcp"].as_integer());
  r.ordem_producao.id_parametro_lote = static_cast<std::int32_t>(op["id_parametro_lote"].as_integer());
}

// Reopens with the order id (as a double) and 'X' to list every weighing of the order. Its numero
// values decide the new row's number.
void ProductionOrders::inserirRegistroEntradaProducao(RegistroEntradaProducao& r) {
  db::Query& entrada = Q_EntradaProducao;
  common::reopen(entrada, {},
                 {{"id_ordem_producao", static_cast<double>(r.ordem_producao.id_ordem_producao)},
                  {"etiqueta_rastreabilidade", std::string("X")}});
  // The next number follows the largest of the order, whatever order the rows come in.
  std::int64_t numero = 0;
  for (entrada.first(); !entrada.eof(); entrada.next()) numero = std::max(numero, entrada["numero"].as_integer());
  // Both checks run before append, so a label without quartering data throws before any row is
  // added to the cache.
  const std::int64_t id_registro_abate = required_integer(r.id_registro_abate, r.serial_etiqueta);
  const std::int64_t banda = required_integer(r.banda, r.serial_etiqueta);

  entrada.append();
  // The weighing id comes from the database sequence. The frame returns it as a double, so it is
  // stored with set_float.
  entrada["id_pesagem_desossa"].set_float(frame_.sequence("norda_pec.sq_pesagem_desossa"));
  entrada["id_tipificacao_gado"].set(r.id_tipificacao_gado);
  entrada["id_especie_gado"].set(r.id_especie_gado);
  entrada["Id_Qualidade_Carcaca"].set(r.id_qualidade_carcaca);
  entrada["id_ordem_producao"].set_integer(r.ordem_producao.id_ordem_producao);
  // One past the largest, so an order with no weighings starts at 1. With numbers 3, 7 and 5 the
  // new row gets 8.
  entrada["numero"].set_integer(numero + 1);
  entrada["peso"].set_float(r.peso_liquido);
  // The caller's user name as typed at login, not the database's USER, which marcarLoteConsumido
  // writes.
  entrada["usuario"].set_string(frame_.user_name());
  entrada["sequencial_produto"].set_float(r.produto.sequencial);
  entrada["id_parametro_lote"].set_integer(r.ordem_producao.id_parametro_lote);
  entrada["data_movimento"].set_date_time(r.data_consumo);
  entrada["forma_entrada"].set_string("L");
  entrada["id_lote_entrada"].set_integer(r.id_lote_entrada);
  entrada["id_registro_abate"].set_integer(id_registro_abate);
  entrada["etiqueta_rastreabilidade"].set_string(r.serial_etiqueta);
  entrada["banda"].set_integer(banda);
  entrada["tara_gancheira"].set_float(0);
  entrada["tara_carretilha"].set_float(0);
  entrada["tara_carretilha_produto"].set_float(0);
  entrada["nome_terminal"].set_string("Importação API");
  // check_errors throws when the insert was refused. The lot is then never marked, so the label is
  // not left cancelled without its weighing.
  frame_.apply(entrada);
  frame_.check_errors("Erro ao Incluir Entrada da Produção: ");
  marcarLoteConsumido(r.id_lote_entrada, true);
  // Read back after apply from the appended row, which stays current, so the id answered is the
  // one stored.
  r.id_pesagem_desossa = static_cast<std::int32_t>(entrada["id_pesagem_desossa"].as_integer());
}

// Builds one anonymous PL/SQL block. Consuming stamps today's date, the session user and cancelado
// 1. Releasing nulls those stamps and the exit date and sets cancelado 0. Replication mode and the
// package flag are switched on around the UPDATE and switched off again on both the normal and the
// exception path before re-raising, so the session is not left in either mode.
void ProductionOrders::marcarLoteConsumido(std::int32_t id_lote_entrada, bool consumido) {
  const std::vector<std::string> set =
      consumido ? std::vector<std::string>{"         SET L.DATA_CANCELAMENTO = TRUNC(SYSDATE)",
                                           "            ,L.USUARIO_CANCELAMENTO = TRIM(USER)",
                                           "            ,L.CANCELADO = 1"}
                : std::vector<std::string>{"         SET L.DATA_CANCELAMENTO = null",
                                           "            ,L.USUARIO_CANCELAMENTO = null",
                                           "            ,L.data_movimentacao_saida = null",
                                           "            ,L.CANCELADO = 0"};
  std::vector<std::string> sql = {" BEGIN", "      NORDA.PKG_RPL.enable_replication_mode;",
                                  "      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 1;",
                                  "      UPDATE NORDA_PCP.LOTE_ENTRADA L"};
  sql.insert(sql.end(), set.begin(), set.end());
  sql.insert(sql.end(), {"       WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;",
                         "      NORDA.PKG_RPL.disable_replication_mode;",
                         "      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 0;",
                         "    EXCEPTION WHEN OTHERS THEN", "      NORDA.PKG_RPL.disable_replication_mode;",
                         "      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 0;", "      RAISE;",
                         "    END;"});
  // Runs at once through its own query, outside the cached updates that apply() gathers.
  db::Query block(frame_.connection(), {.sql = sql});
  block.param("ID_LOTE_ENTRADA").set_integer(id_lote_entrada);
  block.execute();
}

// The request text logged for a reversal is the label itself, since the call has no body.
json::Value ProductionOrders::cancelConsumoMP(const std::string& etiqueta) {
  return frame_.run(kConsumoEstorno, "Etiqueta: " + etiqueta, [&](LogRecord& log) {
    if (trimmed(etiqueta).empty()) throw ValidationError("Erro ao Estornar Consumo MP, campo Etiqueta não informado.");
    log.identificador = "Etiqueta: " + etiqueta;
    db::Query& entrada = Q_EntradaProducao;
    // Order 0 makes the order condition match any order, so only the label selects the weighing.
    // No row ends the call.
    if (!common::reopen(entrada, {}, {{"id_ordem_producao", 0.0}, {"etiqueta_rastreabilidade", etiqueta}}))
      throw ValidationError("Consumo MP não localizado! Etiqueta: " + etiqueta);
    // If several weighings carry the label, the first returned is the one reversed.
    entrada.first();
    const std::int64_t id_pesagem_desossa = entrada["id_pesagem_desossa"].as_integer();
    const std::int32_t id_lote_entrada = static_cast<std::int32_t>(entrada["id_lote_entrada"].as_integer());
    db::Query ordem(frame_.connection(), {.sql = {"select id_tabela_pcp from norda_pcp.ordem_producao o where "
                                                  "o.id_ordem_producao = :id_ordem_producao"}});
    // The weighing's order gives the plan. When the order row is missing, 0 is checked, so the
    // reversal goes ahead only if a plan with id 0 counts as active.
    const bool found = common::reopen(ordem, {}, {{"id_ordem_producao", entrada["id_ordem_producao"].as_integer()}});
    validarOPAtiva(found ? static_cast<std::int32_t>(ordem["id_tabela_pcp"].as_integer()) : 0);
    // Removing only marks the cached row. apply() sends the delete.
    entrada.remove();
    frame_.apply(entrada);
    // A deletion the database refuses must not be reported as a reversal.
    frame_.check_errors("Erro ao Estornar Consumo MP: ");
    // The lot is released only after the delete went through, so the label becomes usable again
    // only when its weighing is gone.
    marcarLoteConsumido(id_lote_entrada, false);
    return std::to_string(id_pesagem_desossa);
  });
}

// Same frame as consumption. The body fields are read in order, and the first missing one ends the
// call with its message.
json::Value ProductionOrders::updateItemProduzido(const json::Value* body) {
  return frame_.run(kItem, body ? json::write(*body) : "", [&](LogRecord& log) {
    const BodyReader in(body);
    RegistroSaidaProducao r;
    r.id_linha_producao =
        in.integer("id_linha_producao", "Campo id_linha_producao não informado. Informe valor numério tipo Inteiro");
    r.numero_op = in.text("numero_op", "Campo numero_op não informado.");
    r.serial_etiqueta = in.text("serial_etiqueta", "Campo serial_etiqueta não informado.");
    r.codigo_produto = in.text("codigo_produto", "Campo codigo_produto não informado.");
    r.pecas = in.integer("pecas", "Campo pecas não informado. Informe um número do tipo inteiro");
    const std::optional<std::string> quantidade = in.find("quantidade");
    // quantidade is optional. Absent or not an integer (for example "abc"), it falls back to 1
    // instead of failing.
    r.quantidade = quantidade ? to_integer(*quantidade).value_or(1) : 1;
    r.peso_bruto = in.decimal("peso_bruto", "Campo peso_bruto não informado. Informe um número no formato 999.999");
    r.tara = in.decimal("tara", "Campo tara não informado. Informe um número no formato 999.999");
    r.peso_liquido = in.decimal("peso_liquido", "Campo peso_liquido não informado. Informe um número no formato 999.999");
    const std::string data_message = "Campo data_producao não informado. Informe uma data no formato dd/MM/yyyy hh:mm:ss";
    r.data_producao = in.date_time("data_producao", data_message);
    r.data_validade = in.date_time("data_validade", data_message);
    log.identificador = "OP Fornecedor: " + r.numero_op + " Etiqueta: " + r.serial_etiqueta;

    r.codigo_empresa_varonte = buscarEmpresaVaronte(r.id_linha_producao);
    r.produto = labels_.buscarProdutoVaronte(r.codigo_empresa_varonte, r.codigo_produto);

    // Picks the active item of the line's open plan for the product, binding the product's own
    // code rather than the supplier's. Plan priority orders first, then item priority, and the
    // first row wins. The outer joins let a missing parameter or movement type arrive as an empty
    // value, which the two checks below refuse.
    db::Query op(frame_.connection(),
                 {.sql = with_active_order(
                      {"SELECT i.id_tabela_pcp,", "       i.id_item_tabela_pcp,", "       i.id_parametro_lote,",
                       "       i.id_layout_exp,", "       i.id_idioma,", "       p.producao tipo_movimentacao_producao,",
                       "       tm.especie_relacionada especie_movimentacao_producao,",
                       "       lp.codigo_almoxarifado_producao,", "       lp.id_endereco_almoxarifado",
                       "  FROM norda_pcp.tabela_pcp t,", "       norda_pcp.linha_producao lp,",
                       "       norda_pcp.item_tabela_pcp i,", "       norda_ven.produto pr,", "       norda_pcp.parametros p,",
                       "       norda_mat.tipo_movimentacao tm", " WHERE i.sequencial_produto = pr.sequencial_produto",
                       "   AND i.id_tabela_pcp      = t.id_tabela_pcp", "   AND t.id_linha_producao  = lp.id_linha_producao",
                       "   AND lp.codigo_empresa    = p.codigo_empresa(+)",
                       "   and p.producao           = tm.codigo_tipo_movimentacao(+)", "   AND i.situacao           = 'A'",
                       "   AND t.situacao           = 'A'", "   AND pr.codigo_produto    = :codigo_produto",
                       "   AND t.id_linha_producao  = :id_linha_producao"},
                      " ORDER BY t.prioridade, i.prioridade_producao")});
    if (!common::reopen(op, {}, {{"codigo_produto", r.produto.codigo}, {"id_linha_producao", as_int(r.id_linha_producao)}}))
      throw ValidationError("Não existe nenhuma OP Ativa para o Produto  " + r.produto.codigo + "-" + r.produto.descricao +
                            " Código Fornecedor: " + r.codigo_produto +
                            "Linha de Produção: " + std::to_string(r.id_linha_producao));
    op.first();
    // A zero movement type or warehouse ends the call, naming where it must be configured.
    if (op["tipo_movimentacao_producao"].as_integer() == 0)
      throw ValidationError("Tipo de Movimentação não Informado nos Parâmetros de Produção. Aba Estoque - Tipos de "
                            "Movimento - Entrada Produção");
    if (op["codigo_almoxarifado_producao"].as_integer() == 0)
      throw ValidationError("Almoxarifado Produção não informando na Linha de Produção: " +
                            std::to_string(r.id_linha_producao));
    OrdemProducao& o = r.ordem_producao;
    o.id_tabela_pcp = static_cast<std::int32_t>(op["id_tabela_pcp"].as_integer());
    o.id_item_tabela_pcp = static_cast<std::int32_t>(op["id_item_tabela_pcp"].as_integer());
    o.id_parametro_lote = static_cast<std::int32_t>(op["id_parametro_lote"].as_integer());
    // value() keeps the raw, possibly null values, so set() below copies a null through instead of
    // turning it into 0.
    o.id_layout_exp = op["id_layout_exp"].value();
    o.id_idioma = op["id_idioma"].value();
    o.id_tipo_movimentacao = static_cast<std::int32_t>(op["tipo_movimentacao_producao"].as_integer());
    o.especie_movimentacao = op["especie_movimentacao_producao"].as_string();
    o.codigo_almoxarifado = static_cast<std::int32_t>(op["codigo_almoxarifado_producao"].as_integer());
    o.id_endereco_almoxarifado = op["id_endereco_almoxarifado"].value();

    db::Query& saida = Q_SaidaProducao;
    // Any existing plan lot with this label as box number means the label was already produced,
    // and the call names its plan. Otherwise the reopened query is empty and the new row is
    // appended to it.
    if (common::reopen(saida, {}, {{"numero_caixa", r.serial_etiqueta}}))
      throw ValidationError("Etiqueta já inserida. OP: " + saida["id_tabela_pcp"].as_string() +
                            " Serial Etiqueta: " + r.serial_etiqueta);
    saida.append();
    // The new lot id comes from the sequence, and it is what the call answers.
    saida["id_lote_entrada"].set_float(frame_.sequence("norda_pcp.sq_lote_entrada"));
    saida["numero_caixa"].set_string(r.serial_etiqueta);
    saida["data_producao"].set_date_time(r.data_producao);
    saida["sequencial_produto"].set_float(r.produto.sequencial);
    saida["peso"].set_float(r.peso_liquido);
    saida["tipo_movimento"].set_integer(o.id_tipo_movimentacao);
    saida["especie_movimento"].set_string(o.especie_movimentacao);
    // Only the date of the expiry is stored. date_part drops the time of day, as it does below for
    // the printed and slaughter dates.
    saida["data_validade"].set_date_time(date_part(r.data_validade));
    saida["quantidade"].set_integer(r.quantidade);
    saida["tipo_embalagem"].set_integer(2);
    saida["tara_total"].set_float(r.tara);
    saida["producao"].set_integer(1);
    saida["liberado"].set_integer(0);
    saida["codigo_almoxarifado"].set_integer(o.codigo_almoxarifado);
    saida["id_endereco_almoxarifado"].set(o.id_endereco_almoxarifado);
    saida["id_parametro_lote"].set_integer(o.id_parametro_lote);
    saida["tara_embalagem"].set_float(0);
    saida["tara_caixa"].set_float(r.tara);
    saida["id_tabela_pcp"].set_integer(o.id_tabela_pcp);
    saida["data_etiqueta"].set_date_time(r.data_producao);
    saida["usuario_criacao"].set_string(frame_.user_name());
    saida["id_idioma"].set(o.id_idioma);
    saida["id_item_tabela_pcp"].set_integer(o.id_item_tabela_pcp);
    saida["data_impressa"].set_date_time(date_part(r.data_producao));
    saida["data_abate"].set_date_time(date_part(r.data_producao));
    // clear() stores null for the SIF code and traceability.
    saida["codigo_sif"].clear();
    saida["id_linha_producao"].set_integer(r.id_linha_producao);
    saida["nome_terminal"].set_string("Importação API");
    saida["rastreabilidade"].clear();
    // A refused insert ends the call with the database messages after the prefix.
    frame_.apply(saida);
    frame_.check_errors("Erro ao incluir Item Produzido: ");
    return saida["id_lote_entrada"].as_string();
  });
}

// Reverses a produced item found by label. The box must not be expedited or already cancelled, and
// its plan must still be active.
json::Value ProductionOrders::cancelItemProduzido(const std::string& etiqueta) {
  return frame_.run(kItemEstorno, "Etiqueta: " + etiqueta, [&](LogRecord& log) {
    if (trimmed(etiqueta).empty())
      throw ValidationError("Erro ao Estornar Item Produzido, campo Etiqueta não informado.");
    log.identificador = "Etiqueta: " + etiqueta;
    db::Query& saida = Q_SaidaProducao;
    if (!common::reopen(saida, {}, {{"numero_caixa", etiqueta}}))
      throw ValidationError("Item Produzido não localizado! Etiqueta: " + etiqueta);
    // Takes the first row when several lots carry the label.
    saida.first();
    if (saida["expedido"].as_integer() == 1) throw ValidationError("Item Produzido está expedido! Etiqueta: " + etiqueta);
    if (saida["cancelado"].as_integer() == 1) throw ValidationError("Item Produzido está cancelado! Etiqueta: " + etiqueta);
    validarOPAtiva(static_cast<std::int32_t>(saida["id_tabela_pcp"].as_integer()));
    // The id is taken before remove(), because after removal the row is no longer there to read it
    // from.
    const std::string id = saida["id_lote_entrada"].as_string();
    saida.remove();
    frame_.apply(saida);
    // A deletion the database refuses must not be reported as a reversal.
    frame_.check_errors("Erro ao Estornar Item Produzido: ");
    // The removed lot's id is answered as id_integracao.
    return id;
  });
}

}  // namespace varonte::production
