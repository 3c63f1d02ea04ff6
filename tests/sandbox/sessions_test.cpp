// Logins, the application role, the session's user and state, and the statement journal.
#include <gtest/gtest.h>

#include "erp_fixture.h"
#include "sandbox/sandbox_connection.h"

namespace varonte::sandbox::testing {
namespace {

// Fixture whose one driver is shared by every test of the suite: SetUpTestSuite builds it once
// from make_small_erp and keeps the raw pointer, and TearDownTestSuite deletes it. The journal,
// the sequences and committed rows therefore carry over between tests, so a test that commits rows
// removes them itself.
class Sessions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { driver_ = make_small_erp().release(); }
  static void TearDownTestSuite() { delete driver_; }
  static SandboxDriver* driver_;
};
SandboxDriver* Sessions::driver_ = nullptr;

// Returns "connected", or the error's numeric code followed by its text, so one string comparison
// checks both the code (1017) and the message. Any exception other than db::DatabaseError
// propagates and fails the test.
std::string login_error(SandboxDriver& driver, const std::string& user, const std::string& password) {
  try {
    driver.connect({"SANDBOX", user, password});
  } catch (const db::DatabaseError& e) {
    return std::to_string(e.code()) + " " + e.what();
  }
  return "connected";
}

TEST_F(Sessions, LoginChecksUserAndPassword) {
  const std::string refused = "1017 ORA-01017: invalid username/password; logon denied";
  EXPECT_EQ(login_error(*driver_, "integra", "Segredo#1"), "connected");
  EXPECT_EQ(login_error(*driver_, "INTEGRA", "Segredo#1"), "connected");  // names are not case-sensitive
  EXPECT_EQ(login_error(*driver_, "integra", "segredo#1"), refused);       // passwords are
  EXPECT_EQ(login_error(*driver_, "integra", ""), refused);
  EXPECT_EQ(login_error(*driver_, "ninguem", "Segredo#1"), refused);
  EXPECT_EQ(login_error(*driver_, "", ""), refused);
  // A remembered good login does not let another password in.
  EXPECT_EQ(login_error(*driver_, "integra", "Segredo#2"), refused);
}

// Traces the role rules. Without SET ROLE the insert is refused with ORA-01031 while a select
// still works. A wrong password gives ORA-01979 and an unknown role gives ORA-01919, and neither
// enables anything, so the insert still fails. Only the configured password lets it through. Even
// then, DDL and CREATE USER stay refused.
TEST_F(Sessions, WritesNeedTheRoleWithItsPassword) {
  auto c = driver_->connect({"SANDBOX", "integra", "Segredo#1"});
  const char* insert = "insert into norda.empresas_permitidas (codigo_empresa, usuario) values (99, user)";
  EXPECT_EQ(error_of(*c, insert), "ORA-01031: insufficient privileges");
  EXPECT_EQ(scalar(*c, "select count(*) from norda.empresas_permitidas"), num(2));  // reading needs no role
  EXPECT_EQ(error_of(*c, "SET ROLE NORDA_USER IDENTIFIED BY errada"),
            "ORA-01979: missing or invalid password for role 'NORDA_USER'");
  EXPECT_EQ(error_of(*c, "SET ROLE OUTRO_PAPEL IDENTIFIED BY x"), "ORA-01919: role 'OUTRO_PAPEL' does not exist");
  EXPECT_EQ(error_of(*c, insert), "ORA-01031: insufficient privileges");
  run(*c, "SET ROLE NORDA_USER IDENTIFIED BY BKZ307264590M3RWP8835QE906742");
  EXPECT_EQ(run(*c, insert), 1);
  // The `user` written by the insert is the login name in upper case, although the login used
  // lower case.
  EXPECT_EQ(scalar(*c, "select usuario from norda.empresas_permitidas where codigo_empresa = 99"), text("INTEGRA"));
  EXPECT_EQ(error_of(*c, "create table norda.outra (x number)"), "ORA-01031: insufficient privileges");
  EXPECT_EQ(error_of(*c, "create user intruso identified by x"), "ORA-01031: insufficient privileges");
  // Removes the row again so that the other tests on the shared driver still count two rows.
  run(*c, "delete from norda.empresas_permitidas where codigo_empresa = 99");
}

// Builds a driver of its own, so changing role_password leaves the shared driver untouched. With
// the setting changed, the usual password is refused and the configured one is accepted.
TEST_F(Sessions, RolePasswordIsASetting) {
  SandboxSettings settings;
  settings.data_file = ":memory:";
  settings.role_password = "OutraSenha";
  SandboxDriver driver(settings, test_packages());
  driver.run_script("CREATE USER u IDENTIFIED BY p;");
  auto c = driver.connect({"X", "u", "p"});
  EXPECT_NE(error_of(*c, "SET ROLE NORDA_USER IDENTIFIED BY BKZ307264590M3RWP8835QE906742"), "(no error)");
  EXPECT_EQ(error_of(*c, "SET ROLE NORDA_USER IDENTIFIED BY OutraSenha"), "(no error)");
}

TEST_F(Sessions, SessionStateBelongsToOneConnection) {
  auto a = service_connection(*driver_);
  auto b = service_connection(*driver_);
  auto& session_a = dynamic_cast<Session&>(*a);
  session_a.package_variables["NORDA.PKG_NORDA.G_CODIGO_EMPRESA"] = num(12);
  EXPECT_TRUE(dynamic_cast<Session&>(*b).package_variables.empty());
  EXPECT_EQ(session_a.user(), "INTEGRA");
  EXPECT_TRUE(session_a.role_enabled());
  // Sequence values drawn by one session are not the other's CURRVAL.
  auto drawn = scalar(*a, "select norda.sq_notificacao.nextval from dual");
  // CURRVAL is per session: session b has not drawn yet, so its CURRVAL fails. The sequence itself
  // is shared, so b's NEXTVAL is a's value plus one; if a drew 5, b draws 6.
  EXPECT_EQ(scalar(*a, "select norda.sq_notificacao.currval from dual"), drawn);
  EXPECT_NE(error_of(*b, "select norda.sq_notificacao.currval from dual"), "(no error)");
  EXPECT_EQ(scalar(*b, "select norda.sq_notificacao.nextval from dual"),
            num(std::get<std::int64_t>(drawn) + 1));
  // National settings of the session.
  run(*a, "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
  EXPECT_EQ(scalar(*a, "select to_char(to_date('2024-05-31', 'yyyy-mm-dd')) from dual"), text("31/05/2024"));
  // Session b keeps the default date format, under which the same date renders as 31/05/24.
  EXPECT_EQ(scalar(*b, "select to_char(to_date('2024-05-31', 'yyyy-mm-dd')) from dual"), text("31/05/24"));
}

TEST_F(Sessions, SessionRunsSqlForTheRunnerAndPackages) {
  auto c = service_connection(*driver_);
  Session& s = dynamic_cast<Session&>(*c);
  // Bind names match regardless of case: :CODIGO takes "codigo" and :v takes "V".
  Rows rows = s.query("select codigo_empresa, nome_fantasia from norda_fis.empresa where codigo_empresa = :CODIGO",
                      {{"codigo", num(12)}});
  EXPECT_EQ(rows.columns, (std::vector<std::string>{"CODIGO_EMPRESA", "NOME_FANTASIA"}));
  EXPECT_EQ(rows.rows, (std::vector<Row>{{num(12), text("Doze")}}));
  EXPECT_EQ(s.evaluate("'SQ:' || :v || nvl(null, 1)", {{"V", text("x")}}), text("SQ:x1"));
  // execute returns the number of rows affected; the test expects two companies with a code above
  // 0.
  EXPECT_EQ(s.execute("update norda_fis.empresa set nome_fantasia = nome_fantasia where codigo_empresa > :c",
                      {{"C", num(0)}}),
            2);
  // Statements run through Session's query, evaluate and execute are not journaled, unlike
  // statements prepared on a connection.
  driver_->clear_journal();
  s.query("select 1 from dual", {});
  EXPECT_TRUE(driver_->journal().empty());  // what the runner runs inside a block is not "received"
}

TEST_F(Sessions, JournalKeepsStatementsWithBindsInOrderWithoutSecrets) {
  driver_->clear_journal();
  auto c = driver_->connect({"SANDBOX", "integra", "Segredo#1"});
  run(*c, "SET ROLE NORDA_USER IDENTIFIED BY BKZ307264590M3RWP8835QE906742");
  run(*c, "select * from norda_fis.empresa where codigo_empresa = :codigo", {{"codigo", num(1)}});
  EXPECT_NE(error_of(*c, "select * from nada"), "(no error)");
  auto entries = driver_->journal();
  // Three entries, in the order received: the SET ROLE with its password masked, the select
  // together with its binds, and the failing select.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].sql, "SET ROLE NORDA_USER IDENTIFIED BY ********");
  EXPECT_EQ(entries[1].sql, "select * from norda_fis.empresa where codigo_empresa = :codigo");
  EXPECT_EQ(entries[1].binds, (Binds{{"codigo", num(1)}}));
  EXPECT_EQ(entries[2].sql, "select * from nada");  // failed statements were received too
  driver_->clear_journal();
  EXPECT_TRUE(driver_->journal().empty());
}

}  // namespace
}  // namespace varonte::sandbox::testing
