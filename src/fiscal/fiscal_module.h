#pragma once
// The pieces of TContabilAPI that every fiscal resource shares: the integration frame (connection,
// transaction, sequences, error translation, company context, apply step), the integration
// parameter row of the document's company (TParametros), the installation configuration
// (Config_Norda), the code checks and lookups, and the values kept for the item being written.
#include <string>

#include "common/integration_module.h"
#include "db/query.h"
#include "fiscal/document_walk.h"
#include "fiscal/fiscal_context.h"
#include "json/value.h"

namespace varonte::fiscal {

class FiscalModule {
 public:
  explicit FiscalModule(common::IntegrationModule& frame);
  FiscalModule(const FiscalModule&) = delete;
  FiscalModule& operator=(const FiscalModule&) = delete;

  common::IntegrationModule& frame() { return frame_; }
  db::Connector& connection() { return frame_.connection(); }
  const db::FormatSettings& format() const { return frame_.regional().format; }

  // Opens TParametros for the document's company; a company without parameters fails with
  // "Não existe parametrização contabil para a empresa <company>.", a document without the
  // member with "É Necessário Informar a codigo_empresa !".
  void open_parametros(const json::Value& document);
  db::Query& TParametros() { return TParametros_; }

  double Sequence(const std::string& name) { return frame_.Sequence(name); }
  // Writes the query's pending rows; a refused row fails with "Erro não Catalogado: " + the
  // database's translation of its error.
  void apply(db::Query& query) { frame_.apply(query); }
  void SetaEmpresa(double codigo_empresa) { frame_.P_Set_Empresa(codigo_empresa); }
  // A column of norda.config_norda (first row), null when the table is empty.
  db::Value Config_Norda(const std::string& campo);
  // The same column as a number, 0 when it is null.
  double Config_Norda_number(const std::string& campo);
  // The connection's user name in upper case, as the ERP's audit columns keep it.
  std::string upper_user_name();

  const FiscalContext& context() const { return context_; }
  FieldChecks& checks() { return checks_; }
  Lookups& lookups() { return lookups_; }
  DocumentWalk& walk() { return walk_; }

  // Values kept for the item being written (nature, NCM, document type), the configuration of
  // product registration and the material of the current item.
  std::string FTipoMaterial;
  std::string FTipoNotaMaterial;
  std::string FNCM;
  double FAtivaCadProdutoSuprimento = 0;
  db::Value FCodigoMaterialProduto;
  // The CPF/CNPJ of the document's participant.
  std::string FCnpjCpf;

 private:
  common::IntegrationModule& frame_;
  db::Query TParametros_;
  FiscalContext context_;
  FieldChecks checks_;
  Lookups lookups_;
  DocumentWalk walk_;
};

}  // namespace varonte::fiscal
