// Production packages of norda_pcp and the integration console's log of norda_mat.
#include "sandbox/erp/arguments.h"
#include "sandbox/erp/erp_packages.h"

namespace varonte::sandbox::erp {
namespace {

// 'Iniciada' while the plan has an open working period (no data_fim), 'Finalizada' when all its
// periods are closed, 'Não Iniciada' when it has none.
db::Value plan_status(Session& s, const std::vector<db::Value>& args) {
  Rows rows = s.query("SELECT COUNT(*), COUNT(data_inicio) - COUNT(data_fim) FROM norda_pcp.historico_horas_tabela_pcp "
                      "WHERE id_tabela_pcp = :plano",
                      {{"plano", number_argument(args, 0)}});
  if (text_argument(rows.rows.at(0), 0) == "0") return std::string("Não Iniciada");
  return std::string(text_argument(rows.rows.at(0), 1) == "0" ? "Finalizada" : "Iniciada");
}

// The situacao of the plan's latest working period (A running, S stopped, F finished).
db::Value latest_period_status(Session& s, const std::vector<db::Value>& args) {
  return first_value(s.query("SELECT situacao FROM norda_pcp.historico_horas_tabela_pcp WHERE id_tabela_pcp = :plano "
                             "ORDER BY data_inicio DESC, id_historico_horas DESC",
                             {{"plano", number_argument(args, 0)}}));
}

// One log row per call of the production service, written with the time and user of the
// database; texts longer than their columns are cut.
void log_integration(Session& s, std::vector<db::Value>& args) {
  static const char* const names[] = {"nome_api",  "nome_recurso", "data_hora",   "identificador",   "chave",
                                      "situacao",  "json_envio",   "json_retorno", "mensagem_retorno"};
  Binds binds;
  for (std::size_t i = 0; i < std::size(names); ++i) binds.emplace_back(names[i], text_value(text_argument(args, i)));
  s.execute("INSERT INTO norda_mat.integracao_log (id_integracao_log, nome_api, nome_recurso, data_hora, "
            "identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno, data_registro, usuario) "
            "VALUES (norda_mat.sq_integracao_log.NEXTVAL, SUBSTR(:nome_api, 1, 60), SUBSTR(:nome_recurso, 1, 60), "
            "SUBSTR(:data_hora, 1, 30), SUBSTR(:identificador, 1, 200), SUBSTR(:chave, 1, 100), "
            "SUBSTR(:situacao, 1, 10), :json_envio, :json_retorno, SUBSTR(:mensagem_retorno, 1, 4000), SYSDATE, USER)",
            binds);
}

}  // namespace

void register_production_packages(Packages& p) {
  // The sandbox has no shift rules: every plan is visible on every shift.
  p.add_function("NORDA_PCP.PKG_LINHA_PRODUCAO.VISUALIZAOPTURNO",
                 [](Session&, const std::vector<db::Value>&) { return db::Value{std::int64_t{1}}; });
  p.add_function("NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP", plan_status);
  p.add_function("NORDA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_HISTORICO", latest_period_status);
  // Set to 1 by the service while it marks lots consumed or available, so that the lot's
  // triggers let those changes through; triggers read it here.
  p.add_function("NORDA_PCP.PKG_LOTE_ENTRADA.GET_SETANDO_EXPEDIDO_CANCELADO", [](Session& s, const std::vector<db::Value>&) {
    return package_variable(s, kLotShippingVariable, std::int64_t{0});
  });
  p.add_procedure("NORDA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_INTEGRACAO", log_integration,
                  {"P_NOME_API", "P_NOME_RECURSO", "P_DATAHORA", "P_IDENTIFICADOR", "P_CHAVE", "P_SITUACAO",
                   "P_JSONENVIO", "P_JSONRETORNO", "P_MENSAGEMRETORNO"});
}

}  // namespace varonte::sandbox::erp
