// The ERP's own definition files (schema and demo data) load through the bridge, and a few of
// the services' statements run on the demo data.
#include <gtest/gtest.h>

#include <filesystem>

#include "sandbox_fixture.h"

namespace varonte::sandbox::testing {
namespace {

// A temporary sandbox made from the definition files shipped beside the program.
SandboxSettings erp_settings() {
  SandboxSettings settings;
  // Kept in memory, so each driver builds its database from the definition files alone and nothing
  // is left behind after the test.
  settings.data_file = ":memory:";
  // VARONTE_PROGRAM_DIR comes from the build; the trailing slash matters because the file names
  // below are appended to it as they are.
  std::string dir = std::string(VARONTE_PROGRAM_DIR) + "/sandbox/";
  // The schema comes first, because the demo data's inserts go into its tables.
  settings.definition_files = {dir + "erp_schema.sql", dir + "demo_data.sql"};
  return settings;
}

// Passes only if both files load and the demo data leaves at least one company.
TEST(ErpDefinition, SchemaAndDemoDataLoad) {
  SandboxDriver driver(erp_settings());
  auto owner = driver.connect_as_owner();
  // count(*) comes back as the std::int64_t alternative of the value; any other alternative makes
  // std::get throw, and the test fails.
  EXPECT_GT(std::get<std::int64_t>(scalar(*owner, "select count(*) from norda_fis.empresa")), 0);
}


// Statements the services send, on the ERP's own schema and demo data: each runs and names its
// columns as the services read them.
TEST(ErpDefinition, ServicesStatementsRun) {
  SandboxDriver driver(erp_settings());
  // An owner connection, unlike the service connections of the other tests, sets no role before
  // the statements run.
  auto owner = driver.connect_as_owner();
  // first_columns lists the expected names of the leading result columns, in upper case as
  // unquoted aliases come back. Only that many are compared, so the statement with i.* checks just
  // the first column the table gives.
  struct Case {
    const char* sql;
    Binds binds;
    std::vector<std::string> first_columns;
  };
  // The cases mix what the ERP's SQL relies on: old-style (+) outer joins, SYS_CONTEXT and DUAL,
  // package function calls, correlated subqueries, group by, and named binds.
  const Case cases[] = {
      {"select e.codigo_empresa,e.razao_social, to_char(e.codigo_empresa,'FM00')|| ' - ' || e.nome_fantasia nome_fantasia\n"
       "  from norda.empresas_permitidas t , norda_fis.empresa e\n where e.codigo_empresa = t.codigo_empresa",
       {}, {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA"}},
      {R"sql( SELECT UPPER(SUBSTR(SYS_CONTEXT('USERENV', 'DB_NAME'),1,100))||SUBSTR(NORDA.SO_NUMERO(CGC),1,100) CHAVE,
        (SELECT 'SR:'||SYS_CONTEXT('USERENV', 'SERVER_HOST')||' CL:'||SYS_CONTEXT('USERENV', 'HOST')||
        ' DB:'||SYS_CONTEXT('USERENV', 'DB_NAME')||' U:'||SYS_CONTEXT('USERENV', 'OS_USER')||
        ' UC:'||SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL) INFO
   FROM NORDA_FIS.EMPRESA
  WHERE CODIGO_EMPRESA = 1)sql", {}, {"CHAVE", "INFO"}},
      {R"sql(select sum(decode(nvl(c.id_carcaca_pesagem, 0), 0, 0, 1)) pesadas,
       (select sum((select sum(lc.quantidade)
                     from norda_pec.lote_abate_curral lc
                    where lc.id_item_recebimento_gado =
                          ir.id_item_recebimento_gado
                      and lc.id_lote_abate = l.id_lote_abate))
          from norda_pec.item_recebimento_gado ir,
               norda_pec.recebimento_gado      re
         where ir.id_recebimento_gado = re.id_recebimento_gado
           and re.id_ordem_compra_gado = l.id_ordem_compra_gado) recebidas
  from norda_pec.carcaca_pesagem       c,
       norda_pec.classificacao_pesagem cl,
       norda_pec.especie_gado          e,
       norda_pec.lote_abate            l
 where c.id_lote_abate(+) = l.id_lote_abate
   and cl.id_classificacao_pesagem(+) = c.id_classificacao_pesagem
   and e.id_especie_gado(+) = cl.id_especie_gado
   and l.id_lote_abate = :id_lote_abate
 group by l.id_lote_abate, l.id_ordem_compra_gado)sql", {{"id_lote_abate", num(1)}}, {"PESADAS", "RECEBIDAS"}},
      {R"sql(SELECT t.id_tabela_pcp,
       o.id_parametro_lote
  FROM norda_pcp.tabela_pcp t,
       norda_pcp.linha_producao lp,
       norda_pcp.item_tabela_pcp o,
       norda_ven.produto pr,
       norda_pcp.parametros p
 WHERE o.sequencial_produto = pr.sequencial_produto
   AND o.id_tabela_pcp      = t.id_tabela_pcp
   AND t.id_linha_producao  = lp.id_linha_producao
   AND lp.codigo_empresa    = p.codigo_empresa(+)
   AND t.situacao           = 'A'
   and t.id_tabela_pcp = :id_tabela_pcp
   and nvl(norda_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp,lp.id_linha_producao,'I'),1) = 1
   AND (    nvl(p.utiliza_controle_producao,0) = 0
          OR(p.utiliza_controle_producao = 1 and
             NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada' and
             NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_historico(t.id_tabela_pcp) in ('A', 'S') )
       )
 ORDER BY t.prioridade)sql", {{"id_tabela_pcp", num(1)}}, {"ID_TABELA_PCP", "ID_PARAMETRO_LOTE"}},
      {R"sql(select i.*
      ,e.descricao descricao_especie
      ,tg.descricao descricao_destino
      ,tc.descricao descricao_tipificacao
      ,q.descricao descricao_qualidade
      ,ii.codigo_idade
      ,ii.descricao descricao_idade
      ,ea.busca codigo_endereco
      ,ea.descricao descricao_endereco
      ,f.razao_social razao_social_fornecedor
  from norda_pec.importacao_carcaca i
      ,norda_pec.especie_gado e
      ,norda_pec.tipificacao_gado tg
      ,norda_pec.tipificacao_carcaca tc
      ,norda_pec.qualidade_carcaca q
      ,norda_pec.idade ii
      ,norda_mat.endereco_almoxarifado ea
      ,norda_mat.fornecedor f
 where e.id_especie_gado(+) = i.id_especie_padrao
   and tg.id_tipificacao_gado(+) = i.id_tipificacao_gado_padrao
   and tc.id_tipificacao_carcaca(+) = i.id_tipificacao_carcaca_padrao
   and q.id_qualidade_carcaca(+) = i.id_qualidade_padrao
   and ii.id_idade(+) = i.id_idade_padrao
   and ea.id_endereco_almoxarifado(+) = i.id_endereco_padrao
   and f.codigo_fornecedor(+) = i.codigo_fornecedor
   and i.codigo_empresa = :codigo_empresa)sql", {{"codigo_empresa", num(1)}}, {"ID_IMPORTACAO_CARCACA"}},
  };
  for (const auto& c : cases) {
    // Tags every failure below with its statement, so a failing case can be told apart from the
    // others in the loop.
    SCOPED_TRACE(c.sql);
    try {
      auto s = owner->prepare(c.sql);
      // Binds go by name, without the colon, and are all set before execute.
      for (const auto& [name, value] : c.binds) s->bind(name, value);
      s->execute();
      // at(i) throws std::out_of_range when the statement has fewer columns than listed; the catch
      // below takes only DatabaseError, so gtest reports that as an exception thrown in the test.
      for (std::size_t i = 0; i < c.first_columns.size(); ++i) EXPECT_EQ(s->columns().at(i).name, c.first_columns[i]);
    } catch (const db::DatabaseError& e) {
      // A non-fatal failure carrying the database's message, so the remaining cases still run.
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
}  // namespace varonte::sandbox::testing
