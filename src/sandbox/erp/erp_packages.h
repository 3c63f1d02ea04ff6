#pragma once
// Registration of the sandbox ERP's packages, one function per package area.
#include "sandbox/packages.h"

namespace varonte::sandbox::erp {

void register_packages(Packages& packages);

}  // namespace varonte::sandbox::erp
