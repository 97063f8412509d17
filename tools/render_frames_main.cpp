// render_frames: renders the 36 frames and writes the stored window layout
// that the frames library carries.
//
// Usage: render_frames OUTPUT_LAYOUT [--maps MAPS_FILE] [JPEG_DIRECTORY]
// With --maps it also writes the frames' part maps and masks
// (tools/frame_maps.h), which the frame set's tests read; with a directory,
// each frame there as frameNN.jpg.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "tools/frame_maps.h"
#include "tools/frame_set.h"
#include "tools/layout_writer.h"
#include "tools/write_file.h"

int main(int argc, char** argv) {
  std::string layout_path;
  std::string maps_path;
  std::string jpeg_directory;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--maps" && i + 1 < argc) {
      maps_path = argv[++i];
    } else if (layout_path.empty()) {
      layout_path = arg;
    } else if (jpeg_directory.empty()) {
      jpeg_directory = arg;
    } else {
      layout_path.clear();
      break;
    }
  }
  if (layout_path.empty()) {
    std::fprintf(stderr, "usage: %s OUTPUT_LAYOUT [--maps MAPS_FILE] [JPEG_DIRECTORY]\n", argv[0]);
    return 2;
  }
  const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  const auto files = render::RenderFrameSet(threads);
  if (!jpeg_directory.empty()) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame%02zu.jpg", i);
      if (!render::WriteFile(jpeg_directory + name, files[i])) {
        std::fprintf(stderr, "render_frames: cannot write %s%s\n", jpeg_directory.c_str(), name);
        return 1;
      }
    }
  }
  if (!maps_path.empty() &&
      !render::WriteFile(maps_path, render::PackFrameMaps(render::MapFrameSet(threads)))) {
    std::fprintf(stderr, "render_frames: cannot write %s\n", maps_path.c_str());
    return 1;
  }
  if (!render::WriteFile(layout_path, render::PackLayout(files))) {
    std::fprintf(stderr, "render_frames: cannot write %s\n", layout_path.c_str());
    return 1;
  }
  return 0;
}
