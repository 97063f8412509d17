#include "app/desktop/open_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

// A window that records what the opener asks of it, into a log that
// outlives it.
class RecordingWindow {
 public:
  explicit RecordingWindow(std::vector<std::string>& log) : log_(log) {}
  void Create() { log_.push_back("Create"); }
  void TakeHolders(const HolderFactory& make_holders) {
    log_.push_back("TakeHolders");
    if (make_holders() == nullptr) log_.push_back("no holders");
  }

 private:
  // A reference, so the log must be declared before the window and can still be read after it is
  // gone.
  std::vector<std::string>& log_;
};

TEST(OpenWindow, CreatesTheWindowThenTakesItsHolders) {
  std::vector<std::string> log;
  int made = 0;
  const HolderFactory make_holders = [&made]() -> std::unique_ptr<HolderSource> {
    ++made;
    return nullptr;
  };
  auto opened = OpenWindow(std::make_unique<RecordingWindow>(log), make_holders);
  EXPECT_NE(opened, nullptr);
  // The last entry shows that the factory passed in was the one run, its null result reaching the
  // window.
  EXPECT_EQ(log, (std::vector<std::string>{"Create", "TakeHolders", "no holders"}));
  EXPECT_EQ(made, 1);
}

TEST(OpenWindow, NoWindowCallsNothing) {
  int made = 0;
  const HolderFactory make_holders = [&made]() -> std::unique_ptr<HolderSource> {
    ++made;
    return nullptr;
  };
  // The null pointer is typed because the template cannot deduce Window from a bare nullptr.
  EXPECT_EQ(OpenWindow(std::unique_ptr<RecordingWindow>(), make_holders), nullptr);
  EXPECT_EQ(made, 0);
}

}  // namespace
}  // namespace app
