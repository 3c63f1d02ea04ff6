/*
 * Keeps a per-thread stack of admission checks: each object pushes itself when constructed and
 * pops itself when destroyed, and admit() asks only the innermost one.
 */
#include "rest/session_login_admission.h"

namespace varonte::rest {
namespace {

thread_local SessionLoginAdmission* current = nullptr;

}  // namespace

SessionLoginAdmission::SessionLoginAdmission(Admit admit) : admit_(std::move(admit)), outer_(current) { current = this; }

SessionLoginAdmission::~SessionLoginAdmission() { current = outer_; }

bool SessionLoginAdmission::admit(const SessionLogin& login) { return !current || current->admit_(login); }

}  // namespace varonte::rest
