/*
 * Answers the operator and developer routes: health probes, metrics text, the generated OpenAPI
 * JSON, and a Swagger UI page with its static files. handle() refuses every verb except GET and
 * HEAD with 405, then picks the answer by exact path; any other path that handles() accepted falls
 * to docs(), which serves files from the docs folder beside the program. The OpenAPI text is built
 * once, on first use, under a once_flag, and later calls reuse it. Every answer is built by
 * text_answer and so is marked no-store, except docs files, which swap that header for an hour of
 * caching.
 */
#include "rest/operations_routes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "operations/metrics.h"
#include "operations/readiness.h"
#include "rest/openapi.h"

namespace varonte::rest {
namespace {

constexpr std::string_view kDocs = "/docs";

// Builds an answer whose only header is Cache-Control: no-store; docs() relies on that header
// being the last one when it replaces it with a caching header.
http::Response text_answer(int status, std::string body, std::string content_type = "text/plain; charset=utf-8") {
  http::Response response;
  response.status = status;
  response.content_type = std::move(content_type);
  response.body = std::move(body);
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

// Swagger UI's page; its script and style sheet come from the docs/ folder beside the program.
constexpr const char* kDocsPage = R"(<!DOCTYPE html>
<html lang="pt-BR">
<head>
  <meta charset="utf-8">
  <title>Varonte API - OpenAPI</title>
  <link rel="stylesheet" href="/docs/swagger-ui.css">
</head>
<body>
  <div id="swagger-ui"></div>
  <script src="/docs/swagger-ui-bundle.js"></script>
  <script>
    window.ui = SwaggerUIBundle({url: "/openapi.json", dom_id: "#swagger-ui", deepLinking: true});
  </script>
</body>
</html>
)";

constexpr const char* kDocsMissing =
    "Swagger UI is not installed beside the program (folder docs/ without swagger-ui-bundle.js).\n"
    "Run scripts/install-deps.sh where the npm registry can be reached, then build again.\n"
    "The API description itself is served at /openapi.json.\n";

// Maps a docs file's extension to the content type it is served with. Any other extension gives
// nullptr, which docs() turns into 404, so only these kinds of file leave the folder. The
// comparison is case-sensitive: ".JS" gives nullptr.
const char* docs_content_type(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  if (extension == ".js") return "text/javascript";
  if (extension == ".css") return "text/css";
  if (extension == ".html") return "text/html; charset=utf-8";
  if (extension == ".png") return "image/png";
  if (extension == ".map" || extension == ".json") return "application/json";
  return nullptr;
}

}  // namespace

// Matches exact paths, except for the docs prefix. "/docs" and "/docs/..." match, but "/docsx"
// does not, because the prefix test includes the slash.
bool OperationsRoutes::handles(std::string_view path) {
  if (path == "/health/live" || path == "/health/ready" || path == "/metrics" || path == "/openapi.json") return true;
  return path == kDocs || path.starts_with("/docs/");
}

http::Response OperationsRoutes::handle(const http::Request& request) const {
  // HEAD gets the same answer as GET here, body included.
  if (request.method != "GET" && request.method != "HEAD") {
    http::Response response = text_answer(405, "Only GET and HEAD are answered here.\n");
    response.headers.emplace_back("Allow", "GET, HEAD");
    return response;
  }
  const std::string_view path = request.path;
  if (path == "/health/live") return text_answer(200, "live\n");
  if (path == "/health/ready") {
    // Readiness chooses between 200 and 503, and its reason is appended in either case, e.g. "not
    // ready: " followed by the reason.
    const operations::Readiness readiness = readiness_.check();
    return text_answer(readiness.ready ? 200 : 503, (readiness.ready ? "ready: " : "not ready: ") + readiness.reason + "\n");
  }
  if (path == "/metrics") return text_answer(200, metrics_.render(), "text/plain; version=0.0.4; charset=utf-8");
  // openapi() returns a reference to the cached text; text_answer takes it as a by-value string,
  // so the body is a copy.
  if (path == "/openapi.json") return text_answer(200, openapi(), "application/json");
  return docs(path);
}

const std::string& OperationsRoutes::openapi() const {
  // call_once lets the first caller build the document while concurrent callers wait. Later calls
  // then read openapi_ without a lock, because call_once orders the write before them. If
  // openapi_document throws, the flag stays unset and the next request tries again.
  std::call_once(openapi_once_, [this] { openapi_ = openapi_document(registry_); });
  return openapi_;
}

http::Response OperationsRoutes::docs(std::string_view path) const {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(program_dir_) / "docs";
  std::error_code error;
  // The bundle script stands for the whole installation: without it, every docs path, the page
  // included, answers 404 with the installation text. The error_code overload makes a filesystem
  // failure read as "not a file" instead of throwing.
  if (!fs::is_regular_file(folder / "swagger-ui-bundle.js", error)) return text_answer(404, kDocsMissing);
  // handles() guarantees the path starts with "/docs", so the rest is "" for "/docs", "/" for
  // "/docs/", or "/name" for a file.
  std::string_view name = path.substr(kDocs.size());
  if (name.empty() || name == "/" || name == "/index.html") return text_answer(200, kDocsPage, "text/html; charset=utf-8");
  // Drops the leading slash, so "/swagger-ui.css" becomes "swagger-ui.css".
  name.remove_prefix(1);
  // Only plain file names of the folder itself.
  const fs::path file = folder / std::string(name);
  const char* content_type = docs_content_type(file);
  // Names with either kind of slash or a leading dot, such as "../x", "sub/x" or ".hidden", are
  // refused before any read. So are names with an unknown extension and files that do not exist.
  // All of them get the same 404.
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos || name.starts_with('.') ||
      !content_type || !fs::is_regular_file(file, error))
    return text_answer(404, "Not found\n");
  // Binary mode keeps images and source maps byte for byte.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  http::Response response = text_answer(200, content.str(), content_type);
  // Replaces the no-store header that text_answer appended last, so static docs files are cached
  // for an hour while the page, health and metrics are not.
  response.headers.back() = {"Cache-Control", "max-age=3600"};
  return response;
}

}  // namespace varonte::rest
