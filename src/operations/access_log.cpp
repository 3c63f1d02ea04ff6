#include "operations/access_log.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "common/ini_file.h"
#include "json/value.h"

namespace varonte::operations {
namespace {

std::size_t positive_number(const IniFile& settings, const char* key, std::size_t fallback) {
  std::string text = settings.get("Log", key, "");
  if (text.empty()) return fallback;
  std::size_t used = 0;
  unsigned long value = 0;
  try {
    value = std::stoul(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || value == 0)
    throw std::invalid_argument(fmt::format("[Log] {}={} is not a positive whole number", key, text));
  return value;
}

std::string utc_time(std::chrono::system_clock::time_point time) {
  const auto since_epoch = time.time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, millis);
}

// A text value in double quotes with quote, backslash and control characters escaped, so that a
// user name can neither break the line nor forge another field.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// How often queued lines are written; a full batch is written at once.
constexpr std::chrono::milliseconds kWriteInterval{20};
constexpr std::size_t kBatchLines = 4096;
// Past this many unwritten lines (a disk slower than the requests), requests wait for the writer.
constexpr std::size_t kMostQueuedLines = 64 * 1024;
// The most bytes of lines the writer hands the log at once.
constexpr std::size_t kLongestText = 64 * 1024;

double milliseconds(std::chrono::nanoseconds duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

}  // namespace

AccessLogSettings AccessLogSettings::from(const IniFile& settings, const std::string& default_destination,
                                          const std::string& base_dir) {
  AccessLogSettings out;
  out.destination = settings.get("Log", "AccessLog").value_or(default_destination);
  if (!out.destination.empty() && out.destination != "-" && std::filesystem::path(out.destination).is_relative())
    out.destination = (std::filesystem::path(base_dir) / out.destination).string();
  const std::string format = settings.get("Log", "Format", "text");
  if (format == "json") out.format = AccessLogFormat::Json;
  else if (format != "text") throw std::invalid_argument("[Log] Format=" + format + " must be text or json");
  out.max_size_bytes = positive_number(settings, "MaxSizeMB", 10) * 1024 * 1024;
  out.max_files = positive_number(settings, "MaxFiles", 5);
  return out;
}

std::string access_line(const AccessRecord& record, AccessLogFormat format) {
  const bool rest_call = !record.class_name.empty();
  if (format == AccessLogFormat::Json) {
    std::vector<json::Member> members{{"time", json::Value::string(utc_time(record.time))},
                                      {"client", json::Value::string(record.client)},
                                      {"verb", json::Value::string(record.verb)}};
    if (rest_call) {
      members.emplace_back("class", json::Value::string(record.class_name));
      members.emplace_back("method", json::Value::string(record.method_name));
    } else {
      members.emplace_back("path", json::Value::string(record.path));
    }
    members.emplace_back("status", json::Value::number(static_cast<std::int64_t>(record.status)));
    members.emplace_back("bytes", json::Value::number(static_cast<std::int64_t>(record.bytes)));
    members.emplace_back("duration_ms", json::Value::number_literal(fmt::format("{:.3f}", milliseconds(record.duration))));
    members.emplace_back("user", json::Value::string(record.user));
    return json::write(json::Value::object(std::move(members)));
  }
  std::string target = rest_call ? fmt::format("class={} method={}", quoted(record.class_name), quoted(record.method_name))
                                 : "path=" + quoted(record.path);
  return fmt::format("{} client={} verb={} {} status={} bytes={} duration_ms={:.3f} user={}", utc_time(record.time),
                     record.client, quoted(record.verb), target, record.status, record.bytes,
                     milliseconds(record.duration), quoted(record.user));
}

AccessLog::AccessLog(const AccessLogSettings& settings)
    : format_(settings.format), longest_text_(std::min(settings.max_size_bytes, kLongestText)) {
  spdlog::sink_ptr sink;
  if (settings.destination == "-") {
    sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  } else {
    std::filesystem::path file(settings.destination);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(settings.destination, settings.max_size_bytes,
                                                                  settings.max_files);
  }
  logger_ = std::make_shared<spdlog::logger>("access", std::move(sink));
  logger_->set_pattern("%v");
  writer_ = std::thread([this] { write_queued_lines(); });
}

AccessLog::~AccessLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_writer_.notify_one();
  writer_.join();
}

void AccessLog::write(const AccessRecord& record) noexcept {
  try {
    std::string line = access_line(record, format_);
    std::unique_lock lock(mutex_);
    if (queued_.size() >= kMostQueuedLines) written_.wait(lock, [this] { return queued_.size() < kMostQueuedLines; });
    queued_.push_back(std::move(line));
    ++lines_queued_;
    if (queued_.size() == kBatchLines) wake_writer_.notify_one();
  } catch (...) {
  }
}

void AccessLog::flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = lines_queued_;
  flush_asked_ = true;
  wake_writer_.notify_one();
  written_.wait(lock, [&] { return lines_written_ >= target; });
}

// A batch goes to the log as a few texts of whole lines, then is flushed (tail -f sees whole
// lines): a call of the log per text instead of one per line keeps the writer's turns short, so
// that it takes the cores from the requests only briefly. No text is longer than a log file may
// grow (the file is rotated before a text that would not fit), unless it is a single line.
void AccessLog::write_lines(const std::vector<std::string>& lines) {
  std::string text;
  auto write_text = [&] {
    if (text.empty()) return;
    text.pop_back();  // the log ends each text with a line end
    logger_->info(text);
    text.clear();
  };
  try {
    for (const std::string& line : lines) {
      if (!text.empty() && text.size() + line.size() + 1 > longest_text_) write_text();
      text.append(line).push_back('\n');
    }
    write_text();
    logger_->flush();
  } catch (...) {
  }
}

void AccessLog::write_queued_lines() {
  std::vector<std::string> batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_writer_.wait_for(lock, kWriteInterval,
                          [this] { return stopping_ || flush_asked_ || queued_.size() >= kBatchLines; });
    batch.swap(queued_);
    const std::uint64_t batch_end = lines_queued_;
    const bool last = stopping_;
    flush_asked_ = false;
    lock.unlock();
    if (!batch.empty()) write_lines(batch);
    batch.clear();
    lock.lock();
    lines_written_ = batch_end;
    written_.notify_all();
    if (last) return;
  }
}

}  // namespace varonte::operations
