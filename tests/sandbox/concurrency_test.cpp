// Many connections at once, as one per request: no write is lost, sequence values are unique,
// a writer waits for another's transaction instead of failing, and what only reads never waits.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "erp_fixture.h"
#include "sandbox/packages.h"

namespace varonte::sandbox::testing {
namespace {

TEST(Concurrency, ConcurrentWritersLoseNothing) {
  auto driver = make_small_erp();
  constexpr int kThreads = 6, kOrdersEach = 15;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        for (int i = 0; i < kOrdersEach; ++i) {
          auto c = service_connection(*driver);  // a connection per request
          c->begin();
          auto id = scalar(*c, "SELECT NORDA_VEN.SQ_PEDIDO.NEXTVAL SEQUENCIAL FROM DUAL");
          run(*c, "insert into norda_ven.pedido (sequencial_pedido, codigo_cliente, valor) values (:id, :c, :v)",
              {{"id", id}, {"c", num(1 + t % 3)}, {"v", num(i)}});
          // A read-modify-write inside the transaction.
          auto read = scalar(*c, "select quantidade from norda_ven.item_pedido where sequencial_item_pedido = 1");
          double quantity = std::holds_alternative<double>(read) ? std::get<double>(read) : std::get<std::int64_t>(read);
          run(*c, "update norda_ven.item_pedido set quantidade = :q where sequencial_item_pedido = 1",
              {{"q", quantity + 1}});
          c->commit();
          scalar(*c, "select count(*) from norda_ven.pedido");  // a read outside the transaction
        }
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  auto c = driver->connect_as_owner();
  EXPECT_EQ(scalar(*c, "select count(*) from norda_ven.pedido"), num(2 + kThreads * kOrdersEach));
  EXPECT_EQ(scalar(*c, "select count(distinct sequencial_pedido) from norda_ven.pedido"), num(2 + kThreads * kOrdersEach));
  // Every increment read the value the previous one wrote.
  EXPECT_EQ(scalar(*c, "select quantidade from norda_ven.item_pedido where sequencial_item_pedido = 1"),
            db::Value(2.5 + kThreads * kOrdersEach));
}

TEST(Concurrency, WriterWaitsForAnotherTransaction) {
  auto driver = make_small_erp();
  auto first = service_connection(*driver);
  auto second = service_connection(*driver);
  first->begin();
  run(*first, "update norda_fin.cliente set razao_social = 'primeiro' where codigo_cliente = 1");
  std::atomic<bool> second_done{false};
  std::thread writer([&] {
    run(*second, "update norda_fin.cliente set razao_social = razao_social || ' e segundo' where codigo_cliente = 1");
    second_done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(second_done);
  // Readers see the last committed state meanwhile.
  EXPECT_EQ(scalar(*driver->connect_as_owner(), "select razao_social from norda_fin.cliente where codigo_cliente = 1"),
            text("Acougue Central"));
  first->commit();
  writer.join();
  EXPECT_EQ(scalar(*second, "select razao_social from norda_fin.cliente where codigo_cliente = 1"),
            text("primeiro e segundo"));
}

// What every request runs after its login (national settings, company context) and reads take no
// write lock, reads in a transaction of their own too: they run while another session holds its
// transaction open, and see its last committed state. A write there waits, and gives up after the
// busy time-out; the transaction goes on, and each statement sees what was committed before it.
TEST(Concurrency, ReadersDoNotWaitForAWriter) {
  auto driver = make_small_erp(erp_packages(), 200);
  auto writer = service_connection(*driver);
  writer->begin();
  run(*writer, "update norda_fin.cliente set razao_social = 'pendente' where codigo_cliente = 1");
  auto reader = service_connection(*driver);
  for (std::string_view sql : {" BEGIN NORDA.SET_NLS_PARAMETERS; END;", "begin norda.pkg_norda.set_empresa(12); end;",
                               "DECLARE n NUMBER; BEGIN SELECT count(*) INTO n FROM norda_fin.cliente; END;",
                               "select norda.pkg_norda.get_empresa from dual"}) {
    EXPECT_NO_THROW(run(*reader, sql)) << sql;
  }
  reader->begin();
  EXPECT_EQ(scalar(*reader, "select razao_social from norda_fin.cliente where codigo_cliente = 1"),
            text("Acougue Central"));
  EXPECT_EQ(error_of(*reader, "BEGIN UPDATE norda_fin.cliente SET situacao = 'I' WHERE codigo_cliente = 2; END;"),
            "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
  writer->commit();
  EXPECT_EQ(run(*reader, "BEGIN UPDATE norda_fin.cliente SET situacao = 'I' WHERE codigo_cliente = 2; END;"), 0);
  EXPECT_EQ(scalar(*reader, "select razao_social from norda_fin.cliente where codigo_cliente = 1"), text("pendente"));
  EXPECT_EQ(scalar(*reader, "select situacao from norda_fin.cliente where codigo_cliente = 2"), text("I"));
  reader->rollback();
  EXPECT_EQ(scalar(*writer, "select situacao from norda_fin.cliente where codigo_cliente = 2"), text("A"));
}

// A package function called inside a query that runs outside a transaction must not write, as in
// Oracle; inside a write transaction the sandbox lets it.
TEST(Concurrency, AQueryOutsideATransactionCannotWrite) {
  static const Packages packages = [] {
    Packages p;
    p.add_function("NORDA.PKG_TESTE.GRAVA", [](Session& s, const std::vector<db::Value>&) -> db::Value {
      return s.execute("update norda_fin.cliente set situacao = 'I' where codigo_cliente = 1", {});
    });
    return p;
  }();
  auto driver = make_small_erp(packages);
  auto c = service_connection(*driver);
  EXPECT_EQ(error_of(*c, "select norda.pkg_teste.grava from dual"),
            "ORA-14551: cannot perform a DML operation inside a query");
  c->begin();
  EXPECT_EQ(scalar(*c, "select norda.pkg_teste.grava from dual"), num(1));
  c->rollback();
  EXPECT_EQ(scalar(*c, "select situacao from norda_fin.cliente where codigo_cliente = 1"), text("A"));
}

// A failed statement, a failed block and a session closed inside its transaction each undo their
// own writes and let the next writer in at once.
TEST(Concurrency, FailedAndAbandonedWritersLetTheNextIn) {
  auto driver = make_small_erp(test_packages(), 200);
  auto first = service_connection(*driver);
  EXPECT_EQ(error_of(*first, "insert into norda_fin.cliente (codigo_cliente, cgc) values (9, '11222333000181')"),
            "ORA-00001: unique constraint (NORDA_FIN.UK_CLIENTE_CGC) violated");
  EXPECT_EQ(error_of(*first, "BEGIN insert into norda_fin.cliente (codigo_cliente) values (9);"
                             " insert into norda_fin.cliente (codigo_cliente, cgc) values (10, '11222333000181'); END;"),
            "ORA-00001: unique constraint (NORDA_FIN.UK_CLIENTE_CGC) violated");
  {
    auto abandoned = service_connection(*driver);
    abandoned->begin();
    run(*abandoned, "update norda_fin.cliente set razao_social = 'perdido' where codigo_cliente = 2");
  }
  auto next = service_connection(*driver);
  next->begin();
  EXPECT_EQ(run(*next, "update norda_fin.cliente set situacao = 'I' where codigo_cliente = 3"), 1);
  next->commit();
  EXPECT_EQ(scalar(*next, "select count(*) from norda_fin.cliente where codigo_cliente = 9"), num(0));
  EXPECT_EQ(scalar(*next, "select razao_social from norda_fin.cliente where codigo_cliente = 2"), text("Mercado Sul"));
}

// The write-ahead log is copied into the data file as it grows, and started afresh past 10000
// pages though its writer never pauses (each commit here adds a page or so).
TEST(Concurrency, TheWriteAheadLogStaysBounded) {
  auto driver = make_small_erp();
  auto c = service_connection(*driver);
  for (int i = 0; i < 20000; ++i)
    run(*c, "update norda_ven.item_pedido set quantidade = :q where sequencial_item_pedido = 1", {{"q", num(i)}});
  EXPECT_LT(std::filesystem::file_size(driver->data_file() + "-wal"), 14000u * 4096);
}

}  // namespace
}  // namespace varonte::sandbox::testing
