#pragma once
// The statement journal: every statement and PL/SQL block a sandbox driver received, with its
// binds, in order, so that tests can check what reached the database. It keeps the latest
// `capacity` entries (none at all, and at no cost, when that is 0); passwords of CREATE USER and
// SET ROLE are masked.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "sandbox/session.h"

namespace varonte::sandbox {

struct JournalEntry {
  std::string sql;  // as received, secrets masked
  Binds binds;      // as bound, in bind order
};

class Journal {
 public:
  explicit Journal(std::size_t capacity) : capacity_(capacity) {}
  void record(std::string_view sql, const Binds& binds);
  std::vector<JournalEntry> entries() const;  // oldest first
  void clear();

 private:
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<JournalEntry> entries_;
};

// The text with the word after IDENTIFIED BY replaced by asterisks.
std::string without_secrets(std::string_view sql);

}  // namespace varonte::sandbox
