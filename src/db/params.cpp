/*
 * Keeps one Param for each name, found by same_name. rebuild replaces the list in the order of the
 * given names, carrying over the values of names that were there before, and binds gives name and
 * value pairs.
 */
#include "db/params.h"

#include "db/data_error.h"
#include "db/names.h"

namespace varonte::db {

Param* Params::find(std::string_view name) {
  for (auto& p : items_)
    if (same_name(p.name(), name)) return &p;
  return nullptr;
}

Param& Params::get(std::string_view name) {
  if (Param* p = find(name)) return *p;
  throw DataError("Parameter '" + std::string(name) + "' not found");
}

void Params::rebuild(const std::vector<std::string>& names) {
  std::vector<Param> items;
  items.reserve(names.size());
  for (const auto& name : names) {
    items.emplace_back(name);
    // find still searches the old items_, which are replaced only at the end.
    if (Param* old = find(name)) items.back().set(old->value());
  }
  items_ = std::move(items);
}

Binds Params::binds() const {
  Binds out;
  out.reserve(items_.size());
  for (const auto& p : items_) out.emplace_back(p.name(), p.value());
  return out;
}

}  // namespace varonte::db
