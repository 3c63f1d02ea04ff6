-- Database definition of the sandbox ERP: every table, sequence, constraint and trigger of the
-- ERP's Oracle database that the integration services read or write, in the ERP's own dialect.
-- Run once as the sandbox owner when a sandbox data file is created (see DEFINITION_FILES.md).
--
-- Conventions
-- * Columns are nullable unless a key or a named unique key relies on them, so that data files written by others can
--   insert only the columns they care about.
-- * Every sequence starts at 1000: demo and test data may use fixed keys below 1000.
-- * Constraint names are unique across all schemas; norda.erro_traducao translates them.
-- * norda.erro_traducao is read by norda.pkg_erro.mensagem_erro:
--     codigo_erro     the Oracle code at the start of the error text ('ORA-00001', 'ORA-20501')
--     constraint_name the constraint's name as it appears after the schema in the error text
--                     ('UK_ENTIDADE_CPF_CNPJ' for "(NORDA_VEN.UK_ENTIDADE_CPF_CNPJ)"), upper case;
--                     NULL in a row that translates every error of its code
--     mensagem        the user's message
--   A row with the error's code and constraint wins over a row with the code alone; an error
--   without a row passes through unchanged.

-- =============================================================================================
-- NORDA: the ERP's core (companies per user, configuration, notifications, error translation)
-- =============================================================================================

CREATE TABLE norda.erro_traducao (
  codigo_erro     VARCHAR2(20),
  constraint_name VARCHAR2(128),
  mensagem        VARCHAR2(4000)
);

CREATE TABLE norda.empresas_permitidas (
  codigo_empresa NUMBER(38),
  usuario        VARCHAR2(30)
);

-- One row: the installation's configuration, read column by column.
CREATE TABLE norda.config_norda (
  ativa_cad_produto_suprimento NUMBER(1),
  moeda_nacional               NUMBER(38)
);

-- Scratch lists of keys (chave names the list).
CREATE TABLE norda.clausula_in (
  chave  NUMBER(38),
  numero NUMBER(38)
);

-- e-mail notification queue
CREATE TABLE norda.notificacao (
  id_notificacao          NUMBER(38),
  id_processo_notificacao NUMBER(38),
  data_criacao            DATE,
  usuario_criacao         VARCHAR2(30),
  tipo                    VARCHAR2(1),
  tabela                  VARCHAR2(60),
  chave                   NUMBER(38),
  remetente               VARCHAR2(250),
  destinatario            VARCHAR2(250),
  assunto                 VARCHAR2(250),
  mensagem                VARCHAR2(4000),
  enviado                 NUMBER(1,0),
  data_envio              DATE,
  msg_erro                VARCHAR2(1024),
  tipo_mine               VARCHAR2(30),
  codigo_empresa          NUMBER(38),
  tentativa               NUMBER(38),
  notificacao_expirada    NUMBER(1,0),
  prioridade              NUMBER(1,0),
  CONSTRAINT pk_notificacao PRIMARY KEY (id_notificacao)
);

CREATE TABLE norda.notificacao_anexo (
  id_notificacao_anexo NUMBER(38),
  id_notificacao       NUMBER(38),
  anexo                BLOB,
  nome_arquivo         VARCHAR2(100),
  CONSTRAINT pk_notificacao_anexo PRIMARY KEY (id_notificacao_anexo)
);

CREATE SEQUENCE norda.sq_notificacao START WITH 1000;
CREATE SEQUENCE norda.sq_notificacao_anexo START WITH 1000;

-- =============================================================================================
-- NORDA_FIS: companies, fiscal code tables, integration parameters, general ledger
-- =============================================================================================

-- companies and branches
CREATE TABLE norda_fis.empresa (
  codigo_empresa NUMBER(38),
  razao_social   VARCHAR2(60),
  nome_fantasia  VARCHAR2(60),
  cgc            VARCHAR2(19),
  CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);

-- Head company (codigo_empresa) of each branch (codigo_empresa_filial).
CREATE TABLE norda_fis.filial (
  codigo_empresa        NUMBER(38),
  codigo_empresa_filial NUMBER(38)
);

-- integration parameters of a company: item code ranges, defaults of new items and participants
CREATE TABLE norda_fis.parametros (
  id_parametros                  NUMBER(38),
  codigo_empresa                 NUMBER(38),
  utiliza_integracao_api         NUMBER(1),
  id_integracao_api_contabil     NUMBER(38),
  range_produto_inicio           NUMBER(38),
  range_produto_fim              NUMBER(38),
  codigo_familia_produto         NUMBER(38),
  codigo_grupo_produto           NUMBER(4),
  codigo_identificacao_produto   NUMBER(2),
  codigo_marca_produto           NUMBER(38),
  codigo_almoxarifado_produto    NUMBER(38),
  sequencial_linha_produto       NUMBER(38),
  sequencial_grupo_icms_produto  NUMBER(38),
  range_material_inicio          NUMBER(38),
  range_material_fim             NUMBER(38),
  codigo_familia_material        NUMBER(38),
  codigo_grupo_material          NUMBER(4),
  codigo_identificacao_material  NUMBER(2),
  codigo_marca_material          NUMBER(38),
  codigo_almoxarifado_material   NUMBER(38),
  sequencial_grupo_icms_material NUMBER(38),
  range_servico_inicio           NUMBER(38),
  range_servico_fim              NUMBER(38),
  codigo_familia_servico         NUMBER(38),
  codigo_grupo_servico           NUMBER(4),
  codigo_identificacao_servico   NUMBER(2),
  codigo_marca_servico           NUMBER(38),
  codigo_almoxarifado_servico    NUMBER(38),
  sequencial_grupo_icms_servico  NUMBER(38),
  validacao_faixa_produto        VARCHAR2(1),
  validacao_faixa_material       VARCHAR2(1),
  validacao_faixa_servico        VARCHAR2(1),
  conta_contabil_fornecedor      NUMBER(38),
  sequencial_regiao_venda        NUMBER(38),
  id_setor_entrega               NUMBER(38),
  sequencial_situacao_cliente    NUMBER(38),
  conta_contabil_cliente         NUMBER(38),
  sequencial_tipo_cliente        NUMBER(38),
  CONSTRAINT pk_parametros_fis PRIMARY KEY (id_parametros)
);

-- fiscal code tables
CREATE TABLE norda_fis.situacao_tributaria (
  codigo_situacao_tributaria NUMBER(3),
  descricao                  VARCHAR2(200),
  CONSTRAINT pk_situacao_tributaria PRIMARY KEY (codigo_situacao_tributaria)
);

CREATE TABLE norda_fis.tipo_imposto (
  codigo_tipo_imposto NUMBER(38),
  descricao           VARCHAR2(200),
  CONSTRAINT pk_tipo_imposto PRIMARY KEY (codigo_tipo_imposto)
);

CREATE TABLE norda_fis.reinf_classificacao_servicos (
  codigo    VARCHAR2(9),
  descricao VARCHAR2(200),
  CONSTRAINT pk_reinf_classificacao_serv PRIMARY KEY (codigo)
);

CREATE VIEW norda_fis.v_reinf_classificacao_servicos AS
  SELECT codigo, descricao FROM norda_fis.reinf_classificacao_servicos;

-- document models of the fiscal bookkeeping; eletronico 1 for electronic documents
CREATE TABLE norda_fis.modelo_documento_efd (
  id_modelo_documento_efd NUMBER(38),
  codigo                  VARCHAR2(2),
  descricao               VARCHAR2(200),
  eletronico              NUMBER(1),
  CONSTRAINT pk_modelo_documento_efd PRIMARY KEY (id_modelo_documento_efd)
);

-- fiscal classification by NCM
CREATE TABLE norda_fis.classificacao_fiscal (
  id_classificacao_fiscal        NUMBER(38),
  codigo_ncm                     VARCHAR2(15),
  descricao                      VARCHAR2(200),
  id_natureza_receita_pis_cofins NUMBER(38),
  CONSTRAINT pk_classificacao_fiscal PRIMARY KEY (id_classificacao_fiscal)
);

CREATE TABLE norda_fis.tipo_item_efd (
  id_tipo_item_efd NUMBER(38),
  codigo_tipo_efd  VARCHAR2(2),
  descricao        VARCHAR2(100),
  CONSTRAINT pk_tipo_item_efd PRIMARY KEY (id_tipo_item_efd)
);

-- general ledger: standard descriptions, chart of accounts, entries
CREATE TABLE norda_fis.historico (
  id_historico     NUMBER(38),
  codigo_historico NUMBER(4),
  descricao        VARCHAR2(100),
  data_alteracao   DATE,
  CONSTRAINT pk_historico PRIMARY KEY (id_historico)
);

-- conta is the short code of an account; codigo_conta_superior the account it belongs to (an
-- account with accounts below it is synthetic). origem_analitica: B bank, C customer,
-- F supplier, L, R.
CREATE TABLE norda_fis.conta_contabil (
  codigo_conta_contabil NUMBER(38),
  codigo_empresa        NUMBER(38),
  conta                 NUMBER(38),
  classificacao         VARCHAR2(40),
  descricao             VARCHAR2(100),
  origem_analitica      VARCHAR2(1),
  possui_centro_custo   NUMBER(1),
  codigo_conta_superior NUMBER(38),
  data_criacao          DATE,
  data_alteracao        DATE,
  CONSTRAINT pk_conta_contabil PRIMARY KEY (codigo_conta_contabil)
);

CREATE TABLE norda_fis.lancamento_contabil (
  id_lancamento_contabil    NUMBER(38),
  id_historico              NUMBER(38),
  codigo_empresa            NUMBER(38),
  data                      DATE,
  documento                 VARCHAR2(40),
  complemento               VARCHAR2(180),
  origem                    NUMBER(2),
  data_criacao              DATE,
  usuario_criacao           VARCHAR2(30),
  sequencial_dia            NUMBER(38),
  valor                     NUMBER(15,2),
  id_encerramento_exercicio NUMBER(38),
  data_alteracao            DATE,
  usuario_alteracao         VARCHAR2(30),
  codigo_empresa_origem     NUMBER(38),
  id_integracao_contabil    NUMBER(38),
  sub_origem                VARCHAR2(5),
  operacao                  VARCHAR2(5),
  CONSTRAINT pk_lancamento_contabil PRIMARY KEY (id_lancamento_contabil)
);

CREATE TABLE norda_fis.item_lancamento_contabil (
  id_item_lancamento      NUMBER(38),
  codigo_conta_contabil   NUMBER(38),
  id_filial               NUMBER(38),
  codigo_objeto_custo     NUMBER(38),
  id_lancamento_contabil  NUMBER(38),
  tipo                    VARCHAR2(1),
  valor                   NUMBER(14,2),
  origem_analitica        VARCHAR2(3),
  codigo_analitico        NUMBER(38),
  id_filial_origem        NUMBER(38),
  valor_moeda_estrangeira NUMBER(14,2),
  data_cambio             DATE,
  valor_cambio            NUMBER(12,7),
  codigo_conta_origem     NUMBER(38),
  complemento             VARCHAR2(100),
  CONSTRAINT pk_item_lancamento_contabil PRIMARY KEY (id_item_lancamento)
);

CREATE TABLE norda_fis.lancamento_extemporaneo (
  id_lancamento_extemporaneo NUMBER(38),
  id_apuracao_contabil       NUMBER(38),
  id_lancamento_contabil     NUMBER(38),
  CONSTRAINT pk_lancamento_extemporaneo PRIMARY KEY (id_lancamento_extemporaneo)
);

CREATE SEQUENCE norda_fis.sq_lancamento_contabil START WITH 1000;
CREATE SEQUENCE norda_fis.sq_item_lancamento_contabil START WITH 1000;

-- =============================================================================================
-- NORDA_GER: management accounting
-- =============================================================================================

CREATE TABLE norda_ger.objeto_custo (
  codigo_objeto_custo NUMBER(6),
  descricao           VARCHAR2(100),
  data_criacao        DATE,
  data_alteracao      DATE,
  CONSTRAINT pk_objeto_custo PRIMARY KEY (codigo_objeto_custo)
);

-- budget rows of a journal entry line
CREATE TABLE norda_ger.conta_corrente_orcamento (
  id_conta_corrente_orcamento NUMBER(38),
  id_item_lancamento          NUMBER(38),
  data                        DATE,
  codigo_objeto_custo         NUMBER(6),
  valor                       NUMBER(14,2),
  CONSTRAINT pk_conta_corrente_orcamento PRIMARY KEY (id_conta_corrente_orcamento)
);

-- =============================================================================================
-- NORDA_FIN: banks, cities and postal codes, customers, points of sale, payables
-- =============================================================================================

-- banks and accounts
CREATE TABLE norda_fin.banco (
  codigo_banco NUMBER(38),
  nome         VARCHAR2(60),
  CONSTRAINT pk_banco PRIMARY KEY (codigo_banco)
);

CREATE TABLE norda_fin.agencia (
  sequencial_agencia NUMBER(38),
  codigo_banco       NUMBER(38),
  codigo_agencia     VARCHAR2(10),
  digito             VARCHAR2(3),
  nome               VARCHAR2(60),
  CONSTRAINT pk_agencia PRIMARY KEY (sequencial_agencia)
);

CREATE TABLE norda_fin.conta_corrente (
  sequencial_conta_corrente NUMBER(38),
  sequencial_agencia        NUMBER(38),
  numero_conta              VARCHAR2(20),
  digito                    VARCHAR2(3),
  codigo_conta_contabil     NUMBER(38),
  CONSTRAINT pk_conta_corrente PRIMARY KEY (sequencial_conta_corrente)
);

-- cities and postal codes (CEP written as five digits, hyphen, three digits)
CREATE TABLE norda_fin.cidade (
  id_cidade             NUMBER(38),
  codigo                NUMBER(8),
  descricao             VARCHAR2(40),
  uf                    VARCHAR2(2),
  codigo_municipio_ibge NUMBER(38),
  CONSTRAINT pk_cidade PRIMARY KEY (id_cidade),
  CONSTRAINT uk_cidade_uf_descricao UNIQUE (uf, descricao)
);

CREATE TABLE norda_fin.cep (
  cep           VARCHAR2(9),
  logradouro    VARCHAR2(60),
  codigo_cidade NUMBER(38),
  bairro        VARCHAR2(60),
  CONSTRAINT pk_cep PRIMARY KEY (cep)
);

CREATE SEQUENCE norda_fin.sq_cidade START WITH 1000;

-- customers and what the commercial rules attach to them
CREATE TABLE norda_fin.situacao_cliente (
  sequencial_situacao_cliente NUMBER(38),
  codigo_situacao             VARCHAR2(10),
  descricao                   VARCHAR2(60),
  CONSTRAINT pk_situacao_cliente PRIMARY KEY (sequencial_situacao_cliente)
);

CREATE TABLE norda_fin.regiao_venda (
  sequencial_regiao_venda NUMBER(38),
  descricao               VARCHAR2(60),
  CONSTRAINT pk_regiao_venda PRIMARY KEY (sequencial_regiao_venda)
);

-- sales agents
CREATE TABLE norda_fin.representante (
  codigo_representante NUMBER(38),
  cgc_cpf              VARCHAR2(19),
  nome                 VARCHAR2(100),
  CONSTRAINT pk_representante PRIMARY KEY (codigo_representante)
);

-- billing kinds
CREATE TABLE norda_fin.especie_cobranca (
  id_especie_cobranca NUMBER(38),
  descricao           VARCHAR2(60),
  CONSTRAINT pk_especie_cobranca PRIMARY KEY (id_especie_cobranca)
);

-- codigo_cliente equals the customer's entity (norda_ven.entidade.id_entidade)
CREATE TABLE norda_fin.cliente (
  codigo_cliente              NUMBER(38),
  id_entidade                 NUMBER(38),
  cgc                         VARCHAR2(20),
  razao_social                VARCHAR2(60),
  nome_fantazia               VARCHAR2(50),
  inscricao_estadual          VARCHAR2(20),
  inscricao_municipal         VARCHAR2(20),
  tipo_pessoa                 VARCHAR2(1),
  endereco                    VARCHAR2(60),
  numero                      VARCHAR2(20),
  bairro                      VARCHAR2(30),
  cidade                      VARCHAR2(30),
  uf                          VARCHAR2(2),
  cep                         VARCHAR2(9),
  e_mail                      VARCHAR2(200),
  fone                        VARCHAR2(15),
  endereco_cobranca           VARCHAR2(60),
  numero_cobranca             VARCHAR2(20),
  bairro_cobranca             VARCHAR2(30),
  cidade_cobranca             VARCHAR2(30),
  uf_cobranca                 VARCHAR2(2),
  cep_cobranca                VARCHAR2(9),
  e_mail_cobranca             VARCHAR2(40),
  fone_cobranca               VARCHAR2(15),
  cgc_matriz                  VARCHAR2(20),
  suframa                     VARCHAR2(20),
  data_validade_suframa       DATE,
  sequencial_regiao_venda     NUMBER(38),
  codigo_cidade               NUMBER(8),
  sequencial_situacao_cliente NUMBER(38),
  tipo_troca                  VARCHAR2(2),
  especie_pagamento           VARCHAR2(2),
  situacao                    VARCHAR2(1),
  id_setor_entrega            NUMBER(38),
  codigo_conta_contabil       NUMBER(38),
  sequencial_tipo_cliente     NUMBER(38),
  CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente)
);

CREATE TABLE norda_fin.cliente_representante (
  id_cliente_representante NUMBER(38),
  codigo_cliente           NUMBER(38),
  codigo_representante     NUMBER(38),
  data_exclusao            DATE,
  usuario_exclusao         VARCHAR2(30),
  atualizado               NUMBER(1),
  rota_visita              VARCHAR2(15),
  sequencia_visita         VARCHAR2(15),
  periodicidade_visita     VARCHAR2(1),
  codigo_temporario        VARCHAR2(15),
  atualizado2              NUMBER(1),
  limite_pedido            NUMBER(20,2),
  media_compra             NUMBER(20,2),
  dia_visita               NUMBER(1),
  data_inclusao            DATE,
  usuario_inclusao         VARCHAR2(30),
  CONSTRAINT pk_cliente_representante PRIMARY KEY (id_cliente_representante)
);

CREATE TABLE norda_fin.cliente_tabela_preco (
  id_cliente_tabela_preco NUMBER(38),
  codigo_cliente          NUMBER(38),
  sequencial_tabela_preco NUMBER(38),
  padrao                  NUMBER(1),
  CONSTRAINT pk_cliente_tabela_preco PRIMARY KEY (id_cliente_tabela_preco)
);

CREATE TABLE norda_fin.especie_cobranca_cliente (
  id_especie_cobranca_cliente NUMBER(38),
  codigo_cliente              NUMBER(38),
  id_especie_cobranca         NUMBER(38),
  padrao                      NUMBER(1),
  CONSTRAINT pk_especie_cobranca_cliente PRIMARY KEY (id_especie_cobranca_cliente)
);

CREATE SEQUENCE norda_fin.sq_cliente_representante START WITH 1000;
CREATE SEQUENCE norda_fin.sq_cliente_tabela_preco START WITH 1000;
CREATE SEQUENCE norda_fin.sq_especie_cobranca_cliente START WITH 1000;

-- points of sale
CREATE TABLE norda_fin.pdv (
  sequencial_pdv NUMBER(38),
  nome_pdv       VARCHAR2(30),
  codigo_empresa NUMBER(38),
  CONSTRAINT pk_pdv PRIMARY KEY (sequencial_pdv)
);

-- payable instalments of incoming documents
CREATE TABLE norda_fin.titulo_pagar (
  sequencial_titulo_pagar NUMBER(38),
  sequencial_nota_entrada NUMBER(38),
  codigo_fornecedor       NUMBER(38),
  data_vencimento         DATE,
  valor                   NUMBER(17,2),
  CONSTRAINT pk_titulo_pagar PRIMARY KEY (sequencial_titulo_pagar)
);

-- =============================================================================================
-- NORDA_VEN: persons and companies (entities), products, prices, sales orders
-- =============================================================================================

-- entities: every person or company the ERP knows, whatever its roles
CREATE TABLE norda_ven.tipo_entidade (
  id_tipo_entidade     NUMBER(38),
  codigo_tipo_entidade NUMBER(38),
  descricao            VARCHAR2(60),
  CONSTRAINT pk_tipo_entidade PRIMARY KEY (id_tipo_entidade)
);

CREATE TABLE norda_ven.entidade (
  id_entidade                  NUMBER(38),
  codigo_entidade              NUMBER(38),
  cpf_cnpj                     VARCHAR2(19),
  nome                         VARCHAR2(100),
  fantasia                     VARCHAR2(100),
  rg_inscricao                 VARCHAR2(20),
  numero_rg                    VARCHAR2(20),
  inscricao_municipal          VARCHAR2(15),
  tipo_entidade                VARCHAR2(1),
  endereco                     VARCHAR2(200),
  numero                       VARCHAR2(20),
  bairro                       VARCHAR2(30),
  cidade                       VARCHAR2(30),
  uf                           VARCHAR2(2),
  cep                          VARCHAR2(10),
  e_mail                       VARCHAR2(200),
  fone                         VARCHAR2(30),
  data_cadastro                DATE,
  usuario                      VARCHAR2(70),
  ativa                        NUMBER(1),
  importado                    NUMBER(1),
  data_bloqueio_desbloqueio    DATE,
  usuario_bloqueio_desbloqueio VARCHAR2(30),
  id_pais                      NUMBER(38),
  nao_contribuinte_icms        NUMBER(1),
  CONSTRAINT pk_entidade PRIMARY KEY (id_entidade),
  CONSTRAINT uk_entidade_cpf_cnpj UNIQUE (cpf_cnpj),
  CONSTRAINT ck_entidade_tipo_entidade CHECK (tipo_entidade IN ('F', 'J', 'E'))
);

CREATE TABLE norda_ven.entidade_email (
  id_entidade_email NUMBER(38),
  id_entidade       NUMBER(38),
  tipo_mail         VARCHAR2(2),
  email             VARCHAR2(200),
  usuario_criacao   VARCHAR2(20),
  data_criacao      DATE,
  CONSTRAINT pk_entidade_email PRIMARY KEY (id_entidade_email)
);

-- the roles of an entity (by tipo_entidade: 1 customer, 3 supplier, 5 cattle rancher)
CREATE TABLE norda_ven.relacionamento_entidade (
  id_relacionamento_entidade NUMBER(38),
  id_entidade                NUMBER(38),
  id_tipo_entidade           NUMBER(38),
  CONSTRAINT pk_relacionamento_entidade PRIMARY KEY (id_relacionamento_entidade)
);

CREATE SEQUENCE norda_ven.sq_entidade START WITH 1000;
CREATE SEQUENCE norda_ven.sq_entidade_email START WITH 1000;
CREATE SEQUENCE norda_ven.sq_relacionamento_entidade START WITH 1000;

-- outside systems whose codes are translated ("de para" tables), by the sender's CNPJ
CREATE TABLE norda_ven.fornecedor_integracao (
  id_fornecedor_integracao NUMBER(38),
  cnpj                     VARCHAR2(19),
  descricao                VARCHAR2(100),
  CONSTRAINT pk_fornecedor_integracao PRIMARY KEY (id_fornecedor_integracao)
);

-- sales parameters of a company
CREATE TABLE norda_ven.parametros (
  codigo_empresa      NUMBER(38),
  almoxarifado_padrao NUMBER(38),
  CONSTRAINT pk_parametros_ven PRIMARY KEY (codigo_empresa)
);

-- sales products; each points to its material (norda_mat.material)
CREATE TABLE norda_ven.produto (
  sequencial_produto            NUMBER(38),
  codigo_produto                VARCHAR2(10),
  sequencial_linha              NUMBER(38),
  codigo_unidade_medida         VARCHAR2(3),
  aliquota_icms                 NUMBER(5,2),
  aliquota_ipi                  NUMBER(5,2),
  peso_bruto                    NUMBER(7,3),
  peso_liquido                  NUMBER(7,3),
  especie_volume                VARCHAR2(10),
  marca                         VARCHAR2(15),
  descricao                     VARCHAR2(60),
  sequencial_grupo_icms         NUMBER(38),
  tributa_ipi                   NUMBER(1),
  descricao_faturamento         VARCHAR2(60),
  codigo_situacao_tributaria    VARCHAR2(3),
  quantidade_caixa              NUMBER(10,5),
  situacao                      NUMBER(1),
  usuario_aprovacao             NUMBER(38),
  dias_validade                 NUMBER(4),
  dias_incubacao                NUMBER(2),
  codigo_almoxarifado           NUMBER(38),
  codigo_material               NUMBER(38),
  preco_venda                   NUMBER(15,4),
  codigo_barra                  VARCHAR2(20),
  alterado                      NUMBER(1),
  forma_expedicao               VARCHAR2(1),
  custo_preco_venda             NUMBER(9,4),
  volume                        NUMBER,
  romaneio_composicao           NUMBER(1),
  substituicao_pis_cofins       NUMBER(1),
  metodo_conversao_unidade      VARCHAR2(1),
  id_classificacao_fiscal       NUMBER(38),
  substituicao_retencao         NUMBER(1),
  aliquota_retencao             NUMBER(5,3),
  desconta_diferenca_icms       NUMBER(1),
  embalagem_individual          NUMBER(38),
  embalagem_coletiva            NUMBER(38),
  converte_caixa                VARCHAR2(1),
  tipo_frete                    VARCHAR2(1),
  credito_presumido             NUMBER(5,2),
  comestivel                    NUMBER(1),
  tipo_classificacao            VARCHAR2(3),
  sexo                          VARCHAR2(1),
  utiliza_pagamento_icms        NUMBER(1),
  permite_carregar_producao_dia NUMBER(1),
  tara_producao                 NUMBER,
  principal                     NUMBER(1),
  quantidade_minima_pecas       NUMBER,
  quantidade_maxima_pecas       NUMBER,
  natureza                      VARCHAR2(1),
  destaca_ipi_base_calculo_icms NUMBER(1),
  permite_pedido_sem_leitor     NUMBER(1),
  movimentacao_producao         VARCHAR2(1),
  tipo_unidade_expedicao        VARCHAR2(1),
  tara_carretilha               NUMBER(4,3),
  tara_gancheira                NUMBER(2,1),
  apuracao_quantidade_expedida  NUMBER(1),
  rendimento_composto           NUMBER(1),
  fator_rastreabilidade_desossa NUMBER,
  utiliza_gancheira             NUMBER(1),
  valida_producao_peso_padrao   NUMBER(1),
  variacao_peso_padrao_minimo   NUMBER(10,3),
  variacao_peso_padrao_maximo   NUMBER(10,3),
  percentual_limite_peso        NUMBER(5,2),
  tipo_peso_padrao              VARCHAR2(1),
  pertence_varias_familias      NUMBER(1),
  forma_expedicao_padrao        VARCHAR2(1),
  exige_expedir_todas_etiquetas NUMBER(1),
  multiplas_etq_expedicao       NUMBER(1),
  imprimir_etiqueta_producao    NUMBER(1),
  forma_movimentacao            VARCHAR2(1),
  epdv_quantidade_secundaria    NUMBER(1),
  enderecar_automaticamente     NUMBER(1),
  tara_vara                     NUMBER,
  validar_limite_peso           NUMBER(1),
  tipo_limite_peso              VARCHAR2(1),
  padrao_codigo_barra           VARCHAR2(2),
  exige_etiqueta_interna        NUMBER(1),
  codigo_familia                NUMBER(38),
  codigo_grupo                  NUMBER(4),
  codigo_identificacao          NUMBER(2),
  codigo_marca                  NUMBER(38),
  id_tipo_item_efd              NUMBER(38),
  tipo_linha                    NUMBER(1),
  rendimento_padrao             NUMBER,
  permite_peso_padrao           NUMBER(1),
  emitir_etiqueta               NUMBER(1),
  papel_imune                   NUMBER,
  CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto),
  CONSTRAINT uk_produto_codigo_produto UNIQUE (codigo_produto)
);

CREATE SEQUENCE norda_ven.sq_produto START WITH 1000;

-- order categories, price tables, payment conditions
CREATE TABLE norda_ven.categoria_pedido (
  sequencial_categoria_pedido  NUMBER(38),
  descricao                    VARCHAR2(60),
  devolucao_gado               NUMBER(1),
  nfe_transmitida_fora_sistema NUMBER(1),
  CONSTRAINT pk_categoria_pedido PRIMARY KEY (sequencial_categoria_pedido)
);

CREATE TABLE norda_ven.categoria_pedido_cliente (
  id_categoria_pedido_cliente NUMBER(38),
  codigo_cliente              NUMBER(38),
  sequencial_categoria_pedido NUMBER(38),
  "DEFAULT"                   NUMBER(1),
  CONSTRAINT pk_categoria_pedido_cliente PRIMARY KEY (id_categoria_pedido_cliente)
);

CREATE SEQUENCE norda_ven.sq_categoria_pedido_cliente START WITH 1000;

-- numero_tabela is the price table's number as the commercial systems know it, per company
CREATE TABLE norda_ven.tabela_preco (
  sequencial_tabela_preco NUMBER(38),
  numero_tabela           VARCHAR2(10),
  codigo_empresa          NUMBER(38),
  descricao               VARCHAR2(60),
  CONSTRAINT pk_tabela_preco PRIMARY KEY (sequencial_tabela_preco)
);

-- tipo_condicao: 0 cash, 1 instalments, 2 other (the fiscal forms of payment)
CREATE TABLE norda_ven.condicao_pagamento (
  sequencial_condicao_pagamento NUMBER(38),
  codigo_condicao_pagamento     VARCHAR2(10),
  descricao                     VARCHAR2(60),
  tipo_condicao                 NUMBER(1),
  CONSTRAINT pk_condicao_pagamento PRIMARY KEY (sequencial_condicao_pagamento)
);

-- load lists
CREATE TABLE norda_ven.romaneio (
  sequencial_romaneio NUMBER(38),
  data_romaneio       DATE,
  expedido            NUMBER(1),
  CONSTRAINT pk_romaneio PRIMARY KEY (sequencial_romaneio)
);

-- sales orders. situacao: A open, E awaiting approval, F invoiced, C cancelled.
-- numero_pedido is the sending system's order number; sequencial_pedido the ERP's, drawn by the
-- database when an insert leaves it out.
CREATE SEQUENCE norda_ven.sq_pedido START WITH 1000;

CREATE TABLE norda_ven.pedido (
  sequencial_pedido              NUMBER(38) DEFAULT norda_ven.sq_pedido.NEXTVAL,
  codigo_empresa                 NUMBER(38),
  numero_pedido                  VARCHAR2(15),
  codigo_cliente                 NUMBER(38),
  sequencial_categoria_pedido    NUMBER(38),
  sequencial_tabela_preco        NUMBER(38),
  sequencial_condicao_pagamento  NUMBER(38),
  codigo_representante           NUMBER(38),
  sequencial_regiao_venda        NUMBER(38),
  id_especie_cobranca            NUMBER(38),
  data_emissao                   DATE,
  data_entrega                   DATE,
  data_embarque                  DATE,
  data_chegada                   DATE,
  pedido_cliente                 VARCHAR2(25),
  sequencial_romaneio            NUMBER(38),
  sequencial_fatura              NUMBER(38),
  observacao                     VARCHAR2(1024),
  fechado                        NUMBER(1),
  comissao                       NUMBER(5,2),
  tipo_frete                     VARCHAR2(1),
  valor                          NUMBER(13,3),
  situacao                       VARCHAR2(1),
  data_aprovacao                 DATE,
  data_cancelamento              DATE,
  usuario_cancelamento           VARCHAR2(30),
  sequencial_motivo_cancelamento NUMBER(38),
  preferencia_faturamento        DATE,
  data_faturamento               DATE,
  mercado                        VARCHAR2(1),
  observacao_nota                VARCHAR2(512),
  valor_frete                    NUMBER(14,4),
  codigo_natureza_operacao       NUMBER(38),
  codigo_natureza_remessa        NUMBER(38),
  usuario_digitacao              VARCHAR2(30),
  usuario_criacao                VARCHAR2(30),
  forma_pedido                   VARCHAR2(1),
  ordem_carregamento             NUMBER(12,3),
  expedido                       NUMBER(1),
  CONSTRAINT pk_pedido PRIMARY KEY (sequencial_pedido),
  CONSTRAINT uk_pedido_numero_pedido UNIQUE (numero_pedido),
  CONSTRAINT ck_pedido_situacao CHECK (situacao IN ('A', 'E', 'F', 'C'))
);

-- order items; sequencial_item_pedido is drawn by the database when an insert leaves it out
CREATE SEQUENCE norda_ven.sq_item_pedido START WITH 1000;

CREATE TABLE norda_ven.item_pedido (
  sequencial_item_pedido         NUMBER(38) DEFAULT norda_ven.sq_item_pedido.NEXTVAL,
  sequencial_pedido              NUMBER(38),
  sequencial_produto             NUMBER(38),
  sequencial_conta_corrente      NUMBER(38),
  sequencial_material            NUMBER(38),
  quantidade                     NUMBER,
  valor_unitario                 NUMBER,
  valor_unitario_tabela          NUMBER(13,3),
  modo_embarque                  VARCHAR2(1),
  tipo_unidade_medida            VARCHAR2(1),
  rotulo                         VARCHAR2(60),
  modelo                         VARCHAR2(60),
  quantidade_rotulo              NUMBER,
  data_validade                  DATE,
  embalagem                      VARCHAR2(30),
  qualidade                      VARCHAR2(30),
  quantidade_remessa             NUMBER,
  valor_unitario_us              NUMBER,
  acrescimo_financeiro           NUMBER,
  desconto                       NUMBER,
  quantidade_faturar             NUMBER,
  usuario_corte                  VARCHAR2(30),
  data_corte                     DATE,
  sequencial_nota_saida          NUMBER(38),
  id_motivo_desconto             NUMBER(38),
  codigo_erro                    NUMBER(38),
  expedido                       NUMBER(1),
  item_pedido_composicao         NUMBER(38),
  comissao                       NUMBER(5,2),
  preco_custo                    NUMBER,
  quantidade_peso                NUMBER,
  quantidade_expedido            NUMBER,
  conta_corrente_cancelada       NUMBER(38),
  data_comissao                  DATE,
  quantidade_devolvida           NUMBER,
  quantidade_retornada           NUMBER,
  tipo_devolucao                 VARCHAR2(1),
  codigo_motivo_devolucao        NUMBER(38),
  peso_minimo_expedicao          NUMBER,
  id_cultura                     NUMBER(38),
  id_tabela_pcp                  NUMBER(38),
  id_contrato                    NUMBER(38),
  quantidade_original            NUMBER,
  permite_carregar_producao_dia  NUMBER(1),
  origem_analitica               VARCHAR2(3),
  sequencial_produto_original    NUMBER(38),
  frete_peso                     NUMBER,
  peso_bruto                     NUMBER,
  sequencial_pedido_abatimento   NUMBER(38),
  id_ordem_venda                 NUMBER(38),
  descricao_faturamento          VARCHAR2(60),
  sequencial_produto_faturamento NUMBER(38),
  acrescimo_desconto             NUMBER,
  tipo_acrescimo_desconto        VARCHAR2(1),
  unidade_medida_faturamento     VARCHAR2(3),
  quantidade_faturamento         NUMBER,
  valor_unitario_faturamento     NUMBER,
  valor_unitario_minimo          NUMBER,
  desconto_contratual            NUMBER,
  quantidade_peso_bruto          NUMBER,
  limite_credito_cliente         NUMBER,
  id_destino_abate               NUMBER(38),
  id_promocao                    NUMBER(38),
  valor_desconto_promocao        NUMBER,
  peso_medio_estoque             NUMBER,
  quantidade_corte               NUMBER,
  quantidade_resgatada           NUMBER,
  data_descarte                  DATE,
  usuario_descarte               VARCHAR2(30),
  justificativa_corte            VARCHAR2(512),
  total_item                     NUMBER,
  peso_minimo_negociado          NUMBER,
  codigo_item_pedido_cliente     VARCHAR2(30),
  codigo_produto_cliente         VARCHAR2(30),
  observacao                     VARCHAR2(1024),
  data_encerramento_expedicao    DATE,
  numero_lote_produto            VARCHAR2(30),
  CONSTRAINT pk_item_pedido PRIMARY KEY (sequencial_item_pedido)
);

-- shipped labels of an order item
CREATE TABLE norda_ven.item_pedido_lote (
  id_item_pedido_lote    NUMBER(38),
  sequencial_item_pedido NUMBER(38),
  id_lote                VARCHAR2(30),
  peso                   NUMBER(10,3),
  numero_caixa           VARCHAR2(30),
  data_producao          DATE,
  sequencial_produto     NUMBER(38),
  quantidade             NUMBER,
  data_movimentacao      DATE,
  codigo_almoxarifado    NUMBER(38),
  nome_terminal          VARCHAR2(40),
  tara                   NUMBER(10,3),
  CONSTRAINT pk_item_pedido_lote PRIMARY KEY (id_item_pedido_lote)
);

CREATE SEQUENCE norda_ven.sq_item_pedido_lote START WITH 1000;

-- =============================================================================================
-- NORDA_MAT: materials and stock, suppliers, incoming and outgoing documents, integration console
-- =============================================================================================

-- stores, units, materials (tipo_material: P product, M material, S service)
CREATE TABLE norda_mat.almoxarifado (
  codigo_almoxarifado NUMBER(38),
  descricao           VARCHAR2(60),
  codigo_empresa      NUMBER(38),
  CONSTRAINT pk_almoxarifado PRIMARY KEY (codigo_almoxarifado)
);

CREATE TABLE norda_mat.endereco_almoxarifado (
  id_endereco_almoxarifado NUMBER(38),
  codigo_almoxarifado      NUMBER(38),
  busca                    VARCHAR2(20),
  descricao                VARCHAR2(60),
  CONSTRAINT pk_endereco_almoxarifado PRIMARY KEY (id_endereco_almoxarifado)
);

CREATE TABLE norda_mat.unidade_medida (
  codigo_unidade_medida VARCHAR2(4),
  descricao             VARCHAR2(60),
  CONSTRAINT pk_unidade_medida PRIMARY KEY (codigo_unidade_medida)
);

CREATE TABLE norda_mat.material (
  codigo_material               NUMBER(38),
  codigo_grupo                  NUMBER(4),
  codigo_familia                NUMBER(38),
  codigo_identificacao          NUMBER(2),
  codigo_unidade_medida         VARCHAR2(3),
  nome                          VARCHAR2(250),
  xyz                           VARCHAR2(1),
  codigo_barra                  VARCHAR2(20),
  periodo_utilizacao            VARCHAR2(1),
  codigo_almoxarifado           NUMBER(38),
  codigo_marca                  NUMBER(38),
  tipo_material                 VARCHAR2(1),
  forma_compra                  VARCHAR2(2),
  sequencial_grupo_icms         NUMBER(38),
  peso_liquido                  NUMBER(7,3),
  peso_bruto                    NUMBER(7,3),
  utiliza_lote_validade         VARCHAR2(1),
  ncm                           VARCHAR2(15),
  situacao                      VARCHAR2(1),
  tipo_validacao_durabilidade   VARCHAR2(1),
  id_classificacao_fiscal       NUMBER(38),
  id_tipo_item_efd              NUMBER(38),
  data_criacao                  DATE,
  data_alteracao                DATE,
  data_visto                    DATE,
  ultima_conferencia            DATE,
  agendamento_compra            DATE,
  padrao_codigo_barra           VARCHAR2(2),
  aplicacao_direta              NUMBER(1),
  permitir_alteracao_compra     VARCHAR2(1),
  minimo_participante           NUMBER,
  estoque_minimo                NUMBER(13,4),
  estoque_maximo                NUMBER(13,4),
  preco_vista                   NUMBER(12,2),
  preco_prazo                   NUMBER(12,2),
  preco_atacado                 NUMBER(12,2),
  custo_mercado                 NUMBER(15,5),
  durabilidade_epi              NUMBER(3),
  lote_economico                NUMBER,
  habilita_faturamento          NUMBER(1),
  destaca_ipi_base_calculo_icms NUMBER(1),
  papel_imune                   NUMBER,
  reducao_icms                  NUMBER(5,2),
  CONSTRAINT pk_material PRIMARY KEY (codigo_material)
);

-- stock of a material in a store
CREATE TABLE norda_mat.estoque (
  codigo_almoxarifado   NUMBER(38),
  codigo_material       NUMBER(38),
  codigo_unidade_medida VARCHAR2(3),
  codigo_identificacao  NUMBER(2),
  xyz                   VARCHAR2(1),
  CONSTRAINT pk_estoque PRIMARY KEY (codigo_almoxarifado, codigo_material)
);

-- stock movements: types by document kind and operation, and the stock ledger
CREATE TABLE norda_mat.tipo_movimentacao (
  codigo_tipo_movimentacao NUMBER(38),
  descricao                VARCHAR2(60),
  especie_relacionada      VARCHAR2(4),
  operacao                 VARCHAR2(1),
  CONSTRAINT pk_tipo_movimentacao PRIMARY KEY (codigo_tipo_movimentacao)
);

-- operacao: E entry, S exit. A document is entered once per store and material.
CREATE TABLE norda_mat.conta_corrente_estoque (
  sequencial_material      NUMBER(38),
  especie                  VARCHAR2(4),
  documento                VARCHAR2(50),
  operacao                 VARCHAR2(1),
  codigo_almoxarifado      NUMBER(38),
  codigo_material          NUMBER(38),
  quantidade               NUMBER,
  valor_unitario           NUMBER,
  valor_total              NUMBER,
  codigo_objeto_custo      NUMBER(6,0),
  data_saldo               DATE,
  codigo_tipo_movimentacao NUMBER(38),
  historico                VARCHAR2(500),
  CONSTRAINT pk_conta_corrente_estoque PRIMARY KEY (sequencial_material),
  CONSTRAINT uk_conta_corrente_estoque_doc UNIQUE (documento, codigo_almoxarifado, codigo_material),
  CONSTRAINT ck_conta_corrente_estoque_op CHECK (operacao IN ('E', 'S'))
);

CREATE SEQUENCE norda_mat.sq_conta_corrente_estoque START WITH 1000;

-- suppliers: codigo_fornecedor equals the supplier's entity (norda_ven.entidade.id_entidade).
-- tipo_fornecedor: M ordinary supplier, P cattle rancher.
CREATE TABLE norda_mat.fornecedor (
  codigo_fornecedor         NUMBER(38),
  id_entidade               NUMBER(38),
  cgc                       VARCHAR2(19),
  razao_social              VARCHAR2(100),
  nome_fantasia             VARCHAR2(50),
  inscricao_estadual        VARCHAR2(20),
  inscricao_rural           VARCHAR2(15),
  tipo_pessoa               VARCHAR2(1),
  endereco                  VARCHAR2(200),
  numero                    VARCHAR2(20),
  bairro                    VARCHAR2(30),
  cidade                    VARCHAR2(30),
  uf                        VARCHAR2(2),
  cep                       VARCHAR2(9),
  e_mail                    VARCHAR2(200),
  fone                      VARCHAR2(15),
  fax                       VARCHAR2(15),
  caixa_postal              VARCHAR2(15),
  cgc_matriz                VARCHAR2(19),
  conta_contabil            NUMBER(38),
  codigo_conta_contabil     NUMBER(38),
  codigo_banco              NUMBER(38),
  codigo_agencia            VARCHAR2(10),
  digito_agencia            VARCHAR2(3),
  conta_corrente_fornecedor VARCHAR2(15),
  digito_conta_corrente     VARCHAR2(3),
  tipo_fornecedor           VARCHAR2(1),
  situacao                  VARCHAR2(1),
  status                    VARCHAR2(1),
  forma_envio_cotacao       VARCHAR2(1),
  data_cadastro             DATE,
  CONSTRAINT pk_fornecedor PRIMARY KEY (codigo_fornecedor)
);

-- a supplier's own code for one of our materials
CREATE TABLE norda_mat.material_fornecedor (
  codigo_fornecedor          NUMBER(38),
  codigo_material            NUMBER(38),
  codigo_material_fornecedor VARCHAR2(30)
);

-- fiscal operations (CFOP)
CREATE TABLE norda_mat.natureza_operacao (
  codigo_natureza_operacao NUMBER(7,3),
  descricao                VARCHAR2(200),
  CONSTRAINT pk_natureza_operacao PRIMARY KEY (codigo_natureza_operacao)
);

-- incoming documents. situacao: A open, F closed, R denied, C cancelled.
-- importacao_varonte_api 1 marks the documents created by the integration.
CREATE TABLE norda_mat.categoria_nota_entrada (
  sequencial_categoria_entrada NUMBER(38),
  descricao                    VARCHAR2(60),
  devolucao                    NUMBER(1),
  servicos                     NUMBER(1),
  CONSTRAINT pk_categoria_nota_entrada PRIMARY KEY (sequencial_categoria_entrada)
);

CREATE TABLE norda_mat.nota_entrada (
  sequencial_nota_entrada      NUMBER(38),
  codigo_fornecedor            NUMBER(38),
  codigo_cliente               NUMBER(38),
  codigo_empresa               NUMBER(38),
  nota_entrada                 NUMBER(38),
  serie                        VARCHAR2(3),
  especie                      VARCHAR2(4),
  data_emissao                 DATE,
  data_entrada                 DATE,
  despesas_acessorias          NUMBER(17,2),
  valor_total                  NUMBER(17,2),
  descontos                    NUMBER(17,2),
  total_produtos               NUMBER(17,2),
  conferida                    VARCHAR2(1),
  base_icms                    NUMBER(17,2),
  aliquota_icms                NUMBER(5,2),
  valor_icms                   NUMBER,
  isentos_icms                 NUMBER(17,2),
  outras_icms                  NUMBER(17,2),
  base_ipi                     NUMBER(17,2),
  aliquota_ipi                 NUMBER(5,2),
  valor_ipi                    NUMBER(17,2),
  isentos_ipi                  NUMBER(17,2),
  outras_ipi                   NUMBER(17,2),
  frete                        NUMBER(17,2),
  situacao                     VARCHAR2(1),
  valor_transferido            NUMBER(17,2),
  sequencial_categoria_entrada NUMBER(38),
  tipo_frete                   VARCHAR2(1),
  substituicao_icms            NUMBER,
  origem                       VARCHAR2(1),
  complemento                  NUMBER(1),
  valor_servico                NUMBER(17,2),
  observacoes_adicionais       VARCHAR2(520),
  codigo_indice                NUMBER(38),
  necessita_ajuste_manual      NUMBER(1),
  chave_acesso_nfe             VARCHAR2(44),
  id_modelo_documento_efd      NUMBER(38),
  forma_pagamento              VARCHAR2(10),
  rateio_manual                NUMBER(1),
  importacao_varonte_api       NUMBER(1),
  CONSTRAINT pk_nota_entrada PRIMARY KEY (sequencial_nota_entrada),
  CONSTRAINT uk_nota_entrada_chave_acesso UNIQUE (chave_acesso_nfe)
);

-- documents an incoming document refers to (tipo: E incoming, S outgoing, I not registered)
CREATE TABLE norda_mat.nota_entrada_documentos (
  id_nota_entrada_documentos NUMBER(38),
  sequencial_nota_entrada    NUMBER(38),
  nota_entrada_relacionada   NUMBER(38),
  nota_saida_relacionada     NUMBER(38),
  chave_acesso               VARCHAR2(44),
  tipo                       VARCHAR2(1),
  modelo                     VARCHAR2(10),
  serie                      VARCHAR2(5),
  numero_documento           NUMBER(38),
  data_emissao               DATE,
  valor_rateio               NUMBER,
  CONSTRAINT pk_nota_entrada_documentos PRIMARY KEY (id_nota_entrada_documentos)
);

-- items of incoming documents, with their social-security retention (prev_) and interstate
-- ICMS difference (difal_)
CREATE TABLE norda_mat.item_entrada (
  sequencial_item_entrada        NUMBER(38),
  sequencial_nota_entrada        NUMBER(38),
  codigo_almoxarifado            NUMBER(38),
  codigo_material                NUMBER(38),
  sequencial_material            NUMBER(38),
  id_item_nota                   NUMBER(38),
  quantidade_conferida           NUMBER(14,5),
  quantidade_conversao           NUMBER(13,4),
  quantidade_caixa               NUMBER(14,5),
  codigo_unidade_medida          VARCHAR2(4),
  valor_unitario                 NUMBER(22,7),
  valor_unitario_item            NUMBER(25,10),
  valor_total                    NUMBER(17,2),
  valor_mercadoria               NUMBER(17,2),
  valor_frete                    NUMBER(19,4),
  despesas_acessorias            NUMBER,
  utilizacao                     VARCHAR2(1),
  ncm                            VARCHAR2(8),
  percentual_desconto            NUMBER(5,2),
  percentual_acrescimo           NUMBER(5,2),
  valor_desconto                 NUMBER(17,2),
  valor_acrescimo                NUMBER(17,2),
  percentual_desconto_item       NUMBER(5,2),
  valor_desconto_item            NUMBER(17,2),
  desconto_nota                  NUMBER,
  acrescimo_nota                 NUMBER,
  aplicacao_direta               NUMBER(1),
  codigo_natureza_operacao       NUMBER(7,3),
  codigo_situacao_tributaria     VARCHAR2(3),
  ipi                            NUMBER(5,2),
  icms                           NUMBER(5,2),
  reducao_icms                   NUMBER(7,4),
  credita_ipi                    NUMBER(1),
  credita_icms                   NUMBER(1),
  credita_icms_st                NUMBER(1),
  credita_pis                    NUMBER(1),
  credita_cofins                 NUMBER(1),
  valor_ipi                      NUMBER(17,2),
  aliquota_pis                   NUMBER(7,4),
  aliquota_cofins                NUMBER(7,4),
  situacao_tributaria_icms       VARCHAR2(3),
  modalidade_icms                NUMBER,
  base_calculo_icms              NUMBER(17,2),
  aliquota_icms_nfe              NUMBER(5,2),
  valor_icms_nfe                 NUMBER(17,2),
  modalidade_icms_st             NUMBER,
  base_calculo_icms_st           NUMBER(17,2),
  aliquota_icms_st               NUMBER(5,2),
  valor_icms_st                  NUMBER(17,2),
  aliquota_reducao_icms_st       NUMBER(7,4),
  situacao_tributaria_ipi        VARCHAR2(3),
  base_calculo_ipi               NUMBER(17,2),
  aliquota_ipi_nfe               NUMBER(5,2),
  valor_ipi_nfe                  NUMBER(17,2),
  situacao_tributaria_pis        VARCHAR2(3),
  base_calculo_pis               NUMBER(17,2),
  aliquota_percentual_pis        NUMBER(7,4),
  valor_pis_nfe                  NUMBER(17,2),
  situacao_tributaria_cofins     VARCHAR2(3),
  base_calculo_cofins            NUMBER(17,2),
  aliquota_percentual_cofins     NUMBER(7,4),
  valor_cofins_nfe               NUMBER(17,2),
  diferencial_aliquota           NUMBER(5,2),
  aliquota_icms_interno          NUMBER(5,2),
  codigo_tipo_credito            NUMBER(38),
  codigo_base_credito            NUMBER(38),
  credito_presumido_pis_cofins   NUMBER,
  base_calculo_iss               NUMBER,
  aliquota_iss                   NUMBER,
  valor_iss                      NUMBER,
  tributacao_alterada_manual     NUMBER(1),
  destaca_ipi_base_calculo_icms  NUMBER(1),
  formato_icms_st_retido         NUMBER(2),
  base_calculo_icms_st_retido    NUMBER(17,2),
  aliquota_icms_st_retido        NUMBER(5,2),
  aliquota_red_icms_st_retido    NUMBER(5,2),
  item_fechado                   NUMBER(1),
  imprime_obs_livros             NUMBER(1),
  valor_custo_icms               NUMBER,
  prev_possui_contribuicao       NUMBER(1),
  codigo_tipo_imposto            NUMBER(38),
  codigo_tipo_servico            NUMBER(38),
  prev_base_calculo              NUMBER,
  prev_aliquota                  NUMBER(5,2),
  prev_retencao_principal        NUMBER,
  prev_retencao_subcontratado    NUMBER,
  prev_processo_principal        NUMBER,
  prev_base_15_anos              NUMBER,
  prev_base_20_anos              NUMBER,
  prev_base_25_anos              NUMBER,
  prev_aliquota_15_anos          NUMBER(5,2),
  prev_aliquota_20_anos          NUMBER(5,2),
  prev_aliquota_25_anos          NUMBER(5,2),
  prev_retencao_adicional        NUMBER,
  prev_processo_adicional        NUMBER,
  difal_base_icms_destino        NUMBER(17,2),
  difal_aliquota_icms_destino    NUMBER(17,2),
  difal_valor_icms_destino       NUMBER(17,2),
  difal_aliquota_reducao_destino NUMBER(17,2),
  difal_percentual_partilha      NUMBER(17,2),
  difal_percentual_pobreza       NUMBER(17,2),
  difal_valor_combate_pobreza    NUMBER(17,2),
  difal_valor_icms_inicio        NUMBER(17,2),
  difal_aliquota_interestadual   NUMBER(17,2),
  CONSTRAINT pk_item_entrada PRIMARY KEY (sequencial_item_entrada)
);

CREATE SEQUENCE norda_mat.sq_nota_entrada START WITH 1000;
CREATE SEQUENCE norda_mat.sq_nota_entrada_documentos START WITH 1000;
CREATE SEQUENCE norda_mat.sq_item_entrada START WITH 1000;

-- outgoing documents. situacao: I issued, G generated, A reopened; id_cupom links the document
-- made from a point-of-sale coupon.
CREATE TABLE norda_mat.nota_saida (
  sequencial_nota_saida         NUMBER(38),
  codigo_empresa                NUMBER(38),
  codigo_cliente                NUMBER(38),
  especie                       VARCHAR2(3),
  serie                         VARCHAR2(3),
  nota_saida                    NUMBER(38),
  data_emissao                  DATE,
  data_saida                    DATE,
  sequencial_categoria_pedido   NUMBER(38),
  situacao                      VARCHAR2(1),
  chave_acesso_nfe              VARCHAR2(44),
  finalidade_emissao            VARCHAR2(1),
  tipo_frete                    VARCHAR2(1),
  sequencial_condicao_pagamento NUMBER(38),
  observacoes                   VARCHAR2(400),
  usuario_criacao               VARCHAR2(30),
  origem                        VARCHAR2(1),
  total_produtos                NUMBER(17,2),
  valor_total                   NUMBER(17,2),
  especie_volumes               VARCHAR2(20),
  quantidade_volumes            NUMBER(10,2),
  prorrogacao_vencimento        NUMBER(3),
  desconto_valor                NUMBER(17,2),
  sequencial_romaneio           NUMBER(38),
  nota_manual                   NUMBER(38),
  aliquota_frete                NUMBER(4,2),
  bloqueia_integracao           NUMBER(1),
  codigo_indice                 NUMBER(38),
  valor_ipi                     NUMBER(17,2),
  base_calculo_icms             NUMBER,
  base_calculo_icms_st          NUMBER,
  valor_icms                    NUMBER,
  valor_icms_st                 NUMBER,
  valor_pis                     NUMBER,
  valor_cofins                  NUMBER,
  peso_bruto                    NUMBER(12,3),
  peso_liquido                  NUMBER(12,3),
  id_cupom                      NUMBER(38),
  importacao_varonte_api        NUMBER(1),
  CONSTRAINT pk_nota_saida PRIMARY KEY (sequencial_nota_saida),
  CONSTRAINT uk_nota_saida_chave_acesso UNIQUE (chave_acesso_nfe)
);

CREATE TABLE norda_mat.nota_saida_documentos (
  id_nota_saida_documentos    NUMBER(38),
  sequencial_nota_saida       NUMBER(38),
  id_nota_fiscal_referenciada NUMBER(38),
  chave_acesso                VARCHAR2(44),
  CONSTRAINT pk_nota_saida_documentos PRIMARY KEY (id_nota_saida_documentos)
);

-- items of outgoing documents (tipo: P product)
CREATE TABLE norda_mat.item_nota_servico (
  sequencial_item_nota_servico   NUMBER(38),
  sequencial_nota_saida          NUMBER(38),
  codigo_produto                 VARCHAR2(10),
  sequencial_produto             NUMBER(38),
  codigo_almoxarifado            NUMBER(38),
  codigo_material                NUMBER(38),
  codigo_ncm                     VARCHAR2(20),
  descricao                      VARCHAR2(1400),
  quantidade                     NUMBER(13,4),
  codigo_unidade_medida          VARCHAR2(3),
  valor_unitario                 NUMBER(15,7),
  desconto_valor                 NUMBER(8,2),
  desconto_percentual            NUMBER(5,2),
  despesas_acessorias            NUMBER(12,4),
  valor_total                    NUMBER(15,2),
  codigo_natureza_operacao       NUMBER(7,3),
  modalidade_icms                NUMBER,
  codigo_situacao_tributaria     VARCHAR2(3),
  situacao_tributaria_icms       VARCHAR2(3),
  base_calculo_icms              NUMBER(15,2),
  aliquota_icms_nfe              NUMBER(7,4),
  icms                           NUMBER(7,4),
  reducao_base_icms              NUMBER(7,4),
  valor_icms_nfe                 NUMBER(15,2),
  situacao_tributaria_ipi        VARCHAR2(3),
  base_calculo_ipi               NUMBER(15,2),
  aliquota_ipi_nfe               NUMBER(5,2),
  ipi                            NUMBER(5,2),
  valor_ipi_nfe                  NUMBER(15,2),
  ipi_valor                      NUMBER(10,2),
  base_calculo_icms_st           NUMBER(15,2),
  aliquota_icms_st               NUMBER(5,2),
  valor_icms_st                  NUMBER(15,2),
  codigo_tipo_credito_piscofins  NUMBER(38),
  codigo_base_credito_piscofins  NUMBER(38),
  cred_presumido_piscofins       NUMBER(5,2),
  situacao_tributaria_pis        VARCHAR2(3),
  base_calculo_pis               NUMBER(15,2),
  aliquota_percentual_pis        NUMBER(7,4),
  valor_pis_nfe                  NUMBER(17,4),
  situacao_tributaria_cofins     VARCHAR2(3),
  base_calculo_cofins            NUMBER(15,2),
  aliquota_percentual_cofins     NUMBER(7,4),
  valor_cofins_nfe               NUMBER(17,4),
  inss                           NUMBER(5,2),
  irrf                           NUMBER(5,2),
  iss                            NUMBER(5,2),
  csll                           NUMBER(5,2),
  item_fechado                   NUMBER(1),
  tipo                           VARCHAR2(1),
  id_natureza_receita_pis_cofins NUMBER(38),
  aliq_int_reducao_dest_difal    NUMBER,
  percentual_combate_pobreza     NUMBER,
  CONSTRAINT pk_item_nota_servico PRIMARY KEY (sequencial_item_nota_servico)
);

CREATE TABLE norda_mat.nota_saida_desconto (
  id_nota_saida_desconto NUMBER(38),
  sequencial_nota_saida  NUMBER(38),
  tipo                   VARCHAR2(1),
  percentual             NUMBER(5,2),
  valor                  NUMBER(17,2),
  CONSTRAINT pk_nota_saida_desconto PRIMARY KEY (id_nota_saida_desconto)
);

-- correction letters of outgoing documents
CREATE TABLE norda_mat.historico_cartacorrecao (
  id_historico_cartacorrecao NUMBER(38),
  sequencial_nota_saida      NUMBER(38),
  id_campos_cartacorrecao    NUMBER(38),
  origem                     VARCHAR2(1),
  impresso                   NUMBER(1),
  CONSTRAINT pk_historico_cartacorrecao PRIMARY KEY (id_historico_cartacorrecao)
);

CREATE SEQUENCE norda_mat.sq_nota_saida START WITH 1000;
CREATE SEQUENCE norda_mat.sq_nota_saida_documento START WITH 1000;
CREATE SEQUENCE norda_mat.sq_item_nota_servico START WITH 1000;

-- integration console: the APIs and resources allowed to call in, and the log of every call
CREATE TABLE norda_mat.integracao_api (
  id_integracao_api NUMBER(38),
  nome              VARCHAR2(60),
  CONSTRAINT pk_integracao_api PRIMARY KEY (id_integracao_api)
);

CREATE TABLE norda_mat.integracao_recurso (
  id_integracao_recurso NUMBER(38),
  id_integracao_api     NUMBER(38),
  nome_recurso          VARCHAR2(60),
  CONSTRAINT pk_integracao_recurso PRIMARY KEY (id_integracao_recurso)
);

-- Written by norda_mat.pkg_integracao_log.inserir_log_integracao, one row per call.
CREATE TABLE norda_mat.integracao_log (
  id_integracao_log NUMBER(38),
  nome_api          VARCHAR2(60),
  nome_recurso      VARCHAR2(60),
  data_hora         VARCHAR2(30),
  identificador     VARCHAR2(200),
  chave             VARCHAR2(100),
  situacao          VARCHAR2(10),
  json_envio        CLOB,
  json_retorno      CLOB,
  mensagem_retorno  VARCHAR2(4000),
  data_registro     DATE,
  usuario           VARCHAR2(30),
  CONSTRAINT pk_integracao_log PRIMARY KEY (id_integracao_log)
);

CREATE SEQUENCE norda_mat.sq_integracao_log START WITH 1000;

-- =============================================================================================
-- NORDA_NFE: the company's register of electronic fiscal documents
-- =============================================================================================

-- tipo_documento: 0 incoming, 1 outgoing. origem: DE, FE, ES incoming; F, A, DS outgoing.
-- situacao D marks an entry about to be removed.
CREATE TABLE norda_nfe.nota_fiscal (
  id_nota_fiscal     NUMBER(38),
  sequencial_nota    NUMBER(38),
  tipo_documento     NUMBER(1),
  codigo_empresa     NUMBER(38),
  origem             VARCHAR2(2),
  especie            VARCHAR2(4),
  serie              VARCHAR2(3),
  numero_documento   NUMBER(38),
  data_emissao       DATE,
  chave_acesso       VARCHAR2(44),
  cnpj_cpf_dest      VARCHAR2(19),
  forma_emissao      NUMBER(1),
  finalidade_emissao NUMBER(1),
  forma_pagamento    NUMBER(1),
  situacao           VARCHAR2(1),
  CONSTRAINT pk_nota_fiscal PRIMARY KEY (id_nota_fiscal)
);

CREATE TABLE norda_nfe.item_nota (
  id_nota_fiscal  NUMBER(38),
  id_item_nota    NUMBER(38),
  codigo_material NUMBER(38),
  valor_desconto  NUMBER(17,2),
  CONSTRAINT pk_item_nota PRIMARY KEY (id_nota_fiscal, id_item_nota)
);

-- =============================================================================================
-- NORDA_PDV: point-of-sale coupons and their users
-- =============================================================================================

-- username is the database user of the point-of-sale operator
CREATE TABLE norda_pdv.usuario (
  id_usuario NUMBER(38),
  username   VARCHAR2(30),
  nome       VARCHAR2(60),
  CONSTRAINT pk_usuario_pdv PRIMARY KEY (id_usuario)
);

-- coupons. situacao D: received from outside; situacao_ws_offline P: pending.
CREATE TABLE norda_pdv.cupom (
  id_cupom                    NUMBER(38),
  criacao_data                DATE,
  criacao_user                VARCHAR2(30),
  codigo_empresa              NUMBER(38),
  sequencial_categoria_pedido NUMBER(38),
  sequencial_pdv              NUMBER(38),
  id_modelo_documento_efd     NUMBER(38),
  serie                       NUMBER(38),
  numero_cupom                NUMBER(38),
  numero_documento            NUMBER(38),
  codigo_cliente              NUMBER(38),
  cpf                         VARCHAR2(30),
  valor_bruto                 NUMBER,
  valor_liquido               NUMBER,
  valor_troco                 NUMBER,
  valor_desconto              NUMBER,
  valor_acrescimo             NUMBER,
  observacoes                 VARCHAR2(4000),
  situacao                    VARCHAR2(1),
  tipo_nota                   VARCHAR2(4),
  especie                     VARCHAR2(3),
  chave_acesso                VARCHAR2(44),
  tipo_emissao_nfce           NUMBER(1),
  data_autorizacao            DATE,
  valor_aproximado_tributos   NUMBER,
  valor_total_tributos        NUMBER,
  icms_st_base_calculo        NUMBER,
  icms_st_valor               NUMBER,
  id_usuario                  NUMBER(38),
  serie_nfe                   NUMBER(38),
  codigo_modelo_documento     VARCHAR2(2),
  situacao_ws_offline         VARCHAR2(1),
  id_transmitido              NUMBER(38),
  cancelamento_impresso       NUMBER(1),
  CONSTRAINT pk_cupom PRIMARY KEY (id_cupom)
);

CREATE TABLE norda_pdv.cupom_item (
  id_cupom_item             NUMBER(38),
  id_cupom                  NUMBER(38),
  sequencial_produto        NUMBER(38),
  quantidade                NUMBER,
  valor_unitario            NUMBER,
  valor_bruto               NUMBER,
  valor_desconto            NUMBER,
  valor_desconto_venda      NUMBER,
  valor_acrescimo           NUMBER,
  valor_acrescimo_venda     NUMBER,
  valor_total               NUMBER,
  codigo_natureza_operacao  NUMBER(7,3),
  origem                    NUMBER(1),
  icms_modalidade           NUMBER(1),
  icms_cst                  VARCHAR2(3),
  icms_base_calculo         NUMBER,
  icms_aliquota             NUMBER,
  icms_aliquota_reducao     NUMBER,
  icms_valor                NUMBER,
  icms_st_base_calculo      NUMBER,
  icms_st_reducao           NUMBER,
  icms_st_aliquota          NUMBER,
  icms_st_valor             NUMBER,
  icms_st_margem_lucro      NUMBER,
  ipi_cst                   VARCHAR2(3),
  ipi_base_calculo          NUMBER,
  ipi_aliquota              NUMBER,
  ipi_valor                 NUMBER,
  pis_cst                   VARCHAR2(3),
  pis_base_calculo          NUMBER,
  pis_aliquota              NUMBER,
  pis_valor                 NUMBER,
  cofins_cst                VARCHAR2(3),
  cofins_base_calculo       NUMBER,
  cofins_aliquota           NUMBER,
  cofins_valor              NUMBER,
  valor_total_tributos      NUMBER,
  aliquota_ibpt             NUMBER,
  valor_aproximado_tributos NUMBER,
  sequencial_ins            NUMBER(38),
  CONSTRAINT pk_cupom_item PRIMARY KEY (id_cupom_item)
);

CREATE SEQUENCE norda_pdv.sq_cupom START WITH 1000;
CREATE SEQUENCE norda_pdv.sq_cupom_item START WITH 1000;

-- =============================================================================================
-- NORDA_PCP: production lines, production plans and orders, production lots (labels)
-- =============================================================================================

CREATE TABLE norda_pcp.linha_producao (
  id_linha_producao            NUMBER(38),
  descricao                    VARCHAR2(60),
  codigo_empresa               NUMBER(38),
  codigo_almoxarifado_producao NUMBER(38),
  id_endereco_almoxarifado     NUMBER(38),
  CONSTRAINT pk_linha_producao PRIMARY KEY (id_linha_producao)
);

-- production parameters of a company; producao is the stock movement type of produced items
CREATE TABLE norda_pcp.parametros (
  codigo_empresa            NUMBER(38),
  utiliza_controle_producao NUMBER(1),
  producao                  NUMBER(38),
  CONSTRAINT pk_parametros_pcp PRIMARY KEY (codigo_empresa)
);

-- production plans (the OP of the floor) with their produced items and consumed raw materials.
-- situacao A: active.
CREATE TABLE norda_pcp.tabela_pcp (
  id_tabela_pcp     NUMBER(38),
  id_linha_producao NUMBER(38),
  descricao         VARCHAR2(60),
  situacao          VARCHAR2(1),
  prioridade        NUMBER(38),
  CONSTRAINT pk_tabela_pcp PRIMARY KEY (id_tabela_pcp)
);

CREATE TABLE norda_pcp.item_tabela_pcp (
  id_item_tabela_pcp  NUMBER(38),
  id_tabela_pcp       NUMBER(38),
  sequencial_produto  NUMBER(38),
  id_parametro_lote   NUMBER(38),
  id_layout_exp       NUMBER(38),
  id_idioma           NUMBER(38),
  situacao            VARCHAR2(1),
  prioridade_producao NUMBER(38),
  CONSTRAINT pk_item_tabela_pcp PRIMARY KEY (id_item_tabela_pcp)
);

CREATE TABLE norda_pcp.ordem_producao (
  id_ordem_producao  NUMBER(38),
  id_tabela_pcp      NUMBER(38),
  sequencial_produto NUMBER(38),
  id_parametro_lote  NUMBER(38),
  CONSTRAINT pk_ordem_producao PRIMARY KEY (id_ordem_producao)
);

-- Working-hours history of a plan, read by norda_pcp.pkg_historico_horas_tabela_pcp: a plan is
-- started ('Iniciada') while it has a row without data_fim; situacao of its latest row (A
-- running, S stopped, F finished).
CREATE TABLE norda_pcp.historico_horas_tabela_pcp (
  id_historico_horas NUMBER(38),
  id_tabela_pcp      NUMBER(38),
  data_inicio        DATE,
  data_fim           DATE,
  situacao           VARCHAR2(1),
  CONSTRAINT pk_historico_horas_tabela_pcp PRIMARY KEY (id_historico_horas)
);

-- production lots: one row per labelled box or piece (numero_caixa is the label; a label may
-- appear in several rows). expedido 1: shipped; cancelado 1: consumed or cancelled.
CREATE TABLE norda_pcp.lote_entrada (
  id_lote_entrada          NUMBER(38),
  numero_caixa             VARCHAR2(30),
  data_producao            DATE,
  sequencial_produto       NUMBER(38),
  peso                     NUMBER(10,3),
  tipo_movimento           NUMBER(38),
  especie_movimento        VARCHAR2(4),
  data_validade            DATE,
  quantidade               NUMBER,
  tipo_embalagem           NUMBER(1),
  tara_total               NUMBER(10,3),
  producao                 NUMBER(1),
  liberado                 NUMBER(1),
  codigo_almoxarifado      NUMBER(38),
  id_endereco_almoxarifado NUMBER(38),
  id_parametro_lote        NUMBER(38),
  tara_embalagem           NUMBER(10,3),
  tara_caixa               NUMBER(10,3),
  id_tabela_pcp            NUMBER(38),
  id_item_tabela_pcp       NUMBER(38),
  data_etiqueta            DATE,
  usuario_criacao          VARCHAR2(30),
  id_idioma                NUMBER(38),
  data_impressa            DATE,
  data_abate               DATE,
  codigo_sif               VARCHAR2(10),
  id_linha_producao        NUMBER(38),
  nome_terminal            VARCHAR2(40),
  rastreabilidade          VARCHAR2(100),
  expedido                 NUMBER(1),
  cancelado                NUMBER(1),
  data_cancelamento        DATE,
  usuario_cancelamento     VARCHAR2(30),
  data_movimentacao_saida  DATE,
  id_item_pedido_lote      NUMBER(38),
  CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada)
);

CREATE SEQUENCE norda_pcp.sq_lote_entrada START WITH 1000;

-- quartering: the slaughter record, band (1 A, 2 B) and cut of a lot row
CREATE TABLE norda_pcp.quarteio (
  id_quarteio       NUMBER(38),
  id_lote_entrada   NUMBER(38),
  id_registro_abate NUMBER(38),
  banda             NUMBER(1),
  tipo_peca         VARCHAR2(10),
  CONSTRAINT pk_quarteio PRIMARY KEY (id_quarteio)
);

-- cut pieces reported by a slaughter line, one per supplier label
CREATE TABLE norda_pcp.quarteio_importacao (
  id_quarteio_importacao    NUMBER(38),
  id_carcaca_pesagem        NUMBER(38),
  id_registro_abate         NUMBER(38),
  banda                     VARCHAR2(1),
  codigo_produto_fornecedor VARCHAR2(30),
  sequencial_produto        NUMBER(38),
  peso                      NUMBER(10,3),
  etiqueta_fornecedor       VARCHAR2(50),
  CONSTRAINT pk_quarteio_importacao PRIMARY KEY (id_quarteio_importacao),
  CONSTRAINT uk_quarteio_importacao_etiq UNIQUE (etiqueta_fornecedor)
);

CREATE SEQUENCE norda_pcp.sq_quarteio_importacao START WITH 1000;

-- =============================================================================================
-- NORDA_PEC: livestock (ranchers and farms, cattle purchase and reception, slaughter schedule,
-- carcass weighing, classification tables and their translations)
-- =============================================================================================

-- ranchers and their farms
CREATE TABLE norda_pec.pecuarista (
  id_pecuarista            NUMBER(38),
  id_entidade              NUMBER(38),
  cpf_cnpj                 VARCHAR2(19),
  destaca_funrural         NUMBER(1,0),
  possui_cnpj              NUMBER(1,0),
  cnpj                     VARCHAR2(19),
  tipo_pessoa              VARCHAR2(1),
  data_ultima_alteracao    DATE,
  usuario_alteracao        VARCHAR2(30),
  previdencia_contribuicao VARCHAR2(1),
  nr_lote_inicial          NUMBER(38),
  nr_lote_final            NUMBER(38),
  utiliza_cnpj_sefaz       NUMBER(1,0),
  CONSTRAINT pk_pecuarista PRIMARY KEY (id_pecuarista)
);

CREATE TABLE norda_pec.propriedade_rural (
  id_propriedade_rural NUMBER(38),
  id_entidade          NUMBER(38),
  descricao            VARCHAR2(40),
  cnpj_propriedade     VARCHAR2(19),
  inscricao_produtor   VARCHAR2(20),
  cep                  VARCHAR2(9),
  endereco             VARCHAR2(70),
  numero               VARCHAR2(10),
  bairro               VARCHAR2(30),
  telefone             VARCHAR2(15),
  observacao           VARCHAR2(512),
  aliquota_funrural    NUMBER(5,2),
  distancia_terra      NUMBER(4,0),
  distancia_asfalto    NUMBER(4,0),
  CONSTRAINT pk_propriedade_rural PRIMARY KEY (id_propriedade_rural)
);

CREATE SEQUENCE norda_pec.sq_pecuarista START WITH 1000;
CREATE SEQUENCE norda_pec.sq_propriedade_rural START WITH 1000;

-- classification tables
CREATE TABLE norda_pec.especie_gado (
  id_especie_gado NUMBER(38),
  descricao       VARCHAR2(40),
  sexo            VARCHAR2(1),
  CONSTRAINT pk_especie_gado PRIMARY KEY (id_especie_gado)
);

-- age classes; meses_fim is the age in months where the class ends
CREATE TABLE norda_pec.idade (
  id_idade     NUMBER(38),
  codigo_idade VARCHAR2(10),
  descricao    VARCHAR2(40),
  meses_inicio NUMBER(3),
  meses_fim    NUMBER(3),
  CONSTRAINT pk_idade PRIMARY KEY (id_idade)
);

-- cattle typification (the carcass destination)
CREATE TABLE norda_pec.tipificacao_gado (
  id_tipificacao_gado NUMBER(38),
  descricao           VARCHAR2(40),
  CONSTRAINT pk_tipificacao_gado PRIMARY KEY (id_tipificacao_gado)
);

CREATE TABLE norda_pec.tipificacao_carcaca (
  id_tipificacao_carcaca NUMBER(38),
  descricao              VARCHAR2(40),
  CONSTRAINT pk_tipificacao_carcaca PRIMARY KEY (id_tipificacao_carcaca)
);

CREATE TABLE norda_pec.qualidade_carcaca (
  id_qualidade_carcaca NUMBER(38),
  descricao            VARCHAR2(40),
  CONSTRAINT pk_qualidade_carcaca PRIMARY KEY (id_qualidade_carcaca)
);

-- weighing classes: the class of a carcass by species, company and total weight (both bounds
-- included), while ativo is 1
CREATE TABLE norda_pec.classificacao_pesagem (
  id_classificacao_pesagem NUMBER(38),
  descricao                VARCHAR2(60),
  codigo_empresa           NUMBER(38),
  id_especie_gado          NUMBER(38),
  peso_inicial             NUMBER(10,3),
  peso_final               NUMBER(10,3),
  ativo                    NUMBER(1),
  CONSTRAINT pk_classificacao_pesagem PRIMARY KEY (id_classificacao_pesagem)
);

-- translations ("de para") of an outside system's codes (id_..._origem) into the ERP's
CREATE TABLE norda_pec.especie_gado_integra (
  id_especie_gado_integra  NUMBER(38),
  id_fornecedor_integracao NUMBER(38),
  id_especie_gado_origem   NUMBER(38),
  id_especie_gado          NUMBER(38),
  CONSTRAINT pk_especie_gado_integra PRIMARY KEY (id_especie_gado_integra)
);

CREATE TABLE norda_pec.idade_integra (
  id_idade_integra         NUMBER(38),
  id_fornecedor_integracao NUMBER(38),
  id_idade_origem          NUMBER(38),
  id_idade                 NUMBER(38),
  CONSTRAINT pk_idade_integra PRIMARY KEY (id_idade_integra)
);

CREATE TABLE norda_pec.raca_integra (
  id_raca_integra          NUMBER(38),
  id_fornecedor_integracao NUMBER(38),
  id_raca_origem           NUMBER(38),
  id_raca                  NUMBER(38),
  CONSTRAINT pk_raca_integra PRIMARY KEY (id_raca_integra)
);

CREATE TABLE norda_pec.tipificacao_gado_integra (
  id_tipificacao_gado_integra NUMBER(38),
  id_fornecedor_integracao    NUMBER(38),
  id_tipificacao_gado_origem  NUMBER(38),
  id_tipificacao_gado         NUMBER(38),
  CONSTRAINT pk_tipificacao_gado_integra PRIMARY KEY (id_tipificacao_gado_integra)
);

CREATE TABLE norda_pec.tipificacao_carcaca_integra (
  id_tipificacao_carcaca_integra NUMBER(38),
  id_fornecedor_integracao       NUMBER(38),
  id_tipificacao_carcaca_origem  NUMBER(38),
  id_tipificacao_carcaca         NUMBER(38),
  CONSTRAINT pk_tipificacao_carcaca_integra PRIMARY KEY (id_tipificacao_carcaca_integra)
);

CREATE TABLE norda_pec.qualidade_carcaca_integra (
  id_qualidade_carcaca_integra NUMBER(38),
  id_fornecedor_integracao     NUMBER(38),
  id_qualidade_carcaca_origem  NUMBER(38),
  id_qualidade_carcaca         NUMBER(38),
  CONSTRAINT pk_qualidade_carcaca_integra PRIMARY KEY (id_qualidade_carcaca_integra)
);

-- a company's carcass-import parameters: the slaughtering industry, default classification and
-- address, and the age and species reclassification rules
CREATE TABLE norda_pec.importacao_carcaca (
  id_importacao_carcaca         NUMBER(38),
  codigo_empresa                NUMBER(38),
  codigo_fornecedor             NUMBER(38),
  id_especie_padrao             NUMBER(38),
  id_tipificacao_gado_padrao    NUMBER(38),
  id_tipificacao_carcaca_padrao NUMBER(38),
  id_qualidade_padrao           NUMBER(38),
  id_idade_padrao               NUMBER(38),
  id_endereco_padrao            NUMBER(38),
  idade_meses_abaixo            NUMBER(3),
  id_idade                      NUMBER(38),
  id_especie_femea_rec_idade    NUMBER(38),
  id_especie_macho_rec_idade    NUMBER(38),
  femea_meses_acima             NUMBER(3),
  macho_meses_acima             NUMBER(3),
  id_especie_femea              NUMBER(38),
  id_especie_macho              NUMBER(38),
  CONSTRAINT pk_importacao_carcaca PRIMARY KEY (id_importacao_carcaca)
);

-- cattle purchase orders and their receptions: truck weighing, reception, items, pens and the
-- producer's invoices. The ..._integra columns keep the sending system's own ids.
CREATE TABLE norda_pec.ordem_compra_gado (
  id_ordem_compra_gado       NUMBER(38),
  codigo_empresa             NUMBER(38),
  id_linha_producao          NUMBER(38),
  id_propriedade_rural       NUMBER(38),
  id_entidade_proprietario   NUMBER(38),
  id_ordem_compra_integracao NUMBER(38),
  data_abate                 DATE,
  CONSTRAINT pk_ordem_compra_gado PRIMARY KEY (id_ordem_compra_gado)
);

CREATE TABLE norda_pec.pesagem_gado (
  id_pesagem_gado      NUMBER(38),
  id_ordem_compra_gado NUMBER(38),
  id_propriedade_rural NUMBER(38),
  peso_bruto           NUMBER(8,3),
  peso_liquido         NUMBER(8,3),
  tara                 NUMBER(8,3),
  placa_caminhao       VARCHAR2(8),
  uf_placa             VARCHAR2(2),
  data                 DATE,
  data_embarque        DATE,
  data_chegada         DATE,
  data_peso_bruto      DATE,
  data_tara            DATE,
  observacao           VARCHAR2(512),
  balanceiro           VARCHAR2(15),
  km_rodado            NUMBER(7,2),
  motorista            VARCHAR2(50),
  quantidade_bovino    NUMBER(38),
  nome_terminal        VARCHAR2(40),
  CONSTRAINT pk_pesagem_gado PRIMARY KEY (id_pesagem_gado)
);

CREATE TABLE norda_pec.recebimento_gado (
  id_recebimento_gado         NUMBER(38),
  id_recebimento_gado_integra NUMBER(38),
  data_emissao                DATE,
  conferente                  VARCHAR2(15),
  id_propriedade_rural        NUMBER(38),
  id_ordem_compra_gado        NUMBER(38),
  id_entidade_proprietario    NUMBER(38),
  observacao                  VARCHAR2(512),
  id_pesagem_gado             NUMBER(38),
  meio_transporte             VARCHAR2(2),
  pecuarista_principal        NUMBER(1),
  km_recebimento              NUMBER,
  km_negociado                NUMBER,
  km_negociado_terra          NUMBER,
  data_embarque               DATE,
  data_chegada                DATE,
  placa_caminhao              VARCHAR2(8),
  uf_placa                    VARCHAR2(2),
  valor_frete                 NUMBER,
  tempo_viagem                VARCHAR2(20),
  cabecas_negociada           NUMBER(38),
  usuario_fechamento          VARCHAR2(30),
  data_fechamento             DATE,
  CONSTRAINT pk_recebimento_gado PRIMARY KEY (id_recebimento_gado)
);

CREATE TABLE norda_pec.item_recebimento_gado (
  id_item_recebimento_gado NUMBER(38),
  id_recebimento_gado      NUMBER(38),
  id_especie_gado          NUMBER(38),
  id_raca                  NUMBER(38),
  quantidade               NUMBER(6),
  CONSTRAINT pk_item_recebimento_gado PRIMARY KEY (id_item_recebimento_gado)
);

-- pens of received cattle; id_lote_abate is set when the slaughter schedule takes the pen
CREATE TABLE norda_pec.lote_abate_curral (
  id_lote_abate_curral     NUMBER(38),
  id_lote_curral_integra   NUMBER(38),
  id_lote_abate            NUMBER(38),
  id_item_recebimento_gado NUMBER(38),
  numero_curral            NUMBER(3),
  quantidade               NUMBER(6),
  quantidade_morto         NUMBER(6),
  quantidade_rejeitado     NUMBER(6),
  quantidade_emergencia    NUMBER(6),
  observacao               VARCHAR2(50),
  situacao                 VARCHAR2(1),
  rastreado                NUMBER(1),
  CONSTRAINT pk_lote_abate_curral PRIMARY KEY (id_lote_abate_curral)
);

CREATE TABLE norda_pec.nota_fiscal_produtor (
  id_nota_fiscal_produtor     NUMBER(38),
  id_recebimento_gado         NUMBER(38),
  id_ordem_compra_gado        NUMBER(38),
  id_propriedade_rural        NUMBER(38),
  id_entidade                 NUMBER(38),
  codigo_natureza_operacao    NUMBER(7,3),
  numero_nota_fiscal_produtor NUMBER(38),
  serie                       VARCHAR2(3),
  especie                     VARCHAR2(4),
  modelo_documento_fiscal     VARCHAR2(2),
  chave_acesso                VARCHAR2(44),
  data_emissao                DATE,
  data_entrada                DATE,
  base_calculo_icms           NUMBER(17,2),
  aliquota_icms               NUMBER(5,2),
  valor_icms                  NUMBER(17,2),
  valor_icms_frete_rec_origem NUMBER(17,2),
  valor_total                 NUMBER(17,2),
  id_controle_timbrado        NUMBER(38),
  forma_pagamento             NUMBER(1),
  CONSTRAINT pk_nota_fiscal_produtor PRIMARY KEY (id_nota_fiscal_produtor)
);

CREATE TABLE norda_pec.item_nota_fiscal_produtor (
  id_item_nota_fiscal_produtor NUMBER(38),
  id_nota_fiscal_produtor      NUMBER(38),
  id_especie_gado              NUMBER(38),
  quantidade                   NUMBER(6),
  valor                        NUMBER(17,2),
  observacao                   VARCHAR2(512),
  base_calculo_icms            NUMBER(17,2),
  aliquota_icms                NUMBER(5,2),
  valor_icms                   NUMBER(17,2),
  CONSTRAINT pk_item_nota_fiscal_produtor PRIMARY KEY (id_item_nota_fiscal_produtor)
);

CREATE SEQUENCE norda_pec.sq_pesagem_gado START WITH 1000;
CREATE SEQUENCE norda_pec.sq_recebimento_gado START WITH 1000;
CREATE SEQUENCE norda_pec.sq_item_recebimento_gado START WITH 1000;
CREATE SEQUENCE norda_pec.sq_lote_abate_curral START WITH 1000;
CREATE SEQUENCE norda_pec.sq_nota_fiscal_produtor START WITH 1000;
CREATE SEQUENCE norda_pec.sq_item_nota_fiscal_produtor START WITH 1000;

-- slaughter schedule: lots of a slaughter date (sequencia within the day). A lot is closed
-- (data_encerramento) after weighing and released for invoicing (data_liberacao_fat) later.
CREATE TABLE norda_pec.lote_abate (
  id_lote_abate         NUMBER(38),
  id_lote_abate_integra NUMBER(38),
  id_ordem_compra_gado  NUMBER(38),
  data                  DATE,
  sequencia             NUMBER(3),
  numero_lote           NUMBER(38),
  integral              NUMBER(1),
  situacao_lote         VARCHAR2(1),
  rastreado             NUMBER(1),
  habilitado_ue         NUMBER(1),
  qtde_graxa_boi        NUMBER,
  qtde_graxa_vaca       NUMBER,
  data_fechamento       DATE,
  usuario_fechamento    VARCHAR2(30),
  data_encerramento     DATE,
  usuario_encerramento  VARCHAR2(30),
  data_liberacao_fat    DATE,
  usuario_liberacao_fat VARCHAR2(30),
  CONSTRAINT pk_lote_abate PRIMARY KEY (id_lote_abate)
);

CREATE SEQUENCE norda_pec.sq_lote_abate START WITH 1000;

-- carcass weighing of an animal: the two half carcasses (band A: carcaca1, peso1 and the plain
-- columns; band B: carcaca2, peso2 and the _b columns)
CREATE TABLE norda_pec.carcaca_pesagem (
  id_carcaca_pesagem         NUMBER(38),
  id_classificacao_pesagem   NUMBER(38),
  id_lote_abate              NUMBER(38),
  carcaca1                   NUMBER(4),
  carcaca2                   NUMBER(4),
  peso1                      NUMBER,
  peso2                      NUMBER,
  id_especie_gado            NUMBER(38),
  id_idade                   NUMBER(38),
  id_tipificacao_carcaca     NUMBER(38),
  id_qualidade_carcaca       NUMBER(38),
  id_qualidade_carcaca_b     NUMBER(38),
  id_tipificacao_gado        NUMBER(38),
  id_tipificacao_gado_b      NUMBER(38),
  id_endereco_almoxarifado   NUMBER(38),
  id_endereco_almoxarifado_b NUMBER(38),
  id_ocorrencia_abate        NUMBER(38),
  origem                     VARCHAR2(1),
  modificado                 NUMBER(1),
  tara                       NUMBER(8,3),
  nome_terminal              VARCHAR2(40),
  importado                  NUMBER(1),
  liberado_entrada           NUMBER(1),
  CONSTRAINT pk_carcaca_pesagem PRIMARY KEY (id_carcaca_pesagem)
);

CREATE OR REPLACE TRIGGER norda_pec.tg_lote_abate_exclusao
BEFORE DELETE ON norda_pec.lote_abate
FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, 'ORA-20501: Lote de abate com pesagens de carcaça não pode ser excluído.')
   WHERE EXISTS (SELECT 1
                   FROM norda_pec.carcaca_pesagem c
                  WHERE c.id_lote_abate = OLD.id_lote_abate);
END;
/

-- slaughter record of an animal (identification and classification)
CREATE TABLE norda_pec.registro_abate (
  id_registro_abate          NUMBER(38),
  codigo_empresa             NUMBER(38),
  id_lote_abate              NUMBER(38),
  id_carcaca_pesagem         NUMBER(38),
  numero_brinco              VARCHAR2(20),
  cracha                     VARCHAR2(10),
  data_abate                 DATE,
  sequencia_abate            NUMBER(38),
  id_especie                 NUMBER(38),
  sexo                       VARCHAR2(1),
  id_idade                   NUMBER(38),
  id_tipificacao             NUMBER(38),
  id_tipificacao_b           NUMBER(38),
  id_qualidade               NUMBER(38),
  id_qualidade_b             NUMBER(38),
  id_tipificacao_carcaca     NUMBER(38),
  id_endereco_almoxarifado   NUMBER(38),
  id_endereco_almoxarifado_b NUMBER(38),
  classificado               NUMBER(1),
  data_identificacao         DATE,
  usuario_identificacao      VARCHAR2(30),
  data_classificacao         DATE,
  usuario_classificacao      VARCHAR2(30),
  sequencia_classificacao    NUMBER(38),
  CONSTRAINT pk_registro_abate PRIMARY KEY (id_registro_abate)
);

-- the weighing as the slaughter line reported it (species and age before reclassification)
CREATE TABLE norda_pec.carcaca_pesagem_importacao (
  id_carcaca_pesagem_importacao NUMBER(38),
  id_carcaca_pesagem            NUMBER(38),
  data_abate                    DATE,
  sequencia_abate               NUMBER(38),
  id_especie                    NUMBER(38),
  id_idade                      NUMBER(38),
  selecionado                   NUMBER(1),
  CONSTRAINT pk_carcaca_pesagem_importacao PRIMARY KEY (id_carcaca_pesagem_importacao)
);

-- re-weighings of cut pieces by their label (banda 1 A, 2 B; situacao L: released)
CREATE TABLE norda_pec.carcaca_pesagem_conferencia (
  id_carcaca_pesagem_conferencia NUMBER(38),
  id_carcaca_pesagem             NUMBER(38),
  id_registro_abate              NUMBER(38),
  banda                          NUMBER(1),
  data_conferencia               DATE,
  peso_conferencia               NUMBER(10,3),
  nome_terminal                  VARCHAR2(40),
  etiqueta_rastreabilidade       VARCHAR2(50),
  usuario_conferencia            VARCHAR2(30),
  situacao                       VARCHAR2(1),
  CONSTRAINT pk_carcaca_pesagem_conferencia PRIMARY KEY (id_carcaca_pesagem_conferencia)
);

-- deboning weighings: labelled raw material consumed by a production order
CREATE TABLE norda_pec.pesagem_desossa (
  id_pesagem_desossa       NUMBER(38),
  id_ordem_producao        NUMBER(38),
  numero                   NUMBER(38),
  peso                     NUMBER(10,3),
  usuario                  VARCHAR2(30),
  sequencial_produto       NUMBER(38),
  id_parametro_lote        NUMBER(38),
  data_movimento           DATE,
  forma_entrada            VARCHAR2(1),
  id_lote_entrada          NUMBER(38),
  id_registro_abate        NUMBER(38),
  etiqueta_rastreabilidade VARCHAR2(50),
  banda                    NUMBER(1),
  id_tipificacao_gado      NUMBER(38),
  id_especie_gado          NUMBER(38),
  id_qualidade_carcaca     NUMBER(38),
  tara_gancheira           NUMBER(10,3),
  tara_carretilha          NUMBER(10,3),
  tara_carretilha_produto  NUMBER(10,3),
  nome_terminal            VARCHAR2(40),
  CONSTRAINT pk_pesagem_desossa PRIMARY KEY (id_pesagem_desossa)
);

CREATE SEQUENCE norda_pec.sq_carcaca_pesagem START WITH 1000;
CREATE SEQUENCE norda_pec.sq_registro_abate START WITH 1000;
CREATE SEQUENCE norda_pec.sq_sequencia_classificacao START WITH 1000;
CREATE SEQUENCE norda_pec.sq_carcaca_pesagem_importacao START WITH 1000;
CREATE SEQUENCE norda_pec.sq_carcaca_pesagem_conferencia START WITH 1000;
CREATE SEQUENCE norda_pec.sq_pesagem_desossa START WITH 1000;

-- =============================================================================================
-- Translations of the constraint and trigger errors above
-- =============================================================================================

INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'UK_ENTIDADE_CPF_CNPJ', 'CPF/CNPJ já cadastrado para outra entidade.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-02290', 'CK_ENTIDADE_TIPO_ENTIDADE',
          'Tipo de pessoa inválido: informe F (Física), J (Jurídica) ou E (Exterior).');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'UK_PRODUTO_CODIGO_PRODUTO', 'Código de produto já cadastrado.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'UK_PEDIDO_NUMERO_PEDIDO', 'Já existe um pedido com este número.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-02290', 'CK_PEDIDO_SITUACAO',
          'Situação do pedido inválida: informe A (Aberto), E (Em aprovação), F (Faturado) ou C (Cancelado).');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'UK_CIDADE_UF_DESCRICAO', 'Cidade já cadastrada para esta UF.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'PK_CEP', 'CEP já cadastrado.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'PK_ESTOQUE', 'Material já possui estoque neste almoxarifado.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'UK_CONTA_CORRENTE_ESTOQUE_DOC',
          'Documento já lançado no estoque para este material e almoxarifado.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-02290', 'CK_CONTA_CORRENTE_ESTOQUE_OP',
          'Operação do movimento de estoque inválida: informe E (Entrada) ou S (Saída).');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'UK_NOTA_ENTRADA_CHAVE_ACESSO',
          'Chave de acesso já cadastrada em outra nota de entrada.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'UK_NOTA_SAIDA_CHAVE_ACESSO',
          'Chave de acesso já cadastrada em outra nota de saída.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-00001', 'UK_QUARTEIO_IMPORTACAO_ETIQ', 'Etiqueta do fornecedor já importada.');
INSERT INTO norda.erro_traducao (codigo_erro, constraint_name, mensagem)
  VALUES ('ORA-20501', NULL, 'Lote de abate com pesagens de carcaça não pode ser excluído.');
