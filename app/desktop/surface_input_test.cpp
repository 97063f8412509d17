#include "app/desktop/surface_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/testing/recorded_calls.h"
#include "input/key_commands.h"

namespace app {
namespace {

using testing::Call;
using testing::Recorder;

// Esc is the viewer's one way out by key: it comes from the Escape key
// alone, while a typed U+001B (Ctrl+[) types nothing at all.
TEST(SurfaceInputTest, EscapeAndTypedCharactersReachTheViewer) {
  Recorder to;
  SurfaceInput::Escape(to);
  SurfaceInput::Type(to, U'+');
  SurfaceInput::Type(to, 0x1B);
  SurfaceInput::Type(to, U'\r');
  SurfaceInput::Type(to, U'\U0001F600');
  EXPECT_EQ(to.calls, (std::vector<Call>{testing::Key(input::EscapeCode), testing::Key('+'),
                                         testing::Key(0xD83D), testing::Key(0xDE00)}));
}

// Presses are counted by one counter, whether this side judges the pair or
// the window system does: a click at the first release, the double click at
// the second press, and no click at its release.
TEST(SurfaceInputTest, PressesAndReleasesBecomeClicksAndDoubleClicks) {
  for (const bool system_judges : {false, true}) {
    SCOPED_TRACE(system_judges ? "the window system's double click" : "counted here");
    Recorder to;
    SurfaceInput input;
    input.LeftPress(to, 1000, 10, 10);
    input.LeftRelease(to, true);
    if (system_judges) {
      input.LeftDoubleClick(to, 1200, 10, 10);
    } else {
      input.LeftPress(to, 1200, 10, 10);
    }
    input.LeftRelease(to, true);
    input.LeftPress(to, 5000, 10, 10);
    input.LeftRelease(to, false);
    EXPECT_EQ(to.calls, (std::vector<Call>{testing::Click, testing::DoubleClick}));
  }
}

}  // namespace
}  // namespace app
