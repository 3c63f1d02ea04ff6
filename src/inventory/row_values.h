#pragma once
// The row helpers of the integration services (common/row_values.h) under the inventory's names.
#include "common/row_values.h"

namespace varonte::inventory {

using common::copy_when_not_null;
using common::date_time;
using common::decimal;
using common::fill_row;
using common::integer_text;
using common::text;
using common::text_of;
using common::today;
using common::trimmed;
using common::value_of;

}  // namespace varonte::inventory
