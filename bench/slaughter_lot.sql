-- A slaughter lot of 2025-02-10 (lot 990) that takes 999,999 animals, for the weighing
-- workloads of bench/run_production_bench.sh and bench/oracle_round_trips.sh.
INSERT INTO norda_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,
    id_propriedade_rural, id_entidade_proprietario, data_abate)
  VALUES (990, 1, 1, 1, 4, TO_DATE('2025-02-10', 'YYYY-MM-DD'));
INSERT INTO norda_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) VALUES (990, 990);
INSERT INTO norda_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, quantidade)
  VALUES (990, 990, 1, 999999);
INSERT INTO norda_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, sequencia)
  VALUES (990, 990, TO_DATE('2025-02-10', 'YYYY-MM-DD'), 1);
INSERT INTO norda_pec.lote_abate_curral (id_lote_abate_curral, id_lote_abate, id_item_recebimento_gado, quantidade)
  VALUES (990, 990, 990, 999999);
