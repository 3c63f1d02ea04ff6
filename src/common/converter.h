#pragma once
// The one mapping between rows and JSON that every endpoint uses: the facade TConverter and the
// row-set operations that the services call.
//
//   return AsJSONArray(query);           // GET: all rows, or null when there are none
//   RecordFromJSONObject(query, body);   // write: fill the current row from the body and post it
#include <memory>

#include "common/dataset_converter.h"
#include "common/json_converter.h"

namespace varonte::common {

class TConverter {
 public:
  static TConverter New() { return {}; }

  TDataSetConverter DataSet() const { return TDataSetConverter::New(); }
  TDataSetConverter DataSet(db::RowSet& data_set) const { return std::move(TDataSetConverter::New().Source(data_set)); }
  TDataSetConverter DataSet(std::unique_ptr<db::RowSet> data_set) const {
    return std::move(TDataSetConverter::New().Source(std::move(data_set)));
  }
  TJSONConverter JSON() const { return TJSONConverter::New(); }
  TJSONConverter JSON(const json::Value& object_or_array) const {
    return std::move(TJSONConverter::New().Source(object_or_array));
  }
  TJSONConverter JSON(json::Value&& object_or_array) const {
    return std::move(TJSONConverter::New().Source(std::move(object_or_array)));
  }
};

// All rows of the set as a JSON array; null when it has none.
json::Value AsJSONArray(db::RowSet& data_set);
// Appends one row per object of the array.
void FromJSONArray(db::RowSet& data_set, const json::Value& array);
// Fills the current row (a new one on an empty set) from the object and posts it.
void RecordFromJSONObject(db::RowSet& data_set, const json::Value& object);

}  // namespace varonte::common
