// Checks on the 36 built-in frames as files and as decoded pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "frames/layout_reader.h"

namespace frames {
namespace {

using Bytes = std::span<const std::uint8_t>;

// ITU-T T.81 Annex K example tables, natural (row by row) order.
constexpr std::array<int, 64> Luminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> Chrominance = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// Natural index of the k-th coefficient in zig-zag order.
constexpr std::array<int, 64> ZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct HuffmanTable {
  int table_class;  // 0 DC, 1 AC
  int id;
  std::array<int, 16> counts;
  std::vector<int> values;
};

const HuffmanTable DcLuminance = {
    0, 0, {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffmanTable DcChrominance = {
    0, 1, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffmanTable AcLuminance = {
    1,
    0,
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
     0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
     0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
     0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
     0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
     0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
     0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
     0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
     0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
     0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
const HuffmanTable AcChrominance = {
    1,
    1,
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
     0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
     0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
     0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
     0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
     0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
     0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
     0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
     0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
     0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};

// One marker segment: its marker byte and its payload (after the length).
struct Segment {
  int marker = 0;
  Bytes payload;
};

// Splits a JPEG file into its segments up to and including SOS, and returns
// the entropy-coded data that follows (up to EOI) in `scan`.
std::vector<Segment> Walk(Bytes f, Bytes& scan, std::size_t& eoi_at) {
  std::vector<Segment> segments;
  std::size_t at = 2;
  while (at + 4 <= f.size()) {
    EXPECT_EQ(f[at], 0xFF) << "marker expected at " << at;
    const int marker = f[at + 1];
    const std::size_t length = std::size_t{f[at + 2]} << 8 | f[at + 3];
    segments.push_back({marker, f.subspan(at + 4, length - 2)});
    at += 2 + length;
    if (marker == 0xDA) break;
  }
  // Entropy-coded data: FF is followed only by a stuffed 00 until EOI.
  const std::size_t start = at;
  while (at + 1 < f.size() && !(f[at] == 0xFF && f[at + 1] != 0x00)) at += f[at] == 0xFF ? 2 : 1;
  scan = f.subspan(start, at - start);
  eoi_at = at;
  return segments;
}

std::vector<int> Ints(Bytes b) {
  return {b.begin(), b.end()};
}

void ExpectQuantisation(Bytes payload, int id, const std::array<int, 64>& natural) {
  ASSERT_EQ(payload.size(), 65u);
  EXPECT_EQ(payload[0], id);  // 8-bit precision, table id
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(payload[1 + k], (natural[ZigZag[k]] + 1) / 2) << "table " << id << ", zig-zag " << k;
  }
}

void ExpectHuffman(Bytes payload, const HuffmanTable& t) {
  ASSERT_EQ(payload.size(), 17 + t.values.size());
  EXPECT_EQ(payload[0], t.table_class << 4 | t.id);
  EXPECT_EQ(Ints(payload.subspan(1, 16)), std::vector<int>(t.counts.begin(), t.counts.end()));
  EXPECT_EQ(Ints(payload.subspan(17)), t.values);
}

class BuiltInFrames : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    parsed_ = new ParsedLayout(ParseLayout(BuiltInLayout()));
    set_ = new HolderSet(HolderSet::Decode(BuiltInLayout()));
  }
  static void TearDownTestSuite() {
    delete parsed_;
    delete set_;
  }
  static Bytes File(int index) { return parsed_->by_holder[static_cast<std::size_t>(index)].jpeg; }
  static const Picture& Frame(int index) { return set_->Holder(index + 1); }

  // Mean absolute difference of two frames over all B, G, R samples.
  static double Difference(int a, int b) {
    const Picture& pa = Frame(a);
    const Picture& pb = Frame(b);
    long total = 0;
    for (int y = 0; y < pa.height; ++y) {
      for (int x = 0; x < pa.width * BytesPerPixel; ++x) {
        total += std::abs(pa.pixels[y * pa.pitch + x] - pb.pixels[y * pb.pitch + x]);
      }
    }
    return static_cast<double>(total) / (pa.width * pa.height * 3);
  }

  static ParsedLayout* parsed_;
  static HolderSet* set_;
};

ParsedLayout* BuiltInFrames::parsed_ = nullptr;
HolderSet* BuiltInFrames::set_ = nullptr;

TEST_F(BuiltInFrames, EveryFileHasExactlyTheBaselineJfifForm) {
  for (int i = 0; i < FrameCount; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const Bytes f = File(i);
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(f[0], 0xFF);
    EXPECT_EQ(f[1], 0xD8);
    Bytes scan;
    std::size_t eoi_at = 0;
    const std::vector<Segment> s = Walk(f, scan, eoi_at);
    std::vector<int> markers;
    for (const Segment& seg : s) markers.push_back(seg.marker);
    ASSERT_EQ(markers, (std::vector<int>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));

    // JFIF 1.01, dots per inch, 96 x 96, no thumbnail.
    EXPECT_EQ(Ints(s[0].payload),
              (std::vector<int>{'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 96, 0, 96, 0, 0}));
    ExpectQuantisation(s[1].payload, 0, Luminance);
    ExpectQuantisation(s[2].payload, 1, Chrominance);
    // Baseline, 8 bits, 480 lines of 640; Y 2x2 on table 0, Cb and Cr 1x1 on table 1.
    EXPECT_EQ(Ints(s[3].payload), (std::vector<int>{8, 480 >> 8, 480 & 0xFF, 640 >> 8, 640 & 0xFF,
                                                    3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
    ExpectHuffman(s[4].payload, DcLuminance);
    ExpectHuffman(s[5].payload, AcLuminance);
    ExpectHuffman(s[6].payload, DcChrominance);
    ExpectHuffman(s[7].payload, AcChrominance);
    // One scan of all three components: Y on tables 0, Cb and Cr on tables 1.
    EXPECT_EQ(Ints(s[8].payload), (std::vector<int>{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
    // The scan runs with no restart marker to EOI, the file's last two bytes.
    EXPECT_GT(scan.size(), 0u);
    EXPECT_EQ(eoi_at + 2, f.size());
    EXPECT_EQ(f[eoi_at], 0xFF);
    EXPECT_EQ(f[eoi_at + 1], 0xD9);
  }
}

// The example tables themselves: each AC table codes every run/size symbol
// exactly once, so a typing slip above cannot hide.
TEST(AnnexKTables, AcTablesCodeEverySymbolOnce) {
  for (const HuffmanTable* t : {&AcLuminance, &AcChrominance}) {
    std::set<int> expected = {0x00, 0xF0};
    for (int run = 0; run < 16; ++run) {
      for (int size = 1; size <= 10; ++size) expected.insert(run << 4 | size);
    }
    EXPECT_EQ(std::set<int>(t->values.begin(), t->values.end()), expected);
    int count = 0;
    for (const int c : t->counts) count += c;
    EXPECT_EQ(count, static_cast<int>(t->values.size()));
  }
}

TEST_F(BuiltInFrames, SizesInRangeAndNoTwoFilesAlike) {
  std::set<std::vector<std::uint8_t>> distinct;
  for (int i = 0; i < FrameCount; ++i) {
    const Bytes f = File(i);
    EXPECT_GE(f.size(), 17540u) << i;
    EXPECT_LE(f.size(), 22779u) << i;
    distinct.insert({f.begin(), f.end()});
  }
  EXPECT_EQ(distinct.size(), 36u);
}

TEST_F(BuiltInFrames, PicturesAreHeldAtThreeBytesAPixel) {
  for (int i = 0; i < FrameCount; ++i) {
    const Picture& p = Frame(i);
    EXPECT_EQ(p.pitch, FrameWidth * 3) << i;
  }
}

// In both modes Positions 8, 9 and 10 are all but the same picture, while the
// step from 17 back to 0 is an ordinary step of the turn: no repeat, no jump.
// (The steps around it, where the noses sweep in front of the shaft, are the
// largest of the turn, so it is held to a quarter above the largest other.)
TEST_F(BuiltInFrames, TheTurnMovesEvenlyAndRestsAtPositionsEightToTen) {
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const int base = 18 * mode;
    std::vector<double> steps;
    for (int p = 0; p < 17; ++p) steps.push_back(Difference(base + p, base + p + 1));
    const double largest = *std::max_element(steps.begin(), steps.end());
    std::vector<double> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    EXPECT_LE(Difference(base + 17, base), 1.25 * largest);
    EXPECT_GE(Difference(base + 17, base), 0.5 * median);
    EXPECT_LT(steps[8], 0.25 * median);
    EXPECT_LT(steps[9], 0.25 * median);
    EXPECT_LT(Difference(base + 8, base + 10), 0.25 * median);
  }
}

// The top left corner of the picture: the pixels with x + y < CornerReach.
// The near journal's end face takes the same share of it in every frame;
// above the journal the corner is open black background, and the near lobe's
// nose rises into it while it points up and away from the viewer.
constexpr int CornerReach = 120;

// Share of the corner's pixels that show something other than background.
double CornerCovered(const Picture& p) {
  int covered = 0;
  int total = 0;
  for (int y = 0; y < CornerReach; ++y) {
    for (int x = 0; x + y < CornerReach; ++x) {
      const std::uint8_t* px = p.pixels + y * p.pitch + x * BytesPerPixel;
      covered += std::max({px[0], px[1], px[2]}) > 24;
      ++total;
    }
  }
  return static_cast<double>(covered) / total;
}

// By Position, the same in both modes (the top piece never reaches the
// corner): with the camera low enough to show the noses pressing the top
// piece, the near nose rises into the corner from Position 3, covers the
// most of it at 8, turns down behind the shaft at 9 and has left it by 10.
TEST_F(BuiltInFrames, TheNearNoseRisesIntoTheTopLeftCornerOnlyWhilePointingUpAndAway) {
  for (int mode = 0; mode < 2; ++mode) {
    const auto covered = [&](int p) { return CornerCovered(Frame(18 * mode + p)); };
    const double journal = covered(0);
    EXPECT_GT(journal, 0.2) << "mode " << mode << ": the journal's end face in the corner";
    for (int p : {1, 2, 10, 11, 12, 13, 14, 15, 16, 17}) {
      EXPECT_NEAR(covered(p), journal, 0.005) << "mode " << mode << ", Position " << p;
    }
    // While it rises in, every step shows more of the nose, the most at 8.
    for (int p = 3; p < 8; ++p) {
      EXPECT_LT(covered(p), covered(p + 1)) << "mode " << mode << ", Position " << p;
    }
    EXPECT_GT(covered(8) - journal, 0.1) << "mode " << mode;
    EXPECT_GT(covered(9), journal + 0.02) << "mode " << mode;
    EXPECT_LT(covered(9), covered(8)) << "mode " << mode;
  }
}

}  // namespace
}  // namespace frames
