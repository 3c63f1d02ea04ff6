/*
 * Runs a program as a child process with its standard output and error on pipes, so tests can read
 * what it prints, signal it and collect its exit status. The constructor forks and execs.
 * read_some polls both pipes into out_text_ and err_text_ and closes a pipe at end of file.
 * wait_for_line walks out_text_ from out_consumed_. wait_exit reaps the child and then drains the
 * pipes. The destructor kills and reaps a child that wait_exit has not reaped.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace varonte::host::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero, so a passed deadline gives a zero poll timeout rather than a negative one,
// which poll would take as waiting forever.
std::chrono::milliseconds remaining(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& working_dir) {
  int out_pipe[2], err_pipe[2];
  // O_CLOEXEC keeps these pipe ends out of other programs; dup2 in the child makes descriptors 1
  // and 2 without the flag, so only those survive exec.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Built before fork, with argv[0] set to the program path and a null terminator, as execv
  // requires.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    // The signal mask is inherited across fork and exec, so it is cleared here; otherwise signals
    // sent through send_signal could stay blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A failed chdir or execv ends the child with 127 through _exit, which skips exit handlers and
    // stdio flushing of the copied parent state.
    if (chdir(working_dir.c_str()) == 0) execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Closing the write ends here lets reads see end of file once the child and its descendants have
  // closed them.
  close(out_pipe[1]);
  close(err_pipe[1]);
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
}

// pid_ stays positive only until wait_exit reaps the child, so a reaped child is not killed or
// waited for again.
ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

// Returns false only when both pipes are closed. A timeout or poll error returns true with nothing
// read. Each call reads at most 4096 bytes per pipe.
bool ChildProcess::read_some(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (out_fd_ < 0 && err_fd_ < 0) return false;
  if (poll(fds, 2, static_cast<int>(timeout.count())) <= 0) return true;
  int* fd_of[2] = {&out_fd_, &err_fd_};
  std::string* text_of[2] = {&out_text_, &err_text_};
  for (int i = 0; i < 2; ++i) {
    if (*fd_of[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buffer[4096];
    ssize_t n = read(*fd_of[i], buffer, sizeof buffer);
    if (n > 0) {
      text_of[i]->append(buffer, static_cast<std::size_t>(n));
    } else {
      // A read of 0 (end of file) or an error closes that pipe and sets its descriptor to -1.
      close(*fd_of[i]);
      *fd_of[i] = -1;
    }
  }
  return true;
}

// Lines that lack the prefix are consumed and dropped, and a trailing partial line waits for more
// output. For example, with "a\nREADY 1\nrest" and the prefix "READY", this returns "READY 1" and
// leaves "rest" unconsumed. Only standard output is searched.
std::optional<std::string> ChildProcess::wait_for_line(const std::string& prefix, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (true) {
    std::size_t end;
    while ((end = out_text_.find('\n', out_consumed_)) != std::string::npos) {
      std::string line = out_text_.substr(out_consumed_, end - out_consumed_);
      out_consumed_ = end + 1;
      if (line.rfind(prefix, 0) == 0) return line;
    }
    // Gives up at the deadline or when both pipes are closed.
    if (remaining(deadline).count() == 0 || !read_some(remaining(deadline))) return std::nullopt;
  }
}

void ChildProcess::send_signal(int signal_number) { kill(pid_, signal_number); }

// Returns the exit code, 128 plus the signal number for a killed child (SIGKILL gives 137), or -1
// if the child is still running at the deadline.
int ChildProcess::wait_exit(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (true) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      // Output written just before exit can still sit in the pipes, so they are drained for up to
      // two seconds.
      auto drain_deadline = Clock::now() + std::chrono::seconds(2);
      while ((out_fd_ >= 0 || err_fd_ >= 0) && remaining(drain_deadline).count() > 0)
        read_some(std::chrono::milliseconds(100));
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (remaining(deadline).count() == 0) return -1;
    // Reading while waiting keeps a full pipe from blocking the child. The sleep applies only once
    // both pipes are closed and poll no longer waits.
    if (!read_some(std::chrono::milliseconds(20))) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace varonte::host::testing
