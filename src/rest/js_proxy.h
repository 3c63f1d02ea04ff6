#pragma once
// The JavaScript client proxy (js/serverfunctions.js), written from the service registry: one
// function per registered method that calls it with its verb, URL and parameters.
#include <filesystem>
#include <string>

#include "rest/service_registry.h"

namespace varonte::rest {

// How a client reaches a method: the verb and the URL name that the verb-to-name table maps
// back to the method ("acceptX" -> PUT X, "updateX" -> POST X, "cancelX" -> DELETE X, else GET).
struct MethodRoute {
  std::string verb;
  std::string url_name;
};
MethodRoute route_of(const std::string& method_name);

std::string javascript_proxy(const ServiceRegistry& registry);

// Text of the proxy file at `file`: when the file is missing, or older than the program file,
// it is first written anew (atomically, through a temporary file and a rename). When it cannot
// be written, the generated text is served from memory.
std::string proxy_file_content(const std::filesystem::path& file, const std::filesystem::path& program_file,
                               const ServiceRegistry& registry);

}  // namespace varonte::rest
