/*
 * Each Translation runs one parametrised query that joins its table to FORNECEDOR_INTEGRACAO, so a
 * sender code maps to an ERP code only through the supplier whose CNPJ matches.
 * busca_dados_oc_gado defines the lookup of a cattle purchase order by its ERP id.
 */
#include "livestock/translations.h"

namespace varonte::livestock {

Translation::Translation(db::Connector& connection, const std::string& table, const std::string& origin,
                         std::string erp)
    : query_(connection, {.sql = {"SELECT *", "  FROM " + table + " E,", "       NORDA_VEN.FORNECEDOR_INTEGRACAO FI",
                                  " WHERE E." + origin + " = :" + origin,
                                  "   AND E.ID_FORNECEDOR_INTEGRACAO = FI.ID_FORNECEDOR_INTEGRACAO",
                                  "   AND FI.CNPJ = :CNPJ"}}),
      origin_(origin),
      erp_(std::move(erp)) {}

std::optional<db::Value> Translation::translate(const db::Value& origin_code, const std::string& cnpj) {
  query_.close();
  query_.param("CNPJ").set_string(cnpj);
  query_.param(origin_).set(origin_code);
  query_.open();
  // With several matching rows, the current row is read; text() later reads that same row.
  if (query_.is_empty()) return std::nullopt;
  return query_[erp_].value();
}

db::QueryDef busca_dados_oc_gado() {
  return {.sql = {"SELECT *", "  FROM NORDA_PEC.ORDEM_COMPRA_GADO OC",
                  " WHERE OC.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_INTEGRACAO"}};
}

}  // namespace varonte::livestock
