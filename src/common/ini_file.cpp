/*
 * Reads and writes config.ini as an ordered list of sections, each an ordered list of key/value
 * entries, with section and key lookups done case-insensitively through same_name. load builds the
 * lists line by line, get and section read them, set changes or appends in place, and save writes
 * them back with CRLF line ends and a blank line between sections. find_section is the one lookup
 * all of them share, and its const form reuses the non-const one.
 */
#include "common/ini_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace varonte {
namespace {

// Compares byte by byte after std::tolower, so "Database" matches "DATABASE". The casts keep bytes
// above 127 from reaching tolower as negative values. Names of different lengths never match.
bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An all-blank line gives an empty string, which load then skips like a comment.
std::string trim(const std::string& s) {
  auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  auto end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

}  // namespace

IniFile IniFile::load(const std::string& path) {
  IniFile ini;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    std::string text = trim(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    // A line like "[ Geral ]" names the section "Geral" after trimming. A repeated header reopens
    // the earlier section instead of adding a second one, so the keys of both parts merge.
    if (text.front() == '[' && text.back() == ']') {
      std::string name = trim(text.substr(1, text.size() - 2));
      current = ini.find_section(name);
      if (!current) {
        ini.sections_.push_back({name, {}});
        current = &ini.sections_.back();
      }
      continue;
    }
    auto eq = text.find('=');
    // Lines before the first header or without '=' are dropped. Only the first '=' splits, so
    // "Url=a=b" gives key "Url" and value "a=b".
    if (!current || eq == std::string::npos) continue;
    std::string key = trim(text.substr(0, eq));
    std::string value = trim(text.substr(eq + 1));
    auto it = std::find_if(current->entries.begin(), current->entries.end(),
                           [&](const Entry& e) { return same_name(e.key, key); });
    // A key repeated within a section keeps its first value; later lines with that key are
    // ignored.
    if (it == current->entries.end()) current->entries.push_back({key, value});
  }
  return ini;
}

void IniFile::save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Cannot create file \"" + path + "\"");
  bool first = true;
  for (const auto& section : sections_) {
    // Sections are separated by one empty line; none comes before the first.
    if (!first) out << "\r\n";
    first = false;
    out << '[' << section.name << "]\r\n";
    for (const auto& e : section.entries) out << e.key << '=' << e.value << "\r\n";
  }
  // Write errors show up here at the latest, because flush returns the stream and it tests false
  // once a write has failed.
  if (!out.flush()) throw std::runtime_error("Cannot write file \"" + path + "\"");
}

std::optional<std::string> IniFile::get(const std::string& section, const std::string& key) const {
  const Section* s = find_section(section);
  if (!s) return std::nullopt;
  for (const auto& e : s->entries)
    if (same_name(e.key, key)) return e.value;
  return std::nullopt;
}

std::string IniFile::get(const std::string& section, const std::string& key, const std::string& fallback) const {
  return get(section, key).value_or(fallback);
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = find_section(section);
  // Setting a key in an unknown section appends that section at the end, so save writes it last.
  if (!s) {
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  for (auto& e : s->entries) {
    if (same_name(e.key, key)) {
      e.value = value;
      return;
    }
  }
  s->entries.push_back({key, value});
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::pair<std::string, std::string>> IniFile::section(const std::string& name) const {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (const Section* s = find_section(name))
    for (const auto& e : s->entries) pairs.emplace_back(e.key, e.value);
  return pairs;
}

IniFile::Section* IniFile::find_section(const std::string& name) {
  for (auto& s : sections_)
    if (same_name(s.name, name)) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::find_section(const std::string& name) const {
  // The non-const lookup does not modify the object, so the const form delegates to it instead of
  // repeating the loop.
  return const_cast<IniFile*>(this)->find_section(name);
}

}  // namespace varonte
