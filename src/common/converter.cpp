/*
 * Each row-set helper builds a fresh converter for a single call, so no converter state outlives
 * the call or is shared between callers.
 */
#include "common/converter.h"

namespace varonte::common {

json::Value AsJSONArray(db::RowSet& data_set) { return TDataSetConverter::New().Source(data_set).AsJSONArray(); }

void FromJSONArray(db::RowSet& data_set, const json::Value& array) {
  TJSONConverter::New().Source(array).ToDataSet(data_set);
}

void RecordFromJSONObject(db::RowSet& data_set, const json::Value& object) {
  TJSONConverter::New().Source(object).ToRecord(data_set);
}

}  // namespace varonte::common
