// render_frames: renders the 36 frames and writes the stored window layout
// that the frames library carries.
//
// Usage: render_frames OUTPUT_LAYOUT [JPEG_DIRECTORY]
// With a directory it also writes each frame there as frameNN.jpg.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "tools/frame_set.h"
#include "tools/layout_writer.h"
#include "tools/write_file.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_LAYOUT [JPEG_DIRECTORY]\n", argv[0]);
    return 2;
  }
  const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  const auto files = render::RenderFrameSet(threads);
  if (argc == 3) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame%02zu.jpg", i);
      if (!render::WriteFile(argv[2] + std::string(name), files[i])) {
        std::fprintf(stderr, "render_frames: cannot write %s%s\n", argv[2], name);
        return 1;
      }
    }
  }
  if (!render::WriteFile(argv[1], render::PackLayout(files))) {
    std::fprintf(stderr, "render_frames: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
