/*
 * Builds the transport form of named row sets: column metadata taken from each set's field
 * definitions, and rows reshaped from the JSON row format into positional arrays.
 */
#include "common/dataset_transport.h"

#include "common/converter.h"

namespace varonte::common {
namespace {

json::Value columns_of(const db::RowSet& set) {
  json::Value columns = json::Value::array();
  for (const db::FieldDef& field : set.field_defs())
    columns.push_back(json::Value::object({{"name", json::Value::string(field.name)},
                                           {"type", json::Value::string(std::string(db::kind_name(field.kind)))},
                                           {"size", json::Value::number(std::int64_t{field.size})},
                                           {"scale", json::Value::number(std::int64_t{field.scale})},
                                           {"required", json::Value::boolean(field.has(db::Required))}}));
  return columns;
}

json::Value rows_of(db::RowSet& set) {
  json::Value rows = json::Value::array();
  // Reuses AsJSONArray so that the values share the JSON row format; its null for an empty set is
  // turned into an empty rows array.
  json::Value objects = AsJSONArray(set);
  if (objects.is_null()) return rows;
  for (json::Value& object : objects.items()) {
    json::Value values = json::Value::array();
    // Values are taken in member order, which follows field order; an unlabelled nested DataSet
    // field has no member, so that row array would be shorter than columns.
    for (json::Member& member : object.members()) values.push_back(std::move(member.second));
    rows.push_back(std::move(values));
  }
  return rows;
}

}  // namespace

json::Value DataSetListToJSON(const std::vector<NamedRowSet>& data_sets) {
  json::Value list = json::Value::array();
  for (const auto& [name, set] : data_sets)
    list.push_back(json::Value::object(
        {{"name", json::Value::string(name)}, {"columns", columns_of(*set)}, {"rows", rows_of(*set)}}));
  return list;
}

}  // namespace varonte::common
