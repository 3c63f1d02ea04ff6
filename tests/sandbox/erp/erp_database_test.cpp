// The ERP's definition files through the real bridge: every table the services name exists, every
// sequence draws keys above the fixed ones of the demo data, the database fills the order keys, named
// constraints and the lot trigger refuse with Oracle's texts that norda.pkg_erro translates, and
// the demo company answers the services' own look-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sandbox_fixture.h"

namespace varonte::sandbox::testing {
namespace {

// The value as the services would read it as text (numbers without a trailing ".0").
std::string text_of(const db::Value& v) {
  // The value kinds are tried in order: a whole number prints as-is, a Decimal uses its own text,
  // and a double goes through Decimal so that 3.0 reads as "3". A null reads "<null>" and any
  // other kind, such as a date, reads "<other>".
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<db::Decimal>(&v)) return d->text();
  if (auto* f = std::get_if<double>(&v)) return db::Decimal::from_double(*f).text();
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (db::is_null(v)) return "<null>";
  return "<other>";
}

// Parses the text form, so a Decimal such as 1000 works too. "<null>" or "<other>" makes
// std::stoll throw std::invalid_argument.
std::int64_t integer_of(const db::Value& v) { return std::stoll(text_of(v)); }

db::Value date(int year, int month, int day) { return db::DateTime{year, month, day}; }

// One sandbox per test, built from the definition files of the source tree as a deployment
// loads it, and a connection as the services make it: the demo user with the application role.
class ErpDatabase : public ::testing::Test {
 protected:
  // An in-memory data file gives each test its own database, so writes in one test never reach
  // another. The schema file runs before the demo data that fills it.
  void SetUp() override {
    SandboxSettings settings;
    settings.data_file = ":memory:";
    settings.definition_files = {std::string(VARONTE_ERP_DIR) + "/erp_schema.sql", std::string(VARONTE_ERP_DIR) + "/demo_data.sql"};
    driver_ = std::make_unique<SandboxDriver>(settings);
    // The connection uses the demo user's name and password under the alias SANDBOX.
    connection_ = driver_->connect({"SANDBOX", "SANDBOX", "sandbox"});
    // Enables the application role as the services do after their log-in, so the statements below
    // run with the same role the services have.
    run(*connection_, "SET ROLE NORDA_USER IDENTIFIED BY BKZ307264590M3RWP8835QE906742");
  }

  db::Connection& c() { return *connection_; }

  // The error's translation by the ERP's error package, as the services ask for it.
  std::string translation_of(const std::string& error) {
    // The error text is bound as MENSAGEM in the services' own SQL text, leading space and line
    // break included. The result goes through text_of, so a null translation reads "<null>".
    return text_of(scalar(c(), " select norda.pkg_erro.mensagem_erro(:MENSAGEM ) DESCRICAO\n  from dual",
                          {{"MENSAGEM", error}}));
  }

  // Declared before connection_, so the connection is destroyed first and never outlives its
  // driver.
  std::unique_ptr<SandboxDriver> driver_;
  std::unique_ptr<db::Connection> connection_;
};

TEST_F(ErpDatabase, EveryTableTheServicesNameExists) {
  const char* tables[] = {
      "norda.clausula_in", "norda.config_norda", "norda.empresas_permitidas", "norda.notificacao",
      "norda.notificacao_anexo", "norda.erro_traducao",
      "norda_fin.agencia", "norda_fin.banco", "norda_fin.cep", "norda_fin.cidade", "norda_fin.cliente",
      "norda_fin.cliente_representante", "norda_fin.cliente_tabela_preco", "norda_fin.conta_corrente",
      "norda_fin.especie_cobranca", "norda_fin.especie_cobranca_cliente", "norda_fin.pdv", "norda_fin.regiao_venda",
      "norda_fin.representante", "norda_fin.situacao_cliente", "norda_fin.titulo_pagar",
      "norda_fis.classificacao_fiscal", "norda_fis.conta_contabil", "norda_fis.empresa", "norda_fis.filial",
      "norda_fis.historico", "norda_fis.item_lancamento_contabil", "norda_fis.lancamento_contabil",
      "norda_fis.lancamento_extemporaneo", "norda_fis.modelo_documento_efd", "norda_fis.parametros",
      "norda_fis.situacao_tributaria", "norda_fis.tipo_imposto", "norda_fis.tipo_item_efd",
      "norda_fis.v_reinf_classificacao_servicos",
      "norda_ger.conta_corrente_orcamento", "norda_ger.objeto_custo",
      "norda_mat.almoxarifado", "norda_mat.categoria_nota_entrada", "norda_mat.conta_corrente_estoque",
      "norda_mat.endereco_almoxarifado", "norda_mat.estoque", "norda_mat.fornecedor",
      "norda_mat.historico_cartacorrecao", "norda_mat.integracao_api", "norda_mat.integracao_recurso",
      "norda_mat.integracao_log", "norda_mat.item_entrada", "norda_mat.item_nota_servico", "norda_mat.material",
      "norda_mat.material_fornecedor", "norda_mat.natureza_operacao", "norda_mat.nota_entrada",
      "norda_mat.nota_entrada_documentos", "norda_mat.nota_saida", "norda_mat.nota_saida_desconto",
      "norda_mat.nota_saida_documentos", "norda_mat.tipo_movimentacao", "norda_mat.unidade_medida",
      "norda_nfe.item_nota", "norda_nfe.nota_fiscal",
      "norda_pcp.item_tabela_pcp", "norda_pcp.linha_producao", "norda_pcp.lote_entrada",
      "norda_pcp.ordem_producao", "norda_pcp.parametros", "norda_pcp.quarteio", "norda_pcp.quarteio_importacao",
      "norda_pcp.tabela_pcp", "norda_pcp.historico_horas_tabela_pcp",
      "norda_pdv.cupom", "norda_pdv.cupom_item", "norda_pdv.usuario",
      "norda_pec.carcaca_pesagem", "norda_pec.carcaca_pesagem_conferencia", "norda_pec.carcaca_pesagem_importacao",
      "norda_pec.classificacao_pesagem", "norda_pec.especie_gado", "norda_pec.especie_gado_integra",
      "norda_pec.idade", "norda_pec.idade_integra", "norda_pec.importacao_carcaca",
      "norda_pec.item_nota_fiscal_produtor", "norda_pec.item_recebimento_gado", "norda_pec.lote_abate",
      "norda_pec.lote_abate_curral", "norda_pec.nota_fiscal_produtor", "norda_pec.ordem_compra_gado",
      "norda_pec.pecuarista", "norda_pec.pesagem_desossa", "norda_pec.pesagem_gado", "norda_pec.propriedade_rural",
      "norda_pec.qualidade_carcaca", "norda_pec.qualidade_carcaca_integra", "norda_pec.raca_integra",
      "norda_pec.recebimento_gado", "norda_pec.registro_abate", "norda_pec.tipificacao_carcaca",
      "norda_pec.tipificacao_carcaca_integra", "norda_pec.tipificacao_gado", "norda_pec.tipificacao_gado_integra",
      "norda_ven.categoria_pedido", "norda_ven.categoria_pedido_cliente", "norda_ven.condicao_pagamento",
      "norda_ven.entidade", "norda_ven.entidade_email", "norda_ven.fornecedor_integracao", "norda_ven.item_pedido",
      "norda_ven.item_pedido_lote", "norda_ven.parametros", "norda_ven.pedido", "norda_ven.produto",
      "norda_ven.relacionamento_entidade", "norda_ven.romaneio", "norda_ven.tabela_preco", "norda_ven.tipo_entidade",
  };
  // Only the absence of an error matters, not the count. Views such as
  // v_reinf_classificacao_servicos pass the same way, and SCOPED_TRACE names the table that
  // failed.
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    EXPECT_NO_THROW(scalar(c(), std::string("select count(*) from ") + table));
  }
}

TEST_F(ErpDatabase, SequencesStartAboveTheSeedKeysAndAdvanceByOne) {
  const char* sequences[] = {
      "NORDA.SQ_NOTIFICACAO", "NORDA.SQ_NOTIFICACAO_ANEXO", "NORDA_FIN.SQ_CIDADE", "norda_fin.sq_cliente_representante",
      "NORDA_FIN.SQ_CLIENTE_TABELA_PRECO", "NORDA_FIN.sq_especie_cobranca_cliente", "norda_fis.sq_lancamento_contabil",
      "norda_fis.sq_item_lancamento_contabil", "NORDA_MAT.SQ_CONTA_CORRENTE_ESTOQUE", "norda_mat.sq_nota_entrada",
      "norda_mat.sq_nota_entrada_documentos", "norda_mat.sq_item_entrada", "NORDA_MAT.SQ_NOTA_SAIDA",
      "norda_mat.sq_nota_saida_documento", "norda_mat.sq_item_nota_servico", "norda_pcp.sq_lote_entrada",
      "norda_pcp.sq_quarteio_importacao", "norda_pdv.sq_cupom", "norda_pdv.sq_cupom_item", "NORDA_PEC.SQ_PECUARISTA",
      "NORDA_PEC.SQ_PROPRIEDADE_RURAL", "NORDA_PEC.SQ_PESAGEM_GADO", "NORDA_PEC.SQ_RECEBIMENTO_GADO",
      "NORDA_PEC.SQ_ITEM_RECEBIMENTO_GADO", "NORDA_PEC.SQ_LOTE_ABATE_CURRAL", "NORDA_PEC.SQ_NOTA_FISCAL_PRODUTOR",
      "NORDA_PEC.SQ_ITEM_NOTA_FISCAL_PRODUTOR", "NORDA_PEC.SQ_LOTE_ABATE", "norda_pec.sq_carcaca_pesagem",
      "norda_pec.sq_registro_abate", "norda_pec.sq_sequencia_classificacao", "norda_pec.sq_carcaca_pesagem_importacao",
      "norda_pec.sq_carcaca_pesagem_conferencia", "norda_pec.sq_pesagem_desossa", "NORDA_VEN.SQ_ENTIDADE",
      "NORDA_VEN.SQ_ENTIDADE_EMAIL", "NORDA_VEN.SQ_RELACIONAMENTO_ENTIDADE", "norda_ven.sq_produto",
      "NORDA_VEN.SQ_CATEGORIA_PEDIDO_CLIENTE", "NORDA_VEN.SQ_PEDIDO", "norda_ven.sq_item_pedido",
      "norda_ven.sq_item_pedido_lote",
  };
  // Pins the length of the list, so an entry dropped by mistake fails here instead of going
  // unnoticed.
  EXPECT_EQ(std::size(sequences), 42u);
  for (const char* sequence : sequences) {
    SCOPED_TRACE(sequence);
    // The names mix upper and lower case as the services write them, so sequence names must be
    // found regardless of case.
    const std::string sql = std::string("SELECT ") + sequence + ".NEXTVAL SEQUENCIAL FROM DUAL";
    const std::int64_t first = integer_of(scalar(c(), sql));
    // 1000 is the lowest key any sequence may draw, which keeps it above the fixed keys of the
    // demo data.
    EXPECT_GE(first, 1000);
    // A second NEXTVAL in a separate statement gives first + 1, which shows an increment of 1 and
    // that every call advances the sequence.
    EXPECT_EQ(integer_of(scalar(c(), sql)), first + 1);
  }
  // Only the code is compared, since the rest of the text may vary.
  EXPECT_EQ(error_of(c(), "SELECT NORDA_MAT.SQ_INEXISTENTE.NEXTVAL SEQUENCIAL FROM DUAL").substr(0, 10), "ORA-02289:");
}

TEST_F(ErpDatabase, OrderAndItemInsertedWithoutTheirKeysGetThemFromTheirSequences) {
  // No sequencial_pedido is given, so the key has to come from the order's sequence.
  run(c(), "insert into norda_ven.pedido (codigo_empresa, numero_pedido, codigo_cliente, situacao) "
           "values (1, 'WEB-77', 1, 'A')");
  // The new order is found by its number, bound as text the way the services bind it.
  const std::int64_t order = integer_of(
      scalar(c(), " select sequencial_pedido from norda_ven.pedido where numero_pedido = :numero_pedido",
             {{"numero_pedido", text("WEB-77")}}));
  // A key of 1000 or more shows it came from the sequence, not from the fixed keys of the demo
  // data.
  EXPECT_GE(order, 1000);

  run(c(), "insert into norda_ven.item_pedido (sequencial_pedido, sequencial_produto, quantidade) values (:p, 1, 3)",
      {{"p", num(order)}});
  run(c(), "insert into norda_ven.item_pedido (sequencial_pedido, sequencial_produto, quantidade) values (:p, 5, 4)",
      {{"p", num(order)}});
  // Ordering by quantity (3, then 4) puts the items in the order they were inserted, so the second
  // key must be the first + 1 from the same sequence.
  auto items = rows_of(c(), "select sequencial_item_pedido from norda_ven.item_pedido where sequencial_pedido = :p "
                            "order by quantidade", {{"p", num(order)}});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_GE(integer_of(items[0][0]), 1000);
  EXPECT_EQ(integer_of(items[1][0]), integer_of(items[0][0]) + 1);

  // a key given by the insert is kept
  run(c(), "insert into norda_ven.pedido (sequencial_pedido, numero_pedido) values (77, 'WEB-78')");
  // 77 is below every sequence value, so reading the number back under key 77 proves the given key
  // was kept as written.
  EXPECT_EQ(text_of(scalar(c(), "select numero_pedido from norda_ven.pedido where sequencial_pedido = 77")), "WEB-78");
}

// A statement that breaks one of the named constraints on the demo data.
struct Violation {
  // A statement that breaks exactly one named constraint of the demo data.
  const char* sql;
  const char* constraint;  // as Oracle names it in the error text
  // The Oracle error code, nine characters long, compared with the start of the error text.
  const char* code;
};

TEST_F(ErpDatabase, ConstraintViolationsNameTheConstraintAndTranslateToTheUsersMessage) {
  const Violation violations[] = {
      {"insert into norda_ven.entidade (id_entidade, cpf_cnpj) values (900, '73148526000197')",
       "NORDA_VEN.UK_ENTIDADE_CPF_CNPJ", "ORA-00001"},
      {"insert into norda_ven.entidade (id_entidade, cpf_cnpj, tipo_entidade) values (901, '1', 'X')",
       "NORDA_VEN.CK_ENTIDADE_TIPO_ENTIDADE", "ORA-02290"},
      {"insert into norda_ven.pedido (sequencial_pedido, numero_pedido) values (902, '5001')",
       "NORDA_VEN.UK_PEDIDO_NUMERO_PEDIDO", "ORA-00001"},
      {"update norda_ven.pedido set situacao = 'X' where sequencial_pedido = 1", "NORDA_VEN.CK_PEDIDO_SITUACAO",
       "ORA-02290"},
      {"insert into norda_ven.produto (sequencial_produto, codigo_produto) values (903, '1001')",
       "NORDA_VEN.UK_PRODUTO_CODIGO_PRODUTO", "ORA-00001"},
      {"insert into norda_fin.cidade (id_cidade, uf, descricao) values (904, 'ES', 'VITORIA')",
       "NORDA_FIN.UK_CIDADE_UF_DESCRICAO", "ORA-00001"},
      {"insert into norda_fin.cep (cep, codigo_cidade) values ('29010-002', 1)", "NORDA_FIN.PK_CEP", "ORA-00001"},
      {"insert into norda_mat.estoque (codigo_almoxarifado, codigo_material) values (1, 1)", "NORDA_MAT.PK_ESTOQUE",
       "ORA-00001"},
      {"insert into norda_mat.conta_corrente_estoque (sequencial_material, documento, codigo_almoxarifado, "
       "codigo_material) values (905, '4521', 1, 1)",
       "NORDA_MAT.UK_CONTA_CORRENTE_ESTOQUE_DOC", "ORA-00001"},
      {"update norda_mat.conta_corrente_estoque set operacao = 'e' where sequencial_material = 1",
       "NORDA_MAT.CK_CONTA_CORRENTE_ESTOQUE_OP", "ORA-02290"},
      {"insert into norda_mat.nota_saida (sequencial_nota_saida, chave_acesso_nfe) "
       "values (906, '32250111222333000181550010000000011123456788')",
       "NORDA_MAT.UK_NOTA_SAIDA_CHAVE_ACESSO", "ORA-00001"},
      {"insert into norda_pcp.quarteio_importacao (id_quarteio_importacao, etiqueta_fornecedor) "
       "values (907, 'ETQ-TR-000001')",
       "NORDA_PCP.UK_QUARTEIO_IMPORTACAO_ETIQ", "ORA-00001"},
  };
  for (const auto& v : violations) {
    SCOPED_TRACE(v.sql);
    const std::string error = error_of(c(), v.sql);
    // The first nine characters of the error are its code, such as ORA-00001.
    EXPECT_EQ(error.substr(0, 9), v.code);
    // Oracle prints the constraint as OWNER.NAME in parentheses, so the search looks for that
    // exact form.
    EXPECT_NE(error.find(std::string("(") + v.constraint + ")"), std::string::npos) << error;

    // The translation table stores the constraint without its owner, so the text after the first
    // dot is used: NORDA_VEN.UK_ENTIDADE_CPF_CNPJ becomes UK_ENTIDADE_CPF_CNPJ.
    const std::string name = std::string(v.constraint).substr(std::string(v.constraint).find('.') + 1);
    auto message = rows_of(c(), "select mensagem from norda.erro_traducao where codigo_erro = :c and constraint_name = :n",
                           {{"c", text(v.code)}, {"n", db::Value(name)}});
    // Exactly one row per code and constraint, so the package's answer cannot depend on which of
    // several rows it picks.
    ASSERT_EQ(message.size(), 1u) << "no translation row";
    // The package's translation of the full error text must equal the message stored for that
    // constraint.
    EXPECT_EQ(translation_of(error), text_of(message[0][0]));
  }
}

TEST_F(ErpDatabase, EntityCpfCnpjTranslatesToItsPortugueseMessage) {
  const std::string error =
      error_of(c(), "insert into norda_ven.entidade (id_entidade, cpf_cnpj) values (:id, :cpf_cnpj)",
               {{"id", num(910)}, {"cpf_cnpj", text("31840572671")}});
  EXPECT_EQ(error, "ORA-00001: unique constraint (NORDA_VEN.UK_ENTIDADE_CPF_CNPJ) violated");
  // The translation is the Portuguese message kept for the CPF/CNPJ unique key.
  EXPECT_EQ(translation_of(error), "CPF/CNPJ já cadastrado para outra entidade.");
  // the row that failed was not written; a new document number is
  EXPECT_EQ(integer_of(scalar(c(), "select count(*) from norda_ven.entidade where id_entidade = 910")), 0);
  // The same id 910 inserts fine with a document number not yet used, so the failed insert held
  // nothing back.
  run(c(), "insert into norda_ven.entidade (id_entidade, cpf_cnpj) values (910, '99999999999')");
  EXPECT_EQ(integer_of(scalar(c(), "select count(*) from norda_ven.entidade where id_entidade = 910")), 1);
}

TEST_F(ErpDatabase, SlaughterLotWithCarcassWeighingsCannotBeDeleted) {
  const std::string error = error_of(c(), "DELETE NORDA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 1");
  // The lot trigger raises its own code with the user's message already in Portuguese.
  EXPECT_EQ(error, "ORA-20501: Lote de abate com pesagens de carcaça não pode ser excluído.");
  // For this code the translation is the message without its ORA-20501 prefix.
  EXPECT_EQ(translation_of(error), "Lote de abate com pesagens de carcaça não pode ser excluído.");
  // After the refusal lot 1 is still there.
  EXPECT_EQ(integer_of(scalar(c(), "select count(*) from norda_pec.lote_abate where id_lote_abate = 1")), 1);

  // lot 2 has no weighing; once lot 1 loses its weighing it can go too
  EXPECT_EQ(run(c(), "DELETE NORDA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 2"), 1);
  // Removing the weighings of lot 1 first is what lets its delete succeed.
  run(c(), "DELETE NORDA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 1");
  EXPECT_EQ(run(c(), "DELETE NORDA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 1"), 1);
}

// One of the services' look-ups (their own SQL text) and the value the demo data gives it.
struct Lookup {
  const char* what;
  const char* sql;
  Binds binds;
  // Zero-based index of the column compared in the first row.
  std::size_t column;
  // The value as text_of renders it, so numbers are compared without a trailing ".0".
  const char* expected;
};

TEST_F(ErpDatabase, DemoCompanyAnswersTheServicesLookups) {
  // The SQL and bind names are kept as the services send them. Binds may differ in case from the
  // placeholders (NUMERO_TABELA for :numero_tabela), a placeholder such as :cgc may appear twice
  // with one bind, and the texts use Oracle's (+) outer joins, decode, nvl and to_char with FM00,
  // which turns company 1 into "01".
  const Lookup lookups[] = {
      {"companies of the log-in",
       "select e.codigo_empresa,e.razao_social, to_char(e.codigo_empresa,'FM00')|| ' - ' || e.nome_fantasia nome_fantasia\n"
       "  from norda.empresas_permitidas t , norda_fis.empresa e\n where e.codigo_empresa = t.codigo_empresa",
       {}, 2, "01 - FRIGORIFICO SERRA VERDE"},
      {"stock movement type",
       "select t.codigo_tipo_movimentacao\n from norda_mat.tipo_movimentacao t\n\n"
       " where t.especie_relacionada  = :especie\n  and  t.operacao             = :operacao",
       {{"especie", text("NF")}, {"operacao", text("S")}}, 0, "2"},
      {"supplier's bank account",
       " select 1\nfrom norda_fin.conta_corrente cr\n ,   norda_fin.agencia a\n ,   norda_fin.banco b\n"
       "  where cr.sequencial_agencia = a.sequencial_agencia\n  and   a.codigo_banco        = b.codigo_banco\n"
       "  and   cr.numero_conta = :numero_conta\n  and   b.codigo_banco  = :codigo_banco",
       {{"numero_conta", text("12345")}, {"codigo_banco", num(1)}}, 0, "1"},
      {"price table of the company",
       "select * \n from norda_ven.tabela_preco t\nwhere numero_tabela  = :numero_tabela \n  and codigo_empresa = :codigo_empresa  ",
       {{"NUMERO_TABELA", text("10")}, {"CODIGO_EMPRESA", num(1)}}, 0, "2"},
      {"city of a postal code",
       "select cep           \n   ,   logradouro    \n   ,   codigo_cidade \n   ,   bairro        \n  from norda_fin.cep \n"
       "  where cep = :cep   ",
       {{"cep", text("01310-100")}}, 2, "3"},
      {"order to ship, by its number",
       "SELECT P.SEQUENCIAL_PEDIDO\n      ,P.EXPEDIDO\n      ,P.SITUACAO\n      ,P.SEQUENCIAL_ROMANEIO\n      ,R.EXPEDIDO\n"
       "      ,P.CODIGO_EMPRESA\n  FROM NORDA_VEN.PEDIDO P\n      ,NORDA_VEN.ROMANEIO R\n"
       " WHERE P.NUMERO_PEDIDO = :SEQUENCIAL_PEDIDO\n   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
       "   AND R.SEQUENCIAL_ROMANEIO(+) = P.SEQUENCIAL_ROMANEIO",
       {{"SEQUENCIAL_PEDIDO", num(5001)}, {"CODIGO_EMPRESA", num(1)}}, 3, "1"},
      {"product of the company's own code",
       "select p.sequencial_produto\n      ,p.codigo_produto\n      ,p.descricao\n"
       "      ,case when p.movimentacao_producao = 'A' and p.forma_movimentacao = 'C' then 1 else 0 end movimentao_codigo_barra\n"
       "      ,p.codigo_produto||' - '||p.descricao descricao_mensagem\n  from norda_fis.empresa e\n"
       "      ,norda_mat.fornecedor f\n      ,norda_mat.material_fornecedor m\n      ,norda_ven.produto p\n"
       " where e.cgc = f.cgc\n   and f.codigo_fornecedor = m.codigo_fornecedor\n"
       "   and m.codigo_material_fornecedor = :codigo_material_fornecedor\n   and m.codigo_material = p.codigo_material\n"
       "   and e.codigo_empresa = :codigo_empresa",
       {{"codigo_material_fornecedor", text("SV-2001")}, {"codigo_empresa", num(1)}}, 4, "2001 - TRASEIRO BOVINO"},
      {"slaughter lot of the day, with its owner",
       "select l.id_lote_abate\n      ,l.id_ordem_compra_gado\n      ,norda.so_numero(pr.cnpj_propriedade) cnpj_propriedade\n"
       "      ,norda.so_numero(e.cpf_cnpj) cnpj_produtor\n  from norda_pec.lote_abate l\n      ,norda_pec.ordem_compra_gado o\n"
       "      ,norda_pec.propriedade_rural pr\n      ,norda_ven.entidade e\n"
       " where l.id_ordem_compra_gado = o.id_ordem_compra_gado\n   and pr.id_propriedade_rural = o.id_propriedade_rural\n"
       "   and e.id_entidade = o.id_entidade_proprietario\n   and o.codigo_empresa = :codigo_empresa\n"
       "   and l.data = trunc(:data_abate)\n   and l.sequencia = :sequencia_lote",
       {{"codigo_empresa", num(1)}, {"data_abate", date(2025, 1, 15)}, {"sequencia_lote", num(1)}}, 2,
       "38572619000143"},
      {"species translation of the slaughtering industry",
       "select e.id_especie_gado\n      ,eg.sexo\n  from norda_pec.importacao_carcaca ic\n      ,norda_mat.fornecedor f\n"
       "      ,norda_ven.fornecedor_integracao fi\n      ,norda_pec.especie_gado_integra e\n      ,norda_pec.especie_gado eg\n"
       " where e.id_fornecedor_integracao = fi.id_fornecedor_integracao\n   and fi.cnpj = f.cgc\n"
       "   and f.codigo_fornecedor = ic.codigo_fornecedor\n   and e.id_especie_gado = eg.id_especie_gado\n"
       "   and e.id_especie_gado_origem = :id_especie_gado_origem\n   and f.codigo_fornecedor = :codigo_fornecedor",
       {{"id_especie_gado_origem", text("103")}, {"codigo_fornecedor", num(6)}}, 1, "F"},
      {"animals received and weighed in lot 1",
       "select sum(decode(nvl(c.id_carcaca_pesagem, 0), 0, 0, 1)) pesadas,\n"
       "       (select sum((select sum(lc.quantidade)\n                     from norda_pec.lote_abate_curral lc\n"
       "                    where lc.id_item_recebimento_gado =\n                          ir.id_item_recebimento_gado\n"
       "                      and lc.id_lote_abate = l.id_lote_abate))\n"
       "          from norda_pec.item_recebimento_gado ir,\n               norda_pec.recebimento_gado      re\n"
       "         where ir.id_recebimento_gado = re.id_recebimento_gado\n"
       "           and re.id_ordem_compra_gado = l.id_ordem_compra_gado) recebidas\n"
       "  from norda_pec.carcaca_pesagem       c,\n       norda_pec.classificacao_pesagem cl,\n"
       "       norda_pec.especie_gado          e,\n       norda_pec.lote_abate            l\n"
       " where c.id_lote_abate(+) = l.id_lote_abate\n   and cl.id_classificacao_pesagem(+) = c.id_classificacao_pesagem\n"
       "   and e.id_especie_gado(+) = cl.id_especie_gado\n   and l.id_lote_abate = :id_lote_abate\n"
       " group by l.id_lote_abate, l.id_ordem_compra_gado",
       {{"id_lote_abate", num(1)}}, 1, "10"},
      {"weighing class of an ox of 258 kg",
       "SELECT C.ID_CLASSIFICACAO_PESAGEM,\n       C.DESCRICAO\n  FROM NORDA_PEC.CLASSIFICACAO_PESAGEM C\n"
       " WHERE ID_ESPECIE_GADO  = :ID_ESPECIE_GADO\n   AND :PESO            BETWEEN c.peso_inicial AND c.peso_final\n"
       "   AND C.ATIVO   = 1\n   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA",
       {{"ID_ESPECIE_GADO", num(1)}, {"PESO", db::Value(258.0)}, {"CODIGO_EMPRESA", num(1)}}, 0, "2"},
      {"registered production resource",
       "select r.id_integracao_recurso\n      from norda_mat.integracao_recurso r\n          ,norda_mat.integracao_api a\n"
       "     where a.id_integracao_api = r.id_integracao_api\n       and upper(a.nome) = trim(upper(:p_nome_api))\n"
       "       and upper(r.nome_recurso) = trim(upper(:p_nome_recurso))",
       {{"P_NOME_API", text("VARONTE-API")}, {"P_NOME_RECURSO", text("consumo-mp")}}, 0, "5"},
      {"supplier of an incoming document",
       "select codigo_cliente from norda_fin.cliente where cgc = :cgc and :TipoCategoria = 1 union all "
       "select codigo_fornecedor codigo_cliente from norda_mat.fornecedor where cgc = :cgc and :TipoCategoria = 0",
       {{"cgc", text("52819374000137")}, {"TipoCategoria", num(0)}}, 0, "3"},
      {"integration parameters through the branch",
       "select codigo_almoxarifado_servico, (select almoxarifado_padrao from norda_ven.parametros "
       "where codigo_empresa = :codigo_empresa) almoxarifado_padrao_venda from norda_fis.parametros "
       "where codigo_empresa in(select filial.codigo_empresa from norda_fis.filial filial where "
       "((filial.codigo_empresa_filial = :codigo_empresa )or (filial.codigo_empresa = :codigo_empresa) ) "
       "group by filial.codigo_empresa ) and utiliza_integracao_api = 1",
       {{"codigo_empresa", num(1)}}, 1, "2"},
      {"register entry of a referenced document",
       "select case when f.origem in('DE','FE','ES') theN 'E' when f.origem in('F','A','DS') then 'S' end tiponota , "
       "f.origem , f.sequencial_nota , f.data_emissao from norda_nfe.nota_fiscal f where f.chave_acesso = :chave_acesso",
       {{"chave_acesso", text("32250111222333000181550010000000011123456788")}}, 0, "S"},
  };
  for (const auto& lookup : lookups) {
    SCOPED_TRACE(lookup.what);
    // Only the first row is checked. at() throws if the column index is past the end instead of
    // reading outside the row.
    auto rows = rows_of(c(), lookup.sql, lookup.binds);
    // ASSERT ends this test at the first look-up that finds nothing, so the following line never
    // indexes an empty result.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(text_of(rows[0].at(lookup.column)), lookup.expected);
  }
}

TEST(ErpSchema, TestsSeedTheirOwnDataAfterTheSchema) {
  // The schema alone holds no company, only the translations of its own constraints.
  SandboxSettings settings;
  settings.data_file = ":memory:";
  settings.definition_files = {std::string(VARONTE_ERP_DIR) + "/erp_schema.sql"};
  SandboxDriver sandbox(settings);
  auto owner = sandbox.connect_as_owner();
  // The schema alone creates no company.
  EXPECT_EQ(integer_of(scalar(*owner, "select count(*) from norda_fis.empresa")), 0);
  // The schema itself carries the translations of its constraints.
  EXPECT_GT(integer_of(scalar(*owner, "select count(*) from norda.erro_traducao")), 0);
  // run_script adds rows to a running sandbox after its definition files have run.
  sandbox.run_script("INSERT INTO norda_fis.empresa (codigo_empresa) VALUES (1);\n"
                     "INSERT INTO norda_ven.pedido (numero_pedido) VALUES ('T-1');");
  // Nothing has drawn from the order sequence yet, so the order inserted without a key gets the
  // sequence's first value, 1000.
  EXPECT_EQ(integer_of(scalar(*owner, "select sequencial_pedido from norda_ven.pedido")), 1000);
}

// Quantities, prices, totals and weights that the services write with fractions are declared with
// room for them (NUMBER, or NUMBER(p,s) with decimals), so that rounding to the column's scale
// never changes what a service wrote; ids and codes stay whole numbers.
TEST_F(ErpDatabase, ColumnsTheServicesFillWithFractionsKeepThem) {
  struct Column {
    const char* table;
    const char* column;
    // The least scale that keeps what the services write; -1 asks for a whole number with a
    // declared precision.
    int least_decimals;  // -1: a whole number
  };
  const Column columns[] = {
      {"norda_mat.conta_corrente_estoque", "quantidade", 3},  {"norda_mat.conta_corrente_estoque", "valor_unitario", 4},
      {"norda_mat.conta_corrente_estoque", "valor_total", 2}, {"norda_ven.item_pedido", "quantidade", 3},
      {"norda_ven.item_pedido", "valor_unitario", 4},         {"norda_ven.item_pedido", "quantidade_peso", 3},
      {"norda_ven.pedido", "valor", 2},                       {"norda_pec.pesagem_gado", "peso_liquido", 3},
      {"norda_pec.carcaca_pesagem", "peso1", 3},              {"norda_pec.pesagem_desossa", "peso", 3},
      {"norda_mat.conta_corrente_estoque", "codigo_material", -1}, {"norda_ven.item_pedido", "sequencial_pedido", -1},
  };
  for (const auto& k : columns) {
    SCOPED_TRACE(std::string(k.table) + "." + k.column);
    // where 1 = 0 returns no rows, but after execute the statement still describes its one column.
    auto statement = c().prepare(std::string("select ") + k.column + " from " + k.table + " where 1 = 0");
    statement->execute();
    ASSERT_EQ(statement->columns().size(), 1u);
    const db::ColumnInfo& info = statement->columns()[0];
    // Every listed column must be reported as Decimal, whether it holds whole or fractional
    // numbers.
    EXPECT_EQ(info.type, db::ColumnType::Decimal);
    // A precision of 0 marks a NUMBER declared without precision, which keeps any fraction.
    bool unconstrained = info.precision == 0;
    // A whole-number column must declare a precision with scale 0. Any other column must be
    // unconstrained or have at least the required scale: NUMBER(15,2) passes for pedido.valor (2)
    // but would fail for item_pedido.quantidade (3).
    if (k.least_decimals < 0) EXPECT_TRUE(!unconstrained && info.scale == 0);
    else EXPECT_TRUE(unconstrained || info.scale >= k.least_decimals) << "NUMBER(" << info.precision << "," << info.scale << ")";
  }
}

// What a new user of the demo sandbox tries first, each answered as Oracle answers it.
TEST_F(ErpDatabase, DemoSandboxAnswersAsOracleDoes) {
  // The local reference hides the fixture's c() method for the rest of the test.
  auto& c = *connection_;
  const std::string city = "insert into norda_fin.cidade (id_cidade, codigo, descricao, uf) values (:id, :codigo, :descricao, 'ES')";
  // Forty-one characters into a 40-character column fail with Oracle's text, which gives the
  // actual and the maximum length.
  EXPECT_EQ(error_of(c, city, {{"id", std::int64_t{900001}}, {"codigo", std::int64_t{1}}, {"descricao", std::string(41, 'x')}}),
            "ORA-12899: value too large for column \"NORDA_FIN\".\"CIDADE\".\"DESCRICAO\" (actual: 41, maximum: 40)");
  // A twelve-digit code exceeds the declared precision of codigo and is refused instead of being
  // stored.
  EXPECT_EQ(error_of(c, city, {{"id", std::int64_t{900002}}, {"codigo", std::int64_t{123456789012}}, {"descricao", std::string("A")}}),
            "ORA-01438: value larger than specified precision allowed for this column");
  // An id bound as 900003.7 into a whole-number column is rounded, not truncated, so the next line
  // reads 900004.
  run(c, city, {{"id", 900003.7}, {"codigo", std::int64_t{3}}, {"descricao", std::string("B")}});
  EXPECT_EQ(text_of(scalar(c, "select id_cidade from norda_fin.cidade where descricao = 'B'")), "900004");
  // The sum is worked out in decimal, so it reads 0.3 and not the binary result of 0.1 + 0.2.
  EXPECT_EQ(text_of(scalar(c, "select 0.1 + 0.2 from dual")), "0.3");
  // The text '1' is converted to a number for the comparison, as Oracle does, so company 1
  // matches.
  EXPECT_EQ(integer_of(scalar(c, "select count(*) from norda_fis.empresa where nvl(codigo_empresa, 0) = '1'")), 1);
  // Text that cannot be converted to a number fails with ORA-01722 instead of comparing false.
  EXPECT_EQ(error_of(c, "select count(*) from dual where 1 = 'abc'"), "ORA-01722: invalid number");
  // Adding 1 to a date adds a day, and subtracting two dates gives the number of days between
  // them.
  EXPECT_EQ(integer_of(scalar(c, "select trunc(sysdate + 1) - trunc(sysdate) from dual")), 1);
  // 2024 is a leap year, so February 2024 has 29 days between its first day and March 1.
  EXPECT_EQ(integer_of(scalar(c, "select to_date('2024-03-01','yyyy-mm-dd') - to_date('2024-02-01','yyyy-mm-dd') from dual")), 29);
  // translate turns each hyphen into a space, and initcap then capitalizes every word while
  // keeping the ã.
  EXPECT_EQ(text_of(scalar(c, "select initcap(translate('joão-da-silva', '-', ' ')) from dual")), "João Da Silva");
}

}  // namespace
}  // namespace varonte::sandbox::testing
