// The PL/SQL runner, one case per construct, over a session that speaks plain SQLite.
#include "sandbox/plsql/runner.h"

#include <gtest/gtest.h>

#include "shared_sandbox.h"
#include "sandbox/plsql/values.h"

namespace varonte::sandbox::plsql {
namespace {

// A procedure package for the calls: OUT parameters, named arguments and an error.
const Packages& test_packages() {
  // Built once on first use and returned by reference, so open_sandbox and every run receive the
  // same procedures.
  static const Packages packages = [] {
    Packages p;
    // Arguments arrive in the order of the name list. Writing args[1] is how p_resultado reaches
    // the caller as an OUT value: dobra(21, v) leaves v at 42.
    p.add_procedure("NORDA.PKG_TESTE.DOBRA", [](Session&, std::vector<db::Value>& args) {
      args[1] = std::get<std::int64_t>(args[0]) * 2;
    }, {"p_valor", "p_resultado"});
    p.add_procedure("NORDA.PKG_TESTE.REGISTRA", [](Session& s, std::vector<db::Value>& args) {
      // Logs both arguments joined by '|' through the session, so named arguments in any order
      // land by name: registra(p_b => 43, p_a => 'xy') writes "xy|43".
      s.execute("INSERT INTO teste.log (texto) VALUES (:t)", {{"t", db::Value{text_of(args[0]) + "|" + text_of(args[1])}}});
    }, {"p_a", "p_b"});
    p.add_procedure("NORDA.FALHA", [](Session&, std::vector<db::Value>&) {
      // Raises ORA-20010 with code 20010. Handlers see it as SQLCODE -20010, and
      // EXCEPTION_INIT(e_app, -20010) catches it.
      throw db::DatabaseError("ORA-20010: falhou", 20010);
    });
    return p;
  }();
  return packages;
}

// Group 10 holds values 5 and 7, and group 20 holds 11; the cases lean on these numbers. For
// example, valor BETWEEN 6 AND 100 picks ids 2 and 3, for a total of 5. The named key pk_item is
// what the unique error shows as TESTE.PK_ITEM.
const char* const kDefinition = R"(
  CREATE TABLE teste.item (id NUMBER, grupo NUMBER, nome VARCHAR2(10), valor NUMBER, CONSTRAINT pk_item PRIMARY KEY (id));
  CREATE TABLE teste.log (texto VARCHAR2(200));
  INSERT INTO teste.item VALUES (1, 10, 'a', 5);
  INSERT INTO teste.item VALUES (2, 10, 'b', 7);
  INSERT INTO teste.item VALUES (3, 20, 'c', 11);
)";

// A sandbox with two small tables and the test package.
class RunnerTest : public testing::SharedSandboxTest {
 protected:
  // Opened once for the whole suite, with the same package set the blocks are run with.
  static void SetUpTestSuite() { open_sandbox(kDefinition, test_packages()); }

  // Binds is taken by reference because the runner writes OUT and INTO values back into it.
  void run(const std::string& block, Binds& binds) { run_block(session(), block, binds, test_packages()); }
  void run(const std::string& block) {
    Binds none;
    run(block, none);
  }
  // The error text and code of a block that must fail.
  std::pair<std::string, int> error_of(const std::string& block) {
    // Every failing block gets :x bound to 1, so 'Lote ' || :x gives "Lote 1 inválido". A block
    // naming any other bind fails with ORA-01008.
    Binds binds{{"x", db::Value{std::int64_t{1}}}};
    try {
      run(block, binds);
    } catch (const db::DatabaseError& e) {
      // Only db::DatabaseError is turned into a pair; any other exception escapes and fails the
      // test.
      return {e.what(), e.code()};
    }
    // A block that succeeds yields a pair no case expects, so the comparison fails and shows (no
    // error).
    return {"(no error)", 0};
  }
};

// A block to run and a query whose rows_text must equal expected, so each construct is judged only
// by what it leaves in the tables.
struct Case {
  const char* name;
  const char* block;
  const char* check;
  const char* expected;
};

// Names the failing case in gtest's output.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// In nested_blocks_handle_their_own_errors the first inner block sets v to -1 on NO_DATA_FOUND.
// The second block's failing SELECT INTO leaves v there, so the log reads -1, then SQLCODE -1422
// and its message. In column_names_and_aliases_win_over_locals, r.nome and nome inside the SQL
// resolve to item's column ('a'), while VALUES (nome) takes the local.
class Constructs : public RunnerTest, public ::testing::WithParamInterface<Case> {};

// In numeric_for_reverse_while_and_exit, REVERSE 1..3 logs 3, 2, 1. WHILE then takes n from 0
// through 4 and 8 to 12, and the plain loop adds 1 until n exceeds 13, so 14 is logged.
TEST_P(Constructs, HaveTheirEffect) {
  const Case& c = GetParam();
  run(c.block);
  EXPECT_EQ(rows_text(c.check), c.expected);
}

// In select_into_and_sql_rowcount v_valor is 7, and the update adds 7 to both group-10 rows (5 to
// 12, 7 to 14). So SQL%ROWCOUNT is 2 and the sum is 12 + 14 + 11 = 37, giving "b2/37". In
// number_variables_round_to_their_scale, 1.005 at scale 2 becomes 1.01, 12.5 in NUMBER(3) becomes
// 13, and 1250 at scale -2 becomes 1300. In returning_into, item 7 gets valor 1 + 7 = 8, and the
// update matching no row leaves v_id null, logged as -1.
INSTANTIATE_TEST_SUITE_P(
    Runner, Constructs,
    ::testing::Values(
        Case{"declarations_constants_and_type_of",
             "DECLARE k CONSTANT NUMBER := 3; v VARCHAR2(10) DEFAULT 'x'; w v%TYPE; BEGIN w := v || k; "
             "INSERT INTO log VALUES (w); END;",
             "SELECT texto FROM log", "x3"},
        Case{"if_elsif_else",
             "BEGIN FOR r IN (SELECT id, valor FROM item ORDER BY id) LOOP "
             "IF r.valor < 6 THEN INSERT INTO log VALUES ('small'); ELSIF r.valor < 10 THEN "
             "INSERT INTO log VALUES ('mid'); ELSE INSERT INTO log VALUES ('big'); END IF; END LOOP; END;",
             "SELECT texto FROM log ORDER BY ROWID", "small;mid;big"},
        Case{"nested_cursor_for_loops_use_record_fields_in_statements",
             "BEGIN FOR g IN (SELECT DISTINCT grupo FROM item ORDER BY grupo) LOOP "
             "  FOR i IN (SELECT nome FROM item WHERE grupo = g.grupo ORDER BY id) LOOP "
             "    INSERT INTO log (texto) VALUES (g.grupo || ':' || i.nome); END LOOP; END LOOP; END;",
             "SELECT texto FROM log ORDER BY ROWID", "10:a;10:b;20:c"},
        Case{"parameterised_cursor_open_fetch_found_close",
             "DECLARE CURSOR c (p_grupo item.grupo%TYPE) IS SELECT nome, valor FROM item WHERE grupo = p_grupo "
             "ORDER BY id; r c%ROWTYPE; BEGIN OPEN c(10); LOOP FETCH c INTO r; EXIT WHEN c%NOTFOUND; "
             "INSERT INTO log VALUES (r.nome || c%ROWCOUNT); END LOOP; "
             "IF NOT c%FOUND THEN INSERT INTO log VALUES ('end'); END IF; CLOSE c; END;",
             "SELECT texto FROM log ORDER BY ROWID", "a1;b2;end"},
        Case{"cursor_for_over_declared_cursor_with_named_argument",
             "DECLARE CURSOR c (p_min NUMBER, p_max NUMBER DEFAULT 100) IS SELECT id FROM item "
             "WHERE valor BETWEEN p_min AND p_max; total NUMBER := 0; "
             "BEGIN FOR r IN c(p_min => 6) LOOP total := total + r.id; END LOOP; "
             "INSERT INTO log VALUES (total); END;",
             "SELECT texto FROM log", "5"},
        Case{"numeric_for_reverse_while_and_exit",
             "DECLARE n NUMBER := 0; BEGIN FOR i IN REVERSE 1..3 LOOP INSERT INTO log VALUES (i); END LOOP; "
             "WHILE n < 10 LOOP n := n + 4; END LOOP; LOOP n := n + 1; EXIT WHEN n > 13; END LOOP; "
             "INSERT INTO log VALUES (n); END;",
             "SELECT texto FROM log ORDER BY ROWID", "3;2;1;14"},
        Case{"select_into_and_sql_rowcount",
             "DECLARE v_nome item.nome%TYPE; v_valor NUMBER; BEGIN "
             "SELECT nome, valor INTO v_nome, v_valor FROM item WHERE id = 2; "
             "UPDATE item SET valor = valor + v_valor WHERE grupo = 10; "
             "INSERT INTO log VALUES (v_nome || SQL%ROWCOUNT); END;",
             "SELECT (SELECT texto FROM log) || '/' || (SELECT sum(valor) FROM item)", "b2/37"},
        Case{"column_names_and_aliases_win_over_locals",
             "DECLARE nome VARCHAR2(10) := 'local'; r NUMBER := 99; BEGIN "
             "INSERT INTO log (texto) SELECT r.nome FROM item r WHERE r.id = 1; "
             "UPDATE item SET nome = nome WHERE id = 1; INSERT INTO log (texto) VALUES (nome); END;",
             "SELECT texto FROM log ORDER BY ROWID", "a;local"},
        Case{"nested_blocks_handle_their_own_errors",
             "DECLARE v NUMBER; BEGIN BEGIN SELECT valor INTO v FROM item WHERE id = 99; "
             "EXCEPTION WHEN NO_DATA_FOUND THEN v := -1; END; "
             "BEGIN SELECT valor INTO v FROM item WHERE grupo = 10; "
             "EXCEPTION WHEN TOO_MANY_ROWS THEN INSERT INTO log VALUES (v || ' ' || SQLCODE || ' ' || SQLERRM); END; "
             "END;",
             "SELECT texto FROM log",
             "-1 -1422 ORA-01422: exact fetch returns more than requested number of rows"},
        Case{"dup_val_on_index_and_others",
             "BEGIN BEGIN INSERT INTO item (id) VALUES (1); EXCEPTION WHEN DUP_VAL_ON_INDEX THEN "
             "INSERT INTO log VALUES ('dup'); END; "
             "BEGIN norda.falha; EXCEPTION WHEN OTHERS THEN INSERT INTO log VALUES (SQLCODE); END; END;",
             "SELECT texto FROM log ORDER BY ROWID", "dup;-20010"},
        Case{"user_exception_with_and_without_exception_init",
             "DECLARE e_meu EXCEPTION; e_app EXCEPTION; PRAGMA EXCEPTION_INIT(e_app, -20010); BEGIN "
             "BEGIN RAISE e_meu; EXCEPTION WHEN e_meu THEN INSERT INTO log VALUES ('meu'); END; "
             "BEGIN norda.falha; EXCEPTION WHEN e_app THEN INSERT INTO log VALUES ('app'); END; END;",
             "SELECT texto FROM log ORDER BY ROWID", "meu;app"},
        Case{"procedure_arguments_positional_named_literal_expression_out",
             "DECLARE v NUMBER; BEGIN norda.pkg_teste.dobra(21, v); "
             "pkg_teste.registra(p_b => v + 1, p_a => 'x' || 'y'); norda.pkg_teste.dobra(p_valor => 2, p_resultado => v); "
             "INSERT INTO log VALUES (v); NULL; END;",
             "SELECT texto FROM log ORDER BY ROWID", "xy|43;4"},
        Case{"number_variables_round_to_their_scale",
             "DECLARE v NUMBER(5,2) := 1.005; w NUMBER(3); z NUMBER(4,-2) := 1250; BEGIN w := 12.5; "
             "INSERT INTO log VALUES (v); INSERT INTO log VALUES (w); INSERT INTO log VALUES (z); END;",
             "SELECT texto FROM log ORDER BY ROWID", "1.01;13;1300"},
        Case{"case_statements_simple_and_searched",
             "DECLARE v NUMBER := 2; BEGIN CASE v WHEN 1 THEN INSERT INTO log VALUES ('um'); "
             "WHEN 2 THEN INSERT INTO log VALUES ('dois'); ELSE INSERT INTO log VALUES ('outro'); END CASE; "
             "CASE WHEN v > 5 THEN NULL; WHEN v > 1 THEN INSERT INTO log VALUES (CASE v WHEN 2 THEN 'maior' END); "
             "END CASE; CASE 'x' WHEN 'y' THEN NULL; ELSE INSERT INTO log VALUES ('senao'); END CASE; END;",
             "SELECT texto FROM log ORDER BY ROWID", "dois;maior;senao"},
        Case{"user_exception_sqlcode_and_sqlerrm",
             "DECLARE e EXCEPTION; BEGIN RAISE e; EXCEPTION WHEN e THEN INSERT INTO log VALUES (SQLCODE || ' ' || SQLERRM); END;",
             "SELECT texto FROM log", "1 User-Defined Exception"},
        Case{"conversions_in_procedural_statements_raise_value_error",
             "DECLARE v NUMBER; BEGIN "
             "BEGIN v := 'abc' + 1; EXCEPTION WHEN VALUE_ERROR THEN INSERT INTO log VALUES ('value ' || SQLCODE); END; "
             "BEGIN v := to_number('x'); EXCEPTION WHEN INVALID_NUMBER THEN INSERT INTO log VALUES ('invalid'); "
             "WHEN VALUE_ERROR THEN INSERT INTO log VALUES ('value'); END; "
             "BEGIN IF 'x' > 1 THEN NULL; END IF; EXCEPTION WHEN VALUE_ERROR THEN INSERT INTO log VALUES ('if'); END; "
             "BEGIN SELECT 'abc' + 1 INTO v FROM dual; EXCEPTION WHEN INVALID_NUMBER THEN "
             "INSERT INTO log VALUES ('sql ' || SQLCODE); END; END;",
             "SELECT texto FROM log ORDER BY ROWID", "value -6502;value;if;sql -1722"},
        Case{"returning_into",
             "DECLARE v_id NUMBER; v_nome VARCHAR2(10); BEGIN "
             "INSERT INTO item (id, grupo, nome, valor) VALUES (7, 30, 'g', 1) RETURNING id, nome INTO v_id, v_nome; "
             "UPDATE item SET valor = valor + v_id WHERE id = 7 RETURNING valor INTO v_id; "
             "INSERT INTO log VALUES (v_nome || v_id); "
             "DELETE FROM item i WHERE i.id = 7 RETURNING i.nome INTO v_nome; INSERT INTO log VALUES (v_nome || SQL%ROWCOUNT); "
             "UPDATE item SET valor = 0 WHERE id = 99 RETURNING valor INTO v_id; INSERT INTO log VALUES (nvl(v_id, -1)); END;",
             "SELECT texto FROM log ORDER BY ROWID", "g8;g1;-1"},
        Case{"savepoint_and_rollback_to",
             "BEGIN INSERT INTO log VALUES ('a'); SAVEPOINT s1; INSERT INTO log VALUES ('b'); ROLLBACK TO s1; "
             "INSERT INTO log VALUES ('c'); SAVEPOINT s2; INSERT INTO log VALUES ('d'); ROLLBACK TO SAVEPOINT s2; END;",
             "SELECT texto FROM log ORDER BY ROWID", "a;c"},
        Case{"date_variables_convert_with_the_session_date_format",
             "DECLARE d DATE := '15/03/24'; t VARCHAR2(20); BEGIN t := d + 1; INSERT INTO log VALUES (t); "
             "INSERT INTO log VALUES (to_char(d, 'YYYY-MM-DD')); END;",
             "SELECT texto FROM log ORDER BY ROWID", "16/03/24;2024-03-15"},
        Case{"package_variables_live_in_the_session",
             "BEGIN norda_pcp.pkg_lote.v_flag := 7; INSERT INTO log VALUES (norda_pcp.pkg_lote.v_flag + 1); END;",
             "SELECT texto FROM log", "8"}),
    [](const auto& info) { return std::string(info.param.name); });

// The block spells its binds :resultado, :RESULTADO, :Id, :iD and :DOBRO against the caller's ID,
// Resultado and dobro. With id 3 the SELECT reads 'c', the UPDATE renames the item to "c3", and
// dobra(3) yields 6.
TEST_F(RunnerTest, BindsAreMatchedWithoutRegardToCaseAndWrittenBack) {
  Binds binds{{"ID", db::Value{std::int64_t{3}}}, {"Resultado", db::Value{}}, {"dobro", db::Value{}}};
  run("BEGIN SELECT nome INTO :resultado FROM item WHERE id = :id; "
      "UPDATE item SET nome = :RESULTADO || :Id WHERE id = :ID; norda.pkg_teste.dobra(:iD, :DOBRO); END;",
      binds);
  // Values go into the caller's three entries instead of new entries spelled as in the block.
  ASSERT_EQ(binds.size(), 3u);  // written into the caller's own entries
  EXPECT_EQ(text_of(binds[1].second), "c");
  EXPECT_EQ(text_of(binds[2].second), "6");
  EXPECT_EQ(rows_text("SELECT nome FROM item WHERE id = 3"), "c3");
}

// A block that must fail, with the exact message and Oracle code it must raise.
struct ErrorCase {
  const char* name;
  const char* block;
  const char* message;
  int code;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class Errors : public RunnerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(Errors, PropagateWithOracleTexts) {
  const ErrorCase& c = GetParam();
  // Message and code are compared together, so the right text with the wrong code still fails.
  EXPECT_EQ(error_of(c.block), std::make_pair(std::string(c.message), c.code));
}

// Positions count from 1 at the block's first character. In unknown_procedure the call to
// norda.pkg_nada.faz begins at column 39, after the 38 characters of BEGIN and the INSERT. In the
// syntax case column 20 is the ';' met where THEN was expected. The ORA-21000 case shows -1
// refused as an error number.
INSTANTIATE_TEST_SUITE_P(
    Runner, Errors,
    ::testing::Values(
        ErrorCase{"raise_application_error", "BEGIN RAISE_APPLICATION_ERROR(-20001, 'Lote ' || :x || ' inválido'); END;",
                  "ORA-20001: Lote 1 inválido", 20001},
        ErrorCase{"raise_application_error_out_of_range", "BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;",
                  "ORA-21000: error number argument to raise_application_error of -1 is out of range", 21000},
        ErrorCase{"reraise_keeps_the_original",
                  "BEGIN norda.falha; EXCEPTION WHEN OTHERS THEN INSERT INTO log VALUES ('x'); RAISE; END;",
                  "ORA-20010: falhou", 20010},
        ErrorCase{"no_data_found", "DECLARE v NUMBER; BEGIN SELECT id INTO v FROM item WHERE id = 0; END;",
                  "ORA-01403: no data found", 1403},
        ErrorCase{"too_many_rows", "DECLARE v NUMBER; BEGIN SELECT id INTO v FROM item; END;",
                  "ORA-01422: exact fetch returns more than requested number of rows", 1422},
        ErrorCase{"unique_constraint_unhandled", "BEGIN INSERT INTO item (id) VALUES (:x); END;",
                  "ORA-00001: unique constraint (TESTE.PK_ITEM) violated", 1},
        ErrorCase{"handler_of_another_error_does_not_catch",
                  "BEGIN INSERT INTO item (id) VALUES (1); EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END;",
                  "ORA-00001: unique constraint (TESTE.PK_ITEM) violated", 1},
        ErrorCase{"unhandled_user_exception", "DECLARE e EXCEPTION; BEGIN RAISE e; END;",
                  "ORA-06510: PL/SQL: unhandled user-defined exception", 6510},
        ErrorCase{"text_too_long_for_its_variable", "DECLARE v VARCHAR2(2); BEGIN v := 'abc'; END;",
                  "ORA-06502: PL/SQL: numeric or value error: character string buffer too small", 6502},
        ErrorCase{"unknown_procedure", "BEGIN INSERT INTO log VALUES ('ran'); norda.pkg_nada.faz(1); END;",
                  "ORA-06550: line 1, column 39:\nPLS-00201: identifier 'NORDA.PKG_NADA.FAZ' must be declared", 6550},
        ErrorCase{"unknown_procedure_of_a_known_package", "BEGIN\n  norda.pkg_teste.faz;\nEND;",
                  "ORA-06550: line 2, column 3:\nPLS-00302: component 'FAZ' must be declared", 6550},
        ErrorCase{"unknown_named_argument", "BEGIN norda.pkg_teste.dobra(p_outro => 1); END;",
                  "ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to 'DOBRA'",
                  6550},
        ErrorCase{"assignment_to_undeclared", "BEGIN v := 1; END;",
                  "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'V' must be declared", 6550},
        ErrorCase{"assignment_to_constant", "DECLARE k CONSTANT NUMBER := 1; BEGIN k := 2; END;",
                  "ORA-06550: line 1, column 39:\nPLS-00363: expression 'K' cannot be used as an assignment target",
                  6550},
        ErrorCase{"syntax", "BEGIN IF 1 = 1 NULL; END IF; END;",
                  "ORA-06550: line 1, column 20:\nPLS-00103: Encountered the symbol \";\" when expecting one of the "
                  "following:\n\n   THEN",
                  6550},
        ErrorCase{"missing_bind", "BEGIN INSERT INTO log VALUES (:nao_informado); END;",
                  "ORA-01008: not all variables bound", 1008},
        ErrorCase{"fetch_from_closed_cursor",
                  "DECLARE CURSOR c IS SELECT id FROM item; v NUMBER; BEGIN FETCH c INTO v; END;",
                  "ORA-01001: invalid cursor", 1001},
        ErrorCase{"number_beyond_its_precision", "DECLARE w NUMBER(3); BEGIN w := 999.5; END;",
                  "ORA-06502: PL/SQL: numeric or value error: number precision too large", 6502},
        ErrorCase{"number_beyond_its_precision_when_declared", "DECLARE v NUMBER(5,2) := 1234.5; BEGIN NULL; END;",
                  "ORA-06502: PL/SQL: numeric or value error: number precision too large", 6502},
        ErrorCase{"case_not_found", "DECLARE v NUMBER := 3; BEGIN CASE v WHEN 1 THEN NULL; END CASE; END;",
                  "ORA-06592: CASE not found while executing CASE statement", 6592},
        ErrorCase{"value_error_unhandled", "DECLARE v NUMBER; BEGIN v := 'abc' + 1; END;",
                  "ORA-06502: PL/SQL: numeric or value error: character to number conversion error", 6502},
        ErrorCase{"rollback_to_an_unknown_savepoint", "BEGIN ROLLBACK TO nunca; END;",
                  "ORA-01086: savepoint 'NUNCA' never established in this session or is invalid", 1086},
        ErrorCase{"raise_outside_handler", "BEGIN RAISE; END;",
                  "ORA-06550: line 1, column 7:\nPLS-00367: a RAISE statement with no exception name must be "
                  "inside an exception handler",
                  6550}),
    [](const auto& info) { return std::string(info.param.name); });

// A ROLLBACK inside the block removes 'lost', and a COMMIT inside the block keeps 'kept' through
// the rollback that follows. Both statements must therefore reach the session rather than stay
// inside the block.
TEST_F(RunnerTest, CommitAndRollbackReachTheSession) {
  run("BEGIN INSERT INTO log VALUES ('lost'); ROLLBACK; END;");
  EXPECT_EQ(rows_text("SELECT COUNT(*) FROM log"), "0");
  db().begin();
  run("BEGIN INSERT INTO log VALUES ('kept'); COMMIT; END;");
  db().rollback();  // nothing left to undo
  EXPECT_EQ(rows_text("SELECT texto FROM log"), "kept");
  // Removes the committed row so it does not remain in the shared log table.
  testing::run(db(), "DELETE FROM log");
}

TEST_F(RunnerTest, AnUnknownProcedureStopsTheBlockBeforeAnythingRuns) {
  // Package variables outlive a failed statement, so they show whether anything ran.
  EXPECT_EQ(error_of("BEGIN norda.pkg_teste.v_marca := 1; norda.nada; END;").second, 6550);
  // The assignment to v_marca comes before the unknown call, so a missing V_MARCA entry means the
  // block was refused as a whole.
  EXPECT_EQ(session().package_variables.count("NORDA.PKG_TESTE.V_MARCA"), 0u);
}

// Three hundred nested BEGIN ... END pairs must be refused with ORA-06550 carrying PLS-00999
// rather than run.
TEST_F(RunnerTest, NestingDeeperThanOracleAllowsIsRefused) {
  std::string block;
  for (int i = 0; i < 300; ++i) block += "BEGIN ";
  for (int i = 0; i < 300; ++i) block += "END; ";
  auto [message, code] = error_of(block);
  EXPECT_EQ(code, 6550);
  EXPECT_NE(message.find("PLS-00999"), std::string::npos) << message;
}

// Leading blanks and both comment styles are skipped, and the keyword matches in any case. BEGIN
// must stand as a whole word, and text inside an unclosed comment does not count.
TEST(Runner, RecognisesBlocksAfterBlanksAndComments) {
  EXPECT_TRUE(is_block(" BEGIN NORDA.SET_NLS_PARAMETERS; END;"));
  EXPECT_TRUE(is_block("-- nota\n/* x */ declare v number; begin null; end;"));
  EXPECT_FALSE(is_block("SELECT 1 FROM DUAL"));
  EXPECT_FALSE(is_block("BEGINNING"));
  EXPECT_FALSE(is_block("/* BEGIN"));
}

}  // namespace
}  // namespace varonte::sandbox::plsql
