// The sql command on a sandbox configured in a temporary config.ini.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "erp_fixture.h"
#include "host/sql_command.h"

namespace varonte::sandbox::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder holding the small ERP schema and a config.ini. That
// config names database TESTE on the sandbox driver, and its data file and seed script are given
// relative to the folder.
class SqlCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sql-command-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place inside pattern's buffer, which is why pattern.data() is
    // passed; the returned path is unique for each test.
    dir_ = mkdtemp(pattern.data());
    std::ofstream(dir_ + "/schema.sql") << kSmallErp;
    std::ofstream(dir_ + "/config.ini") << "[Server]\nDatabase=TESTE\nPort=8080\n\n"
                                           "[TESTE]\nDriver=sandbox\nDataFile=teste.db\nSeed=schema.sql\n";
    // Cleared so that a password set in the outer environment cannot change how the login checks
    // turn out.
    unsetenv("VARONTE_PASSWORD");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Prepends --config so every call reads this test's config.ini. Both streams are emptied first,
  // so each assertion sees only the latest call's output.
  int sql(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    args.insert(args.begin(), {"--config", dir_ + "/config.ini"});
    return host::run_sql_command(args, out_, err_);
  }

  std::string dir_;
  std::ostringstream out_, err_;
};

TEST_F(SqlCommand, PrintsRowsAsJson) {
  EXPECT_EQ(sql({"select codigo_cliente, razao_social, 1.5 fator, null nada from norda_fin.cliente where codigo_cliente < 3"
                 " order by 1"}),
            0);
  // Rows come out as one JSON array on one line. Column names become lower-case keys, numbers are
  // unquoted and NULL is printed as null.
  EXPECT_EQ(out_.str(),
            "[{\"codigo_cliente\":1,\"razao_social\":\"Acougue Central\",\"fator\":1.5,\"nada\":null},"
            "{\"codigo_cliente\":2,\"razao_social\":\"Mercado Sul\",\"fator\":1.5,\"nada\":null}]\n");
  EXPECT_EQ(sql({"select data_emissao from norda_ven.pedido where sequencial_pedido = 100"}), 0);
  // Dates are printed as "YYYY-MM-DD HH:MI:SS" strings.
  EXPECT_EQ(out_.str(), "[{\"data_emissao\":\"2024-05-31 10:30:00\"}]\n");
  EXPECT_EQ(sql({"select * from norda_fin.cliente where 1 = 2"}), 0);
  EXPECT_EQ(out_.str(), "[]\n");
  EXPECT_TRUE(fs::exists(dir_ + "/teste.db"));  // relative to the folder of config.ini
}

TEST_F(SqlCommand, CommitsWritesAndBlocks) {
  EXPECT_EQ(sql({"insert into norda_fin.cliente (codigo_cliente, cgc) values (9, '9')"}), 0);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(sql({"BEGIN NORDA.PKG_NORDA.SET_EMPRESA(1); UPDATE norda_fin.cliente SET razao_social = 'Nove' WHERE codigo_cliente = 9; END;"}),
            0);
  // A later, separate run sees the block's update, so each run committed its work.
  EXPECT_EQ(sql({"select razao_social from norda_fin.cliente where codigo_cliente = 9"}), 0);
  EXPECT_EQ(out_.str(), "[{\"razao_social\":\"Nove\"}]\n");
}

TEST_F(SqlCommand, ErrorsGoToStandardErrorWithStatusOne) {
  EXPECT_EQ(sql({"select * from norda.nada"}), 1);
  EXPECT_EQ(err_.str(), "ORA-00942: table or view does not exist\n");
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(sql({"--user", "integra", "select user from dual"}), 1);  // no VARONTE_PASSWORD
  EXPECT_EQ(err_.str(), "ORA-01017: invalid username/password; logon denied\n");
  EXPECT_EQ(sql({"--database", "OUTRA", "select 1 from dual"}), 1);  // an Oracle alias, and no client here
  EXPECT_TRUE(err_.str().starts_with("Oracle client library not available: tried libclntsh.so (")) << err_.str();
  // Status 2 marks a usage error, either no statement at all or the --password option; database
  // and login errors give status 1.
  EXPECT_EQ(sql({}), 2);
  EXPECT_EQ(sql({"--password", "x", "select 1 from dual"}), 2);
}

TEST_F(SqlCommand, LogsInWithThePasswordOfTheEnvironment) {
  setenv("VARONTE_PASSWORD", "Segredo#1", 1);
  EXPECT_EQ(sql({"--user", "integra", "--database", "teste", "select user u from dual"}), 0);
  EXPECT_EQ(out_.str(), "[{\"u\":\"INTEGRA\"}]\n");
  // The role is on, as for the services.
  EXPECT_EQ(sql({"--user", "integra", "delete from norda.empresas_permitidas where codigo_empresa = 12"}), 0);
  unsetenv("VARONTE_PASSWORD");
}

}  // namespace
}  // namespace varonte::sandbox::testing
