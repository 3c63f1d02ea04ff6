/*
 * Takes a received slaughter weighing of one half carcass and writes it, or takes one band of it
 * back out. updatePesagemAbate reads the body into a RegistroRecebido and runs the
 * SlaughterLookups in a fixed order to fill its ERP identities. inserirRegistros then writes the
 * carcass weighing, the slaughter record, three cut-piece rows and the carcass import row through
 * the four member queries. cancelPesagemAbate finds the weighing by line, date and sequence,
 * zeroes that band's weight and deletes its cut pieces; once both weights are zero it also deletes
 * the record, the import row and the carcass. Both run inside frame_.run, which hands them the log
 * record they fill.
 */
#include "production/slaughter_weighing.h"

#include "common/query_pattern.h"
#include "common/request_body.h"
#include "production/body_values.h"

namespace varonte::production {
namespace {

using common::ValidationError;

// The operations that frame_.run runs under. Both name the resource "Pesagem Abate"; they differ
// in code, error text and the last flag.
const Operation kInclui{"PESAGEM-ABATE", "Pesagem Abate", "Server App Error (Inclui PesagemAbate)", false};
const Operation kEstorno{"PESAGEM-ABATE-ESTORNO", "Pesagem Abate", "Server App Error (Estorno PesagemAbate)", true};
// Prefix of the reversal's database errors and of its not-found messages.
const std::string kEstornoPrefix = "Erro ao estornar Pesagem Abate: ";

// Widens an id to 64 bits for the query parameters; other calls here pass ids as double instead.
std::int64_t as_int(std::int32_t value) { return value; }

// Builds the cut-piece query as a union of the same column list used twice. The first branch finds
// rows by supplier label. The second branch is live only when the label parameter is 'X', and then
// it finds every piece of one carcass and band. The reversal passes 'X' for that purpose, while
// the insert passes the received label.
std::vector<std::string> quarteio_sql() {
  const std::vector<std::string> columns = {" SELECT Q.ID_QUARTEIO_IMPORTACAO", "      ,Q.ID_CARCACA_PESAGEM",
                                            "      ,Q.ID_REGISTRO_ABATE",       "      ,Q.BANDA",
                                            "      ,Q.CODIGO_PRODUTO_FORNECEDOR", "      ,Q.SEQUENCIAL_PRODUTO",
                                            "      ,Q.PESO",                    "      ,Q.ETIQUETA_FORNECEDOR",
                                            "  FROM NORDA_PCP.QUARTEIO_IMPORTACAO Q"};
  std::vector<std::string> sql = columns;
  sql[0] = "SELECT Q.ID_QUARTEIO_IMPORTACAO";
  sql.push_back(" WHERE Q.ETIQUETA_FORNECEDOR = :ETIQUETA_FORNECEDOR");
  sql.push_back(" union all");
  sql.insert(sql.end(), columns.begin(), columns.end());
  sql.insert(sql.end(), {" WHERE :ETIQUETA_FORNECEDOR = 'X'", "   AND Q.ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM",
                         "   AND Q.BANDA = :BANDA"});
  return sql;
}

}  // namespace

SlaughterWeighing::SlaughterWeighing(ProductionFrame& frame)
    : frame_(frame),
      lookups_(frame),
      Q_CarcacaPesagem(frame.connection(),
                       {.sql = {"SELECT C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.CARCACA1, C.CARCACA2, C.PESO1,",
                                "       C.PESO2, C.ID_QUALIDADE_CARCACA, C.ID_QUALIDADE_CARCACA_B, C.ID_TIPIFICACAO_GADO,",
                                "       C.ID_LOTE_ABATE, C.ID_ESPECIE_GADO, C.ID_TIPIFICACAO_CARCACA,",
                                "       C.ID_ENDERECO_ALMOXARIFADO, C.ORIGEM, C.MODIFICADO, C.TARA, C.ID_OCORRENCIA_ABATE,",
                                "       C.NOME_TERMINAL, C.ID_IDADE, C.ID_ENDERECO_ALMOXARIFADO_B, C.ID_TIPIFICACAO_GADO_B,",
                                "       C.IMPORTADO",
                                "  FROM NORDA_PEC.CARCACA_PESAGEM C",
                                " WHERE C.ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM"},
                        .cached_updates = true}),
      Q_RegistroAbate(frame.connection(),
                      {.sql = {"SELECT R.CODIGO_EMPRESA, R.ID_REGISTRO_ABATE, R.NUMERO_BRINCO, R.ID_LOTE_ABATE, R.CRACHA,",
                               "       R.DATA_ABATE, R.SEQUENCIA_ABATE, R.ID_ESPECIE, R.ID_TIPIFICACAO, R.ID_QUALIDADE,",
                               "       R.CLASSIFICADO, R.ID_CARCACA_PESAGEM, R.DATA_IDENTIFICACAO, R.USUARIO_IDENTIFICACAO,",
                               "       R.DATA_CLASSIFICACAO, R.USUARIO_CLASSIFICACAO, R.SEQUENCIA_CLASSIFICACAO, R.SEXO,",
                               "       R.ID_IDADE, R.ID_TIPIFICACAO_CARCACA, R.ID_ENDERECO_ALMOXARIFADO, R.ID_TIPIFICACAO_B,",
                               "       R.ID_QUALIDADE_B, R.ID_ENDERECO_ALMOXARIFADO_B",
                               "  FROM NORDA_PEC.REGISTRO_ABATE R",
                               " WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE"},
                       .cached_updates = true}),
      Q_QuarteioImportacao(frame.connection(), {.sql = quarteio_sql(), .cached_updates = true}),
      Q_CarcacaPesagemImportacao(
          frame.connection(),
          {.sql = {"SELECT I.ID_CARCACA_PESAGEM_IMPORTACAO, I.ID_CARCACA_PESAGEM, I.DATA_ABATE, I.SEQUENCIA_ABATE, "
                   "I.ID_ESPECIE, I.ID_IDADE, I.SELECIONADO FROM NORDA_PEC.CARCACA_PESAGEM_IMPORTACAO I WHERE "
                   "I.ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM"},
           .cached_updates = true}) {}

// Reads every field of the body into a new record, in the record's order, and gives each read the
// message for its absent field. The three piece weights must also be above zero. The band is
// checked last, after all other fields have been read.
RegistroRecebido SlaughterWeighing::validarRegistroRecebido(const json::Value* body) const {
  const BodyReader in(body);
  auto missing = [](const char* key) { return std::string("Campo ") + key + " não informado"; };
  RegistroRecebido r;
  r.cnpj_industria = in.text("cnpj_industria", missing("cnpj_industria"));
  r.id_linha_producao = in.integer("id_linha_producao", missing("id_linha_producao"));
  r.data_abate = in.date_time("data_abate", missing("data_abate"));
  r.SIF = in.text("SIF", missing("SIF"));
  r.cnpj_produtor = in.text("cnpj_produtor", missing("cnpj_produtor"));
  r.lote_abate = in.integer("lote_abate", missing("lote_abate"));
  r.sequencia_abate = in.integer("sequencia_abate", missing("sequencia_abate"));
  r.banda = in.text("banda", missing("banda"));
  r.codigo_especie = in.text("codigo_especie", missing("codigo_especie"));
  r.codigo_raca = in.text("codigo_raca", missing("codigo_raca"));
  r.codigo_destino = in.text("codigo_destino", missing("codigo_destino"));
  r.codigo_tipificacao = in.text("codigo_tipificacao", "Campo codigo_tipificacao  não informado");
  r.codigo_qualidade = in.text("codigo_qualidade", missing("codigo_qualidade"));
  r.codigo_idade = in.text("codigo_idade", missing("codigo_idade"));
  r.reclassificar = in.integer("reclassificar", missing("reclassificar"));
  r.peso_liquido_carcaca = in.decimal("peso_liquido_carcaca", missing("peso_liquido_carcaca"));
  r.data_producao = in.date_time("data_producao", missing("data_producao"));
  r.serial_etiqueta_TR = in.text("serial_etiqueta_TR", missing("serial_etiqueta_TR"));
  r.serial_etiqueta_DT = in.text("serial_etiqueta_DT", missing("serial_etiqueta_DT"));
  r.serial_etiqueta_PA = in.text("serial_etiqueta_PA", missing("serial_etiqueta_PA"));
  // Reads one piece weight and refuses zero and negatives: a peso_liquido_dt of 0 ends the call
  // with "Campo peso_liquido_dt precisa ser maior que zero".
  auto weight = [&](const char* key) {
    const double value = in.decimal(key, missing(key));
    if (value <= 0) throw ValidationError(std::string("Campo ") + key + " precisa ser maior que zero");
    return value;
  };
  r.peso_liquido_tr = weight("peso_liquido_tr");
  r.peso_liquido_dt = weight("peso_liquido_dt");
  r.peso_liquido_pa = weight("peso_liquido_pa");
  r.codigo_produto_tr = in.text("codigo_produto_tr", missing("codigo_produto_tr"));
  r.codigo_produto_dt = in.text("codigo_produto_dt", missing("codigo_produto_dt"));
  r.codigo_produto_pa = in.text("codigo_produto_pa", missing("codigo_produto_pa"));
  // Band B's columns must never take another band's weighing, nor may one slip past the
  // duplicate check.
  if (r.banda != "A" && r.banda != "B")
    throw ValidationError("Campo banda inválido: " + r.banda + ". Informe A ou B");
  return r;
}

// The body is logged as its JSON text, or as empty text when there is no body. The order of the
// look-ups matters: the closed-lot check takes the lot id that setarLoteAbate found, and
// inserirRegistros reads the identities the look-ups set.
json::Value SlaughterWeighing::updatePesagemAbate(const json::Value* body) {
  return frame_.run(kInclui, body ? json::write(*body) : "", [&](LogRecord& log) {
    RegistroRecebido r = validarRegistroRecebido(body);
    // Date, the sequence through four_digits, and band, built the same way as in
    // cancelPesagemAbate, so a weighing and its reversal carry the same identifier.
    log.identificador = short_date(r.data_abate, frame_.regional()) + " - " + four_digits(r.sequencia_abate) + " - " + r.banda;
    lookups_.setarFornecedorIntegracao(r);
    lookups_.setarEmpresaVaronte(r);
    lookups_.setarLoteAbate(r);
    lookups_.validarLoteAbateEncerrado(r.id_lote_abate);
    lookups_.setarCodigosVaronte(r);
    lookups_.reclassificarIdade(r);
    lookups_.reclassificarEspecie(r);
    lookups_.setarCarcacaPesagem(r);
    // Set as soon as the existing weighing is known, so a failure in the later steps is logged
    // against it.
    log.chave = std::to_string(r.id_carcaca_pesagem);
    lookups_.setarClassificacaoPesagemVaronte(r);
    lookups_.setarProdutosQuarteio(r);
    inserirRegistros(r);
    // Set again because a newly created weighing gets its id only inside inserirRegistros, which
    // writes it back into r.
    log.chave = std::to_string(r.id_carcaca_pesagem);
    return log.chave;
  });
}

// Writes four tables in order: the carcass weighing, then the slaughter record that points at it,
// then three cut pieces that point at both, then the import row. Each table is edited when its id
// finds a row and appended with a new sequence value otherwise. Each apply is followed by
// check_errors with its own prefix.
void SlaughterWeighing::inserirRegistros(RegistroRecebido& r) {
  const bool banda_a = r.banda == "A";
  // Default storage address from the company's carcass-import parameters, or 0 when the company
  // has none. It is written to the band's address column in both the carcass and the record.
  const double endereco_padrao =
      lookups_.abrirParametroReclassificacao(r.codigo_empresa_varonte) ? lookups_.parametros()["id_endereco_padrao"].as_float() : 0;

  db::Query& carcaca = Q_CarcacaPesagem;
  if (common::reopen(carcaca, {}, {{"ID_CARCACA_PESAGEM", static_cast<double>(r.id_carcaca_pesagem)}})) {
    carcaca.edit();
  } else {
    // For a new carcass, its two numbers follow the highest CARCACA2 in the lot: with a maximum of
    // 14, the new carcass gets 15 and 16.
    db::Query ultima(frame_.connection(), {.sql = {"select max(c.carcaca2) sequencia_inserida from "
                                                   "norda_pec.carcaca_pesagem c where c.id_lote_abate = :id_lote_abate"}});
    common::reopen(ultima, {}, {{"id_lote_abate", static_cast<double>(r.id_lote_abate)}});
    const double v = ultima["sequencia_inserida"].as_float();
    carcaca.append();
    carcaca["ID_CARCACA_PESAGEM"].set_float(frame_.sequence("norda_pec.sq_carcaca_pesagem"));
    // Both weights start at 0, so the band that was not sent stays unweighed until its own call.
    carcaca["PESO1"].set_float(0);
    carcaca["PESO2"].set_float(0);
    carcaca["CARCACA1"].set_float(v + 1);
    carcaca["CARCACA2"].set_float(v + 2);
  }
  carcaca["ID_LOTE_ABATE"].set_integer(r.id_lote_abate);
  carcaca["ID_ESPECIE_GADO"].set_integer(r.id_especie_gado_reclassificada);
  carcaca["ID_TIPIFICACAO_CARCACA"].set_integer(r.id_tipificacao_carcaca);
  carcaca["ORIGEM"].set_string("M");
  carcaca["NOME_TERMINAL"].clear();
  carcaca["TARA"].set_float(0);
  carcaca["ID_IDADE"].set_integer(r.id_idade_reclassificada);
  carcaca["IMPORTADO"].set_integer(1);
  // Only this band's weight, quality, cattle typification and address columns are written. On an
  // edit the other band's values stay, so a band A call and a band B call fill one row between
  // them.
  carcaca[banda_a ? "PESO1" : "PESO2"].set_float(banda_a ? r.peso_banda_a : r.peso_banda_b);
  carcaca[banda_a ? "ID_QUALIDADE_CARCACA" : "ID_QUALIDADE_CARCACA_B"].set_integer(r.id_qualidade_carcaca);
  carcaca[banda_a ? "ID_TIPIFICACAO_GADO" : "ID_TIPIFICACAO_GADO_B"].set_integer(r.id_tipificacao_gado);
  carcaca[banda_a ? "ID_ENDERECO_ALMOXARIFADO" : "ID_ENDERECO_ALMOXARIFADO_B"].set_float(endereco_padrao);
  carcaca["ID_CLASSIFICACAO_PESAGEM"].set_integer(r.id_classificacao_pesagem);
  frame_.apply(carcaca);
  // Counted after the apply, so the carcass just written is among those weighed.
  validarQuatidadeRecebidaAbatida(r.id_lote_abate);
  frame_.check_errors("Erro ao Atuaizar Carcaça Pesagem: ");
  // Read after the apply so that a new carcass yields its sequence id.
  const double id_carcaca = carcaca["ID_CARCACA_PESAGEM"].as_float();

  db::Query& registro = Q_RegistroAbate;
  // The slaughter record is found by the id in r; when nothing matches, a new record takes the
  // next value of its sequence.
  if (common::reopen(registro, {}, {{"ID_REGISTRO_ABATE", as_int(r.id_registro_abate)}})) {
    registro.edit();
  } else {
    registro.append();
    registro["ID_REGISTRO_ABATE"].set_float(frame_.sequence("norda_pec.sq_registro_abate"));
  }
  registro["CODIGO_EMPRESA"].set_integer(r.codigo_empresa_varonte);
  registro["NUMERO_BRINCO"].set_string("SB-EX");
  registro["ID_LOTE_ABATE"].set_integer(r.id_lote_abate);
  registro["CRACHA"].set_string(four_digits(r.sequencia_abate));
  registro["DATA_ABATE"].set_date_time(r.data_abate);
  registro["SEQUENCIA_ABATE"].set_integer(r.sequencia_abate);
  registro["ID_ESPECIE"].set_integer(r.id_especie_gado_reclassificada);
  registro["CLASSIFICADO"].set_integer(1);
  registro["ID_CARCACA_PESAGEM"].set_float(id_carcaca);
  registro["DATA_IDENTIFICACAO"].set_date_time(r.data_producao);
  registro["USUARIO_IDENTIFICACAO"].set_string(frame_.user_name());
  registro["DATA_CLASSIFICACAO"].set_date_time(r.data_producao);
  registro["USUARIO_CLASSIFICACAO"].set_string(frame_.user_name());
  // A new classification sequence value is drawn on each call, including when the record is
  // edited.
  registro["SEQUENCIA_CLASSIFICACAO"].set_float(frame_.sequence("norda_pec.sq_sequencia_classificacao"));
  registro["SEXO"].set_string(r.sexo_especie_gado);
  registro["ID_IDADE"].set_integer(r.id_idade_reclassificada);
  registro["ID_TIPIFICACAO_CARCACA"].set_integer(r.id_tipificacao_carcaca);
  registro[banda_a ? "ID_TIPIFICACAO" : "ID_TIPIFICACAO_B"].set_integer(r.id_tipificacao_gado);
  registro[banda_a ? "ID_QUALIDADE" : "ID_QUALIDADE_B"].set_integer(r.id_qualidade_carcaca);
  registro[banda_a ? "ID_ENDERECO_ALMOXARIFADO" : "ID_ENDERECO_ALMOXARIFADO_B"].set_float(endereco_padrao);
  frame_.apply(registro);
  frame_.check_errors("Erro ao Atuaizar Registro Abate: ");

  // Written back so that the cut pieces and the import row point at these rows, and so that
  // updatePesagemAbate logs this id.
  r.id_carcaca_pesagem = static_cast<std::int32_t>(id_carcaca);
  r.id_registro_abate = static_cast<std::int32_t>(registro["ID_REGISTRO_ABATE"].as_integer());

  // One cut-piece row each for TR, DT and PA, and each first checks its label for a duplicate.
  inserirRegistrosQuarteio(r, r.serial_etiqueta_TR, r.sequencial_produto_tr_varonte, r.peso_liquido_tr, r.codigo_produto_tr);
  inserirRegistrosQuarteio(r, r.serial_etiqueta_DT, r.sequencial_produto_dt_varonte, r.peso_liquido_dt, r.codigo_produto_dt);
  inserirRegistrosQuarteio(r, r.serial_etiqueta_PA, r.sequencial_produto_pa_varonte, r.peso_liquido_pa, r.codigo_produto_pa);

  db::Query& importacao = Q_CarcacaPesagemImportacao;
  // When several import rows share the carcass, the first one is edited.
  if (common::reopen(importacao, {}, {{"ID_CARCACA_PESAGEM", as_int(r.id_carcaca_pesagem)}})) {
    importacao.first();
    importacao.edit();
  } else {
    importacao.append();
    importacao["ID_CARCACA_PESAGEM_IMPORTACAO"].set_float(frame_.sequence("norda_pec.sq_carcaca_pesagem_importacao"));
  }
  importacao["ID_CARCACA_PESAGEM"].set_integer(r.id_carcaca_pesagem);
  importacao["DATA_ABATE"].set_date_time(r.data_abate);
  importacao["SEQUENCIA_ABATE"].set_integer(r.sequencia_abate);
  // The import row keeps the species and age as received, while the carcass and the record take
  // the reclassified ones.
  importacao["ID_ESPECIE"].set_integer(r.id_especie_gado_importada);
  importacao["ID_IDADE"].set_integer(r.id_idade_importada);
  importacao["SELECIONADO"].set_integer(r.reclassificar);
  frame_.apply(importacao);
  frame_.check_errors("Erro ao Atuaizar Carcaça Pesagem Importação: ");
}

// Ends the call when the lot has more weighed carcasses than animals received for it. pesadas
// counts the lot's carcasses that have an id; the outer join yields one empty row, counted as 0,
// for a lot with none. recebidas adds up this lot's pen quantities over the items received on the
// lot's purchase order. A lot that is not found gives no row, so no check is made.
void SlaughterWeighing::validarQuatidadeRecebidaAbatida(std::int32_t id_lote_abate) {
  db::Query quantidades(frame_.connection(),
                        {.sql = {"select sum(decode(nvl(c.id_carcaca_pesagem, 0), 0, 0, 1)) pesadas,",
                                 "       (select sum((select sum(lc.quantidade)",
                                 "                     from norda_pec.lote_abate_curral lc",
                                 "                    where lc.id_item_recebimento_gado =",
                                 "                          ir.id_item_recebimento_gado",
                                 "                      and lc.id_lote_abate = l.id_lote_abate))",
                                 "          from norda_pec.item_recebimento_gado ir,",
                                 "               norda_pec.recebimento_gado      re",
                                 "         where ir.id_recebimento_gado = re.id_recebimento_gado",
                                 "           and re.id_ordem_compra_gado = l.id_ordem_compra_gado) recebidas",
                                 "  from norda_pec.carcaca_pesagem       c,",
                                 "       norda_pec.classificacao_pesagem cl,",
                                 "       norda_pec.especie_gado          e,",
                                 "       norda_pec.lote_abate            l",
                                 " where c.id_lote_abate(+) = l.id_lote_abate",
                                 "   and cl.id_classificacao_pesagem(+) = c.id_classificacao_pesagem",
                                 "   and e.id_especie_gado(+) = cl.id_especie_gado",
                                 "   and l.id_lote_abate = :id_lote_abate",
                                 " group by l.id_lote_abate, l.id_ordem_compra_gado"}});
  if (!common::reopen(quantidades, {}, {{"id_lote_abate", as_int(id_lote_abate)}})) return;
  const double pesadas = quantidades["pesadas"].as_float();
  const double recebidas = quantidades["recebidas"].as_float();
  // Example: 10 received and 11 weighed, this carcass included, ends with "Recebido: 10
  // Registrado: 10", which is the count before this carcass.
  if (pesadas > recebidas)
    throw ValidationError("Atenção! Todos os animais recebidos para este lote foram registrados! Recebido: " +
                          whole(recebidas) + " Registrado: " + whole(pesadas - 1));
}

// Adds one cut piece of the band. Through quarteio_sql the reopen finds any row with the same
// supplier label, and a found row ends the call, so a label already stored is refused.
void SlaughterWeighing::inserirRegistrosQuarteio(const RegistroRecebido& r, const std::string& etiqueta,
                                                 double sequencial_produto, double peso,
                                                 const std::string& codigo_produto) {
  db::Query& quarteio = Q_QuarteioImportacao;
  if (common::reopen(quarteio, {},
                     {{"ETIQUETA_FORNECEDOR", etiqueta},
                      {"ID_CARCACA_PESAGEM", as_int(r.id_carcaca_pesagem)},
                      {"BANDA", r.banda}}))
    throw ValidationError("Atenção! Quarto já inserido! Etiqueta: " + etiqueta + " Produto Fornecedor: " + codigo_produto);
  quarteio.append();
  quarteio["ID_QUARTEIO_IMPORTACAO"].set_float(frame_.sequence("norda_pcp.sq_quarteio_importacao"));
  quarteio["ID_CARCACA_PESAGEM"].set_integer(r.id_carcaca_pesagem);
  quarteio["ID_REGISTRO_ABATE"].set_integer(r.id_registro_abate);
  quarteio["BANDA"].set_string(r.banda);
  quarteio["CODIGO_PRODUTO_FORNECEDOR"].set_string(codigo_produto);
  quarteio["SEQUENCIAL_PRODUTO"].set_float(sequencial_produto);
  quarteio["PESO"].set_float(peso);
  quarteio["ETIQUETA_FORNECEDOR"].set_string(etiqueta);
  frame_.apply(quarteio);
  frame_.check_errors("Erro ao incluir Quarteio: ");
}

// Takes one band out of a weighing found by production line, slaughter date and sequence. The four
// texts are first checked for blanks and only then parsed; the band is compared after trimming.
json::Value SlaughterWeighing::cancelPesagemAbate(const std::string& id_linha_producao, const std::string& data_abate,
                                                  const std::string& sequencia_abate, const std::string& banda_recebida) {
  const std::string envio = "Data Abate: " + data_abate + "/ Sequência: " + sequencia_abate + "/ Banda: " + banda_recebida;
  return frame_.run(kEstorno, envio, [&](LogRecord& log) {
    if (trimmed(data_abate).empty())
      throw ValidationError("Erro ao Estornar Pesagem Abate, campo Data Abate não informado.");
    if (trimmed(sequencia_abate).empty())
      throw ValidationError("Erro ao Estornar Pesagem Abate, campo Sequência Abate não informado.");
    // The band is used as checked, without blanks: " A" must not reverse band B.
    const std::string banda = trimmed(banda_recebida);
    if (banda.empty()) throw ValidationError("Erro ao Estornar Pesagem Abate, campo Banda não informado. Informe A ou B");
    if (banda != "A" && banda != "B")
      throw ValidationError("Erro ao Estornar Pesagem Abate, campo Banda inválido. Informe A ou B");
    if (trimmed(id_linha_producao).empty())
      throw ValidationError("Erro ao Estornar Pesagem Abate, campo Linha Produção não informado.");
    // Formats are checked only once every field is present, and each failure names the format its
    // message expects.
    const std::optional<db::DateTime> data = to_date_time(data_abate);
    if (!data)
      throw ValidationError("Erro ao Estornar Pesagem Abate, campo Data Abate inválido. Informe utilizando o seguinte "
                            "formato: yyyy-MM-dd");
    const std::optional<std::int32_t> sequencia = to_integer(sequencia_abate);
    if (!sequencia)
      throw ValidationError("Erro ao Estornar Pesagem Abate, campo Sequência Abate inválido. Informe utilizando o "
                            "seguinte formato: 0000");
    const std::optional<std::int32_t> linha = to_integer(id_linha_producao);
    if (!linha)
      throw ValidationError("Erro ao Estornar Pesagem Abate, campo Linha Produção inválido. Informe um número do tipo "
                            "inteiro");
    log.identificador = short_date(*data, frame_.regional()) + " - " + four_digits(*sequencia) + " - " + banda;

    // The production line is reached from the record through its lot and the lot's purchase order.
    db::Query pesagem(frame_.connection(), {.sql = {"  select r.id_carcaca_pesagem",
                                                    "        ,r.id_registro_abate",
                                                    "        ,r.id_lote_abate",
                                                    "    from norda_pec.registro_abate r",
                                                    "        ,norda_pec.lote_abate l",
                                                    "        ,norda_pec.ordem_compra_gado o",
                                                    "   where r.data_abate = :data_abate",
                                                    "     and r.id_lote_abate = l.id_lote_abate",
                                                    "     and l.id_ordem_compra_gado = o.id_ordem_compra_gado",
                                                    "     and o.id_linha_producao = :id_linha_producao",
                                                    "     and r.sequencia_abate = :sequencial_abate"}});
    if (!common::reopen(pesagem, {},
                        {{"data_abate", *data},
                         {"sequencial_abate", static_cast<double>(*sequencia)},
                         {"id_linha_producao", as_int(*linha)}}))
      throw ValidationError("Erro ao Estornar Pesagem Abate - Pesagem não localizada - Data Abate: " + data_abate +
                            " Sequência: " + sequencia_abate + "Linha de Produção: " + id_linha_producao);
    const std::int64_t id_carcaca = pesagem["id_carcaca_pesagem"].as_integer();
    const std::int64_t id_registro = pesagem["id_registro_abate"].as_integer();
    // A closed lot ends the call before any row is changed.
    lookups_.validarLoteAbateEncerrado(static_cast<std::int32_t>(pesagem["id_lote_abate"].as_integer()));
    log.chave = std::to_string(id_carcaca);

    db::Query& carcaca = Q_CarcacaPesagem;
    common::reopen(carcaca, {}, {{"ID_CARCACA_PESAGEM", static_cast<double>(id_carcaca)}});
    const bool banda_a = banda == "A";
    // A zero weight means this band was never weighed or was already reversed, so the same band
    // cannot be reversed twice.
    if (carcaca[banda_a ? "PESO1" : "PESO2"].as_float() == 0)
      throw ValidationError(std::string("Erro ao estornar Pesagem Abate - Peso da Banda ") + banda + " não localizado");
    carcaca.edit();
    carcaca[banda_a ? "PESO1" : "PESO2"].set_float(0);
    frame_.apply(carcaca);
    frame_.check_errors(kEstornoPrefix);

    db::Query& quarteio = Q_QuarteioImportacao;
    // 'X' selects the second branch of the union: every cut piece of this carcass and band.
    common::reopen(quarteio, {}, {{"ETIQUETA_FORNECEDOR", std::string("X")},
                                  {"ID_CARCACA_PESAGEM", id_carcaca},
                                  {"BANDA", banda}});
    // Deletes the first remaining row and applies that deletion, until no row is left; errors are
    // checked once, after the loop.
    while (!quarteio.is_empty()) {
      quarteio.first();
      quarteio.remove();
      frame_.apply(quarteio);
    }
    frame_.check_errors(kEstornoPrefix);

    // The whole animal is removed only when both bands are zero: the slaughter record, then the
    // first import row of the carcass, and last the carcass itself, which the other two refer to
    // by id. While one band is still weighed, only this band's weight and pieces are removed, as
    // done above.
    if (carcaca["PESO1"].as_float() == 0 && carcaca["PESO2"].as_float() == 0) {
      db::Query& registro = Q_RegistroAbate;
      if (!common::reopen(registro, {}, {{"ID_REGISTRO_ABATE", id_registro}}))
        throw ValidationError(kEstornoPrefix + "Registro Abate " + std::to_string(id_registro) + " não localizado");
      registro.remove();
      frame_.apply(registro);
      frame_.check_errors(kEstornoPrefix);
      db::Query& importacao = Q_CarcacaPesagemImportacao;
      if (!common::reopen(importacao, {}, {{"ID_CARCACA_PESAGEM", id_carcaca}}))
        throw ValidationError(kEstornoPrefix + "Carcaça Pesagem Importação da pesagem " + std::to_string(id_carcaca) +
                              " não localizada");
      importacao.first();
      importacao.remove();
      frame_.apply(importacao);
      frame_.check_errors(kEstornoPrefix);
      carcaca.remove();
      frame_.apply(carcaca);
      frame_.check_errors(kEstornoPrefix);
    }
    // Returns the carcass id as text, including when the carcass has just been deleted.
    return std::to_string(id_carcaca);
  });
}

}  // namespace varonte::production
