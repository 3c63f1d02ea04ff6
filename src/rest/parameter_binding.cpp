/*
 * Turns a call's URL segments and optional body into one JSON value per declared parameter.
 * bind_arguments uses the segments first, by position, converting each by its parameter's kind. If
 * parameters remain and a non-blank body was given, the body supplies the rest, either item by
 * item from a "_parameters" envelope or as one value. Slots still unfilled are padded at the end.
 * Every failure, malformed JSON included, surfaces as CallError with a message naming the method.
 */
#include "rest/parameter_binding.h"

#include <fmt/format.h>

namespace varonte::rest {
namespace {

constexpr const char* kInvalidJson = "Message content is not a valid JSON value.";

// Rethrows JSON syntax errors as CallError, so the dispatcher answers them like any other call
// error.
json::Value parse_json(std::string_view text) {
  try {
    return json::parse(text);
  } catch (const json::ParseError&) {
    throw CallError(kInvalidJson);
  }
}

void require_object(const json::Value& value, const Param& param, const std::string& called_name) {
  // Null passes, so an object parameter may be left empty; any other value that is not an object
  // fails.
  if (!value.is_null() && !value.is_object()) {
    throw CallError(fmt::format("Parameter {} of {} expects a JSON object", param.name, called_name));
  }
}

json::Value from_segment(const std::string& segment, const Param& param, const std::string& called_name) {
  // The literal segment "null" gives null for every kind, so a text parameter cannot receive the
  // word "null" through the URL.
  if (segment == "null") return json::Value::null();
  switch (param.kind) {
    case ParamKind::String:
      // Text parameters take the segment as written, without JSON parsing, so "42" stays the
      // string "42".
      return json::Value::string(segment);
    case ParamKind::Object: {
      json::Value value = parse_json(segment);
      require_object(value, param, called_name);
      return value;
    }
    case ParamKind::Value:
      return parse_json(segment);
  }
  return json::Value::null();
}

json::Value from_json(json::Value value, const Param& param, const std::string& called_name) {
  switch (param.kind) {
    case ParamKind::String:
      if (value.is_null() || value.is_string()) return value;
      // A body value that is neither null nor a string is converted with text(), so a number in
      // the body can still bind a text parameter.
      return json::Value::string(value.text());
    case ParamKind::Object:
      require_object(value, param, called_name);
      return value;
    case ParamKind::Value:
      return value;
  }
  return value;
}

// Only an object with exactly one member, named "_parameters" and holding an array, counts as an
// envelope. {"_parameters":[1],"x":2} binds whole, as one value.
bool is_parameters_envelope(const json::Value& body) {
  return body.is_object() && body.members().size() == 1 && body.members()[0].first == "_parameters" &&
         body.members()[0].second.is_array();
}

// Also true for empty text, so an empty body binds nothing.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

Arguments bind_arguments(const ServiceMethod& method, const std::string& called_name,
                         const std::vector<std::string>& segments, const std::string* body) {
  const std::vector<Param>& params = method.params;
  // More segments than parameters is an error, while fewer is fine. For example, 3 segments sent
  // to a 2-parameter method fail with "consumed only 2 input parameters out of 3".
  if (segments.size() > params.size()) {
    throw CallError(fmt::format(
        "Server method {} consumed only {} input parameters out of {}. Either call with more parameters or "
        "change method definition.",
        called_name, params.size(), segments.size()));
  }
  std::vector<json::Value> values;
  values.reserve(params.size());
  for (std::size_t i = 0; i < segments.size(); ++i) values.push_back(from_segment(segments[i], params[i], called_name));

  // The body is read only while some parameter is still unbound. When the segments fill every
  // parameter, the body is ignored and not even parsed.
  if (values.size() < params.size() && body && !blank(*body)) {
    json::Value content = parse_json(*body);
    if (is_parameters_envelope(content)) {
      for (json::Value& item : content.members()[0].second.items()) {
        // Envelope items beyond the remaining parameters are dropped without error.
        if (values.size() == params.size()) break;
        values.push_back(from_json(std::move(item), params[values.size()], called_name));
      }
    } else {
      values.push_back(from_json(std::move(content), params[values.size()], called_name));
    }
  }
  // Pads the unbound tail with default-constructed values: 3 parameters, 1 segment and no body
  // give one bound value plus two default ones.
  values.resize(params.size());
  return Arguments(std::move(values));
}

}  // namespace varonte::rest
