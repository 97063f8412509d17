// The Windows program's decode of the built-in frames, by WIC, against the
// Linux program's decode of the same JPEG data by libjpeg-turbo (written by
// the Linux build's dump_frames). Decoders may round the inverse DCT and the
// colour conversion differently, so the two are held to a small difference,
// per channel, and to a smaller one on average.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"

namespace frames {
namespace {

// Measured under Wine 8, whose WIC decodes with libjpeg: at most 24 on one
// channel of one pixel (along the sharp outlines, where the chroma is
// upsampled differently), 0.13 on average, and 0.3 % of the samples more
// than 4 apart. The limits leave real Windows room to round its own way.
constexpr int MaxChannelDifference = 32;
constexpr double MaxMeanDifference = 0.5;
constexpr int NearDifference = 4;
constexpr double MaxShareBeyondNear = 0.01;

// The RGB bytes of a binary PPM of FrameWidth x FrameHeight; empty where
// the file is not one.
std::vector<std::uint8_t> ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  int top = 0;
  in >> magic >> width >> height >> top;
  in.get();
  if (!in || magic != "P6" || width != FrameWidth || height != FrameHeight || top != 255) return {};
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return in ? rgb : std::vector<std::uint8_t>{};
}

TEST(WicDecoding, EveryFrameMatchesTheLinuxDecodeOfTheSameData) {
  const HolderSet holders = HolderSet::Decode(BuiltInLayout());
  int worst = 0;
  double worst_mean = 0;
  double worst_share = 0;
  for (int k = 1; k <= FrameCount; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%02d.ppm", k - 1);
    const std::vector<std::uint8_t> linux = ReadPpm(std::string(LINUX_FRAMES_DIR) + name);
    ASSERT_FALSE(linux.empty()) << "no Linux decode " << name;
    const Picture& picture = holders.Holder(k);
    int most = 0;
    long long total = 0;
    long long beyond_near = 0;
    for (int y = 0; y < FrameHeight; ++y) {
      const std::uint8_t* row = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch;
      for (int x = 0; x < FrameWidth; ++x) {
        const std::uint8_t* windows = row + x * BytesPerPixel;
        const std::uint8_t* other = &linux[(static_cast<std::size_t>(y) * FrameWidth + x) * 3];
        for (int c = 0; c < 3; ++c) {
          // PPM holds R, G, B; the picture B, G, R.
          const int d = std::abs(windows[2 - c] - other[c]);
          most = std::max(most, d);
          total += d;
          beyond_near += d > NearDifference ? 1 : 0;
        }
      }
    }
    const double samples = FrameWidth * FrameHeight * 3;
    const double mean = static_cast<double>(total) / samples;
    const double share = static_cast<double>(beyond_near) / samples;
    EXPECT_LE(most, MaxChannelDifference) << "frame " << k - 1;
    EXPECT_LE(mean, MaxMeanDifference) << "frame " << k - 1;
    EXPECT_LE(share, MaxShareBeyondNear) << "frame " << k - 1;
    worst = std::max(worst, most);
    worst_mean = std::max(worst_mean, mean);
    worst_share = std::max(worst_share, share);
  }
  RecordProperty("largest_channel_difference", worst);
  RecordProperty("largest_mean_difference", std::to_string(worst_mean));
  std::printf("largest difference %d per channel, %.4f on average, %.4f %% beyond %d\n", worst,
              worst_mean, 100 * worst_share, NearDifference);
}

}  // namespace
}  // namespace frames
