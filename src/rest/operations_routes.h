#pragma once
// The server's own routes for operators and client developers, beside the REST contexts:
//   GET /health/live   200 while the process serves
//   GET /health/ready  200 when the listener accepts and the database of new sessions answers,
//                      else 503 with a short reason
//   GET /metrics       Prometheus text format
//   GET /openapi.json  the OpenAPI description generated from the service registry
//   GET /docs          Swagger UI on /openapi.json, from the docs/ folder beside the program
// None needs a session, and the HTTP server does not count them against its requests in progress.
#include <mutex>
#include <string>
#include <string_view>

#include "http/message.h"

namespace varonte::operations {
class Metrics;
class ReadinessCheck;
}  // namespace varonte::operations

namespace varonte::rest {

class ServiceRegistry;

class OperationsRoutes {
 public:
  OperationsRoutes(const ServiceRegistry& registry, const operations::Metrics& metrics,
                   const operations::ReadinessCheck& readiness, std::string program_dir)
      : registry_(registry), metrics_(metrics), readiness_(readiness), program_dir_(std::move(program_dir)) {}

  // Whether the path is one of these routes (path without query, undecoded).
  static bool handles(std::string_view path);

  // Thread-safe; for a path that handles() accepts.
  http::Response handle(const http::Request& request) const;

 private:
  http::Response docs(std::string_view path) const;
  const std::string& openapi() const;

  const ServiceRegistry& registry_;
  const operations::Metrics& metrics_;
  const operations::ReadinessCheck& readiness_;
  std::string program_dir_;
  mutable std::once_flag openapi_once_;
  mutable std::string openapi_;  // written once, at the first request: the registry is complete then
};

}  // namespace varonte::rest
