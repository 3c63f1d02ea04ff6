#pragma once
// Answer schemas that the API description defines once (components/schemas of /openapi.json),
// for the MethodDescription::answer_schema of the services' read methods.
namespace varonte::rest::answer_schemas {

// Database rows in the JSON row format: an array of objects, columns by their lower-case names;
// null when there is no row.
inline constexpr const char* kRows = R"({"$ref":"#/components/schemas/Linhas"})";

}  // namespace varonte::rest::answer_schemas
