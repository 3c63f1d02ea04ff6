#pragma once
// Texts that held a secret (a database password, the decoded Authorization header) are wiped
// before their storage is given back, so that no copy stays readable in the process's memory.
#include <string.h>

#include <string>

namespace varonte {

// Overwrites the whole storage of the text, including what a move left behind in a short text's
// inline buffer, then empties it.
inline void wipe_secret(std::string& text) noexcept {
  explicit_bzero(text.data(), text.capacity());
  text.clear();
}

// Wipes a text when the scope ends, on every way out of it.
class WipedAtExit {
 public:
  explicit WipedAtExit(std::string& text) : text_(text) {}
  ~WipedAtExit() { wipe_secret(text_); }
  WipedAtExit(const WipedAtExit&) = delete;
  WipedAtExit& operator=(const WipedAtExit&) = delete;

 private:
  std::string& text_;
};

}  // namespace varonte
