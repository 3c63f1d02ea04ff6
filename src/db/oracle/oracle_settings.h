#pragma once
// Settings of the Oracle driver: the [Oracle] section of config.ini, overridden key by key by the
// section of an alias that names Driver=oracle.
//   ClientLibrary=    the OCI client library to load (default: libclntsh.so from the library path)
//   Connect=          the connect name (TNS alias or host:port/service); default: the alias itself
//   PoolSize=         sessions one alias keeps open at most (default 16)
//   PoolIdleTimeout=  seconds an unused session stays open (default 300)
//   PoolWaitTimeout=  seconds a call waits for a session when all are busy (default 30)
//   CallTimeout=      milliseconds any one database round trip may take; 0: no limit (default 60000)
//   StatementCache=   statements kept prepared per session (default 50)
//   FetchRows=        rows fetched per round trip (default 100)
//   LobBufferSize=    bytes read of one CLOB, BLOB or LONG value at most (default 1048576)
#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace varonte::db {
struct DatabaseSettings;
}

namespace varonte::db::oracle {

struct OracleSettings {
  std::string client_library;
  std::string connect;
  std::size_t pool_size = 16;
  std::chrono::milliseconds idle_timeout{300'000};
  std::chrono::milliseconds pool_wait{30'000};
  unsigned call_timeout_ms = 60'000;
  unsigned statement_cache = 50;
  unsigned fetch_rows = 100;
  std::size_t lob_buffer_size = 1 << 20;
  // How long a free session serves its login without a new logon ([Security] LoginCacheSeconds,
  // given by the host; session_pool.h).
  std::chrono::milliseconds login_cache{60'000};
};

// The settings of an alias: defaults, then the [Oracle] keys, then the alias's own section.
// Throws DatabaseError naming a key whose value is not a number.
OracleSettings oracle_settings(const std::map<std::string, std::string>& oracle_section,
                               const DatabaseSettings& alias);

}  // namespace varonte::db::oracle
