/*
 * Turns the command-line options and the [Server] section of an IniFile into the settings headless
 * mode serves. resolve_headless_settings fills in the file name, the database and the port, with
 * options taking precedence over file values. It then passes the result to resolve_https, which
 * adds plain HTTP, the HTTPS port, the certificate, the key and the minimum TLS version, and
 * rejects combinations that cannot serve. Every ConfigError message starts with the configuration
 * file name and the key, so config_file must be set before anything can throw.
 * load_headless_config and headless_config_file decide which file is read.
 */
#include "host/headless_settings.h"

#include <cctype>
#include <filesystem>
#include <fmt/format.h>

#include "host/port_number.h"
#include "host/server_config.h"

namespace varonte::host {
namespace {

constexpr const char* kServerSection = "Server";

// The cast to unsigned char keeps std::tolower defined for bytes above 127; only ASCII letters
// change.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "1.2" or "1.3", also written "TLS1.2" or "TLSv1.3".
std::optional<http::TlsVersion> parse_tls_version(const std::string& text) {
  std::string version = lower(text);
  // "tlsv" is tested before "tls" because "tlsv1.3" also starts with "tls" and would otherwise
  // leave "v1.3". Example: "TLSv1.3" becomes "tlsv1.3", then "1.3".
  if (version.starts_with("tlsv")) {
    version.erase(0, 4);
  } else if (version.starts_with("tls")) {
    version.erase(0, 3);
  }
  if (version == "1.2") return http::TlsVersion::tls1_2;
  if (version == "1.3") return http::TlsVersion::tls1_3;
  return std::nullopt;
}

// Empty and absolute paths are returned unchanged. Example: "/etc/v/config.ini" with "cert.pem"
// gives "/etc/v/cert.pem". A bare "config.ini" has an empty parent, so "cert.pem" stays relative
// to the working directory.
std::string beside(const std::string& config_file, const std::string& path) {
  if (path.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (std::filesystem::path(config_file).parent_path() / path).string();
}

// PlainHttp and the Tls keys of [Server].
void resolve_https(const IniFile& ini, HeadlessSettings& settings) {
  // Example message: "config.ini: [Server] TlsPort: HTTPS needs TlsCertificate and TlsKey".
  auto error = [&](const std::string& key, const std::string& reason) {
    return ConfigError(fmt::format("{}: [Server] {}: {}", settings.config_file, key, reason));
  };
  // Only the exact texts "0" and "1" are accepted; "yes" or " 1" throws.
  const std::string plain = ini.get(kServerSection, "PlainHttp", "1");
  if (plain != "0" && plain != "1") throw error("PlainHttp", fmt::format("'{}' is not 0 or 1", plain));
  settings.plain_http = plain == "1";

  // A missing or empty TlsPort both mean no HTTPS; port text errors are rethrown under the TlsPort
  // key.
  if (auto port = ini.get(kServerSection, "TlsPort"); port && !port->empty()) {
    try {
      settings.tls_port = parse_port(*port);
    } catch (const PortError& e) {
      throw error("TlsPort", e.what());
    }
  }
  // A missing key means TLS 1.2; an unparsable value throws rather than falling back.
  const std::string version = ini.get(kServerSection, "TlsMinVersion", "1.2");
  const auto min_version = parse_tls_version(version);
  if (!min_version) throw error("TlsMinVersion", fmt::format("'{}' is not 1.2 or 1.3", version));
  // The TLS paths are filled even without a TlsPort, but only the checks below and a set tls_port
  // make them matter.
  settings.tls = {beside(settings.config_file, ini.get(kServerSection, "TlsCertificate", "")),
                  beside(settings.config_file, ini.get(kServerSection, "TlsKey", "")), *min_version};

  // HTTPS on a port needs both files named; empty values count as missing.
  if (settings.tls_port && (settings.tls.certificate_file.empty() || settings.tls.key_file.empty()))
    throw error("TlsPort", "HTTPS needs TlsCertificate and TlsKey");
  // Turning plain HTTP off without an HTTPS port would leave nothing to listen on.
  if (!settings.plain_http && !settings.tls_port) throw error("PlainHttp", "0 needs a TlsPort to serve on");
}

}  // namespace

http::Listeners HeadlessSettings::listeners() const {
  http::Listeners listeners;
  // port is opened only while plain HTTP is on; the address stays unset for the caller to choose.
  if (plain_http) listeners.plain_port = port;
  listeners.tls_port = tls_port;
  return listeners;
}

HeadlessSettings resolve_headless_settings(const HeadlessOptions& options, const IniFile& ini) {
  ServerConfig file = read_server_config(ini);
  HeadlessSettings settings;
  settings.config_file = headless_config_file(options);
  settings.database = options.database.value_or(file.database);
  // A --port value is already a 16-bit number, so only the file's text is parsed and may throw.
  if (options.port) {
    settings.port = *options.port;
  } else {
    try {
      settings.port = parse_port(file.port);
    } catch (const PortError& e) {
      throw ConfigError(fmt::format("{}: [Server] Port: {}", settings.config_file, e.what()));
    }
  }
  resolve_https(ini, settings);
  return settings;
}

std::string headless_config_file(const HeadlessOptions& options) {
  // A relative name, so the default file depends on the working directory at the time of the call.
  return options.config_file.value_or(kWorkingDirConfig);
}

IniFile load_headless_config(const HeadlessOptions& options) {
  std::string path = headless_config_file(options);
  // Only a file named explicitly must exist; the default config.ini is loaded even when it is
  // absent.
  if (options.config_file && !std::filesystem::is_regular_file(path))
    throw ConfigError(fmt::format("configuration file '{}' not found", path));
  return IniFile::load(path);
}

}  // namespace varonte::host
