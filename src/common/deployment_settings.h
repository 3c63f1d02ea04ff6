#pragma once
// Fixed values of the deployment, read from config.ini beside the program. Every key is
// optional; the defaults are the values the ERP installation expects.
//
//   [Regional]                     the host's regional settings (Brazilian Portuguese by default)
//   ShortDateFormat=dd/mm/yyyy     date patterns as in db/regional.h ("/" and ":" stand for the
//   LongTimeFormat=hh:nn:ss        separators below)
//   DateSeparator=/
//   TimeSeparator=:
//   DecimalSeparator=,
//   ThousandSeparator=.
//
//   [ERP]
//   RolePassword=...               password of the application role NORDA_USER, enabled after
//                                  every connect; never logged, shown or answered
#include <string>

#include "common/ini_file.h"
#include "db/regional.h"

namespace varonte::common {

struct RegionalSettings {
  db::FormatSettings format;  // short date, long time and the separators the conversions use
  char thousand_separator = '.';
};

RegionalSettings regional_settings(const IniFile& config);

// The NORDA_USER role password; "BKZ307264590M3RWP8835QE906742" unless configured.
std::string role_password(const IniFile& config);

}  // namespace varonte::common
