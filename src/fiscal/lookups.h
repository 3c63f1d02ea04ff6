#pragma once
// Lookups of the ERP's registers that the fiscal walk and writers share: fiscal classification,
// EFD item type and document model, document categories, the point-of-sale user, the nature of
// a registered item, the item code ranges and the participant of a document.
#include <string>

#include "fiscal/fiscal_context.h"

namespace varonte::fiscal {

// The code range of an item nature in the parameter row, with the wording of its message.
struct CodeRange {
  double start = 0, end = 0;
  std::string start_text, end_text;
  const char* wording = "";
  bool contains(double code) const { return code >= start && code <= end; }
};
CodeRange code_range(const FiscalContext& context, const std::string& nature);

class Lookups {
 public:
  explicit Lookups(const FiscalContext& context) : context_(context) {}

  double LocalizaClassificacaoFiscal(const std::string& ncm);
  double LocalizaNaturezaReceitaPisCofins(const std::string& ncm);
  double LocalizaTipoItemEfd(const std::string& codigo_tipo_efd);
  double LocalizaModeloDocumentoEfd(const std::string& modelo);
  // Whether a registered item may be overwritten from a document.
  bool AtualizaProduto(double codigo_produto, const std::string& tipo);
  // The "devolucao" flag of an incoming-document category.
  double LocalizaCategoriaDevolucao(const std::string& categoria);
  // The "devolucao_gado" flag of a sales-order category whose documents are sent outside.
  double localizaCategoriaPedido(double categoria);
  // The point-of-sale user of the connected database user.
  double localizaUsuario();
  // A material or service code registered under another nature fails.
  void ValidaProduto(double codigo_produto, const std::string& tipo);
  // The customer (categoria 1) or supplier (0) code of a CNPJ/CPF.
  double LocalizaParticipante(const std::string& cnpj, double tipo_categoria);
  // The customer of an outgoing document: by the CNPJ when it is not empty, else by the CPF.
  double localizaCodigoCliente(const std::string& cnpj, const std::string& cpf);
  // The first payment condition of a fiscal form of payment.
  double localizaCondicaoPagamento(double forma_pagamento);
  // The point of sale of the company by its name.
  double localizaSequencialPDV(const std::string& nome_pdv, double codigo_empresa);
  // The sales product of a product code.
  double localizaSequencialProduto(double codigo_produto);

 private:
  bool exists(const std::string& sql, const db::Binds& binds);
  const FiscalContext& context_;
};

}  // namespace varonte::fiscal
