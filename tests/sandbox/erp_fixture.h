/*
 * Builds a small in-memory ERP for the sandbox tests. make_small_erp creates a SandboxDriver with
 * the test package functions and runs the kSmallErp script on it. service_connection then logs in
 * as the user that script creates and sets the application role, as the services do. test_packages
 * registers three functions that SQL can call by package-qualified names, and every caller shares
 * one static Packages built on first use. A service connection needs a driver that has already run
 * the script, because the login user exists only after that.
 */
#pragma once
// A small ERP: a few tables of the services with keys, a check, a foreign key, defaults,
// sequences, a login user and some rows; and a package function to call from SQL.
#include "sandbox/packages.h"
#include "sandbox_fixture.h"

namespace varonte::sandbox::testing {

// Sequence sq_pedido starts at 100 with no cache, so the two orders get 100 and 101 and both items
// belong to order 100. Client 1's order blocks deleting that client, and client 1's cgc is the one
// the tests reuse to break uk_cliente_cgc.
inline constexpr std::string_view kSmallErp = R"sql(
CREATE USER integra IDENTIFIED BY "Segredo#1";
CREATE TABLE norda_fis.empresa (
  codigo_empresa NUMBER(38) NOT NULL,
  razao_social   VARCHAR2(60),
  nome_fantasia  VARCHAR2(66 BYTE),
  CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa));
CREATE TABLE norda.empresas_permitidas (codigo_empresa NUMBER(38), usuario VARCHAR2(30));
CREATE TABLE norda_fin.cliente (
  codigo_cliente NUMBER(38) PRIMARY KEY,
  cgc            VARCHAR2(19) CONSTRAINT uk_cliente_cgc UNIQUE,
  razao_social   VARCHAR2(60),
  situacao       CHAR(1) DEFAULT 'A',
  CONSTRAINT ck_cliente_situacao CHECK (situacao IN ('A', 'I')));
CREATE TABLE norda_ven.pedido (
  sequencial_pedido NUMBER(38) PRIMARY KEY,
  codigo_cliente    NUMBER(38) NOT NULL,
  data_emissao      DATE DEFAULT SYSDATE,
  usuario           VARCHAR2(30) DEFAULT USER,
  valor             NUMBER(15,2),
  CONSTRAINT fk_pedido_cliente FOREIGN KEY (codigo_cliente) REFERENCES norda_fin.cliente (codigo_cliente));
CREATE TABLE norda_ven.item_pedido (
  sequencial_item_pedido NUMBER(38) PRIMARY KEY,
  sequencial_pedido      NUMBER(38),
  quantidade             NUMBER(15,3));
CREATE TABLE norda.notificacao (
  id_notificacao NUMBER(38) PRIMARY KEY,
  anexo          BLOB,
  mensagem       CLOB,
  enviado        NUMBER(1,0),
  data_criacao   DATE);
CREATE SEQUENCE norda_ven.sq_pedido START WITH 100 NOCACHE;
CREATE SEQUENCE norda.sq_notificacao;
INSERT INTO norda_fis.empresa (codigo_empresa, razao_social, nome_fantasia) VALUES (1, 'Frigorifico Modelo Ltda', 'Modelo');
INSERT INTO norda_fis.empresa (codigo_empresa, razao_social, nome_fantasia) VALUES (12, 'Filial Doze', 'Doze');
INSERT INTO norda.empresas_permitidas VALUES (1, 'INTEGRA');
INSERT INTO norda.empresas_permitidas VALUES (12, 'INTEGRA');
INSERT INTO norda_fin.cliente (codigo_cliente, cgc, razao_social) VALUES (1, '11222333000181', 'Acougue Central');
INSERT INTO norda_fin.cliente (codigo_cliente, cgc, razao_social) VALUES (2, '44555666000172', 'Mercado Sul');
INSERT INTO norda_fin.cliente (codigo_cliente, cgc, razao_social) VALUES (3, '77888999000163', 'Casa de Carnes');
INSERT INTO norda_ven.pedido (sequencial_pedido, codigo_cliente, data_emissao, valor)
  VALUES (norda_ven.sq_pedido.NEXTVAL, 1, TO_DATE('2024-05-31 10:30:00', 'YYYY-MM-DD HH24:MI:SS'), 150.5);
INSERT INTO norda_ven.pedido (sequencial_pedido, codigo_cliente, data_emissao, valor)
  VALUES (norda_ven.sq_pedido.NEXTVAL, 2, TO_DATE('2024-06-01', 'YYYY-MM-DD'), 20);
INSERT INTO norda_ven.item_pedido VALUES (1, 100, 2.5);
INSERT INTO norda_ven.item_pedido VALUES (2, 100, 1);
)sql";

// Doubles its argument: stands for the ERP's package functions called inside SQL.
inline const Packages& test_packages() {
  // Built once, on the first call, and shared by every caller through the returned reference,
  // including the default argument of make_small_erp.
  static const Packages packages = [] {
    Packages p;
    p.add_function("NORDA_PCP.PKG_TESTE.DOBRO", [](Session&, const std::vector<db::Value>& args) -> db::Value {
      // An integer doubles, so 21 gives 42; any other argument gives the empty value, and a call
      // with no arguments makes at(0) throw.
      if (auto* i = std::get_if<std::int64_t>(&args.at(0))) return *i * 2;
      return std::monostate{};
    });
    p.add_function("NORDA.SO_NUMERO", [](Session&, const std::vector<db::Value>& args) -> db::Value {
      // Keeps only the digits of a text argument, so '11.222.333/0001-81' gives '11222333000181';
      // a non-text argument gives an empty string.
      std::string digits;
      if (auto* s = std::get_if<std::string>(&args.at(0)))
        for (char c : *s)
          if (c >= '0' && c <= '9') digits += c;
      return digits;
    });
    p.add_function("NORDA.PKG_TESTE.USUARIO_ATUAL", [](Session& s, const std::vector<db::Value>&) -> db::Value {
      // Returns whatever Session::user holds for the calling session, so the result depends on
      // which connection runs the SQL.
      return s.user();
    });
    return p;
  }();
  return packages;
}

// busy_timeout_ms: the longest wait of a writer for another's transaction.
inline std::unique_ptr<SandboxDriver> make_small_erp(const Packages& packages = test_packages(),
                                                     int busy_timeout_ms = SandboxSettings{}.busy_timeout_ms) {
  SandboxSettings settings;
  settings.data_file = ":memory:";
  // Lets a caller change the wait; the default is the value a fresh SandboxSettings holds.
  settings.busy_timeout_ms = busy_timeout_ms;
  settings.journal_size = 10000;  // the tests read what reached the database
  auto driver = std::make_unique<SandboxDriver>(settings, packages);
  // Creates the schema, the user that service_connection logs in as, and the rows, so a driver
  // returned from here already holds them.
  driver->run_script(kSmallErp);
  return driver;
}

// A connection as the services make it: login, then the application role.
inline std::unique_ptr<db::Connection> service_connection(SandboxDriver& driver) {
  // The user and password are the ones the script's CREATE USER sets, so this works only on a
  // driver that ran kSmallErp.
  auto c = driver.connect({"SANDBOX", "integra", "Segredo#1"});
  // Enabled right after login, as the services do, so every later statement runs with the role in
  // effect.
  run(*c, "SET ROLE NORDA_USER IDENTIFIED BY BKZ307264590M3RWP8835QE906742");
  return c;
}

}  // namespace varonte::sandbox::testing
