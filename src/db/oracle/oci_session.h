#pragma once
// One authenticated Oracle session: its server attachment, service context and error handle,
// created in the driver's OCI environment. Errors become DatabaseError with Oracle's own
// "ORA-nnnnn: text"; an error that means the session is gone marks it broken so that the pool
// closes it instead of handing it out again.
#include <memory>
#include <string>

#include "db/oracle/oci_library.h"
#include "db/oracle/oracle_settings.h"

namespace varonte::db::oracle {

// The OCI environment (threaded, UTF-8 client character set) shared by the sessions of a driver.
class OciEnvironment {
 public:
  explicit OciEnvironment(std::shared_ptr<const OciLibrary> library);
  ~OciEnvironment();
  OciEnvironment(const OciEnvironment&) = delete;
  OciEnvironment& operator=(const OciEnvironment&) = delete;

  const OciApi& api() const { return library_->api(); }
  OCIEnv* env() const { return env_; }

 private:
  std::shared_ptr<const OciLibrary> library_;
  OCIEnv* env_ = nullptr;
};

class OciSession {
 public:
  // Attaches to the connect name and logs in; throws DatabaseError (ORA-01017 for a refused login).
  OciSession(std::shared_ptr<const OciEnvironment> environment, const OracleSettings& settings,
             const std::string& user, const std::string& password);
  ~OciSession();
  OciSession(const OciSession&) = delete;
  OciSession& operator=(const OciSession&) = delete;

  const OciApi& api() const { return environment_->api(); }
  OCIEnv* env() const { return environment_->env(); }
  OCISvcCtx* service() const { return service_; }
  OCIError* error() const { return error_; }

  // Throws the error of a failed call (anything but OCI_SUCCESS, OCI_SUCCESS_WITH_INFO and,
  // when allowed, OCI_NO_DATA).
  void check(sword status, bool no_data_allowed = false);
  void commit();
  void rollback();
  bool broken() const { return broken_; }
  // Whether the connection to the server still stands, as the client knows it without a round
  // trip (OCI_ATTR_SERVER_STATUS); a session that is not connected is marked broken.
  bool connected();
  // Whether the session has a transaction open, as the client knows it without a round trip.
  bool transaction_open();

 private:
  void free_handles();
  std::shared_ptr<const OciEnvironment> environment_;
  OCIError* error_ = nullptr;
  OCIServer* server_ = nullptr;
  OCISvcCtx* service_ = nullptr;
  OCISession* session_ = nullptr;
  bool attached_ = false;
  bool logged_in_ = false;
  bool broken_ = false;
};

// Oracle's error of the last failed call on an error handle, as "ORA-nnnnn: text" without the
// trailing line break and without the "ORA-06512: at ..." lines of the PL/SQL call stack.
std::string error_text(const OciApi& api, OCIError* error, int& code);

}  // namespace varonte::db::oracle
