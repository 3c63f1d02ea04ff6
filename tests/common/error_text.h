#pragma once
// The message of the exception an action throws, or "(no error)".
#include <exception>
#include <functional>
#include <string>

namespace varonte::common::testing {

inline std::string error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace varonte::common::testing
