/*
 * Fills a RegistroRecebido from the database in steps: supplier from the industry CNPJ, company
 * from the production line, slaughter lot, ERP ids for the outside classification codes, age and
 * species reclassification, existing carcass weighing, weight class and quartering products. Each
 * step reads fields set by earlier ones. For example, the code translations and products need
 * codigo_fornecedor_integracaao, the lot needs codigo_empresa_varonte, and the weight class needs
 * both band weights and the reclassified species. Any failed lookup throws ValidationError with a
 * message for the user. Three queries are members and reused; the rest are built on each call.
 */
#include "production/slaughter_lookups.h"

#include <vector>

#include "common/query_pattern.h"
#include "common/request_body.h"
#include "production/body_values.h"
#include "production/labels.h"

namespace varonte::production {
namespace {

using common::ValidationError;

// Widens to std::int64_t, the integer type the other binds in these files use.
std::int64_t as_int(std::int32_t value) { return value; }

// One outside classification code and the translation table that gives its ERP code.
struct Translation {
  std::vector<std::string> select;  // the select list
  std::string table;                // the translation table with its alias
  std::string origin;               // origin column = bind
  std::string bind;                 // the bind's name
  std::string RegistroRecebido::*code;
  std::string item;                 // item word of the message
};

// Builds the translation query. The alias is the text after the last space of table; for
// "norda_pec.idade_integra t" it is "t". The result is then select t.id_idade, the joins from the
// imported carcass to the supplier and its integration record, t.id_idade_origem =
// :id_idade_origem and the supplier code bind.
std::vector<std::string> translation_sql(const Translation& t, bool species) {
  std::vector<std::string> sql = t.select;
  sql.insert(sql.end(), {"  from norda_pec.importacao_carcaca ic", "      ,norda_mat.fornecedor f",
                         "      ,norda_ven.fornecedor_integracao fi", "      ," + t.table});
  const std::string alias = t.table.substr(t.table.rfind(' ') + 1);
  // The species join names alias e, which only the first translation's table carries, so species
  // must stay false for the other entries.
  if (species) sql.push_back("      ,norda_pec.especie_gado eg");
  sql.insert(sql.end(), {" where " + alias + ".id_fornecedor_integracao = fi.id_fornecedor_integracao",
                         "   and fi.cnpj = f.cgc", "   and f.codigo_fornecedor = ic.codigo_fornecedor"});
  if (species) sql.push_back("   and e.id_especie_gado = eg.id_especie_gado");
  sql.insert(sql.end(), {"   and " + t.origin + " = :" + t.bind, "   and f.codigo_fornecedor = :codigo_fornecedor"});
  return sql;
}

}  // namespace

// Q_Fornecedor passes the CNPJ through norda.so_numero and strips commas before comparing it with
// f.cgc. The reclassification query outer-joins every description, so a parameter row with empty
// default ids is still returned for the company.
SlaughterLookups::SlaughterLookups(ProductionFrame& frame)
    : frame_(frame),
      Q_Fornecedor(frame.connection(),
                   {.sql = {"select f.codigo_fornecedor from norda_mat.fornecedor f where f.cgc = "
                            "replace(norda.so_numero(:cnpj_industria),',','')"}}),
      Q_LinhaProducao(frame.connection(),
                      {.sql = {"select l.codigo_empresa from norda_pcp.linha_producao l where l.id_linha_producao = "
                               ":id_linha_producao"}}),
      Q_ParametroReclassificacao(frame.connection(),
                                 {.sql = {"select i.*",
                                          "      ,e.descricao descricao_especie",
                                          "      ,tg.descricao descricao_destino",
                                          "      ,tc.descricao descricao_tipificacao",
                                          "      ,q.descricao descricao_qualidade",
                                          "      ,ii.codigo_idade",
                                          "      ,ii.descricao descricao_idade",
                                          "      ,ea.busca codigo_endereco",
                                          "      ,ea.descricao descricao_endereco",
                                          "      ,f.razao_social razao_social_fornecedor",
                                          "  from norda_pec.importacao_carcaca i",
                                          "      ,norda_pec.especie_gado e",
                                          "      ,norda_pec.tipificacao_gado tg",
                                          "      ,norda_pec.tipificacao_carcaca tc",
                                          "      ,norda_pec.qualidade_carcaca q",
                                          "      ,norda_pec.idade ii",
                                          "      ,norda_mat.endereco_almoxarifado ea",
                                          "      ,norda_mat.fornecedor f",
                                          " where e.id_especie_gado(+) = i.id_especie_padrao",
                                          "   and tg.id_tipificacao_gado(+) = i.id_tipificacao_gado_padrao",
                                          "   and tc.id_tipificacao_carcaca(+) = i.id_tipificacao_carcaca_padrao",
                                          "   and q.id_qualidade_carcaca(+) = i.id_qualidade_padrao",
                                          "   and ii.id_idade(+) = i.id_idade_padrao",
                                          "   and ea.id_endereco_almoxarifado(+) = i.id_endereco_padrao",
                                          "   and f.codigo_fornecedor(+) = i.codigo_fornecedor",
                                          "   and i.codigo_empresa = :codigo_empresa"}}) {}

void SlaughterLookups::setarFornecedorIntegracao(RegistroRecebido& registro) {
  if (!common::reopen(Q_Fornecedor, {}, {{"cnpj_industria", registro.cnpj_industria}}))
    throw ValidationError("Atenção! Não localizado Fornecedor com o CNPJ Indústria: " + registro.cnpj_industria);
  // Uses the first matching supplier.
  registro.codigo_fornecedor_integracaao = static_cast<std::int32_t>(Q_Fornecedor["codigo_fornecedor"].as_integer());
}

void SlaughterLookups::setarEmpresaVaronte(RegistroRecebido& registro) {
  if (!common::reopen(Q_LinhaProducao, {}, {{"id_linha_producao", as_int(registro.id_linha_producao)}}))
    throw ValidationError("Atenção! Linha de Produção " + std::to_string(registro.id_linha_producao) +
                          " não localizada!");
  registro.codigo_empresa_varonte = static_cast<std::int32_t>(Q_LinhaProducao["codigo_empresa"].as_integer());
}

// Needs codigo_empresa_varonte from setarEmpresaVaronte. trunc drops the time of the received
// date, so lots match on the day alone.
void SlaughterLookups::setarLoteAbate(RegistroRecebido& registro) {
  db::Query lote(frame_.connection(), {.sql = {"select l.id_lote_abate",
                                               "      ,l.id_ordem_compra_gado",
                                               "      ,norda.so_numero(pr.cnpj_propriedade) cnpj_propriedade",
                                               "      ,norda.so_numero(e.cpf_cnpj) cnpj_produtor",
                                               "  from norda_pec.lote_abate l",
                                               "      ,norda_pec.ordem_compra_gado o",
                                               "      ,norda_pec.propriedade_rural pr",
                                               "      ,norda_ven.entidade e",
                                               " where l.id_ordem_compra_gado = o.id_ordem_compra_gado",
                                               "   and pr.id_propriedade_rural = o.id_propriedade_rural",
                                               "   and e.id_entidade = o.id_entidade_proprietario",
                                               "   and o.codigo_empresa = :codigo_empresa",
                                               "   and l.data = trunc(:data_abate)",
                                               "   and l.sequencia = :sequencia_lote"}});
  if (!common::reopen(lote, {},
                      {{"codigo_empresa", as_int(registro.codigo_empresa_varonte)},
                       {"data_abate", registro.data_abate},
                       {"sequencia_lote", as_int(registro.lote_abate)}}))
    throw ValidationError("Atenção! Lote não localizado! Data Abate: " +
                          short_date(registro.data_abate, frame_.regional()) +
                          " Lote: " + std::to_string(registro.lote_abate));
  registro.id_lote_abate = static_cast<std::int32_t>(lote["id_lote_abate"].as_integer());
  registro.id_ordem_compra_gado = static_cast<std::int32_t>(lote["id_ordem_compra_gado"].as_integer());
  // The property's CNPJ is used first and the owner's only when the property's is blank after
  // trimming.
  std::string cnpj_lote = trimmed(lote["cnpj_propriedade"].as_string());
  if (cnpj_lote.empty()) cnpj_lote = trimmed(lote["cnpj_produtor"].as_string());
  const std::string recebido = so_numeros(registro.cnpj_produtor);
  // Both sides go through so_numeros, and the message shows the received value in that form.
  if (recebido != so_numeros(cnpj_lote))
    throw ValidationError(
        "Atenção! CNPJ do Produtor divegente do CNPJ do Lote de Abate localizado no Varonte. Sequência " +
        std::to_string(registro.lote_abate) + " CNPJ Produtor Origem: " + recebido +
        "CNPJ do Produtor Varonte: " + cnpj_lote);
}

// Returns silently when the lot does not exist. It throws only when data_encerramento is not null
// and later than a default-constructed DateTime.
void SlaughterLookups::validarLoteAbateEncerrado(std::int32_t id_lote_abate) {
  db::Query lote(frame_.connection(),
                 {.sql = {"select l.data_encerramento from norda_pec.lote_abate l where l.id_lote_abate = :id_lote_abate"}});
  if (!common::reopen(lote, {}, {{"id_lote_abate", as_int(id_lote_abate)}})) return;
  const db::Field encerramento = lote["data_encerramento"];
  if (!encerramento.is_null() && encerramento.as_date_time() > db::DateTime{})
    throw ValidationError("Atenção! A Pesagem Abate deste lote está encerrada ");
}

void SlaughterLookups::setarCodigosVaronte(RegistroRecebido& registro) {
  static const Translation kTranslations[] = {
      {{"select e.id_especie_gado", "      ,eg.sexo"}, "norda_pec.especie_gado_integra e", "e.id_especie_gado_origem",
       "id_especie_gado_origem", &RegistroRecebido::codigo_especie, "o Gênero/Espécie "},
      {{"select t.id_idade"}, "norda_pec.idade_integra t", "t.id_idade_origem", "id_idade_origem",
       &RegistroRecebido::codigo_idade, "a Idade "},
      {{"select t.id_tipificacao_gado"}, "norda_pec.tipificacao_gado_integra t", "t.id_tipificacao_gado_origem",
       "id_tipificacao_gado_origem", &RegistroRecebido::codigo_destino, "o Destino "},
      {{"select q.id_qualidade_carcaca"}, "norda_pec.qualidade_carcaca_integra q", "q.id_qualidade_carcaca_origem",
       "id_qualidade_carcaca_origem", &RegistroRecebido::codigo_qualidade, "a Qualidade "},
      {{"select r.id_raca"}, "norda_pec.raca_integra r", "r.id_raca_origem", "id_raca_origem",
       &RegistroRecebido::codigo_raca, "a Raça "},
      {{"select t.id_tipificacao_carcaca"}, "norda_pec.tipificacao_carcaca_integra t",
       "t.id_tipificacao_carcaca_origem", "id_tipificacao_carcaca_origem", &RegistroRecebido::codigo_tipificacao,
       "a Tipificação Carcaça "},
  };
  // targets must stay in the same order as kTranslations, because entry i writes targets[i].
  std::int32_t RegistroRecebido::*const targets[] = {
      &RegistroRecebido::id_especie_gado_importada, &RegistroRecebido::id_idade_importada,
      &RegistroRecebido::id_tipificacao_gado,        &RegistroRecebido::id_qualidade_carcaca,
      &RegistroRecebido::id_raca,                    &RegistroRecebido::id_tipificacao_carcaca};
  for (std::size_t i = 0; i < std::size(kTranslations); ++i) {
    const Translation& t = kTranslations[i];
    // Only entry 0 is the species translation; it adds the species table and also returns sexo.
    const bool species = i == 0;
    db::Query query(frame_.connection(), {.sql = translation_sql(t, species)});
    // The supplier code is bound as a double, and the code's own bind name comes from the table
    // entry.
    if (!common::reopen(query, {},
                        {{"codigo_fornecedor", static_cast<double>(registro.codigo_fornecedor_integracaao)},
                         {t.bind, registro.*t.code}}))
      throw ValidationError("Atenção! É necessário Configurar o \"de para\" para " + t.item + registro.*t.code +
                            " em Fornecedor Integração ");
    // field(0) is the first select column, the ERP id, whatever its name is in each entry.
    registro.*targets[i] = static_cast<std::int32_t>(query.field(0).as_integer());
    if (species) registro.sexo_especie_gado = query["sexo"].as_string();
  }
  // The reclassified ids start as the imported ones, so the reclassify steps overwrite them only
  // when a rule matches.
  registro.id_especie_gado_reclassificada = registro.id_especie_gado_importada;
  registro.id_idade_reclassificada = registro.id_idade_importada;
}

bool SlaughterLookups::abrirParametroReclassificacao(std::int32_t codigo_empresa) {
  return common::reopen(Q_ParametroReclassificacao, {},
                        {{"codigo_empresa", static_cast<double>(codigo_empresa)}});
}

void SlaughterLookups::reclassificarIdade(RegistroRecebido& registro) {
  // Runs only when reclassificar is exactly 1.
  if (registro.reclassificar != 1) return;
  db::Query& p = Q_ParametroReclassificacao;
  const bool found = abrirParametroReclassificacao(registro.codigo_empresa_varonte);
  // Closes the parameter query on every exit, thrown errors included, after the last read of p at
  // the end of the method.
  struct CloseAtEnd {
    db::Query& q;
    ~CloseAtEnd() { q.close(); }
  } close_at_end{p};
  if (!found)
    throw ValidationError("Atenção parâmetro referente à Reclassificação de Idade não parametrizado! Verifique no "
                          "programa Digitação Manual de Carcaças");
  // A zero threshold or a zero target age means the parameter is incomplete, and each case gets
  // its own message.
  if (p["IDADE_MESES_ABAIXO"].as_integer() == 0)
    throw ValidationError("Atenção parâmetro referente à Reclassificação de Idade incompleto! Verifique no programa "
                          "Digitação Manual de Carcaças - Campo Reclassificar Idade dos animais com cronologia abixo "
                          "de x meses");
  if (p["id_idade"].as_integer() == 0)
    throw ValidationError("Atenção parâmetro referente à Reclassificação de Idade incompleto! Verifique no programa "
                          "Digitação Manual de Carcaças - Campo Idade");
  db::Query idade(frame_.connection(),
                  {.sql = {"select i.id_idade from norda_pec.idade i where i.id_idade = :p_id_idade and i.meses_fim <= "
                           ":p_meses"}});
  // The imported age is replaced when its meses_fim is at or below the threshold. With a threshold
  // of 24, an age ending at 20 months becomes the parameter's id_idade, and one ending at 30 is
  // kept.
  if (common::reopen(idade, {},
                     {{"p_id_idade", as_int(registro.id_idade_importada)},
                      {"p_meses", p["IDADE_MESES_ABAIXO"].as_integer()}}))
    registro.id_idade_reclassificada = static_cast<std::int32_t>(p["id_idade"].as_integer());
}

// Unlike age reclassification, a missing parameter row skips this step silently.
void SlaughterLookups::reclassificarEspecie(RegistroRecebido& registro) {
  db::Query& p = Q_ParametroReclassificacao;
  if (!abrirParametroReclassificacao(registro.codigo_empresa_varonte)) return;
  // Only the two species named in the parameter row are candidates.
  if (registro.id_especie_gado_importada != p["id_especie_femea_rec_idade"].as_integer() &&
      registro.id_especie_gado_importada != p["id_especie_macho_rec_idade"].as_integer())
    return;
  // Any sex other than "F" uses the male threshold and male target species.
  const bool femea = registro.sexo_especie_gado == "F";
  db::Query idade(frame_.connection(),
                  {.sql = {"select i.id_idade from norda_pec.idade i where i.id_idade = :p_id_idade and i.meses_fim > "
                           ":p_meses"}});
  // Tests the age after reclassificarIdade. When that age ends strictly above the threshold, the
  // species becomes the configured female or male species.
  if (common::reopen(idade, {},
                     {{"p_id_idade", as_int(registro.id_idade_reclassificada)},
                      {"p_meses", p[femea ? "FEMEA_MESES_ACIMA" : "MACHO_MESES_ACIMA"].value()}}))
    registro.id_especie_gado_reclassificada =
        static_cast<std::int32_t>(p[femea ? "ID_ESPECIE_FEMEA" : "ID_ESPECIE_MACHO"].as_integer());
}

void SlaughterLookups::setarCarcacaPesagem(RegistroRecebido& registro) {
  db::Query carcaca(frame_.connection(), {.sql = {"select c.id_carcaca_pesagem",
                                                  "      ,c.peso1",
                                                  "      ,c.peso2",
                                                  "      ,r.id_registro_abate",
                                                  "  from norda_pec.carcaca_pesagem c",
                                                  "      ,norda_pec.registro_abate r",
                                                  " where r.id_carcaca_pesagem = c.id_carcaca_pesagem",
                                                  "   and r.id_lote_abate = :id_lote_abate",
                                                  "   and r.sequencia_abate = :sequencia_abate"}});
  // Finds an existing carcass weighing for the lot and slaughter sequence. Without one, ids and
  // both weights are zeroed, so the received band is the first for this carcass.
  if (common::reopen(carcaca, {},
                     {{"id_lote_abate", static_cast<double>(registro.id_lote_abate)},
                      {"sequencia_abate", as_int(registro.sequencia_abate)}})) {
    registro.id_carcaca_pesagem = static_cast<std::int32_t>(carcaca["id_carcaca_pesagem"].as_integer());
    registro.id_registro_abate = static_cast<std::int32_t>(carcaca["id_registro_abate"].as_integer());
    registro.peso_banda_a = carcaca["peso1"].as_float();
    registro.peso_banda_b = carcaca["peso2"].as_float();
  } else {
    registro.id_carcaca_pesagem = registro.id_registro_abate = 0;
    registro.peso_banda_a = registro.peso_banda_b = 0;
  }
  // Rejects a band that already has a weight. With peso1 120.5, peso2 0 and banda "B", the check
  // passes and the received weight fills peso_banda_b. A band that is neither "A" nor "B" is not
  // checked and is written to the B slot.
  if ((registro.peso_banda_a > 0 && registro.banda == "A") || (registro.peso_banda_b > 0 && registro.banda == "B"))
    throw ValidationError("Atenção! Registro duplicado! Data Abate: " + short_date(registro.data_abate, frame_.regional()) +
                          " Sequência: " + std::to_string(registro.sequencia_abate) + " Banda: " + registro.banda);
  (registro.banda == "A" ? registro.peso_banda_a : registro.peso_banda_b) = registro.peso_liquido_carcaca;
}

void SlaughterLookups::setarClassificacaoPesagemVaronte(RegistroRecebido& registro) {
  // Uses both bands, for example 120.5 + 118.0 = 238.5, so it needs the weights set by
  // setarCarcacaPesagem.
  const double total = registro.peso_banda_a + registro.peso_banda_b;
  db::Query classificacao(frame_.connection(), {.sql = {"SELECT C.ID_CLASSIFICACAO_PESAGEM,",
                                                        "       C.DESCRICAO",
                                                        "  FROM NORDA_PEC.CLASSIFICACAO_PESAGEM C",
                                                        " WHERE ID_ESPECIE_GADO  = :ID_ESPECIE_GADO",
                                                        "   AND :PESO            BETWEEN c.peso_inicial AND c.peso_final",
                                                        "   AND C.ATIVO   = 1",
                                                        "   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA"}});
  // The total must lie within the inclusive range of an active class for the reclassified species
  // and the company.
  if (!common::reopen(classificacao, {},
                      {{"ID_ESPECIE_GADO", as_int(registro.id_especie_gado_reclassificada)},
                       {"CODIGO_EMPRESA", as_int(registro.codigo_empresa_varonte)},
                       {"PESO", total}}))
    throw ValidationError("Classificação Pesagem não cadastrada!Espécie: " +
                          std::to_string(registro.id_especie_gado_reclassificada) +
                          " Peso: " + grouped_two_decimals(total, frame_.regional()));
  registro.id_classificacao_pesagem = static_cast<std::int32_t>(classificacao["ID_CLASSIFICACAO_PESAGEM"].as_integer());
}

void SlaughterLookups::setarProdutosQuarteio(RegistroRecebido& registro) {
  struct Piece {
    std::string RegistroRecebido::*code;
    double RegistroRecebido::*product;
  };
  // The pieces are processed in the order tr, dt, pa. A missing mapping stops the loop with the
  // earlier pieces already written into registro.
  static const Piece kPieces[] = {
      {&RegistroRecebido::codigo_produto_tr, &RegistroRecebido::sequencial_produto_tr_varonte},
      {&RegistroRecebido::codigo_produto_dt, &RegistroRecebido::sequencial_produto_dt_varonte},
      {&RegistroRecebido::codigo_produto_pa, &RegistroRecebido::sequencial_produto_pa_varonte}};
  db::Query produto(frame_.connection(),
                    {.sql = {"SELECT PR.SEQUENCIAL_PRODUTO",
                             "      ,PR.CODIGO_PRODUTO||' - '||PR.DESCRICAO DESCRICAO_PRODUTO",
                             "      ,CASE WHEN PR.MOVIMENTACAO_PRODUCAO = 'A' AND PR.FORMA_MOVIMENTACAO = 'C' THEN 1 ELSE 0 "
                             "END MOVIMENTAO_CODIGO_BARRA",
                             "  FROM NORDA_MAT.MATERIAL_FORNECEDOR M",
                             "      ,NORDA_VEN.PRODUTO PR",
                             " WHERE M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL",
                             "   AND M.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR",
                             "   AND M.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_PRODUTO_FORNECEDOR"}});
  for (const Piece& piece : kPieces) {
    const std::string& code = registro.*piece.code;
    if (!common::reopen(produto, {},
                        {{"CODIGO_FORNECEDOR", static_cast<double>(registro.codigo_fornecedor_integracaao)},
                         {"CODIGO_PRODUTO_FORNECEDOR", code}}))
      throw ValidationError("Atenção! Configuração \"De Para\" não localizada para o Produto Quarteio: " + code +
                            " Configure no cadastro de Produtos - Informações Básicas - Compra");
    // The flag is 1 only when MOVIMENTACAO_PRODUCAO is 'A' and FORMA_MOVIMENTACAO is 'C', and 0
    // otherwise.
    exigirMovimentacaoCodigoBarra(produto["MOVIMENTAO_CODIGO_BARRA"].as_integer(),
                                  produto["DESCRICAO_PRODUTO"].as_string());
    // The product sequence is stored as a double.
    registro.*piece.product = produto["SEQUENCIAL_PRODUTO"].as_float();
  }
}

}  // namespace varonte::production
