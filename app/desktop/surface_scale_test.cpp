/*
 * Checks the mapping from pointer pixels to user units against values worked out by hand from the
 * 2 px edge and the 639 x 764 inner area. The first tests stay at scale 1, where single points and
 * then the steps between neighbours are checked. The scaled test then holds device pixels to the
 * scale 1 results, and the last looks at the edge columns and rows.
 */
#include "app/desktop/surface_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app {
namespace {

// Written out here rather than taken from the header, so that a change to the scale there makes
// these tests fail.
constexpr double W = 14.882754;  // units across the 639 px inner width
constexpr double H = 29.84375;   // units down the 764 px inner height

struct ScaleCase {
  const char* name;
  int client_x;
  int client_y;
  double want_x;
  double want_y;
};

// Each expected value is the client position less the 2 px edge, over the inner size: column 640
// gives 638 / 639 of W, and column 0 gives -2 / 639.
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
    // Both positions are already rounded to float, so their difference carries that rounding: near
    // x = 14.9 it can be off by about 1e-6. Hence a fixed tolerance instead of a float comparison.
    const float step = ClientToSurface(2, row + 1).y - ClientToSurface(2, row).y;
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
  // The ranges begin at -3 and run past 484 and 643, so positions outside the client area on every
  // side are compared too.
  for (int cy = -3; cy < 490; cy += 7) {
    for (int cx = -3; cx < 650; cx += 5) {
      const SurfacePoint logical = ClientToSurface(cx, cy);
      const SurfacePoint device = ClientToSurface(2 * cx, 2 * cy, 2);
      ASSERT_FLOAT_EQ(device.x, logical.x) << cx << "," << cy;
      ASSERT_FLOAT_EQ(device.y, logical.y) << cx << "," << cy;
      // For cx = 2 the device pixel is 5, and (5 - 4) / 1278 of W is half of one client step, W /
      // 639.
      const SurfacePoint between = ClientToSurface(2 * cx + 1, 2 * cy + 1, 2);
      ASSERT_NEAR(between.x, logical.x + W / 639 / 2, 1e-5) << cx << "," << cy;
      ASSERT_NEAR(between.y, logical.y + H / 764 / 2, 1e-5) << cx << "," << cy;
    }
  }
  const SurfacePoint corner = ClientToSurface(4, 4, 2);
  EXPECT_EQ(corner.x, 0.0f);
  EXPECT_EQ(corner.y, 0.0f);
  // Device column 1920 lies 1914 pixels past the edge of 6, and 1914 / 1917 equals 638 / 639.
  const SurfacePoint three = ClientToSurface(3 * 640, 3 * 483, 3);
  EXPECT_FLOAT_EQ(three.x, static_cast<float>(W * 638 / 639));
  EXPECT_FLOAT_EQ(three.y, static_cast<float>(H * 481 / 764));
}

TEST(SurfaceScale, EdgePixelsLieOutsideTheUserScale) {
  for (int edge = 0; edge < 2; ++edge) {
    SCOPED_TRACE(edge);
    EXPECT_LT(ClientToSurface(edge, 200).x, 0.0f);
    EXPECT_LT(ClientToSurface(300, edge).y, 0.0f);
    // Columns 641 and 642 are the right edge. The bottom edge has no such check because it lies
    // below the client area.
    EXPECT_GT(ClientToSurface(641 + edge, 200).x, static_cast<float>(W * 638 / 639));
  }
}

}  // namespace
}  // namespace app
