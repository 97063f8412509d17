/*
 * Checks the pointer-to-user-scale and device-to-logical mappings against values worked out here.
 * Two tables hold named points with their wanted results, and SCOPED_TRACE puts the name into a
 * failure. The other tests sweep rows, columns and a grid, comparing neighbouring pixels and
 * different scales with each other.
 */
#include "app/desktop/surface_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app {
namespace {

// Written out again rather than taken from the header, so a changed ScaleWidth or ScaleHeight
// fails the tests instead of moving the wanted values along.
constexpr double W = 14.882754;  // units across the 639 px inner width
constexpr double H = 29.84375;   // units down the 764 px inner height

struct ScaleCase {
  const char* name;
  int client_x;
  int client_y;
  double want_x;
  double want_y;
};

// Each factor is the pixel less the 2 px edge: row 483 is 481 steps down, and column 640 is 638
// steps across, one short of the full width.
const ScaleCase ScaleCases[] = {
    {"inner top-left corner", 2, 2, 0.0, 0.0},
    {"one pixel lower", 2, 3, 0.0, H / 764},
    {"lowest visible inner row", 2, 483, 0.0, H * 481 / 764},
    {"rightmost visible inner column", 640, 2, W * 638 / 639, 0.0},
    {"lower right visible inner pixel", 640, 483, W * 638 / 639, H * 481 / 764},
    {"outer edge corner", 0, 0, -2 * W / 639, -2 * H / 764},
    {"inner edge line", 1, 1, -W / 639, -H / 764},
    {"right edge, outer line", 642, 100, W * 640 / 639, H * 98 / 764},
    {"captured pointer left of and below the window", -10, 600, -12 * W / 639, H * 598 / 764},
};

TEST(SurfaceScale, MapsClientPixelsToUserUnits) {
  for (const ScaleCase& c : ScaleCases) {
    SCOPED_TRACE(c.name);
    const SurfacePoint p = ClientToSurface(c.client_x, c.client_y);
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(c.want_x));
    EXPECT_FLOAT_EQ(p.y, static_cast<float>(c.want_y));
  }
}

TEST(SurfaceScale, EveryVisibleRowAndColumnIsOneUniformStepFromTheLast) {
  for (int row = 2; row < 483; ++row) {
    const float step = ClientToSurface(2, row + 1).y - ClientToSurface(2, row).y;
    // The step is a difference of two floats that were each rounded, so it is held to 1e-5 rather
    // than compared exactly; one row is 29.84375 / 764 = 0.0390625 units.
    ASSERT_NEAR(step, H / 764, 1e-5) << "row " << row;
  }
  for (int column = 2; column < 640; ++column) {
    const float step = ClientToSurface(column + 1, 2).x - ClientToSurface(column, 2).x;
    ASSERT_NEAR(step, W / 639, 1e-5) << "column " << column;
  }
}

// A device pixel at scale 2 is where the same logical point is at scale 1:
// the user scale spans the same inner area, and the odd device pixels fall
// half a client pixel further on.
TEST(SurfaceScale, DevicePixelsAtScaleTwoMapToTheSameUserUnitsAsLogicalPixels) {
  // The grid starts at -3 and runs past row 483 and column 640, so negative and outlying positions
  // are compared as well.
  for (int cy = -3; cy < 490; cy += 7) {
    for (int cx = -3; cx < 650; cx += 5) {
      const SurfacePoint logical = ClientToSurface(cx, cy);
      const SurfacePoint device = ClientToSurface(2 * cx, 2 * cy, 2);
      ASSERT_FLOAT_EQ(device.x, logical.x) << cx << "," << cy;
      ASSERT_FLOAT_EQ(device.y, logical.y) << cx << "," << cy;
      // With cx = -3 this is device pixel -5, or client position -2.5; an integer division by the
      // scale would lose the half.
      const SurfacePoint between = ClientToSurface(2 * cx + 1, 2 * cy + 1, 2);
      ASSERT_NEAR(between.x, logical.x + W / 639 / 2, 1e-5) << cx << "," << cy;
      ASSERT_NEAR(between.y, logical.y + H / 764 / 2, 1e-5) << cx << "," << cy;
    }
  }
  const SurfacePoint corner = ClientToSurface(4, 4, 2);
  EXPECT_EQ(corner.x, 0.0f);
  EXPECT_EQ(corner.y, 0.0f);
  const SurfacePoint three = ClientToSurface(3 * 640, 3 * 483, 3);
  EXPECT_FLOAT_EQ(three.x, static_cast<float>(W * 638 / 639));
  EXPECT_FLOAT_EQ(three.y, static_cast<float>(H * 481 / 764));
}

TEST(SurfaceScale, EdgePixelsLieOutsideTheUserScale) {
  for (int edge = 0; edge < 2; ++edge) {
    SCOPED_TRACE(edge);
    EXPECT_LT(ClientToSurface(edge, 200).x, 0.0f);
    EXPECT_LT(ClientToSurface(300, edge).y, 0.0f);
    // Column 641 maps to the full width and 642 one step beyond it, so clamping to the last
    // visible column would fail here.
    EXPECT_GT(ClientToSurface(641 + edge, 200).x, static_cast<float>(W * 638 / 639));
  }
}

struct LogicalCase {
  const char* name;
  int device_x;
  int device_y;
  int scale;
  LogicalPoint want;
};

// The negative rows tell floor division from C++ integer division: -3 at scale 2 must give -2, not
// -1, while -6 at scale 3 divides evenly and must stay -2.
const LogicalCase LogicalCases[] = {
    {"scale 1 is the identity", 17, 483, 1, {17, 483}},
    {"origin", 0, 0, 2, {0, 0}},
    {"the last device pixel of a block", 1, 3, 2, {0, 1}},
    {"the first device pixel of the next block", 2, 4, 2, {1, 2}},
    {"scale 3 rounds down", 8, 9, 3, {2, 3}},
    {"just left of and above the window", -1, -1, 2, {-1, -1}},
    {"a block further out", -3, -4, 2, {-2, -2}},
    {"negative at scale 1", -5, -7, 1, {-5, -7}},
    {"negative multiple of the scale", -6, -9, 3, {-2, -3}},
};

TEST(SurfaceScale, DevicePixelsLieInTheLogicalPixelBelowThem) {
  for (const LogicalCase& c : LogicalCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToLogical(c.device_x, c.device_y, c.scale), c.want);
  }
}

}  // namespace
}  // namespace app
