// Every PL/SQL block the services send, run through the sandbox driver against the ERP's
// definition and a few rows of its own, with its effect checked.
#include <gtest/gtest.h>

#include "shared_sandbox.h"
#include "sandbox/erp/erp_packages.h"

namespace varonte::sandbox::testing {
namespace {

// The value is passed as a double. The service binds below use it for keys such as
// sequencial_pedido, so the blocks must match NUMBER columns against a floating-point bind, while
// other binds go through num.
db::Value real(double d) { return d; }
// Builds a value that has only year, month and day, used for the :data and :DATA_ABATE binds.
db::Value date(int y, int m, int d) { return db::DateTime{y, m, d}; }

// One service block case. Its rows are inserted first, the block is run with its binds, and then
// the check query's rows, rendered by rows_text, must equal expected. In that text the columns are
// joined by commas, as in "C,10/03/2025,SYSTEM,1".
struct BlockCase {
  const char* name;
  // Statements run in order before the block. Parent rows must come before the rows that the
  // block's joins or cursors look them up from.
  std::vector<std::string> rows_before;
  const char* block;
  // The block's placeholders are served by these names regardless of letter case. kDeleteSlaughter
  // uses both :ID_LOTE_ABATE and :id_lote_abate, kInsertWeighing uses :ID_CARCACA_PESAGEM and
  // :id_carcaca_pesagem, and one bind serves each pair.
  Binds binds;
  const char* check;  // its rows must read as expected
  const char* expected;
};

// Makes gtest print a failing parameter as its case name instead of as raw bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// The ErpTest fixture supplies db(), insert_rows, rows_text and session(). The parameter interface
// hands each BlockCase to the test.
class ServiceBlocks : public ErpTest, public ::testing::WithParamInterface<BlockCase> {};

// The order is fixed: seed rows, run the block, then read the check. The check sees both the
// block's table changes and any package state it left behind.
TEST_P(ServiceBlocks, HaveTheirEffect) {
  const BlockCase& c = GetParam();
  insert_rows(c.rows_before);
  run(db(), c.block, c.binds);
  EXPECT_EQ(rows_text(c.check), c.expected);
}

// The update runs with replication mode and the package flag turned on. Both are turned off after
// the update and again in the handler before RAISE, so a failing update also leaves them at 0.
// lot_consumed_in_replication_mode reads both getters and expects 0,0.
const char* const kConsumeLot = R"( BEGIN
      NORDA.PKG_RPL.enable_replication_mode;
      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 1;
      UPDATE NORDA_PCP.LOTE_ENTRADA L
         SET L.DATA_CANCELAMENTO = TRUNC(SYSDATE)
            ,L.USUARIO_CANCELAMENTO = TRIM(USER)
            ,L.CANCELADO = 1
       WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;
      NORDA.PKG_RPL.disable_replication_mode;
      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 0;
    EXCEPTION WHEN OTHERS THEN
      NORDA.PKG_RPL.disable_replication_mode;
      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 0;
      RAISE;
    END;)";

// Uses the same on/off guard as kConsumeLot. It clears the cancellation user, the cancellation
// date and the exit date, and sets CANCELADO back to 0. The check turns the NULLs into '-' with
// NVL.
const char* const kReleaseLot = R"( BEGIN
      NORDA.PKG_RPL.enable_replication_mode;
      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 1;
      UPDATE NORDA_PCP.LOTE_ENTRADA L
         SET L.DATA_CANCELAMENTO = null
            ,L.USUARIO_CANCELAMENTO = null
            ,L.data_movimentacao_saida = null
            ,L.CANCELADO = 0
       WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;
      NORDA.PKG_RPL.disable_replication_mode;
      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 0;
    EXCEPTION WHEN OTHERS THEN
      NORDA.PKG_RPL.disable_replication_mode;
      norda_pcp.pkg_lote_entrada.v_setando_expedido_cancelado := 0;
      RAISE;
    END;)";

// Passes the nine binds to the logging procedure in position order. The integration_log case
// expects every value to reach integracao_log unchanged, with usuario filled in as SYSTEM.
const char* const kLogIntegration = R"( begin
   norda_mat.pkg_integracao_log.inserir_log_integracao(:p_nome_api,
                                                       :p_nome_recurso,
                                                       :p_datahora,
                                                       :p_identificador,
                                                       :p_chave,
                                                       :p_situacao,
                                                       :p_jsonenvio,
                                                       :p_jsonretorno,
                                                       :p_mensagemretorno);
  end;)";

// For each reception of the order, deletes its items' pen lots, its items, and its producer notes
// with their items, and records its weighing id in norda.clausula_in under key 50. Only then are
// the receptions and the listed weighings deleted. In the case, order 80 removes receptions 81 and
// 83-86 and weighing 82, leaves reception 91 of order 90 and its item 93, and keeps the
// clausula_in row: "1,1,0,0,0,0,1".
const char* const kDeleteReception = R"(BEGIN
   FOR regRecebimento IN (SELECT *
                            FROM norda_pec.recebimento_gado r
                           WHERE r.id_ordem_compra_gado = :id_ordem_compra_gado) LOOP

        FOR regRecebimentoItem IN (SELECT *
                                     FROM norda_pec.item_recebimento_gado ir
                                    WHERE ir.id_recebimento_gado = regRecebimento.id_recebimento_gado) LOOP
            DELETE norda_pec.lote_abate_curral l
             WHERE l.id_item_recebimento_gado = regRecebimentoItem.id_item_recebimento_gado;
        END LOOP;

        DELETE norda_pec.item_recebimento_gado
         WHERE id_recebimento_gado = regRecebimento.id_recebimento_gado;

        FOR regNPR IN (SELECT *
                         FROM norda_pec.nota_fiscal_produtor n
                        WHERE n.id_recebimento_gado = regRecebimento.id_recebimento_gado) LOOP
            DELETE norda_pec.item_nota_fiscal_produtor
             WHERE id_nota_fiscal_produtor = regNPR.id_nota_fiscal_produtor;
        END LOOP;

        DELETE norda_pec.nota_fiscal_produtor
         WHERE id_recebimento_gado = regRecebimento.id_recebimento_gado;

        INSERT INTO norda.clausula_in (chave, numero) VALUES (50, regrecebimento.id_pesagem_gado);
   END LOOP;

   DELETE norda_pec.recebimento_gado
    WHERE id_ordem_compra_gado = :id_ordem_compra_gado;

   DELETE norda_pec.pesagem_gado
    WHERE id_pesagem_gado IN (SELECT numero FROM norda.clausula_in WHERE chave = 50);
END;)";

// Selects pens by ID_LOTE_CURRAL_INTEGRA, not by the table key. In the case, 555 finds pen 100,
// which then reads lot 7.
const char* const kUpdatePens = R"(BEGIN
   UPDATE NORDA_PEC.LOTE_ABATE_CURRAL L
      SET ID_LOTE_ABATE = :ID_LOTE_ABATE
    WHERE L.ID_LOTE_CURRAL_INTEGRA = :ID_LOTE_ABATE_CURRAL;
END;)";

// For each slaughter lot on the bound date, the cursor joins weighings, the lot and its purchase
// order. One fetched row raises ORA-20500 naming the order. Otherwise the lot's pens are detached
// and the lot is deleted. In the case, lot 110 on 2025-05-02 goes, lot 112 on another day stays,
// and pen 111 reads '-': "0,1,-".
const char* const kDeleteSchedule = R"(DECLARE
   CURSOR c_pesagens (p_id_lote_abate norda_pec.lote_abate.id_lote_abate%TYPE) IS
     SELECT o.id_ordem_compra_gado
       FROM NORDA_PEC.CARCACA_PESAGEM C
           ,NORDA_PEC.LOTE_ABATE L
           ,NORDA_PEC.ORDEM_COMPRA_GADO O
      WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE
        AND O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
        AND L.ID_LOTE_ABATE = p_id_lote_abate;
    v_pesagens c_pesagens%ROWTYPE;
BEGIN
  FOR REG IN (SELECT l.id_lote_abate
                FROM NORDA_PEC.LOTE_ABATE L
               WHERE L.DATA = :DATA_ABATE) LOOP

     OPEN c_pesagens(reg.id_lote_abate);
     FETCH c_pesagens INTO v_pesagens;
     IF c_pesagens%FOUND THEN
       RAISE_APPLICATION_ERROR(-20500,'Exclusão do Lote Abate não permitida! Existem Pesagens de Abate registradas! Ordem de Compra '||v_pesagens.id_ordem_compra_gado);
     END IF;
     CLOSE c_pesagens;

     UPDATE NORDA_PEC.LOTE_ABATE_CURRAL
        SET ID_LOTE_ABATE = NULL
      WHERE ID_LOTE_ABATE = REG.ID_LOTE_ABATE;

     DELETE NORDA_PEC.LOTE_ABATE
      WHERE ID_LOTE_ABATE = REG.ID_LOTE_ABATE;

  END LOOP;
END;)";

// Inserts a weighing from sixteen binds. A nested block then sets liberado_entrada in replication
// mode, and its handler turns the mode off before re-raising, so the check expects
// get_replication_mode to read 0 afterwards.
const char* const kInsertWeighing = R"(BEGIN
  INSERT INTO NORDA_PEC.CARCACA_PESAGEM
        (ID_CARCACA_PESAGEM,
         ID_CLASSIFICACAO_PESAGEM,
         CARCACA1,
         CARCACA2,
         PESO1,
         PESO2,
         ID_QUALIDADE_CARCACA,
         ID_TIPIFICACAO_GADO,
         ID_LOTE_ABATE,
         ID_ESPECIE_GADO,
         ID_TIPIFICACAO_CARCACA,
         ID_ENDERECO_ALMOXARIFADO,
         ORIGEM,
         MODIFICADO,
         TARA ,
         NOME_TERMINAL)
    VALUES
        (:ID_CARCACA_PESAGEM,
         :ID_CLASSIFICACAO_PESAGEM,
         :CARCACA1,
         :CARCACA2,
         :PESO1,
         :PESO2,
         :ID_QUALIDADE_CARCACA,
         :ID_TIPIFICACAO_GADO,
         :ID_LOTE_ABATE,
         :ID_ESPECIE_GADO,
         :ID_TIPIFICACAO_CARCACA,
         :ID_ENDERECO_ALMOXARIFADO,
         :ORIGEM,
         :MODIFICADO,
         :TARA,
         :NOME_TERMINAL);

   BEGIN
     norda.pkg_rpl.enable_replication_mode;
     UPDATE norda_pec.carcaca_pesagem c
        SET c.liberado_entrada = 1
      WHERE c.id_carcaca_pesagem = :id_carcaca_pesagem;
     norda.pkg_rpl.disable_replication_mode;
   EXCEPTION WHEN OTHERS THEN
     norda.pkg_rpl.disable_replication_mode;
     RAISE;
   END;
END;)";

// Finds the lot through ID_LOTE_ABATE_INTEGRA and stamps SYSDATE and USER. The
// slaughter_lot_closed check expects USER to read SYSTEM for lot 130 through key 9130.
const char* const kCloseSlaughter = R"(BEGIN
   UPDATE NORDA_PEC.LOTE_ABATE
      SET DATA_ENCERRAMENTO = SYSDATE,
          USUARIO_ENCERRAMENTO = USER
    WHERE ID_LOTE_ABATE_INTEGRA = :ID_LOTE_ABATE;
END;)";

// For each lot with the bound integration key, the block refuses with ORA-20500 if either release
// column is set. Otherwise it deletes the lot's weighings and clears the closing fields. The error
// text concatenates the bind, so a key bound as real(9140) must print as 9140.
const char* const kDeleteSlaughter = R"(BEGIN
   FOR REG IN (SELECT ID_LOTE_ABATE
                     ,l.data_liberacao_fat
                     ,l.usuario_liberacao_fat
                 FROM NORDA_PEC.LOTE_ABATE l
                WHERE ID_LOTE_ABATE_INTEGRA = :ID_LOTE_ABATE) LOOP
     IF ((reg.data_liberacao_fat IS NOT NULL) OR (reg.usuario_liberacao_fat is NOT NULL)) THEN
        RAISE_APPLICATION_ERROR(-20500,'Exclusão das Pesagens do Abate não permitida! O Lote '||:id_lote_abate||' está liberado para faturamento!!');
     END IF;
     DELETE NORDA_PEC.CARCACA_PESAGEM
      WHERE ID_LOTE_ABATE = REG.ID_LOTE_ABATE;

     UPDATE NORDA_PEC.LOTE_ABATE
        SET DATA_ENCERRAMENTO = NULL
           ,USUARIO_ENCERRAMENTO = NULL
      WHERE ID_LOTE_ABATE = REG.ID_LOTE_ABATE;

   END LOOP;
END;)";

// Binds all sixteen placeholders of kInsertWeighing: the twelve named here as NULL and four with
// values. The lowercase :id_carcaca_pesagem in the nested update is served by the
// ID_CARCACA_PESAGEM bind.
Binds weighing_binds() {
  Binds b;
  for (const char* name : {"ID_CLASSIFICACAO_PESAGEM", "CARCACA1", "CARCACA2", "PESO2", "ID_QUALIDADE_CARCACA",
                           "ID_TIPIFICACAO_GADO", "ID_ESPECIE_GADO", "ID_TIPIFICACAO_CARCACA", "ID_ENDERECO_ALMOXARIFADO",
                           "MODIFICADO", "TARA", "NOME_TERMINAL"})
    b.emplace_back(name, null);
  // Key 120 is the row the check selects. Its PESO1, ORIGEM and ID_LOTE_ABATE must read back as
  // "101.5", "I" and "7".
  b.emplace_back("ID_CARCACA_PESAGEM", real(120));
  b.emplace_back("PESO1", real(101.5));
  b.emplace_back("ID_LOTE_ABATE", real(7));
  b.emplace_back("ORIGEM", text("I"));
  return b;
}

// The lambda names each test after its case, so the names must be unique and use only letters,
// digits and underscores. The expected values follow from the seeded rows. In incoming_taxation,
// item 203 is skipped as hand-taxed, so base 100+40=140, ICMS 12+7.2=19.2 and IPI 5. In
// outgoing_taxation, ICMS 24+7=31 and PIS 200×1.65%=3.3. Lots of 10.5 and 4.5 make weight 15 and
// quantity 2.
INSTANTIATE_TEST_SUITE_P(
    Erp, ServiceBlocks,
    ::testing::Values(
        BlockCase{"cancel_order",
                  {"INSERT INTO norda_ven.pedido (sequencial_pedido, numero_pedido, situacao) VALUES (10, 'P10', 'A')"},
                  " BEGIN \n  NORDA_VEN.PKG_PEDIDO.CANCELAR(:sequencial_pedido, :data, :sequencial_motivo );\n END;       ",
                  {{"sequencial_pedido", real(10)}, {"data", date(2025, 3, 10)}, {"sequencial_motivo", num(1)}},
                  "SELECT situacao, TO_CHAR(data_cancelamento, 'DD/MM/YYYY'), usuario_cancelamento, "
                  "sequencial_motivo_cancelamento FROM norda_ven.pedido WHERE sequencial_pedido = 10",
                  "C,10/03/2025,SYSTEM,1"},
        BlockCase{"incoming_taxation_skips_items_taxed_by_hand",
                  {"INSERT INTO norda_mat.nota_entrada (sequencial_nota_entrada) VALUES (20)",
                   "INSERT INTO norda_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, valor_total, "
                   "aliquota_icms_nfe, aliquota_ipi_nfe) VALUES (201, 20, 100, 12, 5)",
                   "INSERT INTO norda_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, valor_total, "
                   "base_calculo_icms, aliquota_icms_nfe) VALUES (202, 20, 50, 40, 18)",
                   "INSERT INTO norda_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, valor_total, "
                   "aliquota_icms_nfe, tributacao_alterada_manual) VALUES (203, 20, 1000, 10, 1)"},
                  "begin norda_mat.pkg_tributacao_entrada.gera_tributacao_item(:p_sequencial_nota_entrada); end;",
                  {{"p_sequencial_nota_entrada", real(20)}},
                  "SELECT base_icms, valor_icms, valor_ipi FROM norda_mat.nota_entrada WHERE sequencial_nota_entrada = 20",
                  "140,19.2,5"},
        BlockCase{"electronic_incoming_document_enters_the_register",
                  {"INSERT INTO norda_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, "
                   "chave_acesso_nfe) VALUES (21, 1, 55, '35250211222333000181550010000071011000000010')",
                   "INSERT INTO norda_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
                   "codigo_material, valor_total) VALUES (211, 21, 7, 10)",
                   "INSERT INTO norda_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
                   "codigo_material, valor_total) VALUES (212, 21, 8, 10)"},
                  "begin norda_mat.pkg_tributacao_entrada.gera_tributacao_item(:p_sequencial_nota_entrada); end;",
                  {{"p_sequencial_nota_entrada", real(21)}},
                  "SELECT f.tipo_documento, f.origem, f.numero_documento, f.situacao, i.id_item_nota, i.codigo_material, "
                  "e.id_item_nota FROM norda_nfe.nota_fiscal f, norda_nfe.item_nota i, norda_mat.item_entrada e "
                  "WHERE f.sequencial_nota = 21 AND i.id_nota_fiscal = f.id_nota_fiscal AND e.sequencial_item_entrada = 212 "
                  "AND i.codigo_material = 8",
                  "0,DE,55,A,2,8,2"},
        BlockCase{"coupon_becomes_an_outgoing_document",
                  {"INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto) VALUES (5, '777')",
                   "INSERT INTO norda_pdv.cupom (id_cupom, codigo_empresa, numero_cupom, valor_bruto, valor_liquido, "
                   "especie, serie) VALUES (30, 1, 123, 20, 18, 'NFC', 1)",
                   "INSERT INTO norda_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_produto, quantidade, "
                   "valor_total, icms_aliquota, icms_valor) VALUES (301, 30, 5, 2, 18, 12, 2.16)"},
                  "begin norda_pdv.pkg_cupom.processar_retorno(:p_id_cupom); end;",
                  {{"p_id_cupom", num(30)}},
                  "SELECT n.nota_saida, n.valor_total, n.situacao, n.origem, i.codigo_produto, i.quantidade, "
                  "i.valor_icms_nfe FROM norda_mat.nota_saida n, norda_mat.item_nota_servico i "
                  "WHERE n.id_cupom = 30 AND i.sequencial_nota_saida = n.sequencial_nota_saida",
                  "123,18,I,P,777,2,2.16"},
        BlockCase{"outgoing_taxation",
                  {"INSERT INTO norda_mat.nota_saida (sequencial_nota_saida, total_produtos) VALUES (40, 0)",
                   "INSERT INTO norda_mat.item_nota_servico (sequencial_item_nota_servico, sequencial_nota_saida, "
                   "valor_total, aliquota_icms_nfe, aliquota_percentual_pis) VALUES (401, 40, 200, 12, 1.65)",
                   "INSERT INTO norda_mat.item_nota_servico (sequencial_item_nota_servico, sequencial_nota_saida, "
                   "valor_total, aliquota_icms_nfe) VALUES (402, 40, 100, 7)"},
                  "begin norda_fis.pkg_tributacao_saida.gera_tributacao_nota_avulsa(:p_sequencial_nota_entrada); end;",
                  {{"p_sequencial_nota_entrada", real(40)}},
                  "SELECT base_calculo_icms, valor_icms, valor_pis, total_produtos FROM norda_mat.nota_saida "
                  "WHERE sequencial_nota_saida = 40",
                  "300,31,3.3,300"},
        BlockCase{"electronic_outgoing_document_enters_the_register",
                  {"INSERT INTO norda_fin.cliente (codigo_cliente, cgc) VALUES (41, '52998224725')",
                   "INSERT INTO norda_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, especie, "
                   "serie, nota_saida, chave_acesso_nfe) VALUES (41, 1, 41, 'NFE', '1', 77, "
                   "'32250111222333000181550010000000771123456780')"},
                  "begin norda_fis.pkg_tributacao_saida.gera_tributacao_nota_avulsa(:p_sequencial_nota_entrada); end;",
                  {{"p_sequencial_nota_entrada", real(41)}},
                  "SELECT tipo_documento, origem, numero_documento, cnpj_cpf_dest, forma_emissao, situacao "
                  "FROM norda_nfe.nota_fiscal WHERE sequencial_nota = 41",
                  "1,F,77,52998224725,1,A"},
        BlockCase{"product_set_up",
                  {"INSERT INTO norda_mat.material (codigo_material, nome, codigo_unidade_medida) VALUES (50, 'PICANHA', 'KG')",
                   "INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto, codigo_material) VALUES (51, '50', 50)"},
                  "begin norda_ven.pkg_produto.setar_parametros_inciais(:Codigo_Material); end;",
                  {{"Codigo_Material", real(50)}},
                  "SELECT descricao_faturamento, codigo_unidade_medida FROM norda_ven.produto WHERE sequencial_produto = 51",
                  "PICANHA,KG"},
        BlockCase{"lot_consumed_in_replication_mode",
                  {"INSERT INTO norda_pcp.lote_entrada (id_lote_entrada, cancelado) VALUES (60, 0)"},
                  kConsumeLot,
                  {{"ID_LOTE_ENTRADA", num(60)}},
                  "SELECT cancelado, usuario_cancelamento, CASE WHEN data_cancelamento = TRUNC(SYSDATE) THEN 'hoje' END, "
                  "norda.pkg_rpl.get_replication_mode, norda_pcp.pkg_lote_entrada.get_setando_expedido_cancelado "
                  "FROM norda_pcp.lote_entrada WHERE id_lote_entrada = 60",
                  "1,SYSTEM,hoje,0,0"},
        BlockCase{"lot_available_again",
                  {"INSERT INTO norda_pcp.lote_entrada (id_lote_entrada, cancelado, usuario_cancelamento, "
                   "data_cancelamento, data_movimentacao_saida) VALUES (61, 1, 'X', SYSDATE, SYSDATE)"},
                  kReleaseLot,
                  {{"ID_LOTE_ENTRADA", num(61)}},
                  "SELECT cancelado, NVL(usuario_cancelamento, '-'), NVL(TO_CHAR(data_cancelamento, 'DD/MM/YYYY'), '-'), "
                  "NVL(TO_CHAR(data_movimentacao_saida, 'DD/MM/YYYY'), '-') FROM norda_pcp.lote_entrada "
                  "WHERE id_lote_entrada = 61",
                  "0,-,-,-"},
        BlockCase{"integration_log",
                  {},
                  kLogIntegration,
                  {{"p_nome_api", text("VARONTE-API")}, {"p_nome_recurso", text("CONSUMO-MP")},
                   {"p_datahora", text("10/03/2025 08:00:00")}, {"p_identificador", text("Consumo MP")},
                   {"p_chave", text("ET1")}, {"p_situacao", text("Erro")}, {"p_jsonenvio", text("{}")},
                   {"p_jsonretorno", text("")}, {"p_mensagemretorno", text("Falhou")}},
                  "SELECT nome_api, nome_recurso, data_hora, identificador, chave, situacao, json_envio, "
                  "NVL(json_retorno, '(nulo)'), mensagem_retorno, usuario FROM norda_mat.integracao_log",
                  "VARONTE-API,CONSUMO-MP,10/03/2025 08:00:00,Consumo MP,ET1,Erro,{},(nulo),Falhou,SYSTEM"},
        BlockCase{"order_item_follows_its_shipped_lots",
                  {"INSERT INTO norda_ven.item_pedido (sequencial_item_pedido, expedido) VALUES (70, 0)",
                   "INSERT INTO norda_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso, quantidade) "
                   "VALUES (701, 70, 10.5, 1)",
                   "INSERT INTO norda_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso, quantidade) "
                   "VALUES (702, 70, 4.5, 1)"},
                  "begin NORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO,1); end;",
                  {{"SEQUENCIAL_ITEM_PEDIDO", num(70)}},
                  "SELECT expedido, quantidade_expedido, quantidade_peso FROM norda_ven.item_pedido "
                  "WHERE sequencial_item_pedido = 70",
                  "1,2,15"},
        BlockCase{"reception_of_an_order_deleted_with_everything_below_it",
                  {"INSERT INTO norda_pec.pesagem_gado (id_pesagem_gado) VALUES (82)",
                   "INSERT INTO norda_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_pesagem_gado) "
                   "VALUES (81, 80, 82)",
                   "INSERT INTO norda_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado) VALUES (83, 81)",
                   "INSERT INTO norda_pec.lote_abate_curral (id_lote_abate_curral, id_item_recebimento_gado) VALUES (84, 83)",
                   "INSERT INTO norda_pec.nota_fiscal_produtor (id_nota_fiscal_produtor, id_recebimento_gado) VALUES (85, 81)",
                   "INSERT INTO norda_pec.item_nota_fiscal_produtor (id_item_nota_fiscal_produtor, id_nota_fiscal_produtor) "
                   "VALUES (86, 85)",
                   "INSERT INTO norda_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) VALUES (91, 90)",
                   "INSERT INTO norda_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado) VALUES (93, 91)"},
                  kDeleteReception,
                  {{"id_ordem_compra_gado", real(80)}},
                  "SELECT (SELECT COUNT(*) FROM norda_pec.recebimento_gado), "
                  "(SELECT COUNT(*) FROM norda_pec.item_recebimento_gado), "
                  "(SELECT COUNT(*) FROM norda_pec.lote_abate_curral), "
                  "(SELECT COUNT(*) FROM norda_pec.nota_fiscal_produtor), "
                  "(SELECT COUNT(*) FROM norda_pec.item_nota_fiscal_produtor), "
                  "(SELECT COUNT(*) FROM norda_pec.pesagem_gado), "
                  "(SELECT COUNT(*) FROM norda.clausula_in WHERE chave = 50 AND numero = 82) FROM DUAL",
                  "1,1,0,0,0,0,1"},
        BlockCase{"pens_join_their_slaughter_lot",
                  {"INSERT INTO norda_pec.lote_abate_curral (id_lote_abate_curral, id_lote_curral_integra) VALUES (100, 555)"},
                  kUpdatePens,
                  {{"ID_LOTE_ABATE", real(7)}, {"ID_LOTE_ABATE_CURRAL", real(555)}},
                  "SELECT id_lote_abate FROM norda_pec.lote_abate_curral WHERE id_lote_abate_curral = 100",
                  "7"},
        BlockCase{"schedule_of_a_day_deleted",
                  {"INSERT INTO norda_pec.lote_abate (id_lote_abate, data) VALUES (110, TO_DATE('2025-05-02', 'YYYY-MM-DD'))",
                   "INSERT INTO norda_pec.lote_abate (id_lote_abate, data) VALUES (112, TO_DATE('2025-05-03', 'YYYY-MM-DD'))",
                   "INSERT INTO norda_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate) VALUES (111, 110)"},
                  kDeleteSchedule,
                  {{"DATA_ABATE", date(2025, 5, 2)}},
                  "SELECT (SELECT COUNT(*) FROM norda_pec.lote_abate WHERE id_lote_abate = 110), "
                  "(SELECT COUNT(*) FROM norda_pec.lote_abate), "
                  "(SELECT NVL(TO_CHAR(id_lote_abate), '-') FROM norda_pec.lote_abate_curral WHERE id_lote_abate_curral = 111) "
                  "FROM DUAL",
                  "0,1,-"},
        BlockCase{"weighing_inserted_and_released_in_replication_mode",
                  {},
                  kInsertWeighing,
                  weighing_binds(),
                  "SELECT liberado_entrada, peso1, origem, id_lote_abate, norda.pkg_rpl.get_replication_mode "
                  "FROM norda_pec.carcaca_pesagem WHERE id_carcaca_pesagem = 120",
                  "1,101.5,I,7,0"},
        BlockCase{"slaughter_lot_closed",
                  {"INSERT INTO norda_pec.lote_abate (id_lote_abate, id_lote_abate_integra) VALUES (130, 9130)"},
                  kCloseSlaughter,
                  {{"ID_LOTE_ABATE", real(9130)}},
                  "SELECT usuario_encerramento, CASE WHEN data_encerramento IS NOT NULL THEN 'fechado' END "
                  "FROM norda_pec.lote_abate WHERE id_lote_abate = 130",
                  "SYSTEM,fechado"},
        BlockCase{"weighings_of_a_lot_deleted_and_the_lot_reopened",
                  {"INSERT INTO norda_pec.lote_abate (id_lote_abate, id_lote_abate_integra, data_encerramento, "
                   "usuario_encerramento) VALUES (140, 9140, SYSDATE, 'X')",
                   "INSERT INTO norda_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate) VALUES (141, 140)",
                   "INSERT INTO norda_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate) VALUES (142, 140)",
                   "INSERT INTO norda_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate) VALUES (143, 150)"},
                  kDeleteSlaughter,
                  {{"ID_LOTE_ABATE", real(9140)}},
                  "SELECT (SELECT COUNT(*) FROM norda_pec.carcaca_pesagem), "
                  "(SELECT NVL(usuario_encerramento, 'aberto') FROM norda_pec.lote_abate WHERE id_lote_abate = 140) FROM DUAL",
                  "1,aberto"}),
    [](const auto& info) { return std::string(info.param.name); });

// Same shape as BlockCase, but the block must fail with message instead of changing rows.
struct RefusalCase {
  const char* name;
  std::vector<std::string> rows_before;
  const char* block;
  Binds binds;
  const char* message;
};

// Prints a refusal case by its name in gtest output.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ServiceBlockRefusals : public ErpTest, public ::testing::WithParamInterface<RefusalCase> {};

// Seeds the rows, then compares the whole error text that error_of returns, ORA code included,
// against the case.
TEST_P(ServiceBlockRefusals, GiveTheirMessage) {
  const RefusalCase& c = GetParam();
  insert_rows(c.rows_before);
  EXPECT_EQ(error_of(db(), c.block, c.binds), c.message);
}

// Each refusal is the opposite of a success case above. An order in situacao 'F' cannot be
// cancelled. The schedule case needs order 80's row because kDeleteSchedule's cursor inner-joins
// ordem_compra_gado. Setting only usuario_liberacao_fat is enough to trip the OR test.
INSTANTIATE_TEST_SUITE_P(
    Erp, ServiceBlockRefusals,
    ::testing::Values(
        RefusalCase{"invoiced_order_is_not_cancelled",
                    {"INSERT INTO norda_ven.pedido (sequencial_pedido, numero_pedido, situacao) VALUES (11, 'P11', 'F')"},
                    " BEGIN \n  NORDA_VEN.PKG_PEDIDO.CANCELAR(:sequencial_pedido, :data, :sequencial_motivo );\n END;       ",
                    {{"sequencial_pedido", real(11)}, {"data", date(2025, 3, 10)}, {"sequencial_motivo", num(1)}},
                    "ORA-20002: Pedido 11 já faturado não pode ser cancelado!"},
        RefusalCase{"schedule_with_weighings_is_kept",
                    {"INSERT INTO norda_pec.ordem_compra_gado (id_ordem_compra_gado) VALUES (80)",
                     "INSERT INTO norda_pec.lote_abate (id_lote_abate, data, id_ordem_compra_gado) "
                     "VALUES (110, TO_DATE('2025-05-02', 'YYYY-MM-DD'), 80)",
                     "INSERT INTO norda_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate) VALUES (1, 110)"},
                    kDeleteSchedule,
                    {{"DATA_ABATE", date(2025, 5, 2)}},
                    "ORA-20500: Exclusão do Lote Abate não permitida! Existem Pesagens de Abate registradas! "
                    "Ordem de Compra 80"},
        RefusalCase{"weighings_of_a_lot_released_for_invoicing_are_kept",
                    {"INSERT INTO norda_pec.lote_abate (id_lote_abate, id_lote_abate_integra, usuario_liberacao_fat) "
                     "VALUES (140, 9140, 'FAT')"},
                    kDeleteSlaughter,
                    {{"ID_LOTE_ABATE", real(9140)}},
                    "ORA-20500: Exclusão das Pesagens do Abate não permitida! O Lote 9140 está liberado para "
                    "faturamento!!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The insert blocks of the livestock service: BEGIN, one INSERT of the table's columns from
// binds named like them, END.
struct InsertBlock {
  // Table name qualified by its schema; it goes straight into the generated INSERT and the count
  // query.
  const char* table;
  // Must not be empty, since the test reads columns[0]. Every other column is bound to NULL, so
  // each must accept NULL.
  std::vector<const char*> columns;  // the first is the key
};

// Prints an insert case by its table name.
void PrintTo(const InsertBlock& c, std::ostream* os) { *os << c.table; }

class LivestockInsertBlocks : public ErpTest, public ::testing::WithParamInterface<InsertBlock> {};

// Rebuilds the service's block layout, with columns and binds joined by ",\n         " and each
// bind named after its column. For ITEM_RECEBIMENTO_GADO the values read
// ":ID_ITEM_RECEBIMENTO_GADO,\n         :ID_ESPECIE_GADO, ...". It then expects exactly one row
// with key 901.
TEST_P(LivestockInsertBlocks, WriteTheirRow) {
  const InsertBlock& c = GetParam();
  std::string columns, values;
  Binds binds;
  for (const char* column : c.columns) {
    columns += std::string(columns.empty() ? "" : ",\n         ") + column;
    values += std::string(values.empty() ? "" : ",\n         ") + ":" + column;
    // binds is empty only while the first column is handled, so only the key gets 901 and every
    // later column gets NULL.
    binds.emplace_back(column, binds.empty() ? real(901) : null);
  }
  run(db(), "BEGIN\n  INSERT INTO " + std::string(c.table) + "\n        (" + columns + ")\n    VALUES\n        (" + values +
                ");\nEND;",
      binds);
  EXPECT_EQ(rows_text("SELECT COUNT(*) FROM " + std::string(c.table) + " WHERE " + c.columns[0] + " = 901"), "1");
}

// Test names come from the table names, which are all distinct here.
INSTANTIATE_TEST_SUITE_P(
    Erp, LivestockInsertBlocks,
    ::testing::Values(
        InsertBlock{"NORDA_PEC.PESAGEM_GADO",
                    {"ID_PESAGEM_GADO", "PESO_BRUTO", "PESO_LIQUIDO", "PLACA_CAMINHAO", "DATA", "OBSERVACAO", "BALANCEIRO",
                     "TARA", "ID_ORDEM_COMPRA_GADO", "KM_RODADO", "DATA_EMBARQUE", "DATA_CHEGADA", "MOTORISTA",
                     "QUANTIDADE_BOVINO", "DATA_PESO_BRUTO", "DATA_TARA", "ID_PROPRIEDADE_RURAL", "UF_PLACA",
                     "NOME_TERMINAL"}},
        InsertBlock{"NORDA_PEC.RECEBIMENTO_GADO",
                    {"ID_RECEBIMENTO_GADO", "DATA_EMISSAO", "CONFERENTE", "ID_PROPRIEDADE_RURAL", "ID_ORDEM_COMPRA_GADO",
                     "ID_ENTIDADE_PROPRIETARIO", "OBSERVACAO", "ID_PESAGEM_GADO", "MEIO_TRANSPORTE",
                     "PECUARISTA_PRINCIPAL", "KM_RECEBIMENTO", "KM_NEGOCIADO", "DATA_EMBARQUE", "DATA_CHEGADA",
                     "PLACA_CAMINHAO", "VALOR_FRETE", "KM_NEGOCIADO_TERRA", "TEMPO_VIAGEM", "CABECAS_NEGOCIADA",
                     "UF_PLACA", "USUARIO_FECHAMENTO", "DATA_FECHAMENTO", "ID_RECEBIMENTO_GADO_INTEGRA"}},
        InsertBlock{"NORDA_PEC.ITEM_RECEBIMENTO_GADO",
                    {"ID_ITEM_RECEBIMENTO_GADO", "ID_ESPECIE_GADO", "ID_RECEBIMENTO_GADO", "QUANTIDADE", "ID_RACA"}},
        InsertBlock{"NORDA_PEC.LOTE_ABATE_CURRAL",
                    {"ID_LOTE_ABATE_CURRAL", "QUANTIDADE", "NUMERO_CURRAL", "OBSERVACAO", "ID_ITEM_RECEBIMENTO_GADO",
                     "SITUACAO", "QUANTIDADE_MORTO", "QUANTIDADE_REJEITADO", "RASTREADO", "QUANTIDADE_EMERGENCIA",
                     "ID_LOTE_CURRAL_INTEGRA"}},
        InsertBlock{"NORDA_PEC.NOTA_FISCAL_PRODUTOR",
                    {"ID_NOTA_FISCAL_PRODUTOR", "CODIGO_NATUREZA_OPERACAO", "ID_ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL",
                     "ID_ENTIDADE", "NUMERO_NOTA_FISCAL_PRODUTOR", "DATA_EMISSAO", "DATA_ENTRADA", "ALIQUOTA_ICMS",
                     "VALOR_ICMS", "VALOR_TOTAL", "SERIE", "BASE_CALCULO_ICMS", "MODELO_DOCUMENTO_FISCAL", "ESPECIE",
                     "CHAVE_ACESSO", "VALOR_ICMS_FRETE_REC_ORIGEM", "ID_CONTROLE_TIMBRADO", "FORMA_PAGAMENTO",
                     "ID_RECEBIMENTO_GADO"}},
        InsertBlock{"NORDA_PEC.ITEM_NOTA_FISCAL_PRODUTOR",
                    {"ID_ITEM_NOTA_FISCAL_PRODUTOR", "ID_ESPECIE_GADO", "ID_NOTA_FISCAL_PRODUTOR", "QUANTIDADE", "VALOR",
                     "OBSERVACAO", "BASE_CALCULO_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS"}},
        InsertBlock{"NORDA_PEC.LOTE_ABATE",
                    {"ID_LOTE_ABATE", "DATA", "SEQUENCIA", "NUMERO_LOTE", "ID_ORDEM_COMPRA_GADO", "INTEGRAL", "SITUACAO_LOTE",
                     "RASTREADO", "HABILITADO_UE", "QTDE_GRAXA_BOI", "QTDE_GRAXA_VACA", "DATA_FECHAMENTO",
                     "USUARIO_FECHAMENTO", "ID_LOTE_ABATE_INTEGRA"}}),
    [](const auto& info) {
      std::string name = info.param.table;
      // Keeps the part after the schema's dot, giving for example PESAGEM_GADO. With no dot, find
      // returns npos and npos + 1 wraps to 0, so the whole name is kept.
      return name.substr(name.find('.') + 1);
    });

// The connection blocks: national settings and the company of later statements.
class SessionBlocks : public ErpTest {};

// Calls the NLS procedure in both letter cases and spacings, and calling it twice must not fail.
// The package variable then reads "1".
TEST_F(SessionBlocks, SetTheSessionState) {
  run(db(), " BEGIN NORDA.SET_NLS_PARAMETERS; END;");
  run(db(), "begin norda.set_nls_parameters; end;");
  EXPECT_EQ(plsql::text_of(session().package_variables[erp::kNlsVariable]), "1");
  // Company 3 is bound as a double and must read back as "3".
  run(db(), " BEGIN\n   NORDA.PKG_NORDA.SET_EMPRESA(:CODIGO_EMRPESA); \n END;", {{"CODIGO_EMRPESA", real(3)}});
  EXPECT_EQ(rows_text("SELECT norda.pkg_norda.get_empresa FROM DUAL"), "3");
  // A second call with a differently named bind replaces the company, so get_empresa reads 7, not
  // 3.
  run(db(), " begin\n   norda.pkg_norda.set_empresa(:codigo_empresa); \n end;", {{"codigo_empresa", real(7)}});
  EXPECT_EQ(rows_text("SELECT norda.pkg_norda.get_empresa FROM DUAL"), "7");
}

}  // namespace
}  // namespace varonte::sandbox::testing
