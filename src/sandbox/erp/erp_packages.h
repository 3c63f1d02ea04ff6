#pragma once
// Registration of the sandbox ERP's packages, one function per package area, and the package
// variables through which they keep a session's state.
#include "sandbox/packages.h"

namespace varonte::sandbox::erp {

// Session state kept in Session::package_variables.
inline constexpr const char* kCompanyVariable = "NORDA.PKG_NORDA.G_CODIGO_EMPRESA";
inline constexpr const char* kNlsVariable = "NORDA.PKG_NORDA.G_NLS_DEFINIDO";
inline constexpr const char* kReplicationVariable = "NORDA.PKG_RPL.G_REPLICATION_MODE";
inline constexpr const char* kLotShippingVariable = "NORDA_PCP.PKG_LOTE_ENTRADA.V_SETANDO_EXPEDIDO_CANCELADO";

void register_packages(Packages& packages);

void register_core_packages(Packages& packages);        // NLS, company, replication mode, so_numero
void register_error_packages(Packages& packages);       // pkg_erro
void register_sales_packages(Packages& packages);       // orders, shipped lots, product set-up
void register_fiscal_packages(Packages& packages);      // taxation, coupons, ledger accounts
void register_production_packages(Packages& packages);  // plans, lots, integration log

}  // namespace varonte::sandbox::erp
