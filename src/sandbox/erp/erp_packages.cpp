#include "sandbox/erp/erp_packages.h"

namespace varonte::sandbox::erp {

void register_packages(Packages&) {}

}  // namespace varonte::sandbox::erp
