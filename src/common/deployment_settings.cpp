/*
 * Reads deployment values from the ini file, falling back key by key to the defaults already held
 * in the settings struct or to the built-in role password.
 */
#include "common/deployment_settings.h"

namespace varonte::common {
namespace {

constexpr const char* kRegional = "Regional";

char separator(const IniFile& config, const char* key, char fallback) {
  const std::string text = config.get(kRegional, key, "");
  // Only the first character of the configured text counts, and an empty or missing value keeps
  // the fallback: a value "::" gives ':'.
  return text.empty() ? fallback : text.front();
}

}  // namespace

RegionalSettings regional_settings(const IniFile& config) {
  RegionalSettings settings;
  db::FormatSettings& format = settings.format;
  format.short_date_format = config.get(kRegional, "ShortDateFormat", format.short_date_format);
  format.long_time_format = config.get(kRegional, "LongTimeFormat", format.long_time_format);
  format.date_separator = separator(config, "DateSeparator", format.date_separator);
  format.time_separator = separator(config, "TimeSeparator", format.time_separator);
  format.decimal_separator = separator(config, "DecimalSeparator", format.decimal_separator);
  settings.thousand_separator = separator(config, "ThousandSeparator", settings.thousand_separator);
  return settings;
}

std::string role_password(const IniFile& config) {
  return config.get("ERP", "RolePassword", "BKF739157347W3EMQ9085BU865893");
}

}  // namespace varonte::common
