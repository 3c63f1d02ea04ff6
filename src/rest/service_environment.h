#pragma once
// What every service call can reach besides its session: the program's folder, the databases
// and the deployment's settings. Built by the host at start-up; read-only while serving.
#include <memory>
#include <string>
#include <vector>

#include "common/ini_file.h"

namespace varonte::db {
class Databases;
}

namespace varonte::rest {

struct ServiceEnvironment {
  // Folder of the program file: templates/, static files and the config.ini that
  // authentication reads.
  std::string program_dir;
  // The program file itself; the JavaScript client proxy is rewritten when it is older.
  std::string program_file;
  // Database aliases and their drivers; services connect with the session's
  // "database"/"username"/"password". May be null where no database is configured.
  std::shared_ptr<db::Databases> databases;
  // config.ini as loaded at start-up: fixed settings of the deployment (role password, ...).
  IniFile settings;
  // The aliases LoginVaronteDesktop accepts besides the session's own (rest/desktop_databases.h).
  std::vector<std::string> desktop_databases;

  std::string config_path() const { return program_dir + "/config.ini"; }
};

}  // namespace varonte::rest
