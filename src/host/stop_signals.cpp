#include "host/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace varonte::host {
namespace {

sigset_t stop_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  sigset_t set = stop_signal_set();
  if (int error = pthread_sigmask(SIG_BLOCK, &set, nullptr))
    throw std::system_error(error, std::generic_category(), "pthread_sigmask");
}

// The signals stay blocked afterwards: a second Ctrl-C during shutdown must not cut the
// orderly stop short.
int StopSignals::wait() {
  sigset_t set = stop_signal_set();
  int signal_number = 0;
  while (true) {
    int error = sigwait(&set, &signal_number);
    if (error == 0) return signal_number;
    if (error != EINTR) throw std::system_error(error, std::generic_category(), "sigwait");
  }
}

}  // namespace varonte::host
