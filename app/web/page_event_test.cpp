#include "app/web/page_event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/desktop/testing/recorded_calls.h"
#include "input/key_commands.h"

namespace app::web {
namespace {

using testing::Call;
using testing::Recorder;

constexpr double Key = 1;
constexpr double Escape = 2;
constexpr double Move = 3;
constexpr double Press = 4;
constexpr double DoubleClick = 5;
constexpr double Release = 6;
constexpr double Density = 7;

std::vector<Call> Delivered(const std::vector<PageRecord>& records, int scale = 1) {
  Recorder to;
  SurfaceInput input;
  for (const PageRecord& record : records) Deliver(ReadPageEvent(record), input, to, scale);
  return to.calls;
}

// What each key the page queues does: a character goes through the typing
// rule (a character above U+FFFF types its surrogate pair, never the low
// 16 bits of its code point, which for U+1002E would be the step key "."),
// a typed U+001B is no Esc, and Esc comes from the Escape key alone.
TEST(PageEventTest, KeysGoThroughTheTypingRule) {
  struct Case {
    const char* what;
    std::vector<PageRecord> records;
    std::vector<Call> calls;
  };
  const std::vector<Case> cases = {
      {"a command character", {{Key, '.'}}, {testing::Key('.')}},
      {"the keypad's star, as the page reports it", {{Key, '*'}}, {testing::Key('*')}},
      {"a character beyond U+FFFF", {{Key, 0x1002E}}, {testing::Key(0xD800), testing::Key(0xDC2E)}},
      {"a typed escape character", {{Key, 0x1B}}, {}},
      {"a lone surrogate", {{Key, 0xD800}}, {}},
      {"beyond Unicode", {{Key, 0x110000}}, {}},
      {"the Escape key", {{Escape}}, {testing::Key(input::EscapeCode)}},
      {"nothing queued", {{0}}, {}},
      {"an unknown kind", {{9, '.'}}, {}},
      {"the density, which is the desktop's own", {{Density, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Delivered(c.records), c.calls);
  }
}

// A pointer position in CSS pixels of the area is taken in the device pixel
// it lies in, so that at scale 2 half a CSS pixel moves the pointer pace as
// a device pixel does on a desktop of scale 2.
TEST(PageEventTest, PointerMovesMapToTheSurfaceUserScaleThroughTheDevicePixel) {
  struct Case {
    double x, y;
    int scale;
    double client_x, client_y;  // where the same point lies at scale 1
  };
  const Case cases[] = {
      {2, 2, 1, 2, 2},                // the inner corner: the origin
      {100.75, 50.25, 1, 100, 50},    // within one pixel
      {100.75, 50.25, 2, 100.5, 50},  // device pixel (201, 100)
      {0.4, 483.9, 2, 0, 483.5},
      {-0.5, -3, 1, -1, -3},  // beyond the edge, a captured drag: not clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " at scale " +
                 std::to_string(c.scale));
    const std::vector<Call> calls = Delivered({{Move, 5, 4, c.x, c.y}}, c.scale);
    ASSERT_EQ(calls.size(), 1u);
    const Call expected = testing::Move(5, 4, c.client_x, c.client_y);
    EXPECT_EQ(calls[0].what, "move");
    EXPECT_EQ(calls[0].a, 5);
    EXPECT_EQ(calls[0].b, 4);
    EXPECT_FLOAT_EQ(calls[0].x, expected.x);
    EXPECT_FLOAT_EQ(calls[0].y, expected.y);
  }
}

// A double click is the press the browser counts second (mousedown's even
// detail), however long after the first by the viewer's own rule; a press
// the browser did not pair (a touch screen's tap) is judged by the viewer's
// own time and reach.
TEST(PageEventTest, PressesBecomeClicksAndDoubleClicks) {
  struct Case {
    const char* what;
    std::vector<PageRecord> records;
    std::vector<Call> calls;
  };
  const std::vector<Case> cases = {
      {"a click", {{Press, 1000, 0, 50, 60}, {Release, 1}}, {testing::Click}},
      {"released away from the area", {{Press, 1000, 0, 50, 60}, {Release, 0}}, {}},
      {"the browser's double click, slow by the viewer's clock",
       {{Press, 1000, 0, 50, 60}, {Release, 1}, {DoubleClick, 9000, 0, 50, 60}, {Release, 1}},
       {testing::Click, testing::DoubleClick}},
      {"two taps, near in time and place",
       {{Press, 1000, 0, 50, 60}, {Release, 1}, {Press, 1200, 0, 51.5, 60.5}, {Release, 1}},
       {testing::Click, testing::DoubleClick}},
      {"two taps, far apart in time",
       {{Press, 1000, 0, 50, 60}, {Release, 1}, {Press, 5000, 0, 50, 60}, {Release, 1}},
       {testing::Click, testing::Click}},
      {"two taps, far apart in place",
       {{Press, 1000, 0, 50, 60}, {Release, 1}, {Press, 1200, 0, 150, 60}, {Release, 1}},
       {testing::Click, testing::Click}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Delivered(c.records), c.calls);
  }
}

// Whatever numbers the page hands over, reading them neither traps nor
// makes up an event.
TEST(PageEventTest, RecordsOfNonsenseReadSafely) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(ReadPageEvent({nan}).kind, PageEventKind::None);
  EXPECT_EQ(ReadPageEvent({-1}).kind, PageEventKind::None);
  EXPECT_EQ(ReadPageEvent({Key, nan}).character, 0u);
  EXPECT_EQ(ReadPageEvent({Press, inf, 0, 1, 1}).ms, 0u);
  EXPECT_EQ(ReadPageEvent({Press, 4294967296.0 + 7, 0, 1, 1}).ms, 7u);
  EXPECT_EQ(ReadPageEvent({Density, 1.5}).ratio, 1.5);
  const std::vector<Call> far = Delivered({{Move, 0, 0, inf, -inf}});
  ASSERT_EQ(far.size(), 1u);
  EXPECT_TRUE(std::isfinite(far[0].x) && std::isfinite(far[0].y));
}

}  // namespace
}  // namespace app::web
