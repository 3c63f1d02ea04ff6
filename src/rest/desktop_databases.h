#pragma once
// The database aliases a desktop client may name in LoginVaronteDesktop: only those the
// configuration names, since an alias without a section of its own is an Oracle connect name
// (any host and port) and every new alias gets a driver of its own.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/ini_file.h"

namespace varonte::rest {

struct ServiceEnvironment;

// [Server] DesktopDatabases= (aliases separated by commas) when a file sets it, the last such
// file winning; otherwise the [Server] Database of each file and every alias defined by a
// section with a Driver= key.
std::vector<std::string> desktop_databases(std::initializer_list<const IniFile*> files);

// True for an alias of environment.desktop_databases or the alias the session logged in with
// (the server's own database), without regard to case.
bool desktop_database_allowed(const ServiceEnvironment& environment, std::string_view session_alias,
                              std::string_view alias);

}  // namespace varonte::rest
