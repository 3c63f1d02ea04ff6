#pragma once
// What sets the integration services apart from one another: the settings of the one frame they
// share (IntegrationModule). Each service class takes its preset below; a method that departs
// from its class (e.g. a transaction started inside the handler) says so where it runs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"

namespace varonte::common {

enum class ConnectMoment {
  AtCreation,  // the instance connects while it is made, before any method runs
  AtFirstUse,  // the first statement connects
};

enum class TransactionStart {
  BeforeHandler,  // a failure to start is no failure answer: it reaches the REST frame (500)
  InsideHandler,  // a failure to start is answered like any other failure of the method
};

// What an error of a connect event (the login values before, the role and national settings
// after connecting) does.
enum class ConnectEventErrors {
  Raise,   // the connection fails with it
  Report,  // it goes to the module's connect_event_failed and the connection goes on
};

// "Sequence": the statement that draws the next value and what its failure says.
struct SequenceStyle {
  std::string select;  // text before the name
  std::string from;    // text after the name
  std::string column;  // the result column holding the value
  bool trim_name = true;
  // Any error while drawing is replaced by "Sequence " + name + this text; none: the error
  // passes unchanged.
  std::optional<std::string> failure_ending;
};

// The database's translation of an error message: each attempt in order with the message bound
// to `parameter`; the first attempt whose column is not empty gives the text (else the last
// attempt's, possibly empty). No attempts: the message is kept as it is.
struct ErrorTranslation {
  std::vector<std::vector<std::string>> attempts;  // SQL lines of each attempt
  std::string parameter;
  std::string column;
};

// The block that makes a company the database session's current one; its parameter is bound as
// a floating-point number.
struct CompanyContext {
  std::vector<std::string> block;
  std::string parameter;
};

// The failure answer of a write method, built from the error's message.
using FailureAnswer = std::function<json::Value(const std::string& message)>;

struct ModuleSettings {
  ConnectMoment connect = ConnectMoment::AtCreation;
  // After every connect: the role statement, then this block (none: the role only).
  std::optional<std::string> national_settings_block = " BEGIN NORDA.SET_NLS_PARAMETERS; END;";
  ConnectEventErrors connect_event_errors = ConnectEventErrors::Raise;
  TransactionStart transaction_start = TransactionStart::BeforeHandler;
  FailureAnswer failure_answer;  // empty: the failure response object
  SequenceStyle sequence;
  ErrorTranslation error_translation;
  CompanyContext company_context;

  // The service classes' presets.
  static ModuleSettings inventory();   // TEstoqueAPI
  static ModuleSettings commercial();  // TComercialAPI
  static ModuleSettings fiscal();      // TContabilAPI
  static ModuleSettings production();  // TProducaoAPI (its own answers: see its frame)
  static ModuleSettings livestock();   // TVaronteApi (its own login and answers)
  static ModuleSettings session_service();  // TVaronte
};

}  // namespace varonte::common
