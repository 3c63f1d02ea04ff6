/*
 * Fills one Packages set by calling each package area's registration function in turn.
 */
#include "sandbox/erp/erp_packages.h"

namespace varonte::sandbox::erp {

void register_packages(Packages& packages) {
  register_core_packages(packages);
  register_error_packages(packages);
  register_sales_packages(packages);
  register_fiscal_packages(packages);
  register_production_packages(packages);
}

}  // namespace varonte::sandbox::erp
