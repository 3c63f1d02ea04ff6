// Sends every README example (the curl lines of the demo user, in the README's order) and then one
// failing call per resource through Prism's validation proxy, and fails on any violation Prism
// reports. Usage: node prism_calls.mjs PRISM_URL SERVER_URL README_PATH
import { readFileSync } from "node:fs";

const [prism, server, readme] = process.argv.slice(2);
const auth = "Basic " + Buffer.from("SANDBOX:sandbox").toString("base64");

// The README's curl commands of the demo user: verb, path and body.
function readmeExamples(text) {
  const commands = [];
  let current = null;
  for (const line of text.split("\n")) {
    const trimmed = line.trim();
    if (current === null && !trimmed.startsWith("curl -u SANDBOX:sandbox")) continue;
    current = current === null ? trimmed : current + "\n" + trimmed;
    if (!trimmed.endsWith("\\") && !(current.includes(" -d '") && !/'\s*$/.test(current))) {
      commands.push(current);
      current = null;
    }
  }
  return commands.map((command) => {
    const verb = (command.match(/-X (\w+)/) || [, "GET"])[1];
    const path = command.match(/http:\/\/localhost:8080(\S+)/)[1];
    const body = command.match(/-d '([\s\S]*)'\s*$/);
    if (body && !command.includes("-H 'Content-Type: application/json'"))
      throw new Error(`README example without its Content-Type: ${verb} ${path}`);
    return { verb, path, body: body ? JSON.parse(body[1].replace(/\\\n/g, "")) : undefined };
  });
}

// Calls that the description allows and the service refuses, one per resource (a read or a
// deletion that finds nothing where the call cannot fail). bareText: the failure's body is the bare message (below).
const failing = [
  { verb: "GET", path: "/api/rest/TVaronte/NextVal/NORDA.SQ_NAO_EXISTE" },
  { verb: "GET", path: "/api/rest/TVaronte/LoginVaronte/SANDBOX/errada" },
  { verb: "GET", path: "/api/rest/TVaronte/DoPrintServer/%7B%22impressora%22%3A%22PDF%22%7D", bareText: true },
  { verb: "POST", path: "/api/rest/TVaronte/Notificacao",
    body: { id_notificacao: 0, assunto: "Anexo", upload_file: "@@@", nome_arquivo: "nota.txt" } },
  { verb: "PUT", path: "/api/rest/TEstoqueAPI/MovimentoEstoque",
    body: { documento: "NF-FALHA", operacao: "E", especie: "NF", codigo_almoxarifado: 1, codigo_material: 999,
            quantidade: 1, valor_unitario: 1, valor_total: 1, data_movimento: "2025-02-03 08:00:00" } },
  { verb: "POST", path: "/api/rest/TEstoqueAPI/MovimentoEstoque/999999", body: { quantidade: 1 } },
  { verb: "DELETE", path: "/api/rest/TEstoqueAPI/MovimentoEstoque/999999" },
  { verb: "GET", path: "/api/rest/TEstoqueAPI/MovimentoEstoque/999999", finds: "nothing" },
  { verb: "PUT", path: "/api/rest/TEstoqueAPI/Fornecedor", body: { cpf_cnpj: "11444777000161", tipo_pessoa: "X" } },
  { verb: "POST", path: "/api/rest/TEstoqueAPI/Fornecedor/CPF_CNPJ/00000000000000", body: { fantasia: "X" } },
  { verb: "DELETE", path: "/api/rest/TEstoqueAPI/Fornecedor/OUTRO/1" },
  { verb: "GET", path: "/api/rest/TEstoqueAPI/Fornecedor/00000000000000", finds: "nothing" },
  { verb: "PUT", path: "/api/rest/TComercialAPI/Cliente", body: { cpf_cnpj: "00000000000", tipo_pessoa: "X" } },
  { verb: "POST", path: "/api/rest/TComercialAPI/Cliente/CPF_CNPJ/00000000000000", body: { fantasia: "X" } },
  { verb: "DELETE", path: "/api/rest/TComercialAPI/Cliente/OUTRO/1" },
  { verb: "GET", path: "/api/rest/TComercialAPI/Cliente/00000000000000", finds: "nothing" },
  { verb: "PUT", path: "/api/rest/TComercialAPI/PedidoVenda", body: { numero_pedido: "WEB-FALHA", codigo_empresa: 1, codigo_cliente: 999 } },
  { verb: "POST", path: "/api/rest/TComercialAPI/PedidoVenda/999999", body: { valor_frete: 1 } },
  { verb: "DELETE", path: "/api/rest/TComercialAPI/PedidoVenda/999999" },
  { verb: "GET", path: "/api/rest/TComercialAPI/PedidoVenda/999999", finds: "nothing" },
  { verb: "POST", path: "/api/rest/TComercialAPI/StatusPedido", body: { numero_pedido: "NAO-EXISTE", situacao: "F" } },
  { verb: "GET", path: "/api/rest/TComercialAPI/StatusPedido/NAO-EXISTE", finds: "nothing" },
  { verb: "PUT", path: "/api/rest/TContabilAPI/DocumentoEntrada", body: document({ data_entrada: "2025-02-11 00:00:00",
    id_categoria_entrada: 1, participante_cnpj: "52819374000137", forma_pagamento: "7" }) },
  { verb: "DELETE", path: "/api/rest/TContabilAPI/DocumentoEntrada/999999" },
  { verb: "PUT", path: "/api/rest/TContabilAPI/DocumentoSaida", body: document({ data_saida: "2025-03-10 00:00:00",
    id_categoria_saida: 1, participante_cnpj: "73148526000197", modalidade_frete: "7" }) },
  { verb: "DELETE", path: "/api/rest/TContabilAPI/DocumentoSaida/999999" },
  { verb: "PUT", path: "/api/rest/TContabilAPI/LancamentoContabil", body: { codigo_empresa: 1, codigo_historico: 999,
    data: "2025-03-05 00:00:00", documento: "PG-FALHA", valor: 1, itens: [] } },
  { verb: "DELETE", path: "/api/rest/TContabilAPI/LancamentoContabil/999999" },
  { verb: "GET", path: "/api/rest/TContabilAPI/PlanoContas/999", finds: "nothing" },
  { verb: "PUT", path: "/api/rest/TVaronteApi/Recebimento", body: { recebimento: [{ id_recebimento_gado: 1,
    id_ordem_compra_integracao: 2, data_abate: "sem data" }], cnpj: [{ cnpj: "60491735000197" }] } },
  { verb: "POST", path: "/api/rest/TVaronteApi/Recebimento", body: { id_ordem_compra_gado: 999 }, finds: "nothing" },
  { verb: "PUT", path: "/api/rest/TVaronteApi/EscalaAbate", body: { lote_abate: [{ id_lote_abate: 1, data: "data errada" }] } },
  { verb: "POST", path: "/api/rest/TVaronteApi/EscalaAbate", body: { data_abate: "31/31/2025" } },
  { verb: "PUT", path: "/api/rest/TVaronteApi/PesagemAbate", body: { carcaca_pesagem: [], lote_abate: [{ id_lote_abate: 999 }],
    cnpj: [{ cnpj: "00000000000000" }] } },
  { verb: "POST", path: "/api/rest/TVaronteApi/PesagemAbate", body: { id_lote_abate: 999 }, finds: "nothing" },
  { verb: "POST", path: "/api/rest/TProducaoAPI/PesagemAbate", body: { cnpj_industria: "00000000000000" }, bareText: true },
  { verb: "DELETE", path: "/api/rest/TProducaoAPI/PesagemAbate/9/2025-01-01/9/A", bareText: true },
  { verb: "POST", path: "/api/rest/TProducaoAPI/ConsumoMP", body: { id_linha_producao: 2, serial_etiqueta: "NAO-EXISTE" }, bareText: true },
  { verb: "DELETE", path: "/api/rest/TProducaoAPI/ConsumoMP/NAO-EXISTE", bareText: true },
  { verb: "POST", path: "/api/rest/TProducaoAPI/ItemProduzido", body: { id_linha_producao: 9, numero_op: "0" }, bareText: true },
  { verb: "DELETE", path: "/api/rest/TProducaoAPI/ItemProduzido/NAO-EXISTE", bareText: true },
  { verb: "POST", path: "/api/rest/TProducaoAPI/ExpedicaoPedido", body: { codigo_empresa: 1, numero_pedido_varonte: 999999,
    etiquetas_lidas: [] }, bareText: true },
  { verb: "DELETE", path: "/api/rest/TProducaoAPI/ExpedicaoPedido/999999", bareText: true },
  { verb: "POST", path: "/api/rest/TProducaoAPI/PesagemConferencia", body: { id_linha_producao: 9, serial_etiqueta: "NAO-EXISTE" },
    bareText: true },
  { verb: "DELETE", path: "/api/rest/TProducaoAPI/PesagemConferencia/NAO-EXISTE", bareText: true },
];

function document(own) {
  return { codigo_empresa: 1, documento: 9901, emitente: "1", serie: "1", especie: "NF", data_emissao: "2025-02-10 00:00:00",
           modelo_documento: "01", forma_emissao: "1", finalidade_emissao: "1", modalidade_frete: "0", forma_pagamento: "1",
           total_produtos: 100, valor_total: 100, ...own };
}

async function send(base, call) {
  const headers = { Authorization: auth };
  if (call.body !== undefined) headers["Content-Type"] = "application/json";
  const answer = await fetch(base + call.path, {
    method: call.verb, headers, body: call.body === undefined ? undefined : JSON.stringify(call.body) });
  return { status: answer.status, headers: answer.headers, text: await answer.text() };
}

// Whether a parsed answer says the call failed.
function failed(status, text) {
  if (status >= 400) return true;
  const body = JSON.parse(text || "null");
  return body !== null && typeof body === "object" && (body.status === "ERRO" || body.result === "0");
}

const problems = [];
let checked = 0;
async function check(call, expectFailure) {
  const name = `${call.verb} ${call.path}`;
  const answer = await send(prism, call);
  const violations = answer.headers.get("sl-violations");
  const problem = (answer.headers.get("content-type") || "").includes("application/problem+json");
  if (call.bareText) {
    // The answer is HTTP 500 with the bare message labelled application/json: Prism cannot read it
    // as JSON (it answers its own error instead), so the server's answer is checked here.
    const direct = await send(server, call);
    let isJson = true;
    try { JSON.parse(direct.text); } catch { isJson = false; }
    if (direct.status !== 500 || direct.headers.get("content-type") !== "application/json" || isJson)
      problems.push(`${name}: expected a bare-text 500, got ${direct.status} ${direct.text}`);
    else if (!problem || !/json/i.test(answer.text))
      problems.push(`${name}: Prism answered ${answer.status} ${answer.text}`);
  } else if (violations || problem) {
    problems.push(`${name}: ${answer.status} ${violations || answer.text}`);
  } else if (expectFailure && call.finds !== "nothing" && !failed(answer.status, answer.text)) {
    problems.push(`${name}: the call did not fail: ${answer.status} ${answer.text}`);
  } else if (!expectFailure && failed(answer.status, answer.text)) {
    problems.push(`${name}: the README example failed: ${answer.status} ${answer.text}`);
  }
  ++checked;
}

const examples = readmeExamples(readFileSync(readme, "utf8"));
if (examples.length < 19) problems.push(`only ${examples.length} README examples found`);
for (const call of examples) await check(call, false);
for (const call of failing) await check(call, true);
console.log(`${checked} calls through Prism (${examples.length} README examples, ${failing.length} failing calls)`);
if (problems.length > 0) {
  console.error(problems.join("\n"));
  process.exit(1);
}
