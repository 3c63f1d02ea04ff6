#pragma once
// config.ini: sections of Key=Value lines. Section and key names are matched without regard to
// case; order and the text of other lines are kept when the file is written back.
#include <optional>
#include <string>
#include <vector>

namespace varonte {

class IniFile {
 public:
  IniFile() = default;
  // Reads the file; a missing or unreadable file gives an empty configuration.
  static IniFile load(const std::string& path);
  // Writes the file, creating it if missing; throws std::runtime_error on failure.
  void save(const std::string& path) const;

  std::optional<std::string> get(const std::string& section, const std::string& key) const;
  std::string get(const std::string& section, const std::string& key, const std::string& fallback) const;
  void set(const std::string& section, const std::string& key, const std::string& value);

  std::vector<std::string> sections() const;
  // Key/value pairs of a section in file order.
  std::vector<std::pair<std::string, std::string>> section(const std::string& name) const;

 private:
  struct Entry {
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  Section* find_section(const std::string& name);
  const Section* find_section(const std::string& name) const;
  std::vector<Section> sections_;
};

}  // namespace varonte
