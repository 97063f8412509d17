// The decoding of the holders on worker threads: the same pixels as one
// decoder frame by frame, the same error whatever order the threads meet bad
// holders in, and no thread left behind.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "frames/jpeg_decoder.h"
#include "frames/layout_format.h"
#include "frames/layout_reader.h"

namespace frames {
namespace {

using Bytes = std::vector<std::uint8_t>;

int ThreadCount() {
  int count = 0;
  DIR* tasks = opendir("/proc/self/task");
  while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count;
}

// The built-in layout with the pictures of the given holders one row too
// tall (their start-of-frame's height raised by one): records the reader
// accepts and the decoder refuses.
Bytes WithBrokenHolders(const std::set<int>& holders) {
  const std::span<const std::uint8_t> built_in = BuiltInLayout();
  Bytes layout(built_in.begin(), built_in.end());
  const ParsedLayout parsed = ParseLayout(built_in);
  for (const int k : holders) {
    const std::span<const std::uint8_t> jpeg =
        parsed.by_holder[static_cast<std::size_t>(k - 1)].jpeg;
    const std::uint8_t start_of_frame[] = {0xFF, 0xC0};
    const auto marker =
        std::search(jpeg.begin(), jpeg.end(), std::begin(start_of_frame), std::end(start_of_frame));
    // Marker, length (2), precision (1), then the height's low byte at + 6.
    const auto height_low = static_cast<std::size_t>(&*marker - built_in.data()) + 6;
    layout[height_low] = static_cast<std::uint8_t>(layout[height_low] + 1);
  }
  return layout;
}

TEST(HolderDecoding, PicturesAreThoseOfOneDecoderFrameByFrame) {
  const HolderSet set = HolderSet::Decode(BuiltInLayout());
  const ParsedLayout parsed = ParseLayout(BuiltInLayout());
  JpegDecoder decoder;
  const int pitch = FrameWidth * BytesPerPixel;
  Bytes expected(static_cast<std::size_t>(pitch) * FrameHeight);
  for (int k = 1; k <= FrameCount; ++k) {
    SCOPED_TRACE(HolderName(k));
    const HolderEntry& entry = parsed.by_holder[static_cast<std::size_t>(k - 1)];
    decoder.Decode(entry.jpeg, entry.name, expected.data(), pitch);
    const Picture& picture = set.Holder(k);
    ASSERT_EQ(picture.pitch, pitch);
    EXPECT_EQ(std::memcmp(picture.pixels, expected.data(), expected.size()), 0);
  }
}

// The file of the library that decodes, as the process maps it.
std::string DecoderLibrary() {
  Dl_info info{};
  if (dladdr(dlsym(RTLD_DEFAULT, "tjDecompress2"), &info) == 0) return {};
  char path[PATH_MAX];
  return realpath(info.dli_fname, path) != nullptr ? path : "";
}

// Kilobytes of `file`'s code that are resident. (Its symbol tables are
// read by the dynamic linker whenever any symbol is looked up.)
int ResidentCodeKb(const std::string& file) {
  std::ifstream smaps("/proc/self/smaps");
  int kb = 0;
  bool counted = false;
  for (std::string line; std::getline(smaps, line);) {
    std::istringstream fields(line);
    std::string first;
    std::string second;
    fields >> first >> second;
    if (first == "Rss:") {
      if (counted) kb += std::stoi(second);
    } else if (first.find('-') != std::string::npos && second.size() == 4) {
      std::string offset, device, inode, path;
      fields >> offset >> device >> inode >> path;
      counted = path == file && second[2] == 'x';
    }
  }
  return kb;
}

// Once the frames are decoded the decoder's code leaves the resident set,
// and a later decoding (which start-up never makes) still gives the same
// pixels.
TEST(HolderDecoding, TheDecodersCodeIsGivenBackAndStillDecodes) {
  const std::string library = DecoderLibrary();
  ASSERT_FALSE(library.empty());
  const HolderSet before = HolderSet::Decode(BuiltInLayout());
  ASSERT_GT(ResidentCodeKb(library), 0) << library;
  JpegDecoder::ReleaseLibraryPages();
  EXPECT_EQ(ResidentCodeKb(library), 0) << library;
  const HolderSet after = HolderSet::Decode(BuiltInLayout());
  for (int k = 1; k <= FrameCount; ++k) {
    const Picture& a = before.Holder(k);
    const Picture& b = after.Holder(k);
    ASSERT_EQ(a.pitch, b.pitch);
    EXPECT_EQ(std::memcmp(a.pixels, b.pixels, static_cast<std::size_t>(a.pitch) * FrameHeight), 0)
        << HolderName(k);
  }
}

TEST(HolderDecoding, ReportsTheLowestNumberedBadHolderWhateverTheOrder) {
  const struct {
    std::set<int> broken;
    const char* reported;
  } cases[] = {
      {{36}, "holder Image36:"},
      {{1, 36}, "holder Image1:"},
      {{30, 7, 21}, "holder Image7:"},
      {{35, 34, 33, 32}, "holder Image32:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    const Bytes layout = WithBrokenHolders(c.broken);
    for (int run = 0; run < 5; ++run) {  // the threads' order differs from run to run
      try {
        HolderDecoding(layout).Finish();
        ADD_FAILURE() << "no LayoutError";
      } catch (const LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find(c.reported), std::string::npos) << e.what();
      }
    }
  }
}

TEST(HolderDecoding, NoThreadOutlivesTheDecoding) {
  const int before = ThreadCount();
  { const HolderSet set = HolderDecoding(BuiltInLayout()).Finish(); }
  EXPECT_EQ(ThreadCount(), before) << "after Finish";
  { HolderDecoding abandoned(BuiltInLayout()); }
  EXPECT_EQ(ThreadCount(), before) << "after a decoding that was never finished";
  EXPECT_THROW(HolderDecoding(WithBrokenHolders({3})).Finish(), LayoutError);
  EXPECT_EQ(ThreadCount(), before) << "after a failed decoding";
}

TEST(HolderDecoding, WhenDecodedRunsOnceEveryFrameHasEnded) {
  const struct {
    const char* name;
    Bytes layout;
    int calls;
  } cases[] = {
      {"every frame decodes", WithBrokenHolders({}), 1},
      {"some frames fail", WithBrokenHolders({2, 19}), 1},
      {"the layout is unreadable", Bytes{'W', 'L'}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> calls{0};
    HolderDecoding decoding(c.layout, [&calls] { ++calls; });
    try {
      decoding.Finish();
    } catch (const LayoutError&) {
    }
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
}  // namespace frames
