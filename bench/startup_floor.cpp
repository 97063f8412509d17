// startup_floor: the least a program can do to show frame 0 with all 36
// frames decoded, the floor the viewer's start-up is measured against.
//
// It decodes the built-in frames with libjpeg-turbo on one thread per core
// straight into one 2 MiB-aligned huge-page block; once they are done it
// opens the display, creates a bare window of the frame's size and a
// shared-memory image, copies frame 0 into the image and maps the window, and
// on each expose it puts the image. No toolkit, no input method, no
// window-manager protocol. It runs until it is killed.
//
//   startup_floor            as above: the floor of the start-up benchmark
//   startup_floor overlap    opens the display, the window and the image
//                            while the frames decode: a leaner floor still
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/jpeg_decoder.h"
#include "frames/layout_reader.h"
#include "frames/picture.h"
#include "frames/pixel_block.h"

namespace {

constexpr int Width = frames::FrameWidth;
constexpr int Height = frames::FrameHeight;
constexpr int Pitch = Width * frames::BytesPerPixel;
constexpr std::size_t FrameBytes = static_cast<std::size_t>(Pitch) * Height;

// Decodes every frame into `block` on one thread per core; join them.
std::vector<std::thread> StartDecoding(const frames::ParsedLayout& layout, std::uint8_t* block,
                                       std::atomic<int>& next) {
  const auto work = [&layout, block, &next] {
    frames::JpegDecoder decoder;
    for (int i = next++; i < frames::FrameCount; i = next++) {
      const auto& entry = layout.by_holder[static_cast<std::size_t>(i)];
      decoder.Decode(entry.jpeg, entry.name, block + static_cast<std::size_t>(i) * FrameBytes,
                     Pitch);
    }
  };
  std::vector<std::thread> threads(std::clamp(std::thread::hardware_concurrency(), 1u, 36u));
  for (std::thread& t : threads) t = std::thread(work);
  return threads;
}

}  // namespace

int main(int argc, char** argv) {
  const bool overlap = argc > 1 && std::strcmp(argv[1], "overlap") == 0;
  const frames::ParsedLayout layout = frames::ParseLayout(frames::BuiltInLayout());
  frames::PixelBlock block(FrameBytes * frames::FrameCount);
  std::atomic<int> next{0};
  std::vector<std::thread> decoders = StartDecoding(layout, block.data(), next);
  if (!overlap) {
    for (std::thread& t : decoders) t.join();
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_floor: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const int left = (DisplayWidth(display, screen) - Width) / 2;
  const int top = (DisplayHeight(display, screen) - Height) / 2;
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), left, top, Width, Height, 0, 0, 0);
  XSelectInput(display, window, ExposureMask);

  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, nullptr, &segment, Width, Height);
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * Height,
                         IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go
  for (std::thread& t : decoders) {
    if (t.joinable()) t.join();
  }
  // Frame 0's B, G, R bytes into the visual's B, G, R, X words.
  for (int y = 0; y < Height; ++y) {
    auto* to = reinterpret_cast<std::uint8_t*>(image->data) +
               static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    const std::uint8_t* from = block.data() + static_cast<std::ptrdiff_t>(y) * Pitch;
    for (int x = 0; x < Width; ++x, to += 4, from += frames::BytesPerPixel) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 0xFF;
    }
  }
  const GC gc = DefaultGC(display, screen);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      XShmPutImage(display, window, gc, image, 0, 0, 0, 0, Width, Height, False);
      XFlush(display);
    }
  }
}
