/*
 * Builds one database connection per service instance and hooks its connect events. Before each
 * connect it swaps in fresh login parameters, and after it runs the role statement and the
 * optional national settings block. write_method wraps handler steps in begin/commit, with a
 * rollback and a failure answer on error. Sequence, F_RetornaErroBanco and P_Set_Empresa run SQL
 * shaped by ModuleSettings on the same connection. apply and FApplyError share apply_error_, which
 * the query's reconcile handler fills.
 */
#include "common/integration_module.h"

#include <stdexcept>

#include "common/message_error.h"
#include "common/response_object.h"
#include "common/secret_text.h"
#include "common/row_values.h"

namespace varonte::common {
namespace {

// Fails the constructor before the connector is built when the context carries no databases.
db::Databases& checked(const std::shared_ptr<db::Databases>& databases) {
  if (!databases) throw std::runtime_error("No database access is configured for the services");
  return *databases;
}

}  // namespace

// Members are initialized in declaration order, and connection_ is declared after databases_ and
// regional_, so both are ready when the connector is built from them.
IntegrationModule::IntegrationModule(const ModuleContext& context, ModuleSettings settings)
    : databases_(context.databases),
      settings_(std::move(settings)),
      regional_(regional_settings(context.config)),
      role_password_(role_password(context.config)),
      connection_(checked(databases_), regional_.format) {
  // login is copied into the lambda because context is only a reference that ends with the
  // constructor call, while the event runs on every later connect.
  connection_.before_connect = [this, login = context.login](db::ConnectParams& params) {
    connect_event("Before Connect", [&] {
      db::ConnectParams fresh = login();
      wipe_secret(params.password);  // a shorter password would leave the end of the old one
      params = std::move(fresh);
      wipe_secret(fresh.password);  // what a short password's move leaves behind
    });
  };
  connection_.after_connect = [this](db::Connector& connection) {
    connect_event("After Connect", [&] { after_connect(connection); });
  };
  // With AtFirstUse nothing connects here, and the events run on the connector's first connect.
  if (settings_.connect == ConnectMoment::AtCreation) connection_.connect();
}

void IntegrationModule::after_connect(db::Connector& connection) {
  connection.execute("SET ROLE NORDA_USER IDENTIFIED BY " + role_password_);
  if (settings_.national_settings_block) connection.execute(*settings_.national_settings_block);
}

void IntegrationModule::connect_event(const char* event, const std::function<void()>& handler) {
  // With Raise the handler's exception reaches the connect call unchanged.
  if (settings_.connect_event_errors == ConnectEventErrors::Raise) return handler();
  try {
    handler();
  } catch (const std::exception& e) {
    // Without a listener the error is dropped and the connect goes on.
    if (connect_event_failed) connect_event_failed(event, e.what());
  }
}

json::Value IntegrationModule::write_method(const std::function<json::Value()>& steps) {
  return write_method(settings_.transaction_start, steps);
}

json::Value IntegrationModule::write_method(TransactionStart start, const std::function<json::Value()>& steps) {
  if (settings_.failure_answer) return write_method(start, steps, settings_.failure_answer);
  return write_method(start, steps, [](const std::string& message) { return failure_response(message); });
}

json::Value IntegrationModule::write_method(TransactionStart start, const std::function<json::Value()>& steps,
                                            const FailureAnswer& failure) {
  // A BeforeHandler begin is outside the try, so if it fails the error reaches the caller instead
  // of the failure answer. An InsideHandler begin that fails is answered like any step error.
  if (start == TransactionStart::BeforeHandler) connection_.begin();
  std::string message;
  try {
    if (start == TransactionStart::InsideHandler) connection_.begin();
    json::Value answer = steps();
    connection_.commit();
    return answer;
  } catch (const std::exception& e) {
    // message_of keeps the whole text of a MessageError, NUL characters included.
    message = message_of(e);
  } catch (...) {
    message = "Unknown error";
  }
  // Rollback runs after errors of the steps and of the commit alike.
  try {
    connection_.rollback();
  } catch (...) {  // a connection that cannot roll back has lost its transaction anyway
  }
  return failure(message);
}

double IntegrationModule::Sequence(const std::string& name) {
  const SequenceStyle& style = settings_.sequence;
  // trim_name removes blanks around the name before it is spliced into the SQL. With the inventory
  // style, name X builds "SELECT X.NEXTVAL SEQUENCIAL FROM DUAL".
  const std::string used = style.trim_name ? trimmed(name) : name;
  try {
    db::Query query(connection_, {.sql = {style.select + used + style.from}});
    query.open();
    return query.field(style.column).as_float();
  } catch (const std::exception&) {
    // Without a failure ending the database error is rethrown as it is. With " não existe!",
    // sequence X fails as "Sequence X não existe!".
    if (!style.failure_ending) throw;
    throw MessageError("Sequence " + used + *style.failure_ending);
  }
}

std::string IntegrationModule::F_RetornaErroBanco(const std::string& message) {
  const ErrorTranslation& translation = settings_.error_translation;
  // Without translation statements the message is returned untranslated.
  if (translation.attempts.empty()) return message;
  std::string text;
  // Each statement is tried in order and the first non-empty text wins. If every statement gives
  // empty text, the empty text is returned.
  for (const auto& lines : translation.attempts) {
    db::Query query(connection_, {.sql = lines});
    query.param(translation.parameter).set_string(message);
    query.open();
    text = query.field(translation.column).as_string();
    if (!text.empty()) break;
  }
  return text;
}

void IntegrationModule::P_Set_Empresa(double codigo_empresa) {
  const CompanyContext& context = settings_.company_context;
  db::Query block(connection_, {.sql = context.block});
  block.param(context.parameter).set_float(codigo_empresa);
  block.execute();
}

void IntegrationModule::apply(db::Query& query) {
  // The handler records the database message so it outlives apply_updates; FApplyError keeps
  // showing it afterwards.
  query.reconcile_error = [this](const db::DatabaseError& error) { apply_error_ = error.message(); };
  // Any count above zero fails the method, and the recorded message is passed through the
  // database's translation.
  if (query.apply_updates() > 0) throw MessageError("Erro não Catalogado: " + F_RetornaErroBanco(apply_error_));
}

}  // namespace varonte::common
