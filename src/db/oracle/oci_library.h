#pragma once
// The Oracle client library (libclntsh.so of an Oracle Instant Client), loaded at run time.
#include <memory>
#include <string>

#include "db/oracle/oci_api.h"

namespace varonte::db::oracle {

class OciLibrary {
 public:
  // Loads the library named by [Oracle] ClientLibrary= (when given), else libclntsh.so or one of
  // its versioned names (.23.1, .21.1, .19.1, .18.1) from the usual library path, resolves every
  // entry point the driver calls and reads the client's version (18.1 at least: the call
  // time-out needs it). Throws DatabaseError "Oracle client library not available: ..." naming
  // every file tried and why it failed (for a client too old, the version found and the one
  // needed).
  // Libraries are loaded once per path and kept for the life of the program.
  static std::shared_ptr<const OciLibrary> load(const std::string& configured_path);

  const OciApi& api() const { return api_; }
  const std::string& path() const { return path_; }
  const std::string& version() const { return version_; }  // e.g. "21.12.0.0.0"

 private:
  OciApi api_;
  std::string path_;
  std::string version_;
};

}  // namespace varonte::db::oracle
