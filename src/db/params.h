#pragma once
// Named bind parameters of a query, one per name (names compared without regard to case).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/value.h"

namespace varonte::db {

using Binds = std::vector<std::pair<std::string, Value>>;

class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const Value& value() const { return value_; }
  bool is_null() const { return db::is_null(value_); }

  void set(Value v) { value_ = std::move(v); }
  void clear() { value_ = Value{}; }
  void set_string(std::string_view s) { value_ = std::string(s); }
  void set_float(double d) { value_ = d; }
  void set_integer(std::int64_t i) { value_ = i; }
  void set_decimal(const Decimal& d) { value_ = d; }
  void set_date_time(const DateTime& dt) { value_ = dt; }
  void set_blob(Blob b) { value_ = std::move(b); }

 private:
  std::string name_;
  Value value_;
};

class Params {
 public:
  Param* find(std::string_view name);
  Param& get(std::string_view name);  // throws DataError "Parameter 'X' not found"
  // Takes these names (as found in the SQL); parameters of names still present keep their values.
  void rebuild(const std::vector<std::string>& names);
  Binds binds() const;

  std::size_t size() const { return items_.size(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Param> items_;
};

}  // namespace varonte::db
