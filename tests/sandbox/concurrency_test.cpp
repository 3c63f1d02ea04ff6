// Many connections at once, as one per request: no write is lost, sequence values are unique,
// and a writer waits for another's transaction instead of failing.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "erp_fixture.h"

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

}  // namespace
}  // namespace varonte::sandbox::testing
