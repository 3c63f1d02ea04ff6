#pragma once
// What the fiscal checks and lookups work on: the instance's connection, its regional settings
// and the integration parameter row of the document's company (TParametros), which the endpoint
// opens before a document is checked.
#include <memory>
#include <string>

#include "db/connector.h"
#include "db/params.h"
#include "db/query.h"
#include "db/regional.h"
#include "db/row_set.h"

namespace varonte::fiscal {

struct FiscalContext {
  db::Connector& connection;
  const db::FormatSettings& format;
  db::RowSet& parametros;

  // A throw-away query of one text, opened with its binds (a double binds as a number, a
  // std::string as text). Database errors pass unchanged.
  std::unique_ptr<db::Query> lookup(const std::string& sql, const db::Binds& binds) const;
  // A column of the parameter row; null when the row is not open.
  db::Value parameter(const std::string& column) const;
  double parameter_number(const std::string& column) const;
  std::string parameter_text(const std::string& column) const;
};

}  // namespace varonte::fiscal
