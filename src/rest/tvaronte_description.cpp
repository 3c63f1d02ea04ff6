// What the API description says of TVaronte's methods.
#include "rest/tvaronte.h"

namespace varonte::rest {

void describe_tvaronte(ServiceClassBuilder builder) {
  const std::vector<BodyMember> notification{
      body::number("id_notificacao", "required; any number, replaced by a new identifier"),
      body::text("tipo"),
      body::text("tabela"),
      body::number("chave"),
      body::text("remetente"),
      body::text("destinatario"),
      body::text("assunto"),
      body::text("mensagem"),
      body::text("tipo_mine"),
      body::number("codigo_empresa"),
      body::number("prioridade"),
      body::text("upload_file", "Base64 of an attachment; empty text for none"),
      body::text("nome_arquivo", "the attachment's file name; empty text for none")};
  builder.describe("Empresas", {"The companies the user may work for", {}, AnswerKind::Value})
      .describe("GetDate", {"The database server's date, in the host's regional format", {}, AnswerKind::Value})
      .describe("ServerDate", {"The database server's date, in the host's regional format", {}, AnswerKind::Value})
      .describe("GetTimeStamp", {"The database server's date and time", {}, AnswerKind::Value})
      .describe("ServerTimestamp", {"The database server's date and time", {}, AnswerKind::Value})
      .describe("LoginVaronte", {"Logs the session in to the configured database with these credentials", {}, AnswerKind::Value})
      .describe("LoginVaronteDesktop", {"Logs the session in to the named database with these credentials", {}, AnswerKind::Value})
      .describe("GetEmpresa", {"The companies as a dataset list with columns and rows", {}, AnswerKind::Value})
      .describe("GetPrinters", {"The host's printers, one per line", {}, AnswerKind::Value})
      .describe("DoPrintServer", {"Forwards a print job (JSON object) to the session's print server", {}, AnswerKind::Value})
      .describe("NextVal", {"The next number of a database sequence", {}, AnswerKind::Value})
      .describe("SetEmpresa", {"Stores the company code in the session", {}, AnswerKind::Value})
      .describe("updateNotificacao",
                {"Queues an e-mail notification, with an optional attachment", notification, AnswerKind::Value});
}

}  // namespace varonte::rest
