#include "app/desktop/surface_input.h"

#include <gtest/gtest.h>

#include <string>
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

// UTF-16 code units as Win32's WM_CHAR gives them: a pair joined into its
// character (typed as the same pair again), halves without their partner
// dropped, control characters typed by no unit either.
struct Utf16Case {
  const char* name;
  std::u16string units;
  std::vector<int> want;  // the key codes the viewer receives
};

const Utf16Case Utf16Cases[] = {
    {"plain characters", u"+ a", {'+', ' ', 'a'}},
    {"a pair", {0xD83D, 0xDE00}, {0xD83D, 0xDE00}},
    {"the highest pair", {0xDBFF, 0xDFFF}, {0xDBFF, 0xDFFF}},
    {"a lone low half", {0xDE00, 'x'}, {'x'}},
    {"a lone high half at the end", {'x', 0xD83D}, {'x'}},
    {"a high half before a plain unit", {0xD83D, 'x'}, {'x'}},
    {"a high half before a control unit", {0xD83D, '\r', 'y'}, {'y'}},
    {"two high halves then a low one", {0xD83C, 0xD83D, 0xDE00}, {0xD83D, 0xDE00}},
    {"a pair's low half twice", {0xD83D, 0xDE00, 0xDE00}, {0xD83D, 0xDE00}},
    {"control units", {0x1B, '\t', 0x7F}, {}},
    {"BMP beside the surrogates", {0xD7FF, 0xE000}, {0xD7FF, 0xE000}},
};

TEST(SurfaceInputTest, Utf16UnitsTypeWholeCharactersOnly) {
  for (const Utf16Case& c : Utf16Cases) {
    SCOPED_TRACE(c.name);
    Recorder to;
    SurfaceInput input;
    for (const char16_t unit : c.units) input.TypeUtf16(to, unit);
    std::vector<Call> want;
    for (const int code : c.want) want.push_back(testing::Key(code));
    EXPECT_EQ(to.calls, want);
  }
}

}  // namespace
}  // namespace app
