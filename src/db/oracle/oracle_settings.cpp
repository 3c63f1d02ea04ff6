/*
 * Turns the [Oracle] keys and an alias's own section into OracleSettings. Keys looks each key up
 * in the alias section first and in [Oracle] after that. It parses whole-text numbers and seconds,
 * and names the key and alias when a value is bad. oracle_settings applies them over the struct's
 * defaults and forces PoolSize and FetchRows to be at least 1.
 */
#include "db/oracle/oracle_settings.h"

#include <charconv>
#include <filesystem>

#include "db/driver.h"
#include "db/names.h"

namespace varonte::db::oracle {
namespace {

class Keys {
 public:
  Keys(const std::map<std::string, std::string>& oracle_section, const DatabaseSettings& alias)
      : oracle_(oracle_section), alias_(alias) {}

  // An empty value counts as absent, so "PoolSize=" in an alias falls back to [Oracle] and then to
  // the default.
  const std::string* find(const std::string& key) const {
    for (const auto& [name, text] : alias_.values)
      if (same_name(name, key) && !text.empty()) return &text;
    for (const auto& [name, text] : oracle_)
      if (same_name(name, key) && !text.empty()) return &text;
    return nullptr;
  }

  template <typename Number>
  void number(const std::string& key, Number& target) const {
    const std::string* text = find(key);
    if (!text) return;
    Number value{};
    // The whole text must parse: "16x" is rejected. For the unsigned fields, "-1" does not parse
    // and is rejected as well.
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
      throw DatabaseError("[Oracle] " + key + "=" + *text + " of alias " + alias_.alias + " is not a number");
    target = value;
  }

  void seconds(const std::string& key, std::chrono::milliseconds& target) const {
    double value = 0;
    const std::string* text = find(key);
    if (!text) return;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < 0)
      throw DatabaseError("[Oracle] " + key + "=" + *text + " of alias " + alias_.alias + " is not a number of seconds");
    // Seconds may have a fraction: "1.5" becomes 1500 ms, and fractions of a millisecond are cut
    // off.
    target = std::chrono::milliseconds(static_cast<long long>(value * 1000));
  }

 private:
  const std::map<std::string, std::string>& oracle_;
  const DatabaseSettings& alias_;
};

}  // namespace

OracleSettings oracle_settings(const std::map<std::string, std::string>& oracle_section, const DatabaseSettings& alias) {
  Keys keys(oracle_section, alias);
  OracleSettings settings;
  if (const std::string* library = keys.find("ClientLibrary")) {
    std::filesystem::path path(*library);
    // A relative path with a folder is taken from the folder of config.ini; a bare file name is
    // searched on the library path.
    if (path.is_relative() && path.has_parent_path() && !alias.base_dir.empty())
      path = std::filesystem::path(alias.base_dir) / path;
    // A bare file name stays as given; an absolute path, or a relative one when base_dir is empty,
    // is used unchanged.
    settings.client_library = path.string();
  }
  const std::string* connect = keys.find("Connect");
  settings.connect = connect ? *connect : alias.alias;
  keys.number("PoolSize", settings.pool_size);
  // PoolSize=0 would give a pool of no sessions, so it is raised to one.
  if (settings.pool_size == 0) settings.pool_size = 1;
  keys.seconds("PoolIdleTimeout", settings.idle_timeout);
  keys.seconds("PoolWaitTimeout", settings.pool_wait);
  keys.number("CallTimeout", settings.call_timeout_ms);
  keys.number("StatementCache", settings.statement_cache);
  keys.number("FetchRows", settings.fetch_rows);
  // At least one row per round trip, because the fetch buffers are sized as width times this
  // count.
  if (settings.fetch_rows == 0) settings.fetch_rows = 1;
  keys.number("LobBufferSize", settings.lob_buffer_size);
  return settings;
}

}  // namespace varonte::db::oracle
