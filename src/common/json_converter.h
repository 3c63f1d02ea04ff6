#pragma once
// JSON to rows (TJSONConverter). A member reaches the field whose lower-case name it carries
// exactly (case-sensitive; the first member of a name wins); fields without a member keep their
// value, members without a field are ignored. By field kind:
//
//   string kinds            null clears; any other value is stored as its text
//   integer kinds           null clears; the text as an integer, 0 when it does not convert
//   Boolean                 null clears; true/false or a text/number convertible to a boolean is
//                           stored; anything else leaves the field unchanged
//   Float/Single, Bcd/FmtBcd  null clears; must be a JSON number
//   Currency                null clears; must be a JSON number, rounded to four decimals
//   Date, Time/TimeStamp, DateTime   null clears; the text read by position (iso_date_time.h)
//   Blob/Graphic/Stream     null clears; must be an array of numbers 0 to 255
//   DataSet                 by the origin label: "JSONObject" an object that fills the nested
//                           current row (a new row on an empty nested set) and posts it;
//                           "JSONArray" an array: the nested rows are deleted, then one row is
//                           appended per object. Null leaves the nested object row as it is and
//                           empties the nested array. Without either label the member is ignored.
//
// A value a field cannot take fails with "Valor [<text>] inválido para o campo [<key>]"; the row
// stays in edit or insert mode for the caller's transaction handling. Each object is posted
// after all its fields are stored (running the row set's before-post handler).
//
//   TJSONConverter::New().Source(body).ToDataSet(query);   // appends one row per object
//   TJSONConverter::New().Source(body).ToRecord(query);    // fills the current row
#include <optional>

#include "common/converter_error.h"
#include "db/row_set.h"
#include "json/value.h"

namespace varonte::common {

class TJSONConverter {
 public:
  static TJSONConverter New() { return {}; }

  // An object or an array of objects (nested arrays are walked in order). The first form
  // borrows the value, which must outlive the converter; the second takes it over.
  TJSONConverter& Source(const json::Value& object_or_array);
  TJSONConverter& Source(json::Value&& object_or_array);

  // Appends one row per source object. Throws "JSON Value Uninformed." without a source.
  void ToDataSet(db::RowSet& data_set);
  // Fills the current row from an object source; from an array source, the row at the
  // position of each element (counted from 1).
  void ToRecord(db::RowSet& data_set);

 private:
  const json::Value& source() const;
  void array_to_rows(const json::Value& array, db::RowSet& set, std::size_t& position) const;
  void object_to_row(const json::Value& object, db::RowSet& set, std::size_t position) const;

  std::optional<json::Value> owned_;
  const json::Value* borrowed_ = nullptr;
  bool record_mode_ = false;
};

}  // namespace varonte::common
