/*
 * Starts chromedriver on a free loopback port in its own process group, opens one headless
 * Chromium session through it, and turns each browser action into a JSON command sent over HTTP.
 * The constructor works in a fixed order: check both programs, make the temporary folder, spawn
 * the driver, poll /status, then POST /session. Any failure after the folder exists runs stop()
 * before the error leaves. command() builds every URL from base_ and session_, so element commands
 * need the session already open. stop() is shared by the destructor and the failure paths, and
 * clears each field after its step, so a second call does nothing.
 */
#include "webdriver.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/http_client.h"

// Declared here so posix_spawn can hand chromedriver this process's environment.
extern char** environ;

namespace varonte::testing {
namespace {

// Member name under which an element-finding answer carries the element's id; element_command
// looks for it in the command's value.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

// Binds a loopback socket to port 0 so the kernel chooses an unused port, reads that port back
// with getsockname, then closes the socket so chromedriver can bind it.
int free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // fd is tested first, so bind and getsockname never run on a failed socket and close only runs
  // on a real descriptor.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("no free local port for chromedriver");
  }
  ::close(fd);
  // sin_port is in network byte order; for example, the bytes 0x1F 0x90 come back as 8080.
  return ntohs(address.sin_port);
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string instead of an
// error.
std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Processes whose command line mentions text (the browser processes of one profile folder).
std::vector<pid_t> processes_mentioning(const std::string& text) {
  std::vector<pid_t> found;
  std::error_code error;
  // The error_code overload keeps an unreadable /proc from throwing at construction; the loop then
  // runs zero times.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::string name = entry.path().filename().string();
    // Only all-digit names are process ids; entries such as self or sys are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // cmdline separates arguments with NUL bytes, so text must lie within one argument to match; a
    // process that has already exited reads as empty and is not counted.
    if (file_text(entry.path() / "cmdline").find(text) != std::string::npos) found.push_back(std::stoi(name));
  }
  return found;
}

}  // namespace

// After the deadline the condition is checked once more, so a condition that turns true during the
// last 50 ms sleep still counts. With the default 5000 ms this is about 100 polls.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

Browser::Browser(bool accept_insecure_certs) {
  // Checked before any folder or process exists, so this throw has nothing to clean up.
  for (const char* program : {kChromiumPath, kChromedriverPath}) {
    if (::access(program, X_OK) != 0)
      throw std::runtime_error(std::string(program) +
                               " is not installed: run scripts/install-deps.sh (packages chromium chromium-driver)");
  }
  // mkdtemp replaces the six X characters in place, which is why the pattern is a writable array
  // and not a literal pointer.
  char pattern[] = "/tmp/varonte-browser-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("cannot create the browser's temporary folder");
  dir_ = pattern;
  std::filesystem::create_directories(dir_ / "profile");

  // base_ must be set before the spawn, because the /status polling below sends its requests
  // through it.
  int port = free_port();
  base_ = "http://127.0.0.1:" + std::to_string(port);
  std::string port_arg = "--port=" + std::to_string(port);
  std::string log = (dir_ / "chromedriver.log").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // chromedriver's stdout and stderr both go to this log; its text becomes part of the error if
  // the driver never reports ready.
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group id of 0 makes the child lead a new group named by its own pid. stop() then
  // signals -driver_ and reaches chromedriver together with any browser still in that group.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own, led by chromedriver
  char* argv[] = {const_cast<char*>(kChromedriverPath), port_arg.data(), nullptr};
  // posix_spawn returns an error number instead of setting errno, and driver_ holds a real pid
  // only when it returns 0.
  int failed = ::posix_spawn(&driver_, kChromedriverPath, &files, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    // Reset so stop() sends no signal to a pid that never started; stop() still removes the
    // temporary folder.
    driver_ = -1;
    stop();
    throw std::runtime_error("chromedriver does not start");
  }

  try {
    // Any exception, such as a refused connection while the driver is still starting, counts as
    // not ready, so polling continues for up to 20 s.
    bool ready = eventually([this] {
      try {
        json::Value status = command("GET", "/status");
        const json::Value* value = status.find("ready");
        return value && value->is_boolean() && value->as_boolean();
      } catch (const std::exception&) {
        return false;
      }
    }, std::chrono::seconds(20));
    if (!ready) throw std::runtime_error("chromedriver is not ready: " + file_text(log));

    std::vector<json::Value> args;
    for (const char* flag : {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                             "--disable-background-networking", "--disable-component-update", "--disable-sync",
                             "--disable-dev-shm-usage"})
      args.push_back(json::Value::string(flag));
    // Each Browser gets its own profile folder, and stop() later finds this session's browsers by
    // this exact argument.
    args.push_back(json::Value::string("--user-data-dir=" + (dir_ / "profile").string()));
    json::Value options = json::Value::object(
        {{"binary", json::Value::string(kChromiumPath)}, {"args", json::Value::array(std::move(args))}});
    // Timeouts are in ms: implicit 5000 lets find wait 5 s for an element, pageLoad 20000 bounds
    // open, and script 10000 bounds script.
    json::Value capabilities = json::Value::object({{"alwaysMatch", json::Value::object({
        {"browserName", json::Value::string("chrome")},
        {"acceptInsecureCerts", json::Value::boolean(accept_insecure_certs)},
        {"goog:chromeOptions", std::move(options)},
        {"timeouts", json::Value::object({{"implicit", json::Value::number(std::int64_t{5000})},
                                          {"pageLoad", json::Value::number(std::int64_t{20000})},
                                          {"script", json::Value::number(std::int64_t{10000})}})}})}});
    // The path starts with /session, so command sends it to base_ unchanged and not under an
    // existing session.
    json::Value answer = command("POST", "/session", json::Value::object({{"capabilities", std::move(capabilities)}}));
    const json::Value* id = answer.find("sessionId");
    if (!id || !id->is_string()) throw std::runtime_error("no browser session: " + json::write(answer));
    session_ = id->as_string();
  } catch (...) {
    stop();
    throw;
  }
}

Browser::~Browser() { stop(); }

void Browser::stop() {
  if (!session_.empty()) {
    try {
      // With session_ still set, the empty path addresses /session/<id>, which is the session
      // itself.
      command("DELETE", "");
    } catch (const std::exception&) {
      // The process group is ended below anyway.
    }
    // Cleared even when DELETE failed, so a later stop() never retries it.
    session_.clear();
  }
  if (driver_ > 0) {
    ::kill(-driver_, SIGTERM);
    // waitpid with WNOHANG reaps chromedriver once it has exited. If it is still running after 5
    // s, SIGKILL goes to the group, followed by a blocking wait.
    bool ended = eventually([this] { return ::waitpid(driver_, nullptr, WNOHANG) == driver_; },
                            std::chrono::seconds(5));
    if (!ended) {
      ::kill(-driver_, SIGKILL);
      ::waitpid(driver_, nullptr, 0);
    }
    driver_ = -1;
  }
  if (!dir_.empty()) {
    std::string profile = "--user-data-dir=" + (dir_ / "profile").string();
    // Browsers that outlived the driver or left its group are found by the profile argument. The
    // code waits up to 5 s for them to vanish before it deletes the folder they use.
    for (pid_t browser : processes_mentioning(profile)) ::kill(browser, SIGKILL);
    eventually([&] { return processes_mentioning(profile).empty(); }, std::chrono::seconds(5));
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing, which matters because stop()
    // runs in the destructor.
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
  }
}

json::Value Browser::command(const std::string& method, const std::string& path, const json::Value& body) {
  std::string url = base_ + (path.starts_with("/session") || path == "/status" ? path : "/session/" + session_ + path);
  HttpCall call{.method = method, .url = url, .timeout_ms = 30000};
  // Only POST carries a body; for GET and DELETE the body argument is not sent.
  if (method == "POST") call.body = json::write(body);
  HttpResult result = http(call);
  json::Value answer = json::parse(result.body);
  const json::Value* value = answer.find("value");
  // The error message carries at most the first 500 characters of the reply.
  if (result.status != 200) {
    throw std::runtime_error("WebDriver " + method + " " + path + " answered " + std::to_string(result.status) + ": " +
                             result.body.substr(0, 500));
  }
  // Gives the answer's value member, or a default json::Value when the reply has none.
  return value ? *value : json::Value();
}

void Browser::open(const std::string& url) { command("POST", "/url", json::Value::object({{"url", json::Value::string(url)}})); }

// If the answer lacks kElementKey, the error message carries the answer's JSON text.
std::string Browser::element_command(const std::string& path, const json::Value& body) {
  json::Value found = command("POST", path, body);
  const json::Value* id = found.find(kElementKey);
  if (!id) throw std::runtime_error("not an element: " + json::write(found));
  return id->as_string();
}

std::string Browser::find(const std::string& css) {
  return element_command("/element", json::Value::object({{"using", json::Value::string("css selector")},
                                                         {"value", json::Value::string(css)}}));
}

std::string Browser::find_xpath(const std::string& xpath) {
  return element_command("/element", json::Value::object({{"using", json::Value::string("xpath")},
                                                         {"value", json::Value::string(xpath)}}));
}

std::string Browser::text(const std::string& element) { return command("GET", "/element/" + element + "/text").as_string(); }

void Browser::type(const std::string& element, const std::string& text) {
  command("POST", "/element/" + element + "/value", json::Value::object({{"text", json::Value::string(text)}}));
}

// Sends an empty object because every POST serialises its body.
void Browser::clear(const std::string& element) { command("POST", "/element/" + element + "/clear", json::Value::object()); }

void Browser::click(const std::string& element) { command("POST", "/element/" + element + "/click", json::Value::object()); }

json::Value Browser::script(const std::string& body) {
  // args is an empty array, so the script receives no arguments; whatever it returns comes back as
  // the command's value.
  return command("POST", "/execute/sync",
                 json::Value::object({{"script", json::Value::string(body)}, {"args", json::Value::array()}}));
}

}  // namespace varonte::testing
