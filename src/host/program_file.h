#pragma once
#include <string>

namespace varonte::host {

// The path of the running program file; templates, static files and the config.ini that
// authentication reads live in its folder. argv0 is the fallback when the system cannot tell.
std::string program_file(const char* argv0);

}  // namespace varonte::host
