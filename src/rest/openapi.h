#pragma once
// The OpenAPI 3.0 description of every registered method in the /api/rest context, generated
// from the service registry: the verb and path follow from the method's name and parameters
// (accept -> PUT, update -> POST, cancel -> DELETE, otherwise GET; leading text parameters are
// path segments in order, the JSON object parameter of PUT and POST is the body), the body's
// members and the answer from the method's description (MethodDescription).
#include <string>

namespace varonte::rest {

class ServiceRegistry;
struct ServiceMethod;

// The verb and the method segment of the URL that calls a method by its name.
struct MethodRoute {
  const char* verb;     // "GET", "PUT", "POST", "DELETE"
  std::string segment;  // the name without its verb prefix
};
MethodRoute method_route(const ServiceMethod& method);

// The document as JSON text.
std::string openapi_document(const ServiceRegistry& registry);

}  // namespace varonte::rest
