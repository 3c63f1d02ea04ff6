/*
 * Wraps the OCI handles of one logged-in Oracle session and turns the status of each failed OCI
 * call into a DatabaseError. OciEnvironment creates a threaded AL32UTF8 environment and keeps the
 * loaded library alive; each OciSession keeps its environment alive through a shared pointer and
 * allocates its own error, server, service and session handles in it. The session constructor
 * attaches and logs in, and frees whatever it already made if a step fails. Later calls pass their
 * status to check, which fetches Oracle's message through error_text and sets the broken flag for
 * errors that end the session; connected() sets and reads the same flag.
 */
#include "db/oracle/oci_session.h"

#include <cstring>

#include "common/blocking_wait.h"
#include "db/driver.h"

namespace varonte::db::oracle {
namespace {

// Errors after which the session cannot be used again: lost or closed connections, a call that
// ran out of its time-out, a killed or ended session, a server going down.
bool session_lost(int code) {
  // Only the listed codes answer true; code 0, which error_text gives when no message could be
  // read, never marks a session lost.
  switch (code) {
    case 22: case 28: case 31: case 45: case 378: case 602: case 603: case 609: case 1012: case 1041:
    case 1043: case 1089: case 1092: case 2396: case 3113: case 3114: case 3122: case 3135: case 3136:
    case 3156: case 12153: case 12161: case 12537: case 12547: case 12570: case 12571: case 12583:
    case 27146: case 28511: case 56600: return true;
    default: return false;
  }
}

std::string without_call_stack(std::string text) {
  for (std::size_t at = text.find("\nORA-06512:"); at != std::string::npos; at = text.find("\nORA-06512:")) {
    std::size_t end = text.find('\n', at + 1);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

// Reads only the first error record of the handle. When even that read fails, code is set to 0 so
// that check does not treat the failure as a lost session.
std::string error_text(const OciApi& api, OCIError* error, int& code) {
  // Zero-filled, so the text still ends inside the buffer even if the client writes nothing.
  OraText buffer[3072] = {};
  sb4 number = 0;
  if (api.ErrorGet(error, 1, nullptr, &number, buffer, sizeof buffer, OCI_HTYPE_ERROR) != OCI_SUCCESS) {
    code = 0;
    return "Oracle client: the call failed without an error message";
  }
  code = number;
  return without_call_stack(reinterpret_cast<const char*>(buffer));
}

OciEnvironment::OciEnvironment(std::shared_ptr<const OciLibrary> library) : library_(std::move(library)) {
  // Both the client and the national character set are AL32UTF8, so every text bound or fetched
  // through sessions of this environment is UTF-8 bytes.
  sword status = api().EnvNlsCreate(&env_, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr, AL32UTF8, AL32UTF8);
  if (status != OCI_SUCCESS || !env_) {
    // The destructor does not run for a constructor that throws, so a half-made environment must
    // be freed here.
    if (env_) api().HandleFree(env_, OCI_HTYPE_ENV);
    throw DatabaseError("Oracle client library " + library_->path() +
                        " could not create its environment (OCIEnvNlsCreate answered " + std::to_string(status) + ")");
  }
}

OciEnvironment::~OciEnvironment() { api().HandleFree(env_, OCI_HTYPE_ENV); }

// The error handle comes first and outside the try block, because every later call reports through
// it; if allocating it fails, nothing else exists yet to free.
OciSession::OciSession(std::shared_ptr<const OciEnvironment> environment, const OracleSettings& settings,
                       const std::string& user, const std::string& password)
    : environment_(std::move(environment)) {
  const OciApi& oci = api();
  OCIEnv* env = environment_->env();
  if (oci.HandleAlloc(env, reinterpret_cast<void**>(&error_), OCI_HTYPE_ERROR, 0, nullptr) != OCI_SUCCESS)
    throw DatabaseError("Oracle client: cannot allocate an error handle");
  try {
    const BlockingWait logging_in;
    check(oci.HandleAlloc(env, reinterpret_cast<void**>(&server_), OCI_HTYPE_SERVER, 0, nullptr));
    check(oci.HandleAlloc(env, reinterpret_cast<void**>(&service_), OCI_HTYPE_SVCCTX, 0, nullptr));
    check(oci.HandleAlloc(env, reinterpret_cast<void**>(&session_), OCI_HTYPE_SESSION, 0, nullptr));
    check(oci.ServerAttach(server_, error_, reinterpret_cast<const OraText*>(settings.connect.data()),
                           static_cast<sb4>(settings.connect.size()), OCI_DEFAULT));
    // Set as soon as the attach succeeds, so that a failure further on makes free_handles detach.
    attached_ = true;
    check(oci.AttrSet(service_, OCI_HTYPE_SVCCTX, server_, 0, OCI_ATTR_SERVER, error_));
    check(oci.AttrSet(session_, OCI_HTYPE_SESSION, const_cast<char*>(user.data()), static_cast<ub4>(user.size()),
                      OCI_ATTR_USERNAME, error_));
    check(oci.AttrSet(session_, OCI_HTYPE_SESSION, const_cast<char*>(password.data()),
                      static_cast<ub4>(password.size()), OCI_ATTR_PASSWORD, error_));
    // OCI_STMT_CACHE turns on the session's statement cache; the size is set on the service
    // context once the session is attached to it.
    check(oci.SessionBegin(service_, error_, session_, OCI_CRED_RDBMS, OCI_STMT_CACHE));
    logged_in_ = true;
    check(oci.AttrSet(service_, OCI_HTYPE_SVCCTX, session_, 0, OCI_ATTR_SESSION, error_));
    ub4 cache = settings.statement_cache;
    check(oci.AttrSet(service_, OCI_HTYPE_SVCCTX, &cache, sizeof cache, OCI_ATTR_STMTCACHESIZE, error_));
    // A CallTimeout of 0 leaves the attribute unset, so round trips have no limit.
    if (settings.call_timeout_ms > 0) {
      ub4 timeout = settings.call_timeout_ms;
      check(oci.AttrSet(service_, OCI_HTYPE_SVCCTX, &timeout, sizeof timeout, OCI_ATTR_CALL_TIMEOUT, error_));
    }
  } catch (...) {
    // The destructor does not run when a constructor throws, so handles and any attach or login
    // are undone here before the error is passed on.
    free_handles();
    throw;
  }
}

OciSession::~OciSession() { free_handles(); }

// The session is ended and the server detached before any handle is freed, and the error handle is
// freed last because both calls report through it. Their results are ignored. Flags and pointers
// are cleared, so a second call does nothing.
void OciSession::free_handles() {
  const OciApi& oci = api();
  if (logged_in_) oci.SessionEnd(service_, error_, session_, OCI_DEFAULT);
  if (attached_) oci.ServerDetach(server_, error_, OCI_DEFAULT);
  logged_in_ = attached_ = false;
  if (session_) oci.HandleFree(session_, OCI_HTYPE_SESSION);
  if (service_) oci.HandleFree(service_, OCI_HTYPE_SVCCTX);
  if (server_) oci.HandleFree(server_, OCI_HTYPE_SERVER);
  if (error_) oci.HandleFree(error_, OCI_HTYPE_ERROR);
  session_ = nullptr;
  service_ = nullptr;
  server_ = nullptr;
  error_ = nullptr;
}

void OciSession::check(sword status, bool no_data_allowed) {
  if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) return;
  if (status == OCI_NO_DATA && no_data_allowed) return;
  // An invalid handle leaves no error record to read, so the session is marked broken without
  // asking for a code.
  if (status == OCI_INVALID_HANDLE) {
    broken_ = true;
    throw DatabaseError("Oracle client: invalid handle");
  }
  int code = 0;
  std::string text = error_text(api(), error_, code);
  if (session_lost(code)) broken_ = true;
  throw DatabaseError(text, code);
}

// Once broken_ is set, nothing shown here clears it, so a session that was lost stays unusable.
bool OciSession::connected() {
  if (broken_) return false;
  ub4 status = OCI_SERVER_NOT_CONNECTED;
  if (api().AttrGet(server_, OCI_HTYPE_SERVER, &status, nullptr, OCI_ATTR_SERVER_STATUS, error_) != OCI_SUCCESS ||
      status != OCI_SERVER_NORMAL)
    broken_ = true;
  return !broken_;
}

bool OciSession::transaction_open() {
  int open = 1;  // when the client cannot say, assume a transaction
  api().AttrGet(session_, OCI_HTYPE_SESSION, &open, nullptr, OCI_ATTR_TRANSACTION_IN_PROGRESS, error_);
  return open != 0;
}

// Both commit and rollback go through check, so a connection lost during the round trip marks the
// session broken.
void OciSession::commit() {
  const BlockingWait round_trip;
  check(api().TransCommit(service_, error_, OCI_DEFAULT));
}

void OciSession::rollback() {
  const BlockingWait round_trip;
  check(api().TransRollback(service_, error_, OCI_DEFAULT));
}

}  // namespace varonte::db::oracle
