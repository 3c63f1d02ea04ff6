/*
 * Works out which database aliases a desktop client may switch to from the ini files, and checks a
 * requested alias against that list and the session's own alias.
 */
#include "rest/desktop_databases.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "common/row_values.h"
#include "rest/service_environment.h"
#include "rest/text_util.h"

namespace varonte::rest {

std::vector<std::string> desktop_databases(std::initializer_list<const IniFile*> files) {
  // The files are searched from the last one backward, so the last file that sets DesktopDatabases
  // wins, even when its list is empty after trimming.
  for (auto file = std::rbegin(files); file != std::rend(files); ++file) {
    std::optional<std::string> list = (*file)->get("Server", "DesktopDatabases");
    if (!list) continue;
    std::vector<std::string> aliases;
    for (std::string_view alias : split(*list, ','))
      if (std::string name = common::trimmed(alias); !name.empty()) aliases.push_back(std::move(name));
    return aliases;
  }
  // Used only when no file sets DesktopDatabases: every file contributes its aliases, and
  // duplicates are kept.
  std::vector<std::string> aliases;
  for (const IniFile* file : files) {
    if (std::string database = file->get("Server", "Database", ""); !database.empty()) aliases.push_back(database);
    for (const std::string& section : file->sections())
      if (!file->get(section, "Driver", "").empty()) aliases.push_back(section);
  }
  return aliases;
}

bool desktop_database_allowed(const ServiceEnvironment& environment, std::string_view session_alias,
                              std::string_view alias) {
  // An empty alias is refused even when the session alias is empty too.
  if (alias.empty()) return false;
  if (iequals(alias, session_alias)) return true;
  return std::ranges::any_of(environment.desktop_databases,
                             [&](const std::string& allowed) { return iequals(allowed, alias); });
}

}  // namespace varonte::rest
