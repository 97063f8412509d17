#include "app/desktop/surface_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

// The colour a classic sunken edge gives pixel (x, y) of the whole surface,
// worked out from the pixel's ring rather than from the rectangle list.
Rgb SunkenEdgePixel(int x, int y) {
  const int right = SurfaceWidth - 1;
  const int bottom = SurfaceHeight - 1;
  if (x == 0 || y == 0 || x == right || y == bottom) {
    return (x == right || y == bottom) ? Highlight : ButtonShadow;
  }
  if (x == 1 || y == 1 || x == right - 1 || y == bottom - 1) {
    return (x == right - 1 || y == bottom - 1) ? Light : DarkShadow;
  }
  return Face;
}

TEST(SurfaceLayout, ChromePaintsEverySurfacePixelAsASunkenEdgeAroundTheFace) {
  const Rgb unpainted{1, 2, 3};
  std::vector<Rgb> surface(SurfaceWidth * SurfaceHeight, unpainted);
  for (const FilledRect& part : SurfaceChrome()) {
    for (int y = part.rect.y; y < part.rect.y + part.rect.h; ++y) {
      for (int x = part.rect.x; x < part.rect.x + part.rect.w; ++x) {
        ASSERT_TRUE(x >= 0 && x < SurfaceWidth && y >= 0 && y < SurfaceHeight) << x << "," << y;
        surface[static_cast<std::size_t>(y * SurfaceWidth + x)] = part.colour;
      }
    }
  }
  for (int y = 0; y < SurfaceHeight; ++y) {
    for (int x = 0; x < SurfaceWidth; ++x) {
      const Rgb got = surface[static_cast<std::size_t>(y * SurfaceWidth + x)];
      const Rgb want = SunkenEdgePixel(x, y);
      ASSERT_TRUE(got == want) << "pixel " << x << "," << y << " is " << int(got.r) << " want "
                               << int(want.r);
    }
  }
  EXPECT_EQ(SurfaceChrome().back().rect, (Rect{2, 2, 639, 764}));
}

TEST(SurfaceLayout, PictureIsShownAtTheInnerCornerClippedToTheInnerArea) {
  const struct {
    int width, height;
    Rect want;
  } cases[] = {
      {640, 480, {2, 2, 639, 480}},  // a frame: its last column is hidden
      {100, 50, {2, 2, 100, 50}},   {5000, 5000, {2, 2, 639, 764}},
      {0, 480, {2, 2, 0, 480}},     {-3, -3, {2, 2, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(ShownPictureArea(c.width, c.height), c.want);
  }
}

TEST(SurfaceLayout, UncoveredClientAreaIsWhatTheSurfaceLeavesOpen) {
  const Rect client{0, 0, 643, 484};
  const struct {
    const char* name;
    Rect surface;
    std::vector<Rect> want;
  } cases[] = {
      {"this window: surface wider-or-equal and taller", SurfaceArea, {}},
      {"same size", {0, 0, 643, 484}, {}},
      {"narrower", {0, 0, 600, 768}, {{600, 0, 43, 484}}},
      {"shorter", {0, 0, 643, 400}, {{0, 400, 643, 84}}},
      {"narrower and shorter", {0, 0, 600, 400}, {{600, 0, 43, 484}, {0, 400, 600, 84}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UncoveredArea got = UncoveredClientArea(client, c.surface);
    ASSERT_EQ(got.count, static_cast<int>(c.want.size()));
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(got.rects[i], c.want[i]);
  }
}

// Clipping serves every desktop's drawing and sending: rectangles reaching
// past either edge, lying wholly outside, or empty.
TEST(Rectangles, ClippedToAnAreaKeepOnlyWhatLiesInside) {
  const struct {
    Rect r;
    Rect clipped;
  } cases[] = {
      {{10, 5, 30, 40}, {10, 5, 30, 40}},    // inside
      {{-5, -7, 20, 20}, {0, 0, 15, 13}},    // past the top-left corner
      {{90, 40, 30, 30}, {90, 40, 10, 10}},  // past the bottom-right corner
      {{-10, 10, 200, 5}, {0, 10, 100, 5}},  // across the whole width
      {{120, 10, 5, 5}, {120, 10, 0, 5}},    // wholly to the right: empty
      {{10, -30, 5, 20}, {10, 0, 5, 0}},     // wholly above: empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h);
    const Rect got = ClippedTo(c.r, 100, 50);
    EXPECT_EQ(got, c.clipped);
    EXPECT_TRUE(Contains({0, 0, 100, 50}, got));
  }
  EXPECT_TRUE(Contains({10, 10, 20, 20}, {10, 10, 20, 20}));
  EXPECT_FALSE(Contains({10, 10, 20, 20}, {9, 10, 5, 5}));
  EXPECT_FALSE(Contains({10, 10, 20, 20}, {25, 25, 6, 5}));
  EXPECT_TRUE(Contains({10, 10, 20, 20}, {500, 500, 0, 3}));  // empty
}

}  // namespace
}  // namespace app
