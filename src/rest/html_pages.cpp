/*
 * Fills the <#name> tags of an HTML template with server values and returns the result as a page
 * response. fill_page_tags copies the text between tags unchanged and replaces each tag, up to its
 * '>', with the value tag_value gives for its name. html_page reads the whole template file and
 * passes it through.
 */
#include "rest/html_pages.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "rest/text_util.h"

namespace varonte::rest {
namespace {

std::string tag_value(std::string_view name, const PageValues& values) {
  if (iequals(name, "urlpath")) return "";
  if (iequals(name, "port")) return std::to_string(values.port);
  if (iequals(name, "host")) return values.host;
  if (iequals(name, "loginrequired")) return "true";
  if (iequals(name, "serverfunctionsjs")) return "/js/serverfunctions.js";
  if (iequals(name, "servertime")) return values.server_time;
  if (iequals(name, "serverfunctioninvoker")) {
    // The invoker link is shown only to local clients; for other clients the tag yields nothing.
    return values.local_client ? "<div><a href=\"/ServerFunctionInvoker\" target=\"_blank\">Server Functions</a></div>" : "";
  }
  return "";
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string fill_page_tags(std::string_view page, const PageValues& values) {
  std::string out;
  out.reserve(page.size());
  std::size_t position = 0;
  while (true) {
    std::size_t start = page.find("<#", position);
    // A "<#" with no '>' after it ends the scan, so that tag and everything after it are copied as
    // they are.
    std::size_t end = start == std::string_view::npos ? start : page.find('>', start);
    if (end == std::string_view::npos) break;
    out.append(page.substr(position, start - position));
    std::size_t name_end = start + 2;
    while (name_end < end && is_name_char(page[name_end])) ++name_end;
    out += tag_value(page.substr(start + 2, name_end - start - 2), values);
    position = end + 1;
  }
  out.append(page.substr(position));
  return out;
}

http::Response html_page(const std::filesystem::path& template_file, const PageValues& values) {
  // Binary mode keeps the template's bytes, line ends included, as they are.
  std::ifstream in(template_file, std::ios::binary);
  if (!in) throw std::runtime_error("Template file " + template_file.filename().string() + " cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  http::Response response;
  response.content_type = "text/html; charset=utf-8";
  response.body = fill_page_tags(text.str(), values);
  return response;
}

}  // namespace varonte::rest
