#pragma once
// SIGINT and SIGTERM as a request to stop and SIGHUP as one to read the TLS certificate again,
// received synchronously: the signals are blocked and collected with sigwait, so no work runs
// inside a signal handler.
namespace varonte::host {

class StopSignals {
 public:
  // Blocks SIGINT, SIGTERM and SIGHUP in the calling thread. Create this before any other thread is
  // started: threads inherit the mask, so the signals then reach only wait().
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits until SIGINT, SIGTERM or SIGHUP arrives and returns its number.
  int wait();
};

}  // namespace varonte::host
