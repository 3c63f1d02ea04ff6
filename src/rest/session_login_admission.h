#pragma once
// The door of the logins an open session switches to (TVaronte.LoginVaronte and
// LoginVaronteDesktop): the REST dispatcher opens it for the call it runs on this thread, with
// the call's client address, so that those logins are throttled, counted and checked by the
// database like a new session's.
#include <functional>

#include "rest/session_manager.h"

namespace varonte::rest {

class SessionLoginAdmission {
 public:
  using Admit = std::function<bool(const SessionLogin&)>;

  // For the lifetime of the object, admit() on this thread asks `admit`.
  explicit SessionLoginAdmission(Admit admit);
  ~SessionLoginAdmission();
  SessionLoginAdmission(const SessionLoginAdmission&) = delete;
  SessionLoginAdmission& operator=(const SessionLoginAdmission&) = delete;

  // Whether the login may be used; true where no dispatcher call is running (no door to pass).
  static bool admit(const SessionLogin& login);

 private:
  Admit admit_;
  SessionLoginAdmission* outer_;
};

}  // namespace varonte::rest
