#pragma once
// The Oracle client library (libclntsh.so of an Oracle Instant Client), loaded at run time.
#include <memory>
#include <string>

#include "db/oracle/oci_api.h"

namespace varonte::db::oracle {

class OciLibrary {
 public:
  // Loads the library named by [Oracle] ClientLibrary= (when given), else libclntsh.so from the
  // usual library path, and resolves every entry point the driver calls. Throws DatabaseError
  // "Oracle client library not available: ..." naming every file tried and why it failed.
  // Libraries are loaded once per path and kept for the life of the program.
  static std::shared_ptr<const OciLibrary> load(const std::string& configured_path);

  const OciApi& api() const { return api_; }
  const std::string& path() const { return path_; }

 private:
  OciApi api_;
  std::string path_;
};

}  // namespace varonte::db::oracle
