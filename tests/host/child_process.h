#pragma once
// A program started by a test, with its standard output and error read line by line.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace varonte::host::testing {

class ChildProcess {
 public:
  // Starts program with args in working_dir. Throws std::runtime_error when it cannot start.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& working_dir);
  ~ChildProcess();  // kills the program if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output that starts with prefix (earlier lines are skipped), or
  // nothing when the output ends or the timeout passes first.
  std::optional<std::string> wait_for_line(const std::string& prefix,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(30));
  void send_signal(int signal_number);
  // The exit status, or -1 when the program had not ended within the timeout, or 128 + signal
  // number when a signal ended it. Reads the rest of both outputs.
  int wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(30));

  const std::string& output() const { return out_text_; }
  const std::string& errors() const { return err_text_; }

 private:
  // Reads what is available on both pipes, waiting at most timeout; false once both are closed.
  bool read_some(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string out_text_;
  std::string err_text_;
  std::size_t out_consumed_ = 0;  // output already returned by wait_for_line
};

}  // namespace varonte::host::testing
