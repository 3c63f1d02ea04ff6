/*
 * Builds the ModuleSettings presets of each service family. Each starts from the defaults or from
 * another preset and overrides the sequence SQL, the error translation, the company context and
 * the connect and transaction options. The helpers hold the upper-case SQL shared by inventory,
 * commercial and livestock.
 */
#include "common/module_settings.h"

namespace varonte::common {
namespace {

SequenceStyle upper_case_sequence(std::string failure_ending) {
  // Sequence splices the name between the first two texts; the third is the column read back, and
  // true trims the name.
  return {"SELECT ", ".NEXTVAL SEQUENCIAL FROM DUAL", "SEQUENCIAL", true, std::move(failure_ending)};
}

ErrorTranslation plain_translation() {
  // One translation attempt of two lines, followed by its bind parameter and its answer column.
  return {{{" select norda.pkg_erro.mensagem_erro(:MENSAGEM ) DESCRICAO", "  from dual"}}, "MENSAGEM", "DESCRICAO"};
}

CompanyContext upper_case_company() {
  return {{" BEGIN", "   NORDA.PKG_NORDA.SET_EMPRESA(:CODIGO_EMRPESA); ", " END;"}, "CODIGO_EMRPESA"};
}

}  // namespace

ModuleSettings ModuleSettings::inventory() {
  ModuleSettings settings;
  settings.sequence = upper_case_sequence(" não existe!");
  settings.error_translation = plain_translation();
  settings.company_context = upper_case_company();
  return settings;
}

ModuleSettings ModuleSettings::commercial() {
  // Same as inventory except that the failure ending has a space before '!'.
  ModuleSettings settings = inventory();
  settings.sequence.failure_ending = " não existe !";
  return settings;
}

ModuleSettings ModuleSettings::fiscal() {
  ModuleSettings settings;
  settings.transaction_start = TransactionStart::InsideHandler;  // the cancel methods start it before
  settings.sequence = {"select ", ".nextval sequencial from dual", "sequencial", true, " não existe !"};
  // Two attempts: the package-message translation first, then the plain one when the first gives
  // empty text.
  settings.error_translation = {
      {{" select norda.pkg_erro.mensagem_erro(norda.pkg_erro.mensagem_pkg(:mensagem )) descricao", "  from dual"},
       {" select norda.pkg_erro.mensagem_erro(:mensagem ) descricao", "  from dual"}},
      "mensagem",
      "descricao"};
  settings.company_context = {{" begin", "   norda.pkg_norda.set_empresa(:codigo_empresa); ", " end;"}, "codigo_empresa"};
  return settings;
}

ModuleSettings ModuleSettings::production() {
  ModuleSettings settings;
  settings.connect = ConnectMoment::AtFirstUse;
  settings.connect_event_errors = ConnectEventErrors::Report;
  settings.transaction_start = TransactionStart::InsideHandler;
  // No failure ending: sequence errors reach the caller as the database reported them, and names
  // are used untrimmed.
  settings.sequence = {"select ", ".nextval id from dual ", "id", false, std::nullopt};
  return settings;
}

ModuleSettings ModuleSettings::livestock() {
  ModuleSettings settings;
  // After the role, no national settings statement runs.
  settings.national_settings_block.reset();
  settings.transaction_start = TransactionStart::InsideHandler;  // the update methods start it before
  settings.sequence = upper_case_sequence(" não existe!");
  return settings;
}

ModuleSettings ModuleSettings::session_service() {
  ModuleSettings settings;
  // The connect is deferred to first use, and this block runs after the role statement.
  settings.connect = ConnectMoment::AtFirstUse;
  settings.national_settings_block = "begin norda.set_nls_parameters; end;";
  return settings;
}

}  // namespace varonte::common
