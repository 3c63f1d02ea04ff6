#pragma once
// An error whose message may hold any character, NUL included. Messages are often built from a
// caller's input (a JSON text may carry "\u0000"), and what() can only give the text up to its
// first NUL; message_of() gives the whole text of errors of this kind. Every error whose message
// reaches an answer derives from it.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace varonte {

class MessageError : public std::runtime_error {
 public:
  explicit MessageError(const std::string& message)
      : std::runtime_error(message), message_(std::make_shared<const std::string>(message)) {}

  const std::string& message() const noexcept { return *message_; }

 private:
  std::shared_ptr<const std::string> message_;  // shared: copying an exception must not throw
};

// The whole message of an error: MessageError's text, what() of any other.
inline std::string message_of(const std::exception& error) {
  if (const auto* full = dynamic_cast<const MessageError*>(&error)) return full->message();
  return error.what();
}

}  // namespace varonte
