// Definition files: the Seed= syntax, a data file created once and kept, and the DDL forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "erp_fixture.h"
#include "sandbox/definition_file.h"
#include "sandbox/sandbox_core.h"

namespace varonte::sandbox::testing {
namespace {

namespace fs = std::filesystem;

// Creates a fresh directory under the system temp directory when built and deletes it with all its
// contents when destroyed, so each test that holds one gets its own files, and they are gone once
// the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "sandbox-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX of the pattern in place, so it needs a writable buffer;
    // the non-const data() of the local string gives it one.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  // Returns the full path of name inside the directory and writes text there only when text is
  // non-empty, so a call with just a name builds a path without creating or truncating the file,
  // as the existence check of the data file below relies on.
  std::string file(const std::string& name, const std::string& text = "") const {
    std::string p = (fs::path(path_) / name).string();
    if (!text.empty()) std::ofstream(p) << text;
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(DefinitionFiles, SplitAtSemicolonsAndSlashLines) {
  // A statement ends at a semicolon outside quotes and comments, and a block or trigger ends at a
  // line that holds only a slash. The slash in y := 2 / 3 is not such a line. The slash after
  // DELETE s.u; adds no empty statement, so the count stays five.
  auto statements = split_script(
      "-- users\nCREATE USER a IDENTIFIED BY b;\n"
      "INSERT INTO t VALUES ('x;y'); /* ; */\n"
      "BEGIN\n  x := 1;\n  y := 2 / 3;\nEND;\n/\n"
      "CREATE OR REPLACE TRIGGER s.t AFTER INSERT ON s.u FOR EACH ROW BEGIN UPDATE s.u SET a = 1; END;\n/\n"
      "DELETE s.u;\n/\n");
  // ASSERT stops the test here, so the indexing below never reads past the end.
  ASSERT_EQ(statements.size(), 5u);
  EXPECT_EQ(statements[0].text, "CREATE USER a IDENTIFIED BY b");
  EXPECT_EQ(statements[1].text, "INSERT INTO t VALUES ('x;y')");
  EXPECT_EQ(statements[1].line, 3);
  // A block keeps its inner semicolons and its END; with the newline before the slash; plain
  // statements lose their closing semicolon.
  EXPECT_EQ(statements[2].text, "BEGIN\n  x := 1;\n  y := 2 / 3;\nEND;\n");
  EXPECT_EQ(statements[3].text.substr(0, 26), "CREATE OR REPLACE TRIGGER ");
  EXPECT_EQ(statements[4].text, "DELETE s.u");
  // A quote that is never closed is an error, not a statement that runs to the end of the text.
  EXPECT_THROW(split_script("insert into t values ('x"), std::invalid_argument);
}

TEST(DefinitionFiles, DataFileIsBuiltOnceAndKept) {
  TempDir dir;
  dir.file("schema.sql", std::string(kSmallErp));
  dir.file("mais.sql", "INSERT INTO norda_fin.cliente (codigo_cliente, cgc) VALUES (4, '4');\n");
  db::DatabaseSettings settings;
  settings.alias = "TESTE";
  settings.base_dir = dir.path();
  // DataFile is resolved against base_dir, and Seed names the definition files in the order they
  // run. A count of 4 means the three clients of the small ERP plus the row from mais.sql.
  settings.values = {{"Driver", "sandbox"}, {"DataFile", "dados/erp.db"}, {"Seed", "schema.sql, mais.sql"}};
  // The folder of the data file has to exist beforehand; the last case of the next test shows that
  // a missing folder fails.
  fs::create_directory(fs::path(dir.path()) / "dados");
  {
    SandboxDriver first(SandboxDriver::settings_from(settings), test_packages());
    auto c = service_connection(first);
    EXPECT_EQ(scalar(*c, "select count(*) from norda_fin.cliente"), num(4));
    run(*c, "insert into norda_fin.cliente (codigo_cliente, cgc) values (5, '5')");
  }
  EXPECT_TRUE(fs::exists(dir.file("dados/erp.db")));
  // A second start on the same file keeps its rows and runs no definition file again.
  SandboxDriver second(SandboxDriver::settings_from(settings), test_packages());
  auto c = service_connection(second);
  EXPECT_EQ(scalar(*c, "select count(*) from norda_fin.cliente"), num(5));
  // Sequence positions are kept in the data file, so a second start continues from where the file
  // stands instead of replaying the seed.
  EXPECT_EQ(scalar(*c, "select norda_ven.sq_pedido.nextval from dual"), num(102));
}

TEST(DefinitionFiles, FailedSeedLeavesNoDataFile) {
  TempDir dir;
  dir.file("ruim.sql", "CREATE TABLE norda.t (a NUMBER);\nINSERT INTO norda.nao_existe VALUES (1);\n");
  db::DatabaseSettings settings;
  settings.base_dir = dir.path();
  settings.values = {{"DataFile", "erp.db"}, {"Seed", "ruim.sql"}};
  try {
    SandboxDriver driver(SandboxDriver::settings_from(settings), test_packages());
    ADD_FAILURE() << "the definition file should fail";
  } catch (const db::DatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), dir.file("ruim.sql") + ", line 2: ORA-00942: table or view does not exist");
  }
  // A count of one entry shows that no data file and no side file were left next to the definition
  // file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // only ruim.sql
  settings.values["Seed"] = "nao_existe.sql";
  // A seed file that does not exist is reported as a DatabaseError, and no data file is created
  // for it.
  EXPECT_THROW(SandboxDriver(SandboxDriver::settings_from(settings), test_packages()), db::DatabaseError);
  EXPECT_FALSE(fs::exists(dir.file("erp.db")));
  settings.values["DataFile"] = "pasta_que_nao_existe/erp.db";
  // A DataFile whose folder does not exist also fails with a DatabaseError.
  EXPECT_THROW(SandboxDriver(SandboxDriver::settings_from(settings), test_packages()), db::DatabaseError);
}

TEST(DefinitionFiles, DefinitionForms) {
  auto driver = make_small_erp();
  // The trigger uses both :NEW and NEW to refer to the new row, and it fires only on insert or on
  // an update that names peso.
  driver->run_script(R"sql(
CREATE SEQUENCE norda.sq_desc START WITH 10 INCREMENT BY -5;
CREATE TABLE norda.lote (
  id_lote  INTEGER PRIMARY KEY,
  numero   VARCHAR2(20 CHAR) NOT NULL,
  peso     NUMBER(10,3) DEFAULT 0,
  situacao CHAR(1) CHECK (situacao IN ('A', 'F')),
  alterado DATE);
CREATE UNIQUE INDEX norda.ix_lote_numero ON norda.lote (numero);
CREATE OR REPLACE VIEW norda.v_lote AS SELECT l.id_lote, l.numero || '/' || l.situacao chave FROM norda.lote l;
CREATE OR REPLACE TRIGGER norda.trg_lote AFTER INSERT OR UPDATE OF peso ON norda.lote FOR EACH ROW
BEGIN
  UPDATE norda.lote SET alterado = SYSDATE WHERE id_lote = :NEW.id_lote;
  INSERT INTO norda.empresas_permitidas (codigo_empresa, usuario) VALUES (NEW.id_lote, 'TRIGGER');
END;
/
GRANT SELECT ON norda.lote TO integra;
COMMENT ON TABLE norda.lote IS 'lotes';
ALTER USER integra IDENTIFIED BY nova;
)sql");
  // Logging in with the password set by ALTER USER shows that the statement in the script took
  // effect.
  auto c = driver->connect({"X", "integra", "nova"});
  run(*c, "SET ROLE NORDA_USER IDENTIFIED BY BKZ307264590M3RWP8835QE906742");
  // With START WITH 10 INCREMENT BY -5 the first value is 10 and the next is 5.
  EXPECT_EQ(scalar(*c, "select norda.sq_desc.nextval from dual"), num(10));
  EXPECT_EQ(scalar(*c, "select norda.sq_desc.nextval from dual"), num(5));
  run(*c, "insert into norda.lote (id_lote, numero, situacao) values (1, 'L1', 'A')");
  EXPECT_EQ(error_of(*c, "insert into norda.lote (id_lote, numero) values (2, 'L1')"),
            "ORA-00001: unique constraint (NORDA.IX_LOTE_NUMERO) violated");
  // The check constraint has no name in the script, so only the prefix up to the owner is
  // compared.
  EXPECT_EQ(error_of(*c, "insert into norda.lote (id_lote, numero, situacao) values (3, 'L3', 'X')").substr(0, 35),
            "ORA-02290: check constraint (NORDA.");
  EXPECT_EQ(rows_of(*c, "select chave, peso from norda.v_lote, norda.lote where v_lote.id_lote = lote.id_lote"),
            (std::vector<Row>{{text("L1/A"), num(0)}}));
  // The trigger filled alterado when lot 1 was inserted.
  EXPECT_TRUE(std::holds_alternative<db::DateTime>(scalar(*c, "select alterado from norda.lote")));
  run(*c, "update norda.lote set peso = 5");
  // One row comes from the insert of lot 1 and one from the update of peso. The two failed inserts
  // added none, and the trigger's own update touches only alterado, so it does not fire again.
  EXPECT_EQ(scalar(*c, "select count(*) from norda.empresas_permitidas where usuario = 'TRIGGER'"), num(2));

  auto owner = driver->connect_as_owner();
  run(*owner, "DROP VIEW norda.v_lote");
  run(*owner, "DROP SEQUENCE norda.sq_desc");
  run(*owner, "DROP TRIGGER norda.trg_lote");
  EXPECT_EQ(error_of(*c, "select * from norda.v_lote"), "ORA-00942: table or view does not exist");
  EXPECT_EQ(error_of(*c, "select norda.sq_desc.nextval from dual"), "ORA-02289: sequence does not exist");
  run(*c, "update norda.lote set peso = 6");
  // The trigger is gone, so the second update of peso adds no row and the count stays at 2.
  EXPECT_EQ(scalar(*c, "select count(*) from norda.empresas_permitidas where usuario = 'TRIGGER'"), num(2));
  EXPECT_EQ(error_of(*owner, "CREATE TABLE norda.lote (x NUMBER)"), "ORA-00955: name is already used by an existing object");
  EXPECT_EQ(error_of(*owner, "CREATE TABLE norda.x (y SOMETYPE)"), "ORA-00902: invalid datatype");
}


TEST(DefinitionFiles, NewObjectsAreSeenByStatementsTranslatedBefore) {
  TempDir dir;
  db::DatabaseSettings settings;
  settings.base_dir = dir.path();
  settings.values = {{"DataFile", "erp.db"}};
  SandboxDriver first(SandboxDriver::settings_from(settings), test_packages());
  auto c = first.connect_as_owner();
  // The same SQL text is run again after each change, so a translation made while the table was
  // missing must not be reused once the table exists.
  const char* count = "select count(*) from lote";
  EXPECT_EQ(error_of(*c, count), "ORA-00942: table or view does not exist");
  run(*c, "create table norda_pec.lote (id number)");
  // The unqualified name now finds the table in norda_pec.
  EXPECT_EQ(scalar(*c, count), num(0));
  // A table created through another driver on the same file (another process) is seen by the
  // connections opened once the schema check interval has passed.
  SandboxDriver second(SandboxDriver::settings_from(settings), test_packages());
  // The second driver works on the same file but has its own connections, as another process
  // would.
  run(*second.connect_as_owner(), "create table norda.lote (id number)");
  run(*second.connect_as_owner(), "insert into norda.lote values (1)");
  // Waiting one check interval lets the first driver notice the schema change before its next
  // connection.
  std::this_thread::sleep_for(SandboxCore::kSchemaCheckInterval);
  // The count of 1 comes from norda.lote, the only table holding a row; norda_pec.lote is still
  // empty.
  EXPECT_EQ(scalar(*first.connect_as_owner(), count), num(1));  // NORDA's table comes first
}

}  // namespace
}  // namespace varonte::sandbox::testing
