// Pixel values of the true-colour visuals the X11 window draws on.
#include "app/x11/pixel_format.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace app::x11 {
namespace {

constexpr ChannelMasks Depth24{0xFF0000, 0x00FF00, 0x0000FF};
// Green is one bit wider than red and blue, so equal inputs give different field values: 128
// becomes 16, 32 and 16.
constexpr ChannelMasks Depth16{0xF800, 0x07E0, 0x001F};
constexpr ChannelMasks Depth30{0x3FF00000, 0x000FFC00, 0x000003FF};
// The widths are those of Depth24 with red and blue changing places, so only a check of the shifts
// can tell the two apart.
constexpr ChannelMasks Depth24Rgb{0x0000FF, 0x00FF00, 0xFF0000};

struct PixelCase {
  const char* name;
  ChannelMasks masks;
  std::uint8_t r, g, b;
  // Expected values of mixed fields are written as shifted parts, so each channel can be checked
  // by eye against its mask.
  std::uint32_t pixel;
};
// GoogleTest finds this overload by argument type and prints the case's name instead of the
// struct's bytes when a case fails.
void PrintTo(const PixelCase& c, std::ostream* os) {
  *os << c.name;
}

class PixelValueTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelValueTest, EachChannelScaledToItsWidthAndRounded) {
  const PixelCase& c = GetParam();
  const PixelFormat format(c.masks);
  // A format that is not served has no meaningful pixel values, so the test stops here rather than
  // compare them.
  ASSERT_TRUE(format.Served());
  // The two small green cases sit on either side of the rounding step: 2 * 63 / 255 = 0.49 gives 0
  // and 3 * 63 / 255 = 0.74 gives 1.
  EXPECT_EQ(format.Pixel(c.r, c.g, c.b), c.pixel);
}

// 5 bits: 128 * 31 / 255 = 15.56 -> 16; 6 bits: 128 * 63 / 255 = 31.62 -> 32;
// 10 bits: 128 * 1023 / 255 = 513.5 -> 514 (half up), 1 * 1023 / 255 = 4.01 -> 4.
INSTANTIATE_TEST_SUITE_P(
    Visuals, PixelValueTest,
    ::testing::Values(
        PixelCase{"Depth24AsIs", Depth24, 0x12, 0x34, 0x56, 0x123456},
        PixelCase{"Depth24Rgb", Depth24Rgb, 0x12, 0x34, 0x56, 0x563412},
        PixelCase{"Depth16White", Depth16, 255, 255, 255, 0xFFFF},
        PixelCase{"Depth16Black", Depth16, 0, 0, 0, 0},
        PixelCase{"Depth16MiddleGrey", Depth16, 128, 128, 128, (16u << 11) | (32u << 5) | 16u},
        PixelCase{"Depth16RedOnly", Depth16, 255, 0, 0, 0xF800},
        PixelCase{"Depth16SmallestGreen", Depth16, 0, 2, 0, 0},
        PixelCase{"Depth16GreenRoundsUp", Depth16, 0, 3, 0, 1u << 5},
        PixelCase{"Depth30White", Depth30, 255, 255, 255, 0x3FFFFFFF},
        PixelCase{"Depth30MiddleGrey", Depth30, 128, 128, 128, (514u << 20) | (514u << 10) | 514u},
        PixelCase{"Depth30One", Depth30, 1, 1, 1, (4u << 20) | (4u << 10) | 4u}),
    [](const auto& info) { return std::string(info.param.name); });

// The three refusals have different grounds: Depth24Rgb has the right widths at the wrong shifts,
// while the other two have channels that are not 8 bits wide.
TEST(PixelFormat, OnlyTheBgrxLayoutIsDrawnDirectly) {
  EXPECT_TRUE(PixelFormat(Depth24).Bgrx());
  EXPECT_FALSE(PixelFormat(Depth24Rgb).Bgrx());
  EXPECT_FALSE(PixelFormat(Depth16).Bgrx());
  EXPECT_FALSE(PixelFormat(Depth30).Bgrx());
}

TEST(PixelFormat, MasksThatAreNoSingleRunAreNotServed) {
  // An empty mask has no lowest set bit to look for, so it must be refused before the bits are
  // scanned.
  EXPECT_FALSE(PixelFormat({0, 0xFF00, 0xFF}).Served());
  // Two runs of four bits with a gap: the scan stops after bits 12 to 15 and finds 20 to 23 left
  // over.
  EXPECT_FALSE(PixelFormat({0xF0F000, 0xFF00, 0xFF}).Served());
  // One unbroken run, but 20 bits wide and ending at bit 35, so it is both too wide and beyond a
  // 32-bit pixel.
  EXPECT_FALSE(PixelFormat({0xFFFFF0000, 0xFF00, 0xFF}).Served());
  EXPECT_TRUE(PixelFormat(Depth16).Served());
}

}  // namespace
}  // namespace app::x11
