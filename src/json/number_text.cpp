#include "json/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "json/value.h"

namespace varonte::json {
namespace detail {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits starting at i; returns the position after it.
std::size_t skip_digits(std::string_view text, std::size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
  return i;
}

// Decimal exponent of the leading significant digit of a literal ("123.4" -> 2, "0.05e3" -> 1),
// used only to tell overflow from underflow; a zero mantissa gives the lowest value.
long long magnitude(std::string_view literal) {
  const std::size_t start = literal.starts_with('-') ? 1 : 0;
  const std::size_t e = std::min(literal.find_first_of("eE"), literal.size());
  long long position = static_cast<long long>(skip_digits(literal, start) - start) - 1;
  std::size_t i = start;
  for (; i < e && (literal[i] == '0' || literal[i] == '.'); ++i)
    if (literal[i] == '0') --position;
  if (i == e) return std::numeric_limits<long long>::min();

  std::size_t k = e + 1;
  const bool negative = k < literal.size() && literal[k] == '-';
  if (k < literal.size() && (literal[k] == '-' || literal[k] == '+')) ++k;
  long long exponent = 0;
  for (; k < literal.size() && exponent < 1'000'000'000; ++k)  // far beyond any double: stop
    exponent = exponent * 10 + (literal[k] - '0');
  return position + (negative ? -exponent : exponent);
}

}  // namespace

bool is_number_literal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  if (i >= text.size() || !is_digit(text[i])) return false;
  i = text[i] == '0' ? i + 1 : skip_digits(text, i);
  if (i < text.size() && text[i] == '.') {
    const std::size_t start = ++i;
    i = skip_digits(text, i);
    if (i == start) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t start = i;
    i = skip_digits(text, i);
    if (i == start) return false;
  }
  return i == text.size();
}

double literal_to_double(std::string_view literal) {
  double d = 0;
  const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    const bool negative = literal.starts_with('-');
    const double limit = magnitude(literal) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -limit : limit;
  }
  return d;
}

}  // namespace detail

// Shortest round-trip digits, then the general format: plain notation while the leading digit's
// decimal exponent is between -5 and 16 (at most 17 integer digits), exponent form otherwise.
// Zero (also negative zero) gives "0.0"; NaN and infinities give "null", JSON has no such numbers.
std::string format_number(double d) {
  if (!std::isfinite(d)) return "null";
  if (d == 0) return "0.0";

  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const std::string_view sci(buf, result.ptr - buf);  // "-1.2345e+17"

  const bool negative = sci.front() == '-';
  const std::size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(negative ? 1 : 0, e_pos - (negative ? 1 : 0)))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  const std::string_view exp_text = sci.substr(e_pos + 1);
  std::from_chars(exp_text.data() + (exp_text.front() == '+' ? 1 : 0),
                  exp_text.data() + exp_text.size(), exponent);

  std::string out;
  if (negative) out.push_back('-');
  if (exponent < -5 || exponent > 16) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('E');
    out.append(std::to_string(exponent));
  } else if (exponent < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
  } else {
    const std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= int_digits) {
      out.append(digits);
      out.append(int_digits - digits.size(), '0');
      out.append(".0");
    } else {
      out.append(digits, 0, int_digits);
      out.push_back('.');
      out.append(digits, int_digits);
    }
  }
  return out;
}

}  // namespace varonte::json
