#include "app/desktop/click_counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace app {
namespace {

struct PressAt {
  std::uint32_t ms;
  int x;
  int y;
  int count;  // what the counter must say
};

struct Sequence {
  const char* name;
  std::vector<PressAt> presses;
};

TEST(ClickCounterTest, CountsQuickPressesAtOneSpot) {
  const std::vector<Sequence> cases = {
      {"a lone press", {{1000, 10, 10, 1}}},
      {"a double click", {{1000, 10, 10, 1}, {1200, 10, 10, 2}}},
      {"a triple click", {{1000, 10, 10, 1}, {1200, 11, 10, 2}, {1400, 12, 9, 3}}},
      {"at the time limit", {{1000, 10, 10, 1}, {1500, 10, 10, 2}}},
      {"too slow", {{1000, 10, 10, 1}, {1501, 10, 10, 1}}},
      {"at the radius", {{1000, 10, 10, 1}, {1100, 42, 10 - 32, 2}}},
      {"too far across", {{1000, 10, 10, 1}, {1100, 43, 10, 1}}},
      {"too far down", {{1000, 10, 10, 1}, {1100, 10, 43, 1}}},
      {"a slow third press starts again",
       {{1000, 10, 10, 1}, {1200, 10, 10, 2}, {1800, 10, 10, 1}, {1900, 10, 10, 2}}},
      {"across the timestamp's wrap", {{0xFFFFFF00u, 5, 5, 1}, {0x00000010u, 5, 5, 2}}},
      {"an earlier timestamp is not quick", {{5000, 5, 5, 1}, {4000, 5, 5, 1}}},
  };
  for (const Sequence& sequence : cases) {
    ClickCounter counter;
    for (std::size_t i = 0; i < sequence.presses.size(); ++i) {
      const PressAt& press = sequence.presses[i];
      EXPECT_EQ(counter.Press(press.ms, press.x, press.y), press.count)
          << sequence.name << ", press " << i + 1;
    }
  }
}

}  // namespace
}  // namespace app
