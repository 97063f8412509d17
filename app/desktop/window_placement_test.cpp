/*
 * Runs PlacedIn over a table of box sizes and areas, comparing the whole rectangle so that a
 * changed size fails as well as a wrong position.
 */
#include "app/desktop/window_placement.h"

#include <gtest/gtest.h>

namespace app {
namespace {

struct PlacementCase {
  const char* name;
  int width;
  int height;
  Rect area;
  Rect want;
};

// Rectangles read x, y, width, height. The odd case leaves 1000 - 643 = 357, halved to 178. Off
// the origin, the area's own start is added: 1920 + (1280 - 643) / 2 = 2238.
const PlacementCase PlacementCases[] = {
    {"fits exactly", 640, 480, {0, 0, 640, 480}, {0, 0, 640, 480}},
    {"smaller both ways", 643, 484, {0, 0, 1024, 768}, {190, 142, 643, 484}},
    {"odd differences round toward the origin", 643, 484, {0, 0, 1000, 700}, {178, 108, 643, 484}},
    // A framed 643 x 484 client on a 640 x 480 screen: centring would put
    // the caption at y = -14.
    {"taller than the area", 500, 508, {0, 0, 640, 480}, {70, 0, 500, 508}},
    {"wider than the area", 700, 300, {0, 0, 640, 480}, {0, 90, 700, 300}},
    {"larger both ways", 649, 508, {0, 0, 640, 480}, {0, 0, 649, 508}},
    {"area off the origin", 643, 484, {1920, 40, 1280, 984}, {2238, 290, 643, 484}},
    {"larger than an area off the origin", 1300, 508, {1920, 40, 1280, 480}, {1920, 40, 1300, 508}},
    {"area at negative coordinates", 100, 100, {-1280, -200, 1280, 1024}, {-690, 262, 100, 100}},
};

TEST(WindowPlacement, CentresWhereItFitsAndKeepsTheTopLeftOnTheAreaWhereNot) {
  for (const PlacementCase& c : PlacementCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlacedIn(c.width, c.height, c.area), c.want);
  }
}

}  // namespace
}  // namespace app
