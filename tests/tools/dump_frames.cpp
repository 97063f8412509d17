// dump_frames DIR: writes the 36 decoded holder pictures as DIR/frame_NN.ppm
// (created if need be; NN = frame index 00..35, holder Image(NN + 1)), the reference the
// end-to-end tests compare screenshots with.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"

namespace {

// Writes a binary PPM, one row at a time. A failed open sticks in the stream, so the test at the
// end still sees it.
bool WritePpm(const std::string& path, const frames::Picture& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
  std::vector<char> row(static_cast<std::size_t>(picture.width) * 3);
  for (int y = 0; y < picture.height; ++y) {
    // Each row is found through the pitch, which need not equal the width times the pixel size.
    const std::uint8_t* p = picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch;
    for (int x = 0; x < picture.width; ++x, p += frames::BytesPerPixel) {
      // Holder pixels store blue, green, red; PPM wants red first.
      row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<char>(p[2]);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(p[1]);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(p[0]);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dump_frames DIR\n");
    return 2;
  }
  std::error_code error;
  // The error is not looked at here: without the directory, the first WritePpm fails and reports
  // the path.
  std::filesystem::create_directories(argv[1], error);
  const frames::HolderSet holders = frames::HolderSet::Decode(frames::BuiltInLayout());
  for (int k = 1; k <= frames::FrameCount; ++k) {
    char name[32];
    // Holders count from 1 but files from 0, so holder 36 becomes frame_35.ppm.
    std::snprintf(name, sizeof name, "/frame_%02d.ppm", k - 1);
    if (!WritePpm(argv[1] + std::string(name), holders.Holder(k))) {
      std::fprintf(stderr, "dump_frames: cannot write %s%s\n", argv[1], name);
      return 1;
    }
  }
  return 0;
}
