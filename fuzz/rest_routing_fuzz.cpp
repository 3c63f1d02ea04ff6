// Requests made of fuzz bytes through the web module's routing and the REST dispatchers: pages,
// static files, sessions, authentication, name lookup and parameter binding. No input may
// crash, and no answer may carry a file from outside the program folder or from templates/.
//
// Input: lines "method", "target", "Authorization", "Pragma", "remote address", then the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "rest/call_context.h"
#include "rest/server_container.h"

namespace {

namespace fs = std::filesystem;
using namespace varonte;

// Text written only into the style sheet that sits beside program/, outside program_dir; a
// text/css answer that contains it came from outside the program folder, and the run aborts.
constexpr std::string_view kOutsideMarker = "FORA-DA-PASTA";
// Text written only into templates/segredo.css, so a text/css answer that carries it is a template
// served as a static file.
constexpr std::string_view kTemplateMarker = "MODELO-PRIVADO";

// Built once, on the first input. The folder name carries the process id, so fuzzing processes
// running side by side write separate trees.
struct Fixture {
  Fixture() {
    fs::path base = fs::temp_directory_path() / ("varonte-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(base / "program" / "templates");
    fs::create_directories(base / "program" / "css");
    fs::create_directories(base / "program" / "js");
    std::ofstream(base / "segredo.css") << kOutsideMarker;
    std::ofstream(base / "program" / "templates" / "segredo.css") << kTemplateMarker;
    std::ofstream(base / "program" / "templates" / "reversestring.html") << "<#host><#port><#servertime>";
    std::ofstream(base / "program" / "templates" / "serverfunctioninvoker.html") << "<#serverfunctioninvoker>";
    std::ofstream(base / "program" / "css" / "a.css") << "a";
    std::ofstream(base / "program" / "config.ini") << "[Server]\nDatabase=FUZZ\n";

    rest::ServiceEnvironment environment;
    environment.program_dir = (base / "program").string();
    environment.program_file = (base / "program" / "varonte-api").string();
    container = std::make_unique<rest::ServerContainer>(environment, std::chrono::milliseconds(1000));
    // Puts each bound argument, in order, into a JSON array. Stores the array's text in the
    // session under "ultimo", so every call also goes through session writes. Returns the same
    // array as the answer.
    auto echo = [](rest::CallContext& call, const rest::Arguments& args) {
      json::Value all = json::Value::array();
      for (std::size_t i = 0; i < args.size(); ++i) all.push_back(args.value(i));
      call.set_session_value("ultimo", json::write(all));
      return all;
    };
    // One class with per-invocation lifetime whose methods take string, object and value
    // parameters, plus "Nada" with none and no result. This gives parameter binding every kind to
    // fill from fuzz targets and bodies.
    container->registry()
        .add_class("TFuzz", rest::Lifetime::Invocation)
        .method("Texto", {rest::Param::string("A")}, echo)
        .method("AcceptObjeto", {rest::Param::string("A"), rest::Param::object("B")}, echo)
        .method("UpdateValores", {rest::Param::value("A"), rest::Param::value("B"), rest::Param::object("C")}, echo)
        .method("Nada", {}, [](rest::CallContext&, const rest::Arguments&) {});
  }
  std::unique_ptr<rest::ServerContainer> container;
};

// Takes the text up to the first '\n' and drops it and the newline from input. With no newline,
// the rest is the line and input becomes empty. Example: "GET\n/x" gives "GET", then "/x", then
// empty views. Views point into the fuzz bytes.
std::string_view next_line(std::string_view& input) {
  std::size_t end = input.find('\n');
  std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the container, its registry and any session values written by echo last across all
  // inputs of the process.
  static Fixture fixture;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  http::Request request;
  request.method = next_line(input);
  request.target = next_line(input);
  // Example: "/a?b=1" gives path "/a" and query "b=1". Without '?', question is npos, so path is
  // the whole target and query is left unset.
  std::size_t question = request.target.find('?');
  request.path = request.target.substr(0, question);
  if (question != std::string::npos) request.query = request.target.substr(question + 1);
  request.headers.emplace_back("Authorization", next_line(input));
  request.headers.emplace_back("Pragma", next_line(input));
  request.headers.emplace_back("Host", "localhost");
  request.remote_address = next_line(input);
  // Everything after the fifth line is the body, newlines included.
  request.body = input;

  http::Response response = fixture.container->handle(request);
  // Both guarded files are style sheets: only a static file answer can carry them.
  if (response.content_type == "text/css" && (response.body.find(kOutsideMarker) != std::string::npos ||
                                              response.body.find(kTemplateMarker) != std::string::npos)) {
    std::abort();
  }
  return 0;
}
