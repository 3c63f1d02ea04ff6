#pragma once
#include <string>

namespace varonte::host {

// The folder of the running program file (templates, static files and the config.ini that
// authentication reads live there). argv0 is the fallback when the system cannot tell.
std::string program_directory(const char* argv0);

}  // namespace varonte::host
