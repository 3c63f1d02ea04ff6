-- Demo data of the sandbox ERP: one meat-packing company (1) with its stores, materials and
-- products, customers and suppliers, a cattle rancher with a farm, a slaughter lot with one
-- weighed animal, a production plan and labels, and the code tables every service looks up.
-- Fixed keys stay below 1000, where the sequences start. SCHEMA.md lists the values to try.

CREATE USER SANDBOX IDENTIFIED BY sandbox;
-- the livestock service's own account ([Livestock] in config.ini)
CREATE USER INTEGRA_PEC IDENTIFIED BY integrapec;

-- =============================================================================================
-- Company, configuration, integration parameters
-- =============================================================================================

INSERT INTO norda_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc)
  VALUES (1, 'FRIGORIFICO SERRA VERDE LTDA', 'FRIGORIFICO SERRA VERDE', '11222333000181');
INSERT INTO norda_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 1);
INSERT INTO norda.empresas_permitidas (codigo_empresa, usuario) VALUES (1, 'SANDBOX');
INSERT INTO norda.config_norda (ativa_cad_produto_suprimento, moeda_nacional) VALUES (0, 1);

-- Item codes: products 1000-9999, materials 1-499, services 500-999; with the switch 'I' a code
-- outside its range is refused only while it is not registered.
INSERT INTO norda_fis.parametros (
  id_parametros, codigo_empresa, utiliza_integracao_api, id_integracao_api_contabil,
  range_produto_inicio, range_produto_fim, codigo_familia_produto, codigo_grupo_produto,
  codigo_identificacao_produto, codigo_marca_produto, codigo_almoxarifado_produto,
  sequencial_linha_produto, sequencial_grupo_icms_produto,
  range_material_inicio, range_material_fim, codigo_familia_material, codigo_grupo_material,
  codigo_identificacao_material, codigo_marca_material, codigo_almoxarifado_material,
  sequencial_grupo_icms_material,
  range_servico_inicio, range_servico_fim, codigo_familia_servico, codigo_grupo_servico,
  codigo_identificacao_servico, codigo_marca_servico, codigo_almoxarifado_servico,
  sequencial_grupo_icms_servico,
  validacao_faixa_produto, validacao_faixa_material, validacao_faixa_servico,
  conta_contabil_fornecedor, sequencial_regiao_venda, id_setor_entrega,
  sequencial_situacao_cliente, conta_contabil_cliente, sequencial_tipo_cliente)
VALUES (
  1, 1, 1, 1,
  1000, 9999, 1, 1, 1, 1, 2, 1, 1,
  1, 499, 2, 2, 1, 1, 1, 1,
  500, 999, 3, 3, 1, 1, 3, 1,
  'I', 'I', 'I',
  7, 1, 1, 1, 5, 1);

INSERT INTO norda_ven.parametros (codigo_empresa, almoxarifado_padrao) VALUES (1, 2);

-- =============================================================================================
-- Stores, units, materials, products, stock
-- =============================================================================================

INSERT INTO norda_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
  VALUES (1, 'ALMOXARIFADO GERAL', 1);
INSERT INTO norda_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
  VALUES (2, 'CAMARA FRIA PRODUTO ACABADO', 1);
INSERT INTO norda_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
  VALUES (3, 'SERVICOS', 1);
INSERT INTO norda_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, busca, descricao)
  VALUES (1, 2, 'CF01', 'CAMARA FRIA 01 - CORREDOR A');

INSERT INTO norda_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('KG', 'QUILOGRAMA');
INSERT INTO norda_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('UN', 'UNIDADE');
INSERT INTO norda_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('CX', 'CAIXA');
INSERT INTO norda_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('PC', 'PECA');

-- materials (M), services (S) and the materials of the sales products (P)
INSERT INTO norda_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, ncm,
    codigo_almoxarifado, codigo_grupo, codigo_familia, codigo_identificacao, codigo_marca, xyz,
    periodo_utilizacao, forma_compra, situacao, id_classificacao_fiscal, id_tipo_item_efd,
    padrao_codigo_barra, aplicacao_direta, data_criacao)
  VALUES (1, 'SAL GROSSO PARA CHARQUE', 'M', 'KG', '25010020', 1, 2, 2, 1, 1, 'X', 'C', 'PC', 'A',
    3, 5, 'UI', 0, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, ncm,
    codigo_almoxarifado, codigo_grupo, codigo_familia, codigo_identificacao, codigo_marca, xyz,
    periodo_utilizacao, forma_compra, situacao, id_classificacao_fiscal, id_tipo_item_efd,
    codigo_barra, padrao_codigo_barra, aplicacao_direta, data_criacao)
  VALUES (2, 'CAIXA DE PAPELAO 20 KG', 'M', 'UN', '48191000', 1, 2, 2, 1, 1, 'X', 'C', 'PC', 'A',
    4, 3, '7898357410015', '13', 0, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, ncm,
    codigo_almoxarifado, codigo_grupo, codigo_familia, codigo_identificacao, codigo_marca, xyz,
    periodo_utilizacao, forma_compra, situacao, id_classificacao_fiscal, id_tipo_item_efd,
    padrao_codigo_barra, aplicacao_direta, data_criacao)
  VALUES (500, 'SERVICO DE FRETE', 'S', 'UN', '00000000', 3, 3, 3, 1, 1, 'X', 'C', 'PC', 'A',
    5, 6, 'UI', 1, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, ncm,
    codigo_almoxarifado, codigo_grupo, codigo_familia, codigo_identificacao, codigo_marca, xyz,
    situacao, id_classificacao_fiscal, id_tipo_item_efd, aplicacao_direta)
  VALUES (10, 'PICANHA BOVINA RESFRIADA', 'P', 'KG', '02013000', 2, 1, 1, 1, 1, 'X', 'A', 1, 4, 0);
INSERT INTO norda_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, ncm,
    codigo_almoxarifado, codigo_grupo, codigo_familia, codigo_identificacao, codigo_marca, xyz,
    situacao, id_classificacao_fiscal, id_tipo_item_efd, aplicacao_direta)
  VALUES (11, 'TRASEIRO BOVINO', 'P', 'KG', '02012090', 2, 1, 1, 1, 1, 'X', 'A', 2, 4, 0);
INSERT INTO norda_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, ncm,
    codigo_almoxarifado, codigo_grupo, codigo_familia, codigo_identificacao, codigo_marca, xyz,
    situacao, id_classificacao_fiscal, id_tipo_item_efd, aplicacao_direta)
  VALUES (12, 'DIANTEIRO BOVINO', 'P', 'KG', '02012090', 2, 1, 1, 1, 1, 'X', 'A', 2, 4, 0);
INSERT INTO norda_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, ncm,
    codigo_almoxarifado, codigo_grupo, codigo_familia, codigo_identificacao, codigo_marca, xyz,
    situacao, id_classificacao_fiscal, id_tipo_item_efd, aplicacao_direta)
  VALUES (13, 'PONTA DE AGULHA BOVINA', 'P', 'KG', '02012090', 2, 1, 1, 1, 1, 'X', 'A', 2, 4, 0);
INSERT INTO norda_mat.material (codigo_material, nome, tipo_material, codigo_unidade_medida, ncm,
    codigo_almoxarifado, codigo_grupo, codigo_familia, codigo_identificacao, codigo_marca, xyz,
    situacao, id_classificacao_fiscal, id_tipo_item_efd, aplicacao_direta)
  VALUES (14, 'ALCATRA BOVINA RESFRIADA', 'P', 'KG', '02013000', 2, 1, 1, 1, 1, 'X', 'A', 1, 4, 0);

-- sales products; all are moved automatically by bar code on the production floor
INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
    codigo_material, codigo_unidade_medida, sequencial_linha, codigo_almoxarifado, aliquota_icms,
    aliquota_ipi, tributa_ipi, codigo_situacao_tributaria, peso_bruto, peso_liquido, especie_volume,
    marca, quantidade_caixa, situacao, dias_validade, preco_venda, natureza, movimentacao_producao,
    forma_movimentacao, id_classificacao_fiscal, id_tipo_item_efd, codigo_familia, codigo_grupo,
    codigo_identificacao, codigo_marca, tipo_linha)
  VALUES (1, '1001', 'PICANHA BOVINA RESFRIADA', 'PICANHA BOVINA RESFRIADA', 10, 'KG', 1, 2, 12, 0, 0,
    '000', 1.05, 1, 'CX', 'SERRA VERDE', 1, 1, 60, 69.9, 'P', 'A', 'C', 1, 4, 1, 1, 1, 1, 1);
INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
    codigo_material, codigo_unidade_medida, sequencial_linha, codigo_almoxarifado, aliquota_icms,
    aliquota_ipi, tributa_ipi, codigo_situacao_tributaria, peso_bruto, peso_liquido, especie_volume,
    marca, quantidade_caixa, situacao, dias_validade, preco_venda, natureza, movimentacao_producao,
    forma_movimentacao, id_classificacao_fiscal, id_tipo_item_efd, codigo_familia, codigo_grupo,
    codigo_identificacao, codigo_marca, tipo_linha)
  VALUES (2, '2001', 'TRASEIRO BOVINO', 'TRASEIRO BOVINO', 11, 'KG', 1, 2, 12, 0, 0,
    '000', 1, 1, 'PC', 'SERRA VERDE', 1, 1, 15, 24.5, 'P', 'A', 'C', 2, 4, 1, 1, 1, 1, 1);
INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
    codigo_material, codigo_unidade_medida, sequencial_linha, codigo_almoxarifado, aliquota_icms,
    aliquota_ipi, tributa_ipi, codigo_situacao_tributaria, peso_bruto, peso_liquido, especie_volume,
    marca, quantidade_caixa, situacao, dias_validade, preco_venda, natureza, movimentacao_producao,
    forma_movimentacao, id_classificacao_fiscal, id_tipo_item_efd, codigo_familia, codigo_grupo,
    codigo_identificacao, codigo_marca, tipo_linha)
  VALUES (3, '2002', 'DIANTEIRO BOVINO', 'DIANTEIRO BOVINO', 12, 'KG', 1, 2, 12, 0, 0,
    '000', 1, 1, 'PC', 'SERRA VERDE', 1, 1, 15, 18.9, 'P', 'A', 'C', 2, 4, 1, 1, 1, 1, 1);
INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
    codigo_material, codigo_unidade_medida, sequencial_linha, codigo_almoxarifado, aliquota_icms,
    aliquota_ipi, tributa_ipi, codigo_situacao_tributaria, peso_bruto, peso_liquido, especie_volume,
    marca, quantidade_caixa, situacao, dias_validade, preco_venda, natureza, movimentacao_producao,
    forma_movimentacao, id_classificacao_fiscal, id_tipo_item_efd, codigo_familia, codigo_grupo,
    codigo_identificacao, codigo_marca, tipo_linha)
  VALUES (4, '2003', 'PONTA DE AGULHA BOVINA', 'PONTA DE AGULHA BOVINA', 13, 'KG', 1, 2, 12, 0, 0,
    '000', 1, 1, 'PC', 'SERRA VERDE', 1, 1, 15, 14.9, 'P', 'A', 'C', 2, 4, 1, 1, 1, 1, 1);
INSERT INTO norda_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
    codigo_material, codigo_unidade_medida, sequencial_linha, codigo_almoxarifado, aliquota_icms,
    aliquota_ipi, tributa_ipi, codigo_situacao_tributaria, peso_bruto, peso_liquido, especie_volume,
    marca, quantidade_caixa, situacao, dias_validade, preco_venda, natureza, movimentacao_producao,
    forma_movimentacao, id_classificacao_fiscal, id_tipo_item_efd, codigo_familia, codigo_grupo,
    codigo_identificacao, codigo_marca, tipo_linha)
  VALUES (5, '1002', 'ALCATRA BOVINA RESFRIADA', 'ALCATRA BOVINA RESFRIADA', 14, 'KG', 1, 2, 12, 0, 0,
    '000', 1.05, 1, 'CX', 'SERRA VERDE', 1, 1, 60, 49.9, 'P', 'A', 'C', 1, 4, 1, 1, 1, 1, 1);

INSERT INTO norda_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida, codigo_identificacao, xyz)
  VALUES (1, 1, 'KG', 1, 'X');
INSERT INTO norda_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida, codigo_identificacao, xyz)
  VALUES (1, 2, 'UN', 1, 'X');
INSERT INTO norda_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida, codigo_identificacao, xyz)
  VALUES (3, 500, 'UN', 1, 'X');
INSERT INTO norda_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida, codigo_identificacao, xyz)
  VALUES (2, 10, 'KG', 1, 'X');
INSERT INTO norda_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida, codigo_identificacao, xyz)
  VALUES (2, 11, 'KG', 1, 'X');
INSERT INTO norda_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida, codigo_identificacao, xyz)
  VALUES (2, 12, 'KG', 1, 'X');
INSERT INTO norda_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida, codigo_identificacao, xyz)
  VALUES (2, 13, 'KG', 1, 'X');
INSERT INTO norda_mat.estoque (codigo_almoxarifado, codigo_material, codigo_unidade_medida, codigo_identificacao, xyz)
  VALUES (2, 14, 'KG', 1, 'X');

-- stock movement types by document kind (especie_relacionada) and operation, and one movement
INSERT INTO norda_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada, operacao)
  VALUES (1, 'ENTRADA POR NOTA FISCAL', 'NF', 'E');
INSERT INTO norda_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada, operacao)
  VALUES (2, 'SAIDA POR NOTA FISCAL', 'NF', 'S');
INSERT INTO norda_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada, operacao)
  VALUES (3, 'REQUISICAO AO ALMOXARIFADO', 'REQ', 'S');
INSERT INTO norda_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada, operacao)
  VALUES (4, 'DEVOLUCAO AO ALMOXARIFADO', 'DEV', 'E');
INSERT INTO norda_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada, operacao)
  VALUES (5, 'ENTRADA DE PRODUCAO', 'PRD', 'E');
INSERT INTO norda_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada, operacao)
  VALUES (6, 'AJUSTE DE INVENTARIO - ENTRADA', 'AJ', 'E');
INSERT INTO norda_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada, operacao)
  VALUES (7, 'AJUSTE DE INVENTARIO - SAIDA', 'AJ', 'S');

INSERT INTO norda_mat.conta_corrente_estoque (sequencial_material, especie, documento, operacao,
    codigo_almoxarifado, codigo_material, quantidade, valor_unitario, valor_total, data_saldo,
    codigo_tipo_movimentacao, historico)
  VALUES (1, 'NF', '4521', 'E', 1, 1, 500, 2, 1000, TO_DATE('2025-01-10', 'YYYY-MM-DD'), 1,
    'Compra de sal grosso');

-- =============================================================================================
-- Fiscal code tables
-- =============================================================================================

INSERT INTO norda_mat.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (1101, 'COMPRA PARA INDUSTRIALIZACAO');
INSERT INTO norda_mat.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (1102, 'COMPRA PARA COMERCIALIZACAO');
INSERT INTO norda_mat.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (1202, 'DEVOLUCAO DE VENDA');
INSERT INTO norda_mat.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (1933, 'AQUISICAO DE SERVICO');
INSERT INTO norda_mat.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (5101, 'VENDA DE PRODUCAO DO ESTABELECIMENTO');
INSERT INTO norda_mat.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (5102, 'VENDA DE MERCADORIA');
INSERT INTO norda_mat.natureza_operacao (codigo_natureza_operacao, descricao) VALUES (6101, 'VENDA DE PRODUCAO PARA OUTRO ESTADO');

INSERT INTO norda_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) VALUES (0, 'TRIBUTADA INTEGRALMENTE');
INSERT INTO norda_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) VALUES (10, 'TRIBUTADA E COM COBRANCA DO ICMS POR SUBSTITUICAO');
INSERT INTO norda_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) VALUES (20, 'COM REDUCAO DE BASE DE CALCULO');
INSERT INTO norda_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) VALUES (40, 'ISENTA');
INSERT INTO norda_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) VALUES (41, 'NAO TRIBUTADA');
INSERT INTO norda_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) VALUES (51, 'DIFERIMENTO');
INSERT INTO norda_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) VALUES (60, 'ICMS COBRADO ANTERIORMENTE POR SUBSTITUICAO');
INSERT INTO norda_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) VALUES (90, 'OUTRAS');

INSERT INTO norda_fis.tipo_imposto (codigo_tipo_imposto, descricao) VALUES (1, 'INSS - RETENCAO SOBRE SERVICOS');
INSERT INTO norda_fis.tipo_imposto (codigo_tipo_imposto, descricao) VALUES (2, 'INSS - RETENCAO ADICIONAL');
INSERT INTO norda_fis.reinf_classificacao_servicos (codigo, descricao) VALUES ('100000001', 'Limpeza, conservação ou zeladoria');
INSERT INTO norda_fis.reinf_classificacao_servicos (codigo, descricao) VALUES ('100000002', 'Vigilância ou segurança');
INSERT INTO norda_fis.reinf_classificacao_servicos (codigo, descricao) VALUES ('100000003', 'Construção civil');

INSERT INTO norda_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico)
  VALUES (1, '55', 'NOTA FISCAL ELETRONICA', 1);
INSERT INTO norda_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico)
  VALUES (2, '65', 'NOTA FISCAL DE CONSUMIDOR ELETRONICA', 1);
INSERT INTO norda_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico)
  VALUES (3, '01', 'NOTA FISCAL MODELO 1/1A', 0);
INSERT INTO norda_fis.modelo_documento_efd (id_modelo_documento_efd, codigo, descricao, eletronico)
  VALUES (4, '04', 'NOTA FISCAL DE PRODUTOR', 0);

INSERT INTO norda_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao)
  VALUES (1, '02013000', 'CARNES DE BOVINO DESOSSADAS, FRESCAS OU REFRIGERADAS');
INSERT INTO norda_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao)
  VALUES (2, '02012090', 'OUTRAS PECAS NAO DESOSSADAS DE BOVINO, FRESCAS OU REFRIGERADAS');
INSERT INTO norda_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao)
  VALUES (3, '25010020', 'SAL A GRANEL');
INSERT INTO norda_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao)
  VALUES (4, '48191000', 'CAIXAS DE PAPEL OU CARTAO CANELADOS');
INSERT INTO norda_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao, id_natureza_receita_pis_cofins)
  VALUES (5, '00000000', 'SERVICOS', 999);

INSERT INTO norda_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao) VALUES (1, '00', 'MERCADORIA PARA REVENDA');
INSERT INTO norda_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao) VALUES (2, '01', 'MATERIA-PRIMA');
INSERT INTO norda_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao) VALUES (3, '02', 'EMBALAGEM');
INSERT INTO norda_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao) VALUES (4, '04', 'PRODUTO ACABADO');
INSERT INTO norda_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao) VALUES (5, '07', 'MATERIAL DE USO E CONSUMO');
INSERT INTO norda_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao) VALUES (6, '09', 'SERVICOS');

INSERT INTO norda_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, devolucao, servicos)
  VALUES (1, 'COMPRA DE INSUMOS', 0, 0);
INSERT INTO norda_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, devolucao, servicos)
  VALUES (2, 'DEVOLUCAO DE VENDA', 1, 0);
INSERT INTO norda_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, devolucao, servicos)
  VALUES (3, 'SERVICOS TOMADOS', 0, 1);

-- =============================================================================================
-- General ledger
-- =============================================================================================

INSERT INTO norda_fis.historico (id_historico, codigo_historico, descricao, data_alteracao)
  VALUES (1, 1, 'PAGAMENTO A FORNECEDOR', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.historico (id_historico, codigo_historico, descricao, data_alteracao)
  VALUES (2, 2, 'RECEBIMENTO DE CLIENTE', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.historico (id_historico, codigo_historico, descricao, data_alteracao)
  VALUES (3, 3, 'FOLHA DE PAGAMENTO', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.historico (id_historico, codigo_historico, descricao, data_alteracao)
  VALUES (4, 4, 'TARIFAS BANCARIAS', TO_DATE('2025-01-02', 'YYYY-MM-DD'));

INSERT INTO norda_ger.objeto_custo (codigo_objeto_custo, descricao, data_criacao)
  VALUES (1, 'ADMINISTRACAO', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_ger.objeto_custo (codigo_objeto_custo, descricao, data_criacao)
  VALUES (2, 'ABATE', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_ger.objeto_custo (codigo_objeto_custo, descricao, data_criacao)
  VALUES (3, 'DESOSSA', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_ger.objeto_custo (codigo_objeto_custo, descricao, data_criacao)
  VALUES (4, 'EXPEDICAO', TO_DATE('2025-01-02', 'YYYY-MM-DD'));

-- chart of accounts of company 1 (short codes 101, 102, 103, 201, 301, 302 are analytic)
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (1, 1, 1, '1', 'ATIVO', NULL, 0, NULL, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (2, 1, 11, '1.1', 'ATIVO CIRCULANTE', NULL, 0, 1, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (3, 1, 101, '1.1.01', 'CAIXA GERAL', NULL, 0, 2, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (4, 1, 102, '1.1.02', 'BANCOS CONTA MOVIMENTO', 'B', 0, 2, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (5, 1, 103, '1.1.03', 'CLIENTES', 'C', 0, 2, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (6, 1, 2, '2', 'PASSIVO', NULL, 0, NULL, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (7, 1, 201, '2.1', 'FORNECEDORES', 'F', 0, 6, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (8, 1, 3, '3', 'DESPESAS', NULL, 0, NULL, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (9, 1, 301, '3.1', 'SALARIOS E ORDENADOS', NULL, 1, 8, TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, classificacao,
    descricao, origem_analitica, possui_centro_custo, codigo_conta_superior, data_criacao)
  VALUES (10, 1, 302, '3.2', 'TARIFAS BANCARIAS', NULL, 0, 8, TO_DATE('2025-01-02', 'YYYY-MM-DD'));

-- =============================================================================================
-- Banks, cities and postal codes
-- =============================================================================================

INSERT INTO norda_fin.banco (codigo_banco, nome) VALUES (1, 'BANCO DO BRASIL S.A.');
INSERT INTO norda_fin.banco (codigo_banco, nome) VALUES (341, 'ITAU UNIBANCO S.A.');
INSERT INTO norda_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
  VALUES (1, 1, '1234', '5', 'AGENCIA CENTRO VITORIA');
INSERT INTO norda_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, digito, nome)
  VALUES (2, 341, '0567', '1', 'AGENCIA PRAIA DO CANTO');
INSERT INTO norda_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, digito, codigo_conta_contabil)
  VALUES (1, 1, '12345', '6', 4);
INSERT INTO norda_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, numero_conta, digito, codigo_conta_contabil)
  VALUES (2, 2, '98765', '0', 4);

INSERT INTO norda_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES (1, 1, 'VITORIA', 'ES', 3205309);
INSERT INTO norda_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES (2, 2, 'VILA VELHA', 'ES', 3205200);
INSERT INTO norda_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES (3, 3, 'SAO PAULO', 'SP', 3550308);
INSERT INTO norda_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES (4, 4, 'CAMPO GRANDE', 'MS', 5002704);
INSERT INTO norda_fin.cep (cep, logradouro, codigo_cidade, bairro) VALUES ('29010-002', 'AVENIDA JERONIMO MONTEIRO', 1, 'CENTRO');
INSERT INTO norda_fin.cep (cep, logradouro, codigo_cidade, bairro) VALUES ('29055-131', 'RUA ALEIXO NETTO', 1, 'PRAIA DO CANTO');
INSERT INTO norda_fin.cep (cep, logradouro, codigo_cidade, bairro) VALUES ('29101-010', 'AVENIDA CHAMPAGNAT', 2, 'CENTRO');
INSERT INTO norda_fin.cep (cep, logradouro, codigo_cidade, bairro) VALUES ('01310-100', 'AVENIDA PAULISTA', 3, 'BELA VISTA');
INSERT INTO norda_fin.cep (cep, logradouro, codigo_cidade, bairro) VALUES ('79002-000', 'RUA 14 DE JULHO', 4, 'CENTRO');

-- =============================================================================================
-- Commercial catalogues: roles, customer situations, regions, agents, billing kinds, order
-- categories, price tables, payment conditions
-- =============================================================================================

INSERT INTO norda_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (1, 1, 'CLIENTE');
INSERT INTO norda_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (2, 2, 'REPRESENTANTE');
INSERT INTO norda_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (3, 3, 'FORNECEDOR');
INSERT INTO norda_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (4, 4, 'TRANSPORTADORA');
INSERT INTO norda_ven.tipo_entidade (id_tipo_entidade, codigo_tipo_entidade, descricao) VALUES (5, 5, 'PECUARISTA');

INSERT INTO norda_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao) VALUES (1, '1', 'LIBERADO');
INSERT INTO norda_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao) VALUES (2, '2', 'BLOQUEADO');
INSERT INTO norda_fin.regiao_venda (sequencial_regiao_venda, descricao) VALUES (1, 'GRANDE VITORIA');
INSERT INTO norda_fin.regiao_venda (sequencial_regiao_venda, descricao) VALUES (2, 'SAO PAULO CAPITAL');
INSERT INTO norda_fin.representante (codigo_representante, cgc_cpf, nome) VALUES (1, '74029516343', 'CARLOS ALBERTO MENDES');
INSERT INTO norda_fin.representante (codigo_representante, cgc_cpf, nome) VALUES (2, '26183947000179', 'SUL CAPIXABA REPRESENTACOES LTDA');
INSERT INTO norda_fin.especie_cobranca (id_especie_cobranca, descricao) VALUES (1, 'BOLETO BANCARIO');
INSERT INTO norda_fin.especie_cobranca (id_especie_cobranca, descricao) VALUES (2, 'DEPOSITO EM CONTA');
INSERT INTO norda_fin.especie_cobranca (id_especie_cobranca, descricao) VALUES (3, 'CARTEIRA');

INSERT INTO norda_ven.categoria_pedido (sequencial_categoria_pedido, descricao, devolucao_gado, nfe_transmitida_fora_sistema)
  VALUES (1, 'VENDA MERCADO INTERNO', 0, 1);
INSERT INTO norda_ven.categoria_pedido (sequencial_categoria_pedido, descricao, devolucao_gado, nfe_transmitida_fora_sistema)
  VALUES (2, 'BONIFICACAO', 0, 1);
INSERT INTO norda_ven.categoria_pedido (sequencial_categoria_pedido, descricao, devolucao_gado, nfe_transmitida_fora_sistema)
  VALUES (3, 'DEVOLUCAO DE GADO', 1, 1);

INSERT INTO norda_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, codigo_empresa, descricao)
  VALUES (1, '0', 1, 'TABELA PADRAO');
INSERT INTO norda_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, codigo_empresa, descricao)
  VALUES (2, '10', 1, 'TABELA ATACADO');
INSERT INTO norda_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, codigo_empresa, descricao)
  VALUES (3, '20', 1, 'TABELA VAREJO');

INSERT INTO norda_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao, tipo_condicao)
  VALUES (1, '1', 'A VISTA', 0);
INSERT INTO norda_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao, tipo_condicao)
  VALUES (2, '30', '30 DIAS', 1);
INSERT INTO norda_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao, tipo_condicao)
  VALUES (3, '3060', '30/60 DIAS', 1);
INSERT INTO norda_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao, tipo_condicao)
  VALUES (4, '99', 'OUTROS', 2);

-- =============================================================================================
-- Entities: two customers, an ordinary supplier, a cattle rancher, the company itself as the
-- supplier of its own product codes, and the slaughtering industry
-- =============================================================================================

INSERT INTO norda_ven.entidade (id_entidade, codigo_entidade, cpf_cnpj, nome, fantasia, rg_inscricao,
    inscricao_municipal, tipo_entidade, endereco, numero, bairro, cidade, uf, cep, e_mail, fone,
    data_cadastro, usuario, ativa, importado, id_pais, nao_contribuinte_icms)
  VALUES (1, 1, '73148526000197', 'SUPERMERCADO BOA COMPRA LTDA', 'BOA COMPRA', '081234567', '102030',
    'J', 'AVENIDA JERONIMO MONTEIRO', '1000', 'CENTRO', 'VITORIA', 'ES', '29010-002',
    'compras@boacompra.com.br', '2733221100', TO_DATE('2025-01-02', 'YYYY-MM-DD'), 'SANDBOX', 1, 0, 1, 0);
INSERT INTO norda_ven.entidade (id_entidade, codigo_entidade, cpf_cnpj, nome, fantasia, numero_rg,
    tipo_entidade, endereco, numero, bairro, cidade, uf, cep, fone, data_cadastro, usuario, ativa,
    importado, id_pais, nao_contribuinte_icms)
  VALUES (2, 2, '52998224725', 'MARIA APARECIDA SOUZA', 'MARIA APARECIDA', '1234567', 'F',
    'AVENIDA CHAMPAGNAT', '250', 'CENTRO', 'VILA VELHA', 'ES', '29101-010', '27999887766',
    TO_DATE('2025-01-02', 'YYYY-MM-DD'), 'SANDBOX', 1, 0, 1, 1);
INSERT INTO norda_ven.entidade (id_entidade, codigo_entidade, cpf_cnpj, nome, fantasia, rg_inscricao,
    tipo_entidade, endereco, numero, bairro, cidade, uf, cep, e_mail, fone, data_cadastro, usuario,
    ativa, importado, id_pais, nao_contribuinte_icms)
  VALUES (3, 3, '52819374000137', 'DISTRIBUIDORA DE INSUMOS CAPIXABA LTDA', 'INSUMOS CAPIXABA',
    '082345678', 'J', 'RUA ALEIXO NETTO', '45', 'PRAIA DO CANTO', 'VITORIA', 'ES', '29055-131',
    'vendas@insumoscapixaba.com.br', '2733445566', TO_DATE('2025-01-02', 'YYYY-MM-DD'), 'SANDBOX',
    1, 0, 1, 0);
INSERT INTO norda_ven.entidade (id_entidade, codigo_entidade, cpf_cnpj, nome, fantasia, rg_inscricao,
    numero_rg, tipo_entidade, endereco, numero, bairro, cidade, uf, cep, fone, data_cadastro, usuario,
    ativa, importado, id_pais, nao_contribuinte_icms)
  VALUES (4, 4, '31840572671', 'JOSE CARLOS DE OLIVEIRA', 'FAZENDA BOA ESPERANCA', '283456789',
    '7654321', 'F', 'RUA 14 DE JULHO', '800', 'CENTRO', 'CAMPO GRANDE', 'MS', '79002-000',
    '67991234567', TO_DATE('2025-01-02', 'YYYY-MM-DD'), 'SANDBOX', 1, 0, 1, 0);
INSERT INTO norda_ven.entidade (id_entidade, codigo_entidade, cpf_cnpj, nome, fantasia, tipo_entidade,
    cidade, uf, data_cadastro, usuario, ativa, importado, id_pais, nao_contribuinte_icms)
  VALUES (5, 5, '11222333000181', 'FRIGORIFICO SERRA VERDE LTDA', 'FRIGORIFICO SERRA VERDE', 'J',
    'VITORIA', 'ES', TO_DATE('2025-01-02', 'YYYY-MM-DD'), 'SANDBOX', 1, 0, 1, 0);
INSERT INTO norda_ven.entidade (id_entidade, codigo_entidade, cpf_cnpj, nome, fantasia, tipo_entidade,
    cidade, uf, data_cadastro, usuario, ativa, importado, id_pais, nao_contribuinte_icms)
  VALUES (6, 6, '60491735000197', 'FRIGORIFICO PARCEIRO DO ABATE LTDA', 'PARCEIRO ABATE', 'J',
    'CAMPO GRANDE', 'MS', TO_DATE('2025-01-02', 'YYYY-MM-DD'), 'SANDBOX', 1, 0, 1, 0);

INSERT INTO norda_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade) VALUES (1, 1, 1);
INSERT INTO norda_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade) VALUES (2, 2, 1);
INSERT INTO norda_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade) VALUES (3, 3, 3);
INSERT INTO norda_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade) VALUES (4, 4, 3);
INSERT INTO norda_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade) VALUES (5, 4, 5);
INSERT INTO norda_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade) VALUES (6, 5, 3);
INSERT INTO norda_ven.relacionamento_entidade (id_relacionamento_entidade, id_entidade, id_tipo_entidade) VALUES (7, 6, 3);

INSERT INTO norda_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email, usuario_criacao, data_criacao)
  VALUES (1, 1, 'FA', 'compras@boacompra.com.br', 'SANDBOX', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email, usuario_criacao, data_criacao)
  VALUES (2, 3, 'FA', 'vendas@insumoscapixaba.com.br', 'SANDBOX', TO_DATE('2025-01-02', 'YYYY-MM-DD'));

-- customers (codigo_cliente = id_entidade) with their agent, price table, billing and category
INSERT INTO norda_fin.cliente (codigo_cliente, id_entidade, cgc, razao_social, nome_fantazia,
    inscricao_estadual, inscricao_municipal, tipo_pessoa, endereco, numero, bairro, cidade, uf, cep,
    e_mail, fone, endereco_cobranca, numero_cobranca, bairro_cobranca, cidade_cobranca, uf_cobranca,
    cep_cobranca, data_validade_suframa, sequencial_regiao_venda, codigo_cidade,
    sequencial_situacao_cliente, tipo_troca, especie_pagamento, situacao, id_setor_entrega,
    codigo_conta_contabil, sequencial_tipo_cliente)
  VALUES (1, 1, '73148526000197', 'SUPERMERCADO BOA COMPRA LTDA', 'BOA COMPRA', '081234567', '102030',
    'J', 'AVENIDA JERONIMO MONTEIRO', '1000', 'CENTRO', 'VITORIA', 'ES', '29010-002',
    'compras@boacompra.com.br', '2733221100', 'AVENIDA JERONIMO MONTEIRO', '1000', 'CENTRO',
    'VITORIA', 'ES', '29010-002', TO_DATE('2025-01-01', 'YYYY-MM-DD'), 1, 1, 1, 'CH', 'AV', 'A', 1, 5, 1);
INSERT INTO norda_fin.cliente (codigo_cliente, id_entidade, cgc, razao_social, nome_fantazia,
    inscricao_estadual, tipo_pessoa, endereco, numero, bairro, cidade, uf, cep, fone,
    data_validade_suframa, sequencial_regiao_venda, codigo_cidade, sequencial_situacao_cliente,
    tipo_troca, especie_pagamento, situacao, id_setor_entrega, codigo_conta_contabil,
    sequencial_tipo_cliente)
  VALUES (2, 2, '52998224725', 'MARIA APARECIDA SOUZA', 'MARIA APARECIDA', 'ISENTO', 'F',
    'AVENIDA CHAMPAGNAT', '250', 'CENTRO', 'VILA VELHA', 'ES', '29101-010', '27999887766',
    TO_DATE('2025-01-01', 'YYYY-MM-DD'), 1, 2, 1, 'CH', 'AV', 'A', 1, 5, 1);

INSERT INTO norda_fin.cliente_representante (id_cliente_representante, codigo_cliente,
    codigo_representante, atualizado, periodicidade_visita, atualizado2, limite_pedido, media_compra,
    dia_visita, data_inclusao, usuario_inclusao)
  VALUES (1, 1, 1, 0, 'S', 0, 0, 0, 1, TO_DATE('2025-01-02', 'YYYY-MM-DD'), 'SANDBOX');
INSERT INTO norda_fin.cliente_tabela_preco (id_cliente_tabela_preco, codigo_cliente, sequencial_tabela_preco, padrao)
  VALUES (1, 1, 2, 1);
INSERT INTO norda_fin.cliente_tabela_preco (id_cliente_tabela_preco, codigo_cliente, sequencial_tabela_preco, padrao)
  VALUES (2, 2, 1, 1);
INSERT INTO norda_fin.especie_cobranca_cliente (id_especie_cobranca_cliente, codigo_cliente, id_especie_cobranca, padrao)
  VALUES (1, 1, 1, 1);
INSERT INTO norda_fin.especie_cobranca_cliente (id_especie_cobranca_cliente, codigo_cliente, id_especie_cobranca, padrao)
  VALUES (2, 1, 2, 0);
INSERT INTO norda_fin.especie_cobranca_cliente (id_especie_cobranca_cliente, codigo_cliente, id_especie_cobranca, padrao)
  VALUES (3, 2, 3, 1);
INSERT INTO norda_ven.categoria_pedido_cliente (id_categoria_pedido_cliente, codigo_cliente, sequencial_categoria_pedido, "DEFAULT")
  VALUES (1, 1, 1, 1);
INSERT INTO norda_ven.categoria_pedido_cliente (id_categoria_pedido_cliente, codigo_cliente, sequencial_categoria_pedido, "DEFAULT")
  VALUES (2, 2, 1, 1);

-- suppliers (codigo_fornecedor = id_entidade)
INSERT INTO norda_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social, nome_fantasia,
    inscricao_estadual, tipo_pessoa, endereco, numero, bairro, cidade, uf, cep, e_mail, fone,
    conta_contabil, codigo_conta_contabil, codigo_banco, codigo_agencia, digito_agencia,
    conta_corrente_fornecedor, digito_conta_corrente, tipo_fornecedor, situacao, status,
    forma_envio_cotacao, data_cadastro)
  VALUES (3, 3, '52819374000137', 'DISTRIBUIDORA DE INSUMOS CAPIXABA LTDA', 'INSUMOS CAPIXABA',
    '082345678', 'J', 'RUA ALEIXO NETTO', '45', 'PRAIA DO CANTO', 'VITORIA', 'ES', '29055-131',
    'vendas@insumoscapixaba.com.br', '2733445566', 7, 7, 341, '0567', '1', '98765', '0', 'M', 'A',
    'A', 'W', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social, nome_fantasia,
    inscricao_estadual, inscricao_rural, tipo_pessoa, endereco, numero, bairro, cidade, uf, cep,
    fone, conta_contabil, codigo_conta_contabil, tipo_fornecedor, situacao, status,
    forma_envio_cotacao, data_cadastro)
  VALUES (4, 4, '31840572671', 'JOSE CARLOS DE OLIVEIRA', 'FAZENDA BOA ESPERANCA', '283456789',
    '283456789', 'F', 'RUA 14 DE JULHO', '800', 'CENTRO', 'CAMPO GRANDE', 'MS', '79002-000',
    '67991234567', 7, 7, 'P', 'A', 'A', 'W', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social, nome_fantasia,
    tipo_pessoa, cidade, uf, conta_contabil, codigo_conta_contabil, tipo_fornecedor, situacao, status,
    forma_envio_cotacao, data_cadastro)
  VALUES (5, 5, '11222333000181', 'FRIGORIFICO SERRA VERDE LTDA', 'FRIGORIFICO SERRA VERDE', 'J',
    'VITORIA', 'ES', 7, 7, 'M', 'A', 'A', 'W', TO_DATE('2025-01-02', 'YYYY-MM-DD'));
INSERT INTO norda_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social, nome_fantasia,
    tipo_pessoa, cidade, uf, conta_contabil, codigo_conta_contabil, tipo_fornecedor, situacao, status,
    forma_envio_cotacao, data_cadastro)
  VALUES (6, 6, '60491735000197', 'FRIGORIFICO PARCEIRO DO ABATE LTDA', 'PARCEIRO ABATE', 'J',
    'CAMPO GRANDE', 'MS', 7, 7, 'M', 'A', 'A', 'W', TO_DATE('2025-01-02', 'YYYY-MM-DD'));

-- the company's own codes of its products (read on the production floor), and the slaughtering
-- industry's codes of the three cut pieces
INSERT INTO norda_mat.material_fornecedor (codigo_fornecedor, codigo_material, codigo_material_fornecedor) VALUES (5, 10, 'SV-1001');
INSERT INTO norda_mat.material_fornecedor (codigo_fornecedor, codigo_material, codigo_material_fornecedor) VALUES (5, 14, 'SV-1002');
INSERT INTO norda_mat.material_fornecedor (codigo_fornecedor, codigo_material, codigo_material_fornecedor) VALUES (5, 11, 'SV-2001');
INSERT INTO norda_mat.material_fornecedor (codigo_fornecedor, codigo_material, codigo_material_fornecedor) VALUES (6, 11, 'TR01');
INSERT INTO norda_mat.material_fornecedor (codigo_fornecedor, codigo_material, codigo_material_fornecedor) VALUES (6, 12, 'DT01');
INSERT INTO norda_mat.material_fornecedor (codigo_fornecedor, codigo_material, codigo_material_fornecedor) VALUES (6, 13, 'PA01');

-- the cattle rancher and his farm
INSERT INTO norda_pec.pecuarista (id_pecuarista, id_entidade, cpf_cnpj, destaca_funrural, possui_cnpj,
    tipo_pessoa, nr_lote_inicial, nr_lote_final, utiliza_cnpj_sefaz)
  VALUES (1, 4, '31840572671', 1, 0, 'F', 0, 0, 0);
INSERT INTO norda_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, cnpj_propriedade,
    inscricao_produtor, cep, endereco, numero, bairro, telefone, aliquota_funrural, distancia_terra,
    distancia_asfalto)
  VALUES (1, 4, 'FAZENDA BOA ESPERANCA', '38572619000143', '283456789', '79002-000',
    'RODOVIA BR-163 KM 480', 'S/N', 'ZONA RURAL', '67991234567', 2.3, 30, 12);

-- =============================================================================================
-- Sales: an open order ready for shipping (in load list 1) and an invoiced one
-- =============================================================================================

INSERT INTO norda_ven.romaneio (sequencial_romaneio, data_romaneio, expedido)
  VALUES (1, TO_DATE('2025-01-20', 'YYYY-MM-DD'), 0);

INSERT INTO norda_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    sequencial_categoria_pedido, sequencial_tabela_preco, sequencial_condicao_pagamento,
    codigo_representante, sequencial_regiao_venda, id_especie_cobranca, data_emissao, data_entrega,
    data_chegada, data_aprovacao, sequencial_romaneio, fechado, valor, situacao, mercado,
    forma_pedido, usuario_digitacao, usuario_criacao, expedido)
  VALUES (1, 1, '5001', 1, 1, 2, 2, 1, 1, 1, TO_DATE('2025-01-15', 'YYYY-MM-DD'),
    TO_DATE('2025-01-20', 'YYYY-MM-DD'), TO_DATE('2025-01-20', 'YYYY-MM-DD'),
    TO_DATE('2025-01-15', 'YYYY-MM-DD'), 1, 1, 949.5, 'A', 'I', 'B', 'SANDBOX', 'SANDBOX', 0);
INSERT INTO norda_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
    quantidade, valor_unitario, valor_unitario_tabela, modo_embarque, tipo_unidade_medida, expedido,
    quantidade_expedido)
  VALUES (1, 1, 1, 10, 70, 69.9, 'B', 'P', 0, 0);
INSERT INTO norda_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
    quantidade, valor_unitario, valor_unitario_tabela, modo_embarque, tipo_unidade_medida, expedido,
    quantidade_expedido)
  VALUES (2, 1, 5, 5, 50, 49.9, 'B', 'P', 0, 0);

INSERT INTO norda_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente,
    sequencial_categoria_pedido, sequencial_tabela_preco, sequencial_condicao_pagamento,
    codigo_representante, sequencial_regiao_venda, id_especie_cobranca, data_emissao, data_entrega,
    data_chegada, data_aprovacao, data_faturamento, fechado, valor, situacao, mercado, forma_pedido,
    observacao, usuario_digitacao, usuario_criacao, expedido)
  VALUES (2, 1, '5002', 2, 1, 1, 1, 1, 1, 3, TO_DATE('2025-01-10', 'YYYY-MM-DD'),
    TO_DATE('2025-01-12', 'YYYY-MM-DD'), TO_DATE('2025-01-12', 'YYYY-MM-DD'),
    TO_DATE('2025-01-10', 'YYYY-MM-DD'), TO_DATE('2025-01-11', 'YYYY-MM-DD'), 1, 139.8, 'F', 'I',
    'B', 'NF DE INTEGRAÇÃO: 1, ESPECIE NFE, SÉRIE: 1', 'SANDBOX', 'SANDBOX', 1);
INSERT INTO norda_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
    quantidade, valor_unitario, valor_unitario_tabela, modo_embarque, tipo_unidade_medida, expedido,
    quantidade_expedido)
  VALUES (3, 2, 1, 2, 70, 69.9, 'B', 'P', 1, 2);

-- =============================================================================================
-- Fiscal documents: the invoice of order 5002 and its entry in the electronic register
-- =============================================================================================

INSERT INTO norda_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, especie, serie,
    nota_saida, data_emissao, data_saida, sequencial_categoria_pedido, situacao, chave_acesso_nfe,
    finalidade_emissao, tipo_frete, sequencial_condicao_pagamento, usuario_criacao, origem,
    total_produtos, valor_total, importacao_varonte_api)
  VALUES (1, 1, 2, 'NFE', '1', 1, TO_DATE('2025-01-11', 'YYYY-MM-DD'), TO_DATE('2025-01-11', 'YYYY-MM-DD'),
    1, 'I', '32250111222333000181550010000000011123456788', '1', 'C', 1, 'SANDBOX', 'M', 139.8, 139.8, 0);
INSERT INTO norda_mat.item_nota_servico (sequencial_item_nota_servico, sequencial_nota_saida,
    codigo_produto, sequencial_produto, codigo_almoxarifado, codigo_material, codigo_ncm, descricao,
    quantidade, codigo_unidade_medida, valor_unitario, valor_total, codigo_natureza_operacao,
    codigo_situacao_tributaria, situacao_tributaria_icms, item_fechado, tipo)
  VALUES (1, 1, '1001', 1, 2, 10, '02013000', 'PICANHA BOVINA RESFRIADA', 2, 'KG', 69.9, 139.8, 5101,
    '000', '000', 1, 'P');
INSERT INTO norda_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota, tipo_documento, codigo_empresa,
    origem, especie, serie, numero_documento, data_emissao, chave_acesso, cnpj_cpf_dest,
    forma_emissao, finalidade_emissao, forma_pagamento, situacao)
  VALUES (1, 1, 1, 1, 'F', 'NFE', '1', 1, TO_DATE('2025-01-11', 'YYYY-MM-DD'),
    '32250111222333000181550010000000011123456788', '52998224725', 1, 1, 0, 'A');
INSERT INTO norda_nfe.item_nota (id_nota_fiscal, id_item_nota, codigo_material, valor_desconto)
  VALUES (1, 1, 10, 0);

-- =============================================================================================
-- Point of sale
-- =============================================================================================

INSERT INTO norda_fin.pdv (sequencial_pdv, nome_pdv, codigo_empresa) VALUES (1, 'PDV01', 1);
INSERT INTO norda_pdv.usuario (id_usuario, username, nome) VALUES (1, 'SANDBOX', 'OPERADOR DO SANDBOX');

-- =============================================================================================
-- Integration console: the production resources allowed to call in
-- =============================================================================================

INSERT INTO norda_mat.integracao_api (id_integracao_api, nome) VALUES (1, 'VARONTE-API');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (1, 1, 'PESAGEM-ABATE');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (2, 1, 'PESAGEM-ABATE-ESTORNO');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (3, 1, 'PESAGEM-CONFERENCIA');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (4, 1, 'PESAGEM-CONFERENCIA-ESTORNO');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (5, 1, 'CONSUMO-MP');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (6, 1, 'CONSUMO-MP-ESTORNO');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (7, 1, 'ITEM-PRODUZIDO');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (8, 1, 'ITEM-PRODUZIDO-ESTORNO');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (9, 1, 'EXPEDICAO-PEDIDO');
INSERT INTO norda_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) VALUES (10, 1, 'EXPEDICAO-PEDIDO-ESTORNO');

-- =============================================================================================
-- Production: slaughter line 1 and deboning line 2 with an active plan that consumes hindquarters
-- (product 2001) and produces picanha and alcatra (1001, 1002)
-- =============================================================================================

INSERT INTO norda_pcp.linha_producao (id_linha_producao, descricao, codigo_empresa, codigo_almoxarifado_producao, id_endereco_almoxarifado)
  VALUES (1, 'ABATE BOVINO', 1, 2, 1);
INSERT INTO norda_pcp.linha_producao (id_linha_producao, descricao, codigo_empresa, codigo_almoxarifado_producao, id_endereco_almoxarifado)
  VALUES (2, 'DESOSSA BOVINA', 1, 2, 1);
INSERT INTO norda_pcp.parametros (codigo_empresa, utiliza_controle_producao, producao) VALUES (1, 0, 5);

INSERT INTO norda_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, situacao, prioridade)
  VALUES (1, 2, 'DESOSSA DE TRASEIRO', 'A', 1);
INSERT INTO norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_parametro_lote, situacao, prioridade_producao)
  VALUES (1, 1, 1, 1, 'A', 1);
INSERT INTO norda_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_parametro_lote, situacao, prioridade_producao)
  VALUES (2, 1, 5, 1, 'A', 2);
INSERT INTO norda_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto, id_parametro_lote)
  VALUES (1, 1, 2, 1);
INSERT INTO norda_pcp.historico_horas_tabela_pcp (id_historico_horas, id_tabela_pcp, data_inicio, situacao)
  VALUES (1, 1, TO_DATE('2025-01-16 06:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'A');

-- =============================================================================================
-- Livestock: classification tables, the translations of the slaughtering industry's codes
-- (its CNPJ 60491735000197), the carcass-import parameters, and a cattle purchase order with
-- its reception, slaughter lot and one animal already weighed
-- =============================================================================================

INSERT INTO norda_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (1, 'BOI', 'M');
INSERT INTO norda_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (2, 'VACA', 'F');
INSERT INTO norda_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (3, 'NOVILHA', 'F');
INSERT INTO norda_pec.especie_gado (id_especie_gado, descricao, sexo) VALUES (4, 'NOVILHO', 'M');
INSERT INTO norda_pec.idade (id_idade, codigo_idade, descricao, meses_inicio, meses_fim) VALUES (1, 'D', 'ATE 12 MESES', 0, 12);
INSERT INTO norda_pec.idade (id_idade, codigo_idade, descricao, meses_inicio, meses_fim) VALUES (2, '2D', 'DE 13 A 24 MESES', 13, 24);
INSERT INTO norda_pec.idade (id_idade, codigo_idade, descricao, meses_inicio, meses_fim) VALUES (3, '4D', 'DE 25 A 36 MESES', 25, 36);
INSERT INTO norda_pec.idade (id_idade, codigo_idade, descricao, meses_inicio, meses_fim) VALUES (4, '6D', 'ACIMA DE 36 MESES', 37, 999);
INSERT INTO norda_pec.tipificacao_gado (id_tipificacao_gado, descricao) VALUES (1, 'MERCADO INTERNO');
INSERT INTO norda_pec.tipificacao_gado (id_tipificacao_gado, descricao) VALUES (2, 'EXPORTACAO');
INSERT INTO norda_pec.tipificacao_carcaca (id_tipificacao_carcaca, descricao) VALUES (1, 'MACHO INTEIRO');
INSERT INTO norda_pec.tipificacao_carcaca (id_tipificacao_carcaca, descricao) VALUES (2, 'MACHO CASTRADO');
INSERT INTO norda_pec.tipificacao_carcaca (id_tipificacao_carcaca, descricao) VALUES (3, 'FEMEA');
INSERT INTO norda_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (1, 'PADRAO');
INSERT INTO norda_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES (2, 'PREMIUM');

INSERT INTO norda_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, codigo_empresa, id_especie_gado, peso_inicial, peso_final, ativo)
  VALUES (1, 'BOI ATE 250 KG', 1, 1, 0, 249.999, 1);
INSERT INTO norda_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, codigo_empresa, id_especie_gado, peso_inicial, peso_final, ativo)
  VALUES (2, 'BOI ACIMA DE 250 KG', 1, 1, 250, 999.999, 1);
INSERT INTO norda_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, codigo_empresa, id_especie_gado, peso_inicial, peso_final, ativo)
  VALUES (3, 'VACA', 1, 2, 0, 999.999, 1);
INSERT INTO norda_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, codigo_empresa, id_especie_gado, peso_inicial, peso_final, ativo)
  VALUES (4, 'NOVILHA', 1, 3, 0, 999.999, 1);
INSERT INTO norda_pec.classificacao_pesagem (id_classificacao_pesagem, descricao, codigo_empresa, id_especie_gado, peso_inicial, peso_final, ativo)
  VALUES (5, 'NOVILHO', 1, 4, 0, 999.999, 1);

INSERT INTO norda_ven.fornecedor_integracao (id_fornecedor_integracao, cnpj, descricao)
  VALUES (1, '60491735000197', 'FRIGORIFICO PARCEIRO DO ABATE - ABATE E COMPRA DE GADO');
INSERT INTO norda_pec.especie_gado_integra (id_especie_gado_integra, id_fornecedor_integracao, id_especie_gado_origem, id_especie_gado) VALUES (1, 1, 101, 1);
INSERT INTO norda_pec.especie_gado_integra (id_especie_gado_integra, id_fornecedor_integracao, id_especie_gado_origem, id_especie_gado) VALUES (2, 1, 102, 2);
INSERT INTO norda_pec.especie_gado_integra (id_especie_gado_integra, id_fornecedor_integracao, id_especie_gado_origem, id_especie_gado) VALUES (3, 1, 103, 3);
INSERT INTO norda_pec.especie_gado_integra (id_especie_gado_integra, id_fornecedor_integracao, id_especie_gado_origem, id_especie_gado) VALUES (4, 1, 104, 4);
INSERT INTO norda_pec.idade_integra (id_idade_integra, id_fornecedor_integracao, id_idade_origem, id_idade) VALUES (1, 1, 1, 1);
INSERT INTO norda_pec.idade_integra (id_idade_integra, id_fornecedor_integracao, id_idade_origem, id_idade) VALUES (2, 1, 2, 2);
INSERT INTO norda_pec.idade_integra (id_idade_integra, id_fornecedor_integracao, id_idade_origem, id_idade) VALUES (3, 1, 3, 3);
INSERT INTO norda_pec.idade_integra (id_idade_integra, id_fornecedor_integracao, id_idade_origem, id_idade) VALUES (4, 1, 4, 4);
INSERT INTO norda_pec.raca_integra (id_raca_integra, id_fornecedor_integracao, id_raca_origem, id_raca) VALUES (1, 1, 1, 1);
INSERT INTO norda_pec.raca_integra (id_raca_integra, id_fornecedor_integracao, id_raca_origem, id_raca) VALUES (2, 1, 2, 2);
INSERT INTO norda_pec.tipificacao_gado_integra (id_tipificacao_gado_integra, id_fornecedor_integracao, id_tipificacao_gado_origem, id_tipificacao_gado) VALUES (1, 1, 1, 1);
INSERT INTO norda_pec.tipificacao_gado_integra (id_tipificacao_gado_integra, id_fornecedor_integracao, id_tipificacao_gado_origem, id_tipificacao_gado) VALUES (2, 1, 2, 2);
INSERT INTO norda_pec.tipificacao_carcaca_integra (id_tipificacao_carcaca_integra, id_fornecedor_integracao, id_tipificacao_carcaca_origem, id_tipificacao_carcaca) VALUES (1, 1, 1, 1);
INSERT INTO norda_pec.tipificacao_carcaca_integra (id_tipificacao_carcaca_integra, id_fornecedor_integracao, id_tipificacao_carcaca_origem, id_tipificacao_carcaca) VALUES (2, 1, 2, 2);
INSERT INTO norda_pec.tipificacao_carcaca_integra (id_tipificacao_carcaca_integra, id_fornecedor_integracao, id_tipificacao_carcaca_origem, id_tipificacao_carcaca) VALUES (3, 1, 3, 3);
INSERT INTO norda_pec.qualidade_carcaca_integra (id_qualidade_carcaca_integra, id_fornecedor_integracao, id_qualidade_carcaca_origem, id_qualidade_carcaca) VALUES (1, 1, 1, 1);
INSERT INTO norda_pec.qualidade_carcaca_integra (id_qualidade_carcaca_integra, id_fornecedor_integracao, id_qualidade_carcaca_origem, id_qualidade_carcaca) VALUES (2, 1, 2, 2);

-- heifers (3) and steers (4) older than 24 months become cows (2) and oxen (1); with
-- reclassification asked, an age class ending at 12 months or less becomes class 1
INSERT INTO norda_pec.importacao_carcaca (id_importacao_carcaca, codigo_empresa, codigo_fornecedor,
    id_especie_padrao, id_tipificacao_gado_padrao, id_tipificacao_carcaca_padrao, id_qualidade_padrao,
    id_idade_padrao, id_endereco_padrao, idade_meses_abaixo, id_idade, id_especie_femea_rec_idade,
    id_especie_macho_rec_idade, femea_meses_acima, macho_meses_acima, id_especie_femea, id_especie_macho)
  VALUES (1, 1, 6, 1, 1, 1, 1, 2, 1, 12, 1, 3, 4, 24, 24, 2, 1);

-- purchase orders 1 (slaughter 2025-01-15, lot 1 with one animal weighed) and 2 (2025-01-16,
-- lot 2 scheduled, nothing received yet), both of the rancher's farm, on slaughter line 1
INSERT INTO norda_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,
    id_propriedade_rural, id_entidade_proprietario, id_ordem_compra_integracao, data_abate)
  VALUES (1, 1, 1, 1, 4, 901, TO_DATE('2025-01-15', 'YYYY-MM-DD'));
INSERT INTO norda_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_linha_producao,
    id_propriedade_rural, id_entidade_proprietario, id_ordem_compra_integracao, data_abate)
  VALUES (2, 1, 1, 1, 4, 902, TO_DATE('2025-01-16', 'YYYY-MM-DD'));

INSERT INTO norda_pec.pesagem_gado (id_pesagem_gado, id_ordem_compra_gado, id_propriedade_rural,
    peso_bruto, peso_liquido, tara, placa_caminhao, uf_placa, data, data_peso_bruto, data_tara,
    balanceiro, motorista, quantidade_bovino, nome_terminal)
  VALUES (1, 1, 1, 19800, 5400, 14400, 'QAB1C23', 'MS', TO_DATE('2025-01-14', 'YYYY-MM-DD'),
    TO_DATE('2025-01-14 07:10:00', 'YYYY-MM-DD HH24:MI:SS'),
    TO_DATE('2025-01-14 07:45:00', 'YYYY-MM-DD HH24:MI:SS'), 'BALANCA 1', 'ANTONIO PEREIRA', 10,
    'BALANCA-RECEPCAO');
INSERT INTO norda_pec.recebimento_gado (id_recebimento_gado, id_recebimento_gado_integra, data_emissao,
    conferente, id_propriedade_rural, id_ordem_compra_gado, id_entidade_proprietario, id_pesagem_gado,
    meio_transporte, pecuarista_principal, placa_caminhao, uf_placa, cabecas_negociada)
  VALUES (1, 801, TO_DATE('2025-01-14', 'YYYY-MM-DD'), 'PAULO', 1, 1, 4, 1, 'RO', 1, 'QAB1C23', 'MS', 10);
INSERT INTO norda_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado, id_especie_gado, id_raca, quantidade)
  VALUES (1, 1, 1, 1, 10);

INSERT INTO norda_pec.lote_abate (id_lote_abate, id_lote_abate_integra, id_ordem_compra_gado, data,
    sequencia, numero_lote, integral, situacao_lote, rastreado, habilitado_ue)
  VALUES (1, 701, 1, TO_DATE('2025-01-15', 'YYYY-MM-DD'), 1, 1, 1, 'A', 0, 0);
INSERT INTO norda_pec.lote_abate (id_lote_abate, id_lote_abate_integra, id_ordem_compra_gado, data,
    sequencia, numero_lote, integral, situacao_lote, rastreado, habilitado_ue)
  VALUES (2, 702, 2, TO_DATE('2025-01-16', 'YYYY-MM-DD'), 1, 2, 1, 'A', 0, 0);
INSERT INTO norda_pec.lote_abate_curral (id_lote_abate_curral, id_lote_curral_integra, id_lote_abate,
    id_item_recebimento_gado, numero_curral, quantidade, quantidade_morto, quantidade_rejeitado,
    quantidade_emergencia, situacao, rastreado)
  VALUES (1, 601, 1, 1, 5, 10, 0, 0, 0, 'A', 0);

-- animal 1 of lot 1: both half carcasses weighed, with their cut pieces
INSERT INTO norda_pec.carcaca_pesagem (id_carcaca_pesagem, id_classificacao_pesagem, id_lote_abate,
    carcaca1, carcaca2, peso1, peso2, id_especie_gado, id_idade, id_tipificacao_carcaca,
    id_qualidade_carcaca, id_qualidade_carcaca_b, id_tipificacao_gado, id_tipificacao_gado_b,
    id_endereco_almoxarifado, id_endereco_almoxarifado_b, origem, modificado, tara, importado,
    liberado_entrada)
  VALUES (1, 2, 1, 1, 2, 130, 128, 1, 3, 2, 1, 1, 1, 1, 1, 1, 'M', 0, 0, 1, 0);
INSERT INTO norda_pec.registro_abate (id_registro_abate, codigo_empresa, id_lote_abate, id_carcaca_pesagem,
    numero_brinco, cracha, data_abate, sequencia_abate, id_especie, sexo, id_idade, id_tipificacao,
    id_tipificacao_b, id_qualidade, id_qualidade_b, id_tipificacao_carcaca, id_endereco_almoxarifado,
    id_endereco_almoxarifado_b, classificado, data_identificacao, usuario_identificacao,
    data_classificacao, usuario_classificacao, sequencia_classificacao)
  VALUES (1, 1, 1, 1, 'SB-EX', '0001', TO_DATE('2025-01-15', 'YYYY-MM-DD'), 1, 1, 'M', 3, 1, 1, 1, 1,
    2, 1, 1, 1, TO_DATE('2025-01-15 09:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'SANDBOX',
    TO_DATE('2025-01-15 09:00:00', 'YYYY-MM-DD HH24:MI:SS'), 'SANDBOX', 1);
INSERT INTO norda_pec.carcaca_pesagem_importacao (id_carcaca_pesagem_importacao, id_carcaca_pesagem,
    data_abate, sequencia_abate, id_especie, id_idade, selecionado)
  VALUES (1, 1, TO_DATE('2025-01-15', 'YYYY-MM-DD'), 1, 1, 3, 0);
INSERT INTO norda_pcp.quarteio_importacao (id_quarteio_importacao, id_carcaca_pesagem, id_registro_abate,
    banda, codigo_produto_fornecedor, sequencial_produto, peso, etiqueta_fornecedor)
  VALUES (1, 1, 1, 'A', 'TR01', 2, 65.5, 'ETQ-TR-000001');
INSERT INTO norda_pcp.quarteio_importacao (id_quarteio_importacao, id_carcaca_pesagem, id_registro_abate,
    banda, codigo_produto_fornecedor, sequencial_produto, peso, etiqueta_fornecedor)
  VALUES (2, 1, 1, 'A', 'DT01', 3, 50.2, 'ETQ-DT-000001');
INSERT INTO norda_pcp.quarteio_importacao (id_quarteio_importacao, id_carcaca_pesagem, id_registro_abate,
    banda, codigo_produto_fornecedor, sequencial_produto, peso, etiqueta_fornecedor)
  VALUES (3, 1, 1, 'A', 'PA01', 4, 14.3, 'ETQ-PA-000001');
INSERT INTO norda_pcp.quarteio_importacao (id_quarteio_importacao, id_carcaca_pesagem, id_registro_abate,
    banda, codigo_produto_fornecedor, sequencial_produto, peso, etiqueta_fornecedor)
  VALUES (4, 1, 1, 'B', 'TR01', 2, 64.8, 'ETQ-TR-000002');
INSERT INTO norda_pcp.quarteio_importacao (id_quarteio_importacao, id_carcaca_pesagem, id_registro_abate,
    banda, codigo_produto_fornecedor, sequencial_produto, peso, etiqueta_fornecedor)
  VALUES (5, 1, 1, 'B', 'DT01', 3, 49.6, 'ETQ-DT-000002');
INSERT INTO norda_pcp.quarteio_importacao (id_quarteio_importacao, id_carcaca_pesagem, id_registro_abate,
    banda, codigo_produto_fornecedor, sequencial_produto, peso, etiqueta_fornecedor)
  VALUES (6, 1, 1, 'B', 'PA01', 4, 13.6, 'ETQ-PA-000002');

-- labels in the cold store: a hindquarter of animal 1 (raw material of the deboning plan) and a
-- box of picanha produced by that plan (to ship for order 5001)
INSERT INTO norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,
    peso, tipo_movimento, especie_movimento, quantidade, tipo_embalagem, producao, liberado,
    codigo_almoxarifado, id_endereco_almoxarifado, data_impressa, data_abate, id_linha_producao,
    expedido, cancelado)
  VALUES (1, '000000000101', TO_DATE('2025-01-15', 'YYYY-MM-DD'), 2, 65.5, 5, 'PRD', 1, 1, 1, 1, 2, 1,
    TO_DATE('2025-01-15', 'YYYY-MM-DD'), TO_DATE('2025-01-15', 'YYYY-MM-DD'), 1, 0, 0);
INSERT INTO norda_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca)
  VALUES (1, 1, 1, 1, 'TR');
INSERT INTO norda_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,
    peso, tipo_movimento, especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total,
    producao, liberado, codigo_almoxarifado, id_endereco_almoxarifado, id_parametro_lote,
    tara_embalagem, tara_caixa, id_tabela_pcp, id_item_tabela_pcp, data_etiqueta, usuario_criacao,
    data_impressa, data_abate, id_linha_producao, expedido, cancelado)
  VALUES (2, '000000000201', TO_DATE('2025-01-16 10:30:00', 'YYYY-MM-DD HH24:MI:SS'), 1, 18.4, 5,
    'PRD', TO_DATE('2025-03-17', 'YYYY-MM-DD'), 1, 2, 0.6, 1, 0, 2, 1, 1, 0, 0.6, 1, 1,
    TO_DATE('2025-01-16 10:30:00', 'YYYY-MM-DD HH24:MI:SS'), 'SANDBOX',
    TO_DATE('2025-01-16', 'YYYY-MM-DD'), TO_DATE('2025-01-16', 'YYYY-MM-DD'), 2, 0, 0);
