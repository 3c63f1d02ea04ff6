// Oracle's aggregate functions that SQLite lacks or computes differently: LISTAGG (as
// ORA_LISTAGG(value, separator, order key, descending)), SUM and AVG; and ORA_SCALAR(value), the
// value of a scalar subquery's only row (NULL without one, ORA-01427 with a second).
#include <algorithm>
#include <memory>
#include <vector>

#include "db/driver.h"
#include "sandbox/sql_arguments.h"

namespace varonte::sandbox::sql {
namespace {

constexpr std::size_t kLongestText = 4000;  // VARCHAR2 in SQL

// Values of one group with their order keys.
struct Listing {
  struct Entry {
    db::Value key;
    std::string text;
  };
  std::vector<Entry> entries;
  std::string separator;
  bool descending = false;
};

Listing*& listing_of(sqlite3_context* ctx) {
  return *static_cast<Listing**>(sqlite3_aggregate_context(ctx, sizeof(Listing*)));
}

// Oracle's order of keys: numbers by value, texts and dates by their bytes, NULLs last.
bool key_before(const db::Value& a, const db::Value& b) {
  bool a_null = std::holds_alternative<std::monostate>(a), b_null = std::holds_alternative<std::monostate>(b);
  if (a_null || b_null) return !a_null && b_null;
  auto number = [](const db::Value& v) -> std::optional<double> {
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
  };
  auto x = number(a), y = number(b);
  if (x && y) return *x < *y;
  auto text = [](const db::Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v)) return number_text(*i);
    if (auto* d = std::get_if<double>(&v)) return number_text(*d);
    return std::string();
  };
  return text(a) < text(b);
}

void listagg_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
  try {
    Listing*& listing = listing_of(ctx);
    if (!listing) {
      listing = new Listing;
      listing->separator = text_of(argv[1]);
      listing->descending = sqlite3_value_int(argv[3]) != 0;
    }
    if (is_null(argv[0])) return;
    listing->entries.push_back({value_of(argv[2]), text_of(argv[0])});
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void listagg_final(sqlite3_context* ctx) {
  auto** slot = static_cast<Listing**>(sqlite3_aggregate_context(ctx, 0));
  std::unique_ptr<Listing> listing(slot ? *slot : nullptr);
  if (!listing) return sqlite3_result_null(ctx);
  auto& entries = listing->entries;
  std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
    return listing->descending ? key_before(b.key, a.key) : key_before(a.key, b.key);
  });
  std::string out;
  for (std::size_t k = 0; k < entries.size(); ++k) out += (k ? listing->separator : "") + entries[k].text;
  if (out.size() > kLongestText) return sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
  result_text(ctx, out);
}

// SUM and AVG of NUMBER values: whole numbers add exactly, fractions without the binary noise of
// a double (0.1 + 0.2 + 0.3 is .6); window forms (OVER ...) take rows away as their frame moves.
struct Total {
  std::int64_t whole;  // the sum of the whole numbers, while it fits
  double sum;          // the sum of the other values (compensated: Kahan)
  double compensation;
  std::int64_t count;
  std::int64_t decimals;  // the most decimal places of a value added
};

Total* total_of(sqlite3_context* ctx) { return static_cast<Total*>(sqlite3_aggregate_context(ctx, sizeof(Total))); }

void add_to(sqlite3_context* ctx, sqlite3_value* v, int sign) {
  if (is_null(v)) return;
  Total* t = total_of(ctx);
  if (!t) return sqlite3_result_error_nomem(ctx);
  try {
    if (date_of(v)) throw std::runtime_error("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    t->count += sign;
    std::int64_t next = 0;
    if (sqlite3_value_type(v) == SQLITE_INTEGER && !__builtin_add_overflow(t->whole, sign * sqlite3_value_int64(v), &next)) {
      t->whole = next;
      return;
    }
    double value = sign * number_of(v);
    t->decimals = std::max<std::int64_t>(t->decimals, decimals_of(value));
    double corrected = value - t->compensation;
    double sum = t->sum + corrected;
    t->compensation = (sum - t->sum) - corrected;
    t->sum = sum;
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void sum_step(sqlite3_context* ctx, int, sqlite3_value** argv) { add_to(ctx, argv[0], 1); }
void sum_inverse(sqlite3_context* ctx, int, sqlite3_value** argv) { add_to(ctx, argv[0], -1); }

void sum_result(sqlite3_context* ctx, bool average) {
  auto* t = static_cast<Total*>(sqlite3_aggregate_context(ctx, 0));
  if (!t || t->count == 0) return sqlite3_result_null(ctx);
  if (!average && t->sum == 0 && t->decimals == 0) return sqlite3_result_int64(ctx, t->whole);
  double sum = rounded_to(static_cast<double>(t->whole) + t->sum, static_cast<int>(t->decimals));
  result_number(ctx, average ? tidy_number(sum / static_cast<double>(t->count)) : sum);
}

void sum_value(sqlite3_context* ctx) { sum_result(ctx, false); }
void average_value(sqlite3_context* ctx) { sum_result(ctx, true); }

// ORA_SCALAR: the first value kept as SQLite's own copy.
sqlite3_value*& scalar_of(sqlite3_context* ctx) {
  return *static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value*)));
}

void scalar_step(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value*& first = scalar_of(ctx);
  if (first) return sqlite3_result_error(ctx, "ORA-01427: single-row subquery returns more than one row", -1);
  first = sqlite3_value_dup(argv[0]);
  if (!first) sqlite3_result_error_nomem(ctx);
}

void scalar_final(sqlite3_context* ctx) {
  auto** slot = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, 0));
  if (!slot || !*slot) return sqlite3_result_null(ctx);
  sqlite3_result_value(ctx, *slot);
  sqlite3_value_free(*slot);
}

}  // namespace

void register_aggregates(sqlite3* db, SessionSlot* slot) {
  if (sqlite3_create_function_v2(db, "ORA_LISTAGG", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, slot, nullptr, listagg_step,
                                 listagg_final, nullptr) != SQLITE_OK)
    throw db::DatabaseError("cannot register SQL function ORA_LISTAGG");
  if (sqlite3_create_function_v2(db, "ORA_SCALAR", 1, SQLITE_UTF8, slot, nullptr, scalar_step, scalar_final, nullptr) !=
      SQLITE_OK)
    throw db::DatabaseError("cannot register SQL function ORA_SCALAR");
  using Final = void (*)(sqlite3_context*);
  for (auto [name, value] : {std::pair<const char*, Final>{"SUM", sum_value}, std::pair<const char*, Final>{"AVG", average_value}})
    if (sqlite3_create_window_function(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, slot, sum_step, value, value,
                                       sum_inverse, nullptr) != SQLITE_OK)
      throw db::DatabaseError(std::string("cannot register SQL function ") + name);
}

}  // namespace varonte::sandbox::sql
