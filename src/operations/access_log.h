#pragma once
// The access log: one line per answered request with its time, client address, verb, service
// class and method (or the path of a page, file or operations route), status, body bytes,
// duration and user name. Method arguments, query strings, the Authorization header, passwords
// and session identifiers are never written: a record has no field that could hold them.
// Written through spdlog to a file with size-based rotation, or to standard error. Requests only
// queue their line; a thread of the log's own writes the queued lines every few milliseconds, so
// that no request waits for the disk or for another request's line.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace spdlog {
class logger;
}
namespace varonte {
class IniFile;
}

namespace varonte::operations {

enum class AccessLogFormat { Text, Json };

struct AccessLogSettings {
  std::string destination;  // empty: off; "-": standard error; otherwise a file path
  AccessLogFormat format = AccessLogFormat::Text;
  std::size_t max_size_bytes = 10 * 1024 * 1024;  // a file is rotated when it would grow past this
  std::size_t max_files = 5;                      // rotated files kept beside the current one

  // [Log] AccessLog=, Format=text|json, MaxSizeMB=, MaxFiles=. default_destination applies when
  // AccessLog is absent (an AccessLog key with an empty value turns the log off). A relative
  // file path resolves in base_dir. Throws std::invalid_argument for a bad Format or number.
  static AccessLogSettings from(const IniFile& settings, const std::string& default_destination,
                                const std::string& base_dir);
};

struct AccessRecord {
  std::chrono::system_clock::time_point time;
  std::string client;       // remote address
  std::string verb;
  std::string class_name;   // REST calls: the service class and method, as registered (or as
  std::string method_name;  // typed when unknown, without arguments)
  std::string path;         // other requests: the route's path when it is one of the server's own
  int status = 0;
  std::size_t bytes = 0;    // of the answer's body
  std::chrono::nanoseconds duration{0};
  std::string user;         // the session's user name, or the one a new session was asked for
};

// The line of a record (without line end) in either format.
std::string access_line(const AccessRecord& record, AccessLogFormat format);

class AccessLog {
 public:
  // Opens the destination (creating the file's folder); throws spdlog's error when it cannot.
  explicit AccessLog(const AccessLogSettings& settings);
  // Writes what is still queued.
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // Thread-safe; queues the record's line. A line that cannot be written is dropped rather than
  // failing the request.
  void write(const AccessRecord& record) noexcept;
  // Returns once every line queued before the call is written.
  void flush();

 private:
  void write_queued_lines();
  void write_lines(const std::vector<std::string>& lines);

  AccessLogFormat format_;
  std::size_t longest_text_;
  std::shared_ptr<spdlog::logger> logger_;
  std::mutex mutex_;
  std::condition_variable wake_writer_;
  std::condition_variable written_;
  std::vector<std::string> queued_;
  std::uint64_t lines_queued_ = 0;
  std::uint64_t lines_written_ = 0;
  bool flush_asked_ = false;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace varonte::operations
