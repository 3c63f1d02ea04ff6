/*
 * Keeps only the first result/status pair of a write method's answer, and turns the errors of a
 * step into a failing answer followed by Abort.
 */
#include "livestock/api_answer.h"

#include "common/message_error.h"

namespace varonte::livestock {

void ApiAnswer::add(const std::string& result, const std::string& status) {
  if (answered_) return;
  object_.add("result", json::Value::string(result));
  object_.add("status", json::Value::string(status));
  answered_ = true;
}

void ApiAnswer::fail_with(const std::string& status) {
  add("0", status);
  throw Abort();
}

void protected_step(ApiAnswer& answer, const std::string& prefix, const std::function<void()>& step) {
  try {
    step();
  } catch (const Abort&) {
    // An Abort means the answer is already given, so it passes on unchanged.
    throw;
  } catch (const std::exception& e) {
    answer.fail_with(prefix + varonte::message_of(e));
  }
}

}  // namespace varonte::livestock
