// Expressions made on one thread and dropped or used on another.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <ruvex/numbers/Expr.h>

using namespace Ruvex;

// Nodes made by a worker die on the main thread and the other way round; the slots they free are
// taken again by new nodes on either side, and every value stays right.
TEST(ExprThreads, NodesOutliveAndCrossTheirThread) {
  std::vector<Expr> made;
  std::thread worker([&made] {
    for (int i = 0; i < 20000; ++i) made.push_back(sqrt(Expr(i + 2)) * Expr(3) + Expr(i));
  });
  worker.join();
  for (int i = 0; i < 20000; i += 997) EXPECT_EQ(sign(made[i] - Expr(i) - Expr(3) * sqrt(Expr(i + 2))), ZERO);
  std::vector<Expr> here;
  for (int i = 0; i < 20000; ++i) here.push_back(sqrt(Expr(i + 5)) + Expr(1));
  std::thread dropper([&made, &here] {
    made.clear();
    here.clear();
    for (int i = 0; i < 20000; ++i) made.push_back(sqrt(Expr(i + 7)) - Expr(1));
  });
  dropper.join();
  for (int i = 0; i < 20000; ++i) here.push_back(sqrt(Expr(i + 11)));
  for (int i = 0; i < 20000; i += 1009) {
    EXPECT_EQ(compare(made[i], sqrt(Expr(i + 7)) - Expr(1)), EQUAL);
    EXPECT_EQ(compare(here[i] * here[i], Expr(i + 11)), EQUAL);
  }
}
