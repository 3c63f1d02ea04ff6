#pragma once
// The answer of TVaronteApi's write methods: a JSON object of text pairs, "result" ("1" success,
// "0" failure) then "status" (a message). Only the first pair added counts: every later pair is
// dropped, so the caller sees the first message produced.
//
//   ApiAnswer answer;
//   if (!found) answer.fail_with("Ordem de Compra de Gado 1 não encontrada!");   // throws Abort
//   protected_step(answer, "Falha ao processar Recebimento Gado ", [&] { insert.execute(); });
#include <functional>
#include <stdexcept>
#include <string>

#include "json/value.h"

namespace varonte::livestock {

// Stops a method after its answer was given (the silent abort); the method rolls back.
class Abort : public std::runtime_error {
 public:
  Abort() : std::runtime_error("Operation aborted") {}
};

class ApiAnswer {
 public:
  // Adds the pair while the answer holds none yet.
  void add(const std::string& result, const std::string& status);
  // Adds "0" with the text, then aborts.
  [[noreturn]] void fail_with(const std::string& status);
  bool answered() const { return answered_; }
  const json::Value& value() const { return object_; }

 private:
  json::Value object_ = json::Value::object();
  bool answered_ = false;
};

// Runs a step whose errors fail the method with `prefix` + the error's text; an abort passes on.
void protected_step(ApiAnswer& answer, const std::string& prefix, const std::function<void()>& step);

}  // namespace varonte::livestock
