#pragma once
// The printers installed on the machine that runs the service.
#include <string>
#include <vector>

namespace varonte::rest {

// Device names in the order the print system lists them; empty without a print system.
std::vector<std::string> installed_printers();

}  // namespace varonte::rest
