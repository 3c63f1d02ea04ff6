#pragma once
// Rows to JSON (TDataSetConverter): each row becomes an object keyed by the field names in lower
// case, in field order, with the value form of the field's kind:
//
//   string kinds            string ("" for null)
//   SmallInt/ShortInt/Integer/LargeInt   decimal integer (0 for null)
//   Boolean                 true/false, or the number 0/1 when the origin label is "Integer"
//   Float/Single            number in the general format (0 for null)
//   Currency                text with at least two and at most four decimals and the regional
//                           decimal separator ("12,50"); null for null
//   Bcd/FmtBcd              number through a double (1523 -> 1523.0); null for null
//   Date                    "yyyy-mm-dd"; Time and TimeStamp "hh:nn:ss"; DateTime
//                           "yyyy-mm-dd hh:nn:ss"; null for null
//   Blob/Graphic/Stream     array of the bytes as numbers ([] for null)
//   DataSet                 by the origin label: "JSONObject" the nested current row (null when
//                           the nested set is empty), "JSONArray" all nested rows (null when
//                           none); without either label the key is left out
//
// Any other kind stops the conversion with "Cannot find type for field \"<key>\"".
//
//   json::Value rows = TDataSetConverter::New().Source(query).AsJSONArray();  // null when empty
#include <memory>
#include <string_view>

#include "common/converter_error.h"
#include "db/row_set.h"
#include "json/value.h"

namespace varonte::common {

class TDataSetConverter {
 public:
  static TDataSetConverter New() { return {}; }

  // The row set to convert; the first form borrows it, the second owns it (released with the
  // converter or when another source is set).
  TDataSetConverter& Source(db::RowSet& data_set);
  TDataSetConverter& Source(std::unique_ptr<db::RowSet> data_set);

  // The current row; null for an empty row set. Throws "DataSet Uninformed." without a source.
  json::Value AsJSONObject();
  // All rows in order, the cursor left where it was; null for an empty row set.
  json::Value AsJSONArray();

 private:
  db::RowSet& source();
  std::unique_ptr<db::RowSet> owned_;
  db::RowSet* source_ = nullptr;
};

// How a Boolean field is written, by its origin label (compared without regard to case and
// surrounding blanks): "Boolean" and unknown labels as true/false, "Integer" as a number.
enum class BooleanFieldType { Unknown = 0, Boolean, Integer };
BooleanFieldType BooleanFieldToType(std::string_view origin);
json::Value BooleanToJSON(bool value);

// How a nested DataSet field is converted, by its origin label (compared like the Boolean
// labels); Unknown (0) leaves the field out of both directions.
enum class DataSetFieldType { Unknown = 0, JSONObject, JSONArray };
DataSetFieldType DataSetFieldToType(std::string_view origin);

}  // namespace varonte::common
