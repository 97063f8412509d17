/*
 * Renders frames from their index alone and encodes the whole set as JPEG files. RenderFrameSet
 * lets threads draw indices from a shared counter and stores each file under its index, so the
 * order of finishing does not matter.
 */
#include "tools/frame_set.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tools/jpeg_writer.h"
#include "tools/mechanism.h"
#include "tools/ray_caster.h"
#include "tools/scene.h"

namespace render {

RgbImage RenderFrame(int index, int threads) {
  const Mechanism m;
  const Scene scene = BuildScene(m, PoseOf(m, index / Positions, index % Positions));
  RenderSettings settings;
  settings.threads = threads;
  return RenderScene(scene, FrameCamera(), settings);
}

std::array<JpegFile, frames::FrameCount> RenderFrameSet(int threads) {
  std::array<JpegFile, frames::FrameCount> files;
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int i = next++; i < frames::FrameCount; i = next++) {
      // One thread per picture, since the workers already share the load frame by frame.
      files[static_cast<std::size_t>(i)] = EncodeJpeg(RenderFrame(i, 1));
    }
  };
  std::vector<std::thread> workers;
  for (int t = 1; t < std::max(1, threads); ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  return files;
}

}  // namespace render
