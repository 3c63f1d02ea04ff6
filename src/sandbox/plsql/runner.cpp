/*
 * Recognizes and runs anonymous PL/SQL blocks. is_block checks the first word after blanks and
 * comments. run_block takes a parsed Program from a static cache, parsing it on a miss, and runs
 * it in a fresh Interpreter. Cache keys pair the Packages address with the text, so one text
 * checked against different packages is parsed separately.
 */
#include "sandbox/plsql/runner.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "db/names.h"
#include "sandbox/plsql/interpreter.h"
#include "sandbox/plsql/parser.h"

namespace varonte::sandbox::plsql {
namespace {

// Parsed blocks by text. The services send a few fixed texts over and over, so the cache stays
// small; it is emptied when an unusual caller fills it.
class ProgramCache {
 public:
  std::shared_ptr<const Program> get(std::string_view text, const Packages& packages) {
    Key key{&packages, std::string(text)};
    {
      std::lock_guard lock(mutex_);
      auto it = programs_.find(key);
      if (it != programs_.end()) return it->second;
    }
    // Parsing runs outside the lock, so two threads can both parse the same text. emplace keeps
    // the first entry, and each caller returns its own program. A parse error throws before
    // anything is cached.
    auto program = std::make_shared<const Program>(parse_block(text, packages));
    std::lock_guard lock(mutex_);
    // Clearing the whole map bounds it without tracking use. Programs already handed out stay
    // alive through their shared_ptr.
    if (programs_.size() >= kMaxPrograms) programs_.clear();
    programs_.emplace(std::move(key), program);
    return program;
  }

 private:
  using Key = std::pair<const Packages*, std::string>;
  static constexpr std::size_t kMaxPrograms = 1000;
  std::mutex mutex_;
  std::map<Key, std::shared_ptr<const Program>> programs_;
};

ProgramCache& cache() {
  static ProgramCache instance;
  return instance;
}

}  // namespace

bool is_block(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text.substr(i, 2) == "--") {
      // i stays on the newline, which the blank branch then skips. A line comment with no newline
      // ends the text, so it is not a block.
      i = text.find('\n', i);
      if (i == std::string_view::npos) return false;
    } else if (text.substr(i, 2) == "/*") {
      i = text.find("*/", i + 2);
      if (i == std::string_view::npos) return false;
      i += 2;
    } else {
      break;
    }
  }
  std::size_t end = i;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                               text[end] == '$' || text[end] == '#'))
    ++end;
  std::string_view word = text.substr(i, end - i);
  return db::same_name(word, "BEGIN") || db::same_name(word, "DECLARE");
}

void run_block(Session& session, std::string_view block, Binds& binds, const Packages& packages) {
  std::shared_ptr<const Program> program = cache().get(block, packages);
  Interpreter(session, binds, packages).run(*program);
}

}  // namespace varonte::sandbox::plsql
