// A client of each service typed by the types openapi-typescript generates from /openapi.json
// (api.d.ts beside this file). It is only compiled (tsc --noEmit): the @ts-expect-error lines
// check that bodies and answers are typed, not left open.
import createClient from "openapi-fetch";
import type { components, paths } from "./api";

const client = createClient<paths>({ baseUrl: "http://localhost:8080", headers: { Authorization: "Basic U0FOREJPWDpzYW5kYm94" } });

type WriteAnswer = components["schemas"]["RespostaIntegracao"];

// The integration identifier of a write that succeeded, or its failure message.
function outcome(answer: WriteAnswer): string {
  if (answer.status === "OK") return answer["id_integracao "];
  return `${answer.message} (${answer.id_integracao})`;
}

export async function session(): Promise<string> {
  const { data, response } = await client.GET("/api/rest/TVaronte/GetDate");
  const pragma: string | null = response.headers.get("Pragma");
  const date: string | undefined = data;
  return `${date} ${pragma}`;
}

export async function inventory(): Promise<string> {
  const { data } = await client.PUT("/api/rest/TEstoqueAPI/MovimentoEstoque", {
    body: { documento: "NF-9001", operacao: "E", especie: "NF", codigo_almoxarifado: 1, codigo_material: 1,
            quantidade: 250, valor_unitario: 2, valor_total: 500, data_movimento: "2025-02-03 08:00:00" },
  });
  // @ts-expect-error a quantity is a number
  await client.PUT("/api/rest/TEstoqueAPI/MovimentoEstoque", { body: { quantidade: "250" } });
  return data ? outcome(data) : "";
}

export async function commercial(): Promise<string> {
  const { data } = await client.POST("/api/rest/TComercialAPI/StatusPedido", {
    body: { numero_pedido: "WEB-1001", situacao: "F", numero_nf: "4521" },
  });
  // @ts-expect-error the order number and the status are required
  await client.POST("/api/rest/TComercialAPI/StatusPedido", { body: { numero_nf: "4521" } });
  const rows = await client.GET("/api/rest/TComercialAPI/PedidoVenda/{AChave}", { params: { path: { AChave: "1" } } });
  const found: number = rows.data?.length ?? 0;
  return data ? `${outcome(data)} ${found}` : "";
}

export async function fiscal(): Promise<string> {
  const { data } = await client.PUT("/api/rest/TContabilAPI/LancamentoContabil", {
    body: { codigo_empresa: 1, codigo_historico: 1, data: "2025-03-05 00:00:00", documento: "PG-77", valor: 150,
            itens: [{ conta_contabil: 201, tipo: "D", valor: 150, origem_analitica: "DAF", codigo_analitico: "52819374000137" }] },
  });
  // @ts-expect-error a journal entry has its lines
  await client.PUT("/api/rest/TContabilAPI/LancamentoContabil", { body: { itens: "nenhum" } });
  return data ? outcome(data) : "";
}

export async function production(): Promise<string> {
  const { data, error } = await client.POST("/api/rest/TProducaoAPI/ConsumoMP", {
    body: { id_linha_producao: "2", serial_etiqueta: "000000000101", quantidade: 1, peso_liquido: 65.5 },
  });
  const id: string | undefined = data?.id_integracao;
  // A failure's body is the bare message; a closed session answers {"SessionExpired": ...}.
  if (typeof error === "string") return error;
  if (error && "SessionExpired" in error) return error.SessionExpired;
  return id ?? error?.error ?? "";
}

export async function livestock(): Promise<string> {
  const { data } = await client.POST("/api/rest/TVaronteApi/EscalaAbate", { body: { data_abate: "2025-01-16" } });
  const done: "1" | "0" | undefined = data?.result;
  // @ts-expect-error the date is a text
  await client.POST("/api/rest/TVaronteApi/EscalaAbate", { body: { data_abate: 20250116 } });
  return `${done} ${data?.status}`;
}

export async function notification(): Promise<string> {
  const { data, error } = await client.POST("/api/rest/TVaronte/Notificacao", {
    body: { id_notificacao: 0, assunto: "Pedido", upload_file: "", nome_arquivo: "" },
  });
  if (error && "status" in error) return error.message;
  return data?.id_notificaoo ?? "";
}

export async function datasnap(): Promise<string> {
  const { data } = await client.GET("/datasnap/rest/TVaronte/GetDate");
  const date: string | undefined = data?.result[0];
  return date ?? "";
}
