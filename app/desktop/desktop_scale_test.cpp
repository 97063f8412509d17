/*
 * Checks the three scale functions with tables of plain numbers, so no window or screen is needed.
 * The cases sit in pairs on both sides of a limit, where a wrong comparison or rounding would
 * show.
 */
#include "app/desktop/desktop_scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace app {
namespace {

TEST(DesktopScale, DensityRoundsToTheNearestWholeScaleWithHalvesDown) {
  // 240 dpi is 2.5 times 96, and the half goes down to 2; 241 is just above and goes to 3. 48 dpi
  // would round to 0 and is raised to 1, while 1e300 meets the upper clamp of 64.
  const struct {
    double dpi;
    int want;
  } cases[] = {
      {96, 1},  {120, 1}, {143.9, 1}, {144, 1}, {144.1, 2}, {168, 2}, {192, 2}, {240, 2},
      {241, 3}, {288, 3}, {384, 4},   {72, 1},  {48, 1},    {0, 1},   {-96, 1}, {1e300, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(ScaleForDpi(c.dpi), c.want);
  }
  EXPECT_EQ(ScaleForDpi(std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(ScaleForDpi(std::numeric_limits<double>::infinity()), 1);
}

// At scale 2 the client area is 1286 x 968, and a frame of 16 x 46 makes it 1302 x 1014. At 3 it
// is 1929 wide, too much for a 1920 screen.
TEST(DesktopScale, FallsBackToTheLargestScaleThatFitsTheUsableArea) {
  const struct {
    const char* name;
    int wanted, width, height, want;
    int frame_width = 0, frame_height = 0;
  } cases[] = {
      {"3840 x 2160 at 200 %", 2, 3840, 2160, 2},
      {"exactly the client area at 2", 2, 1286, 968, 2},
      {"one pixel too narrow for 2", 2, 1285, 2000, 1},
      {"one row too short for 2", 2, 2000, 967, 1},
      {"300 % on a 1920 x 1080 screen falls back to 2", 3, 1920, 1080, 2},
      {"400 % on a screen that takes 3", 4, 2560, 1600, 3},
      {"a screen smaller than the window keeps 1", 2, 640, 480, 1},
      {"scale 1 stays 1", 1, 3840, 2160, 1},
      {"client and frame exactly fill the area at 2", 2, 1302, 1014, 2, 16, 46},
      {"the frame's one column too many for 2", 2, 1301, 1014, 1, 16, 46},
      {"the caption's one row too many for 2", 2, 1302, 1013, 1, 16, 46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FittingScale(c.wanted, c.width, c.height, c.frame_width, c.frame_height), c.want);
  }
}

TEST(DesktopScale, DensityIsReadFromTheResourceText) {
  const struct {
    const char* text;
    double dpi;
  } cases[] = {
      {"192", 192}, {" \t144.5", 144.5}, {"96 ", 96}, {"", 0}, {"   ", 0}, {"dpi", 0}, {"-", 0},
  };
  for (const auto& c : cases) {
    // Exact equality is sound here because 144.5 and the whole numbers have exact binary forms.
    EXPECT_EQ(DpiFromResource(c.text), c.dpi) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace app
