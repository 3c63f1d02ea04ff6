// What the API description says of TVaronte's methods.
#include "rest/tvaronte.h"

namespace varonte::rest {
namespace {

// JSON Schema fragments, kept as raw JSON text and reused by several method descriptions below.
constexpr const char* kText = R"({"type":"string"})";
// Both date schemas are plain strings whose layout follows the host's regional settings; the
// examples show one such layout, not a fixed pattern.
constexpr const char* kDate = R"({"type":"string","description":"the date in the host's regional format, e.g. 31/05/2024"})";
constexpr const char* kTimestamp =
    R"({"type":"string","description":"date and time in the host's regional format, e.g. 31/05/2024 14:05:09"})";

// Only codigo_empresa is required in each company object; either name may be null, and so may the
// whole array.
constexpr const char* kCompanies =
    R"({"type":"array","nullable":true,"items":{"type":"object","properties":{"codigo_empresa":{"type":"number"},)"
    R"("razao_social":{"type":"string","nullable":true},"nome_fantasia":{"type":"string","nullable":true}},)"
    R"("required":["codigo_empresa"]}})";

// Each dataset carries its name, its column definitions (all five fields required) and its rows. A
// row is an array whose items have an empty schema, so any JSON value is allowed there.
constexpr const char* kDatasetList =
    R"({"type":"array","items":{"type":"object","properties":{"name":{"type":"string"},)"
    R"("columns":{"type":"array","items":{"type":"object","properties":{"name":{"type":"string"},)"
    R"("type":{"type":"string"},"size":{"type":"integer"},"scale":{"type":"integer"},"required":{"type":"boolean"}},)"
    R"("required":["name","type","size","scale","required"]}},)"
    R"("rows":{"type":"array","items":{"type":"array","items":{}}}},"required":["name","columns","rows"]}})";

}  // namespace

// Attaches a summary to each TVaronte method by name and, where given, answer, failure and body
// schemas and examples; the describe calls are chained on the builder, one per method.
void describe_tvaronte(ServiceClassBuilder builder) {
  // Members of the updateNotificacao request body. Only id_notificacao and upload_file are marked
  // required, so the other fields may be left out.
  const std::vector<BodyMember> notification{
      body::required(body::number("id_notificacao", "any number, replaced by a new identifier")),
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
      body::required(body::text("upload_file", "Base64 of an attachment; empty text for none")),
      body::text("nome_arquivo", "the attachment's file name; empty text for none")};
  // GetDate and ServerDate share one description, as do GetTimeStamp and ServerTimestamp.
  // argument_examples are positional, so LoginVaronteDesktop takes a database name as the third
  // argument that LoginVaronte lacks. DoPrintServer answers an empty string on success and is the
  // only method flagged bare_text_failure. updateNotificacao alone has a body; it reports status
  // OK with the new identifier or status Erro with a message. Its body example sends
  // id_notificacao 0, since that value is replaced.
  builder
      .describe("Empresas", {.summary = "The companies the user may work for", .answer_schema = kCompanies})
      .describe("GetDate", {.summary = "The database server's date, in the host's regional format", .answer_schema = kDate})
      .describe("ServerDate", {.summary = "The database server's date, in the host's regional format", .answer_schema = kDate})
      .describe("GetTimeStamp", {.summary = "The database server's date and time", .answer_schema = kTimestamp})
      .describe("ServerTimestamp", {.summary = "The database server's date and time", .answer_schema = kTimestamp})
      .describe("LoginVaronte", {.summary = "Logs the session in to the configured database with these credentials",
                                 .argument_examples = {"SANDBOX", "sandbox"}})
      .describe("LoginVaronteDesktop", {.summary = "Logs the session in to the named database with these credentials",
                                        .argument_examples = {"SANDBOX", "sandbox", "HOMO_VERDALIS"}})
      .describe("GetEmpresa", {.summary = "The companies as a dataset list with columns and rows", .answer_schema = kDatasetList})
      .describe("GetPrinters", {.summary = "The host's printers, one per line (each ended by CR LF)", .answer_schema = kText})
      .describe("DoPrintServer", {.summary = "Forwards a print job (JSON object) to the session's print server",
                                  .answer_schema = R"({"type":"string","enum":[""]})",
                                  .bare_text_failure = true,
                                  .argument_examples = {R"({"impressora":"PDF","documento":"etiqueta"})"}})
      .describe("NextVal", {.summary = "The next number of a database sequence",
                            .answer_schema = R"({"type":"number"})",
                            .argument_examples = {"NORDA.SQ_NOTIFICACAO"}})
      .describe("SetEmpresa", {.summary = "Stores the company code in the session", .argument_examples = {"1"}})
      .describe("updateNotificacao",
                {.summary = "Queues an e-mail notification, with an optional attachment",
                 .body = notification,
                 .answer_schema = R"({"type":"object","properties":{"status":{"type":"string","enum":["OK"]},)"
                                  R"("message":{"type":"string"},"id_notificaoo":{"type":"string",)"
                                  R"("description":"the new notification's identifier"}},)"
                                  R"("required":["status","message","id_notificaoo"]})",
                 .failure_schema = R"({"type":"object","properties":{"status":{"type":"string","enum":["Erro"]},)"
                                   R"("message":{"type":"string"}},"required":["status","message"]})",
                 .body_example = R"({"id_notificacao":0,"tipo":"E","remetente":"erp@example.com",)"
                                 R"("destinatario":"compras@example.com","assunto":"Pedido","mensagem":"Pedido recebido",)"
                                 R"("codigo_empresa":1,"prioridade":1,"upload_file":"","nome_arquivo":""})"});
}

}  // namespace varonte::rest
