#include "frames/layout_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "frames/layout_format.h"

namespace frames {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One holder entry in a layout that a test builds, field by field.
struct Entry {
  std::string name;
  std::uint32_t width = FrameWidth;
  std::uint32_t height = FrameHeight;
  Bytes jpeg;
  std::uint32_t outer_size_adjust = 0;  // added to the correct outer size
  std::array<std::uint8_t, 4> tag = RecordTag;
  std::uint8_t hidden = 1;
};

void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

Bytes Build(const std::vector<Entry>& entries) {
  Bytes out = {'W', 'L', 'A', 'Y'};
  Put32(out, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    out.push_back(static_cast<std::uint8_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, e.width);
    Put32(out, e.height);
    out.push_back(e.hidden);
    const auto size = static_cast<std::uint32_t>(e.jpeg.size());
    Put32(out, size + 8 + e.outer_size_adjust);
    out.insert(out.end(), e.tag.begin(), e.tag.end());
    Put32(out, size);
    out.insert(out.end(), e.jpeg.begin(), e.jpeg.end());
  }
  return out;
}

// The built-in holders' entries in storage order, ready to be altered.
std::vector<Entry> BuiltInEntries() {
  const ParsedLayout parsed = ParseLayout(BuiltInLayout());
  std::vector<Entry> entries;
  for (const int k : parsed.stored) {
    const HolderEntry& h = parsed.by_holder[static_cast<std::size_t>(k - 1)];
    entries.push_back({h.name, h.width, h.height, Bytes(h.jpeg.begin(), h.jpeg.end())});
  }
  return entries;
}

Entry& Named(std::vector<Entry>& entries, const std::string& name) {
  return *std::find_if(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.name == name; });
}

bool SamePixels(const Picture& a, const Picture& b) {
  for (int y = 0; y < FrameHeight; ++y) {
    if (std::memcmp(a.pixels + y * a.pitch, b.pixels + y * b.pitch, FrameWidth * BytesPerPixel) !=
        0) {
      return false;
    }
  }
  return true;
}

TEST(BuiltInLayout, HoldsEveryHolderOnceInStorageOrderWithWellFormedRecords) {
  const std::span<const std::uint8_t> layout = BuiltInLayout();
  const ParsedLayout parsed = ParseLayout(layout);
  // Image36 down to Image14, then Image12, Image11, Image13, then Image10
  // down to Image1.
  std::vector<int> expected;
  for (int k = 36; k >= 14; --k) expected.push_back(k);
  expected.insert(expected.end(), {12, 11, 13});
  for (int k = 10; k >= 1; --k) expected.push_back(k);
  EXPECT_EQ(std::vector<int>(parsed.stored.begin(), parsed.stored.end()), expected);

  for (int k = 1; k <= FrameCount; ++k) {
    const HolderEntry& e = parsed.by_holder[static_cast<std::size_t>(k - 1)];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.name, HolderName(k));
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.top, 0);
    EXPECT_EQ(e.width, 640u);
    EXPECT_EQ(e.height, 480u);
    EXPECT_TRUE(e.hidden);
    // Outer size, tag and data size read straight from the record's bytes.
    const auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(e.record[at] | e.record[at + 1] << 8 |
                                        e.record[at + 2] << 16 | e.record[at + 3] << 24);
    };
    EXPECT_EQ(u32(0), u32(8) + 8);
    EXPECT_EQ(e.record[4], 'l');
    EXPECT_EQ(e.record[5], 't');
    EXPECT_EQ(e.record[6], 0);
    EXPECT_EQ(e.record[7], 0);
    EXPECT_EQ(e.record.size(), 12 + std::size_t{u32(8)});
    EXPECT_EQ(e.jpeg.data(), e.record.data() + 12);
    EXPECT_EQ(e.jpeg[e.jpeg.size() - 2], 0xFF);
    EXPECT_EQ(e.jpeg[e.jpeg.size() - 1], 0xD9);
  }
}

TEST(HolderNumber, AcceptsOnlyTheThirtySixHolderNames) {
  EXPECT_EQ(HolderNumber("Image1"), 1);
  EXPECT_EQ(HolderNumber("Image13"), 13);
  EXPECT_EQ(HolderNumber("Image36"), 36);
  for (const char* name :
       {"Image0", "Image37", "Image013", "image1", "Image", "Image1x", "Image-1", "Picture1", ""}) {
    EXPECT_EQ(HolderNumber(name), 0) << name;
  }
}

// Holders are found by name, not by their place in storage: reversing the
// order changes nothing, and swapping two names swaps their pictures.
TEST(HolderSetDecode, FindsEachHolderByItsName) {
  const HolderSet built_in = HolderSet::Decode(BuiltInLayout());

  std::vector<Entry> reversed = BuiltInEntries();
  std::reverse(reversed.begin(), reversed.end());
  const Bytes reversed_layout = Build(reversed);
  const HolderSet from_reversed = HolderSet::Decode(reversed_layout);
  for (int k = 1; k <= FrameCount; ++k) {
    EXPECT_TRUE(SamePixels(built_in.Holder(k), from_reversed.Holder(k))) << k;
  }

  std::vector<Entry> swapped = BuiltInEntries();
  std::swap(Named(swapped, "Image12").name, Named(swapped, "Image13").name);
  const Bytes swapped_layout = Build(swapped);
  const HolderSet from_swapped = HolderSet::Decode(swapped_layout);
  EXPECT_TRUE(SamePixels(from_swapped.Holder(12), built_in.Holder(13)));
  EXPECT_TRUE(SamePixels(from_swapped.Holder(13), built_in.Holder(12)));
  EXPECT_FALSE(SamePixels(built_in.Holder(12), built_in.Holder(13)));
}

TEST(HolderSetDecode, PicturesLieInOneBlockAndSurviveAMove) {
  HolderSet first = HolderSet::Decode(BuiltInLayout());
  const std::uint8_t* start = first.Holder(1).pixels;
  // On a 2 MiB boundary for huge pages on Linux; on Windows, on the
  // boundary of every allocation (64 KiB).
#if defined(_WIN32)
  constexpr std::uintptr_t Boundary = std::uintptr_t{64} << 10;
#else
  constexpr std::uintptr_t Boundary = std::uintptr_t{2} << 20;
#endif
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % Boundary, 0u);
  for (int k = 1; k <= FrameCount; ++k) {
    const Picture& p = first.Holder(k);
    EXPECT_EQ(p.pixels, start + static_cast<std::size_t>(k - 1) * 640 * 480 * 3) << k;
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.pitch, 640 * 3);
  }
  const HolderSet moved = std::move(first);
  EXPECT_EQ(moved.Holder(1).pixels, start);
}

struct Malformed {
  const char* name;
  std::function<Bytes(std::vector<Entry>)> make;
  const char* holder;  // the holder the report must name
};

Bytes Truncated(std::vector<Entry> e) {
  Bytes b = Build(e);
  b.resize(b.size() - 100);
  return b;
}
Bytes WrongOuterSize(std::vector<Entry> e) {
  Named(e, "Image13").outer_size_adjust = 1;
  return Build(e);
}
Bytes MissingHolder(std::vector<Entry> e) {
  e.erase(std::find_if(e.begin(), e.end(), [](const Entry& x) { return x.name == "Image7"; }));
  return Build(e);
}
Bytes BadTag(std::vector<Entry> e) {
  Named(e, "Image20").tag = {'l', 't', 'x', 0};
  return Build(e);
}
Bytes NotJpeg(std::vector<Entry> e) {
  Bytes& data = Named(e, "Image5").jpeg;
  std::fill(data.begin(), data.end(), std::uint8_t{'x'});
  return Build(e);
}
Bytes NoEndMarker(std::vector<Entry> e) {
  Named(e, "Image30").jpeg.pop_back();
  return Build(e);
}
#if !defined(_WIN32)
Bytes BrokenScan(std::vector<Entry> e) {
  // Keep SOI and the headers, cut the scan short, end with EOI.
  Bytes& data = Named(e, "Image33").jpeg;
  data.resize(800);
  data.push_back(0xFF);
  data.push_back(0xD9);
  return Build(e);
}
#endif
Bytes WrongPictureSize(std::vector<Entry> e) {
  // The frame header gives 320 samples a line, not 640.
  Bytes& data = Named(e, "Image18").jpeg;
  for (std::size_t i = 2; i + 8 < data.size(); ++i) {
    if (data[i] == 0xFF && data[i + 1] == 0xC0) {
      data[i + 7] = 320 >> 8;
      data[i + 8] = 320 & 0xFF;
      break;
    }
  }
  return Build(e);
}
Bytes StoredTwice(std::vector<Entry> e) {
  Named(e, "Image2").name = "Image9";
  return Build(e);
}
Bytes WrongHolderSize(std::vector<Entry> e) {
  Named(e, "Image25").width = 641;
  return Build(e);
}
Bytes DataSizePastTheEnd(std::vector<Entry> e) {
  Bytes b = Build(e);
  // The last entry is Image1's; its data size field is 4 bytes before its data.
  const std::size_t size_at = b.size() - e.back().jpeg.size() - 4;
  b[size_at + 3] = 0x7F;
  return b;
}
Bytes StrayTrailingByte(std::vector<Entry> e) {
  Bytes b = Build(e);
  b.push_back(0);
  return b;
}
Bytes HiddenFlagOfTwo(std::vector<Entry> e) {
  // 1 is hidden and 0 shown; any other value is no state at all.
  Named(e, "Image22").hidden = 2;
  return Build(e);
}

const Malformed MalformedCases[] = {
    {"truncated", Truncated, "Image1"},
    {"wrong_outer_size", WrongOuterSize, "Image13"},
    {"missing_holder", MissingHolder, "Image7"},
    {"bad_tag", BadTag, "Image20"},
    {"not_jpeg", NotJpeg, "Image5"},
    {"no_end_marker", NoEndMarker, "Image30"},
#if !defined(_WIN32)
    // Wine's WIC, as libjpeg does by default, takes a scan cut short for a
    // warning and decodes what there is: under it this is no failure.
    {"broken_scan", BrokenScan, "Image33"},
#endif
    {"wrong_picture_size", WrongPictureSize, "Image18"},
    {"stored_twice", StoredTwice, "Image9"},
    {"wrong_holder_size", WrongHolderSize, "Image25"},
    {"data_size_past_the_end", DataSizePastTheEnd, "Image1"},
    {"stray_trailing_byte", StrayTrailingByte, "Image1"},
    {"hidden_flag_of_two", HiddenFlagOfTwo, "Image22"},
};

// Test names and GoogleTest's reports show the case's name, not its bytes.
void PrintTo(const Malformed& c, std::ostream* os) {
  *os << c.name;
}

class MalformedLayout : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedLayout, IsReportedAsLayoutErrorNamingTheHolder) {
  const Bytes layout = GetParam().make(BuiltInEntries());
  const std::string expected = std::string("holder ") + GetParam().holder + ":";
  try {
    HolderSet::Decode(layout);
    ADD_FAILURE() << "no LayoutError";
  } catch (const LayoutError& e) {
    EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedLayout, testing::ValuesIn(MalformedCases),
                         testing::PrintToStringParamName());

TEST(ParseLayout, RejectsAnyCutOfTheLayoutWithoutReadingPastIt) {
  const Bytes whole = Build(BuiltInEntries());
  // Every cut in the first entries, then a stride through the rest.
  for (std::size_t n = 0; n < whole.size(); n += (n < 2000 ? 1 : 997)) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(ParseLayout(cut), LayoutError) << n;
  }
}

}  // namespace
}  // namespace frames
