/*
 * Masks the word after IDENTIFIED BY in each statement, then keeps statements with their binds in
 * a deque under one mutex: record appends and drops the oldest past capacity, entries copies them
 * oldest first, and clear empties it.
 */
#include "sandbox/journal.h"

#include "sandbox/tokenizer.h"

namespace varonte::sandbox {

std::string without_secrets(std::string_view sql) {
  if (sql.find("IDENTIFIED") == std::string_view::npos && sql.find("identified") == std::string_view::npos &&
      sql.find("Identified") == std::string_view::npos)
    return std::string(sql);
  std::vector<Token> tokens;
  try {
    tokens = tokenize(sql);
  } catch (const std::invalid_argument&) {
    // Text that cannot be tokenized is replaced whole rather than kept with a possible password.
    return "<statement not shown: it may hold a password>";
  }
  int state = 0;  // 1 after IDENTIFIED, 2 after IDENTIFIED BY
  for (auto& t : tokens) {
    if (t.kind == TokenKind::Space || t.kind == TokenKind::Comment) continue;
    if (state == 2) {
      t.text = "********";
      state = 0;
    } else if (state == 1) {
      state = t.is_word("BY") ? 2 : 0;
    } else if (t.is_word("IDENTIFIED")) {
      state = 1;
    }
  }
  return join(tokens);
}

void Journal::record(std::string_view sql, const Binds& binds) {
  if (capacity_ == 0) return;
  JournalEntry entry{without_secrets(sql), binds};
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
  while (entries_.size() > capacity_) entries_.pop_front();
}

std::vector<JournalEntry> Journal::entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

void Journal::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace varonte::sandbox
