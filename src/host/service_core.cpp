/*
 * Builds the service the HTTP server sits in front of. make_environment combines config.ini beside
 * the program with the host's configuration file: it builds the database aliases, the settings,
 * the desktop databases and the security limits. A ServerContainer is then built from that
 * environment and held in a heap Parts. The constructor registers the REST services, sets the
 * alias for new sessions and attaches the access log when [Log] names a destination. The remaining
 * methods forward to the container.
 */
#include "host/service_core.h"

#include <filesystem>

#include "common/ini_file.h"
#include "db/driver.h"
#include "db/oracle/oracle_driver.h"
#include "operations/access_log.h"
#include "rest/desktop_databases.h"
#include "rest/security_settings.h"
#include "rest/server_container.h"
#include "sandbox/sandbox_driver.h"

namespace varonte::host {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<db::Databases> configure_databases(const std::string& program_dir, const std::string& config_file) {
  auto databases = std::make_shared<db::Databases>();
  const IniFile program_ini = IniFile::load((fs::path(program_dir) / "config.ini").string());
  const IniFile config_ini = IniFile::load(config_file);
  // A copy of the program file's settings with the host file's security keys laid over it. Only
  // the login cache duration for the drivers is read from it.
  IniFile security = program_ini;
  rest::take_security_settings(security, config_ini);
  const std::chrono::seconds login_cache = rest::security_settings(security).login_cache;
  // Both drivers are registered before any alias is configured.
  sandbox::register_sandbox_driver(*databases, login_cache);
  db::oracle::register_oracle_driver(*databases, db::oracle::oracle_section({&program_ini, &config_ini}), login_cache);
  databases->configure_from(program_ini, program_dir);
  // The host file's aliases are read second, so they win for an alias named in both. Its relative
  // paths are taken from its own folder, resolved against the working directory when the name is
  // bare.
  databases->configure_from(config_ini, fs::absolute(config_file).parent_path().string());
  return databases;
}

// [Log] as the operator wrote it: the keys of the file the host read win over those beside the
// program.
IniFile log_settings(const IniFile& beside_program, const std::string& config_file) {
  IniFile merged;
  // The host file's keys are set after the program's, so they overwrite any key named in both.
  for (const auto& [key, value] : beside_program.section("Log")) merged.set("Log", key, value);
  for (const auto& [key, value] : IniFile::load(config_file).section("Log")) merged.set("Log", key, value);
  return merged;
}

rest::ServiceEnvironment make_environment(const std::string& program_file, const std::string& config_file) {
  rest::ServiceEnvironment environment;
  environment.program_file = program_file;
  environment.program_dir = fs::path(program_file).parent_path().string();
  environment.databases = configure_databases(environment.program_dir, config_file);
  environment.settings = IniFile::load(environment.config_path());
  const IniFile host_config = IniFile::load(config_file);
  // Both the settings and the host file are passed, so either can name desktop databases.
  environment.desktop_databases = rest::desktop_databases({&environment.settings, &host_config});
  // The limits against abuse are the operator's: those of the configuration file the host
  // reads win over the ones beside the program.
  rest::take_security_settings(environment.settings, host_config);
  return environment;
}

}  // namespace

struct ServiceCore::Parts {
  explicit Parts(rest::ServiceEnvironment environment) : container(std::move(environment)) {}
  rest::ServerContainer container;
};

ServiceCore::ServiceCore(const std::string& program_file, const std::string& config_file,
                         const std::optional<std::string>& database, bool headless)
    : parts_(std::make_unique<Parts>(make_environment(program_file, config_file))) {
  rest::register_services(parts_->container.registry());
  // nullopt in the window, where each session takes its alias from config.ini beside the program.
  parts_->container.authenticator().set_database_alias(database);
  const rest::ServiceEnvironment& environment = parts_->container.environment();
  auto log = operations::AccessLogSettings::from(log_settings(environment.settings, config_file),
                                                 headless ? "-" : "", environment.program_dir);
  if (!log.destination.empty()) parts_->container.set_access_log(std::make_unique<operations::AccessLog>(log));
}

ServiceCore::~ServiceCore() = default;

http::Handler ServiceCore::handler() const {
  const rest::ServerContainer& container = parts_->container;
  // The lambda refers to the container inside the heap Parts, so it is valid only while this
  // ServiceCore lives.
  return [&container](const http::Request& request) { return container.handle(request); };
}

http::ServerOptions ServiceCore::server_options() { return parts_->container.server_options(); }

void ServiceCore::watch_listener(const http::Server& server) {
  // The server is captured by reference and must outlive every readiness check the container
  // makes.
  parts_->container.set_listening([&server] { return server.active(); });
}

void ServiceCore::terminate_sessions() { parts_->container.terminate_sessions(); }

}  // namespace varonte::host
