/*
 * Looks up request body members by name, turning a missing member into a ValidationError with a
 * caller's message, and reads member text as numbers by regional rules.
 */
#include "common/request_body.h"

#include "db/names.h"

namespace varonte::common {

bool has_member(const json::Value* body, std::string_view name) { return body && body->find(name); }

const json::Value* find_member(const json::Value* body, std::string_view name) { return body ? body->find(name) : nullptr; }

// A null body counts as every member being absent, so it fails with the given message.
const json::Value& require_member(const json::Value* body, std::string_view name, const std::string& message) {
  const json::Value* member = body ? body->find(name) : nullptr;
  if (!member) throw ValidationError(message);
  return *member;
}

std::string member_text(const json::Value* body, std::string_view name) {
  // The message names the member in upper case, e.g. codigo_almoxarifado gives
  // CODIGO_ALMOXARIFADO.
  return require_member(body, name, "O campo " + db::upper_name(name) + " não foi informado corretamente !").text();
}

double number_or_zero(std::string_view text, const db::FormatSettings& format) {
  return db::parse_float_or_zero(text, format);
}

}  // namespace varonte::common
