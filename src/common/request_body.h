#pragma once
// Validation steps on a request body: members are looked up by exact, case-sensitive name (the
// first of a name wins) and read as text ("the member's value read as text": a string's text, a
// number's literal, "true"/"false", "null"). A method that received no body sees no members.
//
//   const json::Value& doc = require_member(body, "documento", "O campo DOCUMENTO não foi informado corretamente !");
//   double almox = number_or_zero(member_text(body, "codigo_almoxarifado"), regional.format);
//   if (almox == 0) throw ValidationError("Código Almoxarifado não Informado !");
#include "common/message_error.h"
#include <string>
#include <string_view>

#include "db/regional.h"
#include "json/value.h"

namespace varonte::common {

// A step that failed; message() is the message the method answers with.
class ValidationError : public MessageError {
 public:
  using MessageError::MessageError;
};

bool has_member(const json::Value* body, std::string_view name);
// The member, or nullptr when it is absent (or there is no body).
const json::Value* find_member(const json::Value* body, std::string_view name);
// The member; throws ValidationError(message) when it is absent.
const json::Value& require_member(const json::Value* body, std::string_view name, const std::string& message);
// The member's value as text; an absent member fails with
// "O campo <NAME> não foi informado corretamente !" (the name in upper case).
std::string member_text(const json::Value* body, std::string_view name);

// Text to number by the regional decimal rules; 0 when it does not convert.
double number_or_zero(std::string_view text, const db::FormatSettings& format);

}  // namespace varonte::common
