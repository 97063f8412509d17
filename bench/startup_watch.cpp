// startup_watch: launches a program and watches, from outside, for frame 0 to
// appear in the window it maps, as a user would see it.
//
//   startup_watch run X Y SETTLE_MS [-e NAME=VALUE]... -- PROGRAM [ARGS...]
//     Launches PROGRAM (with the extra environment), learns its top-level
//     window from the X server's map notification, and from then on reads
//     four rows of that window about once a millisecond, starting at (X, Y)
//     in the window, until they show frame 0. It then lets the program run
//     SETTLE_MS more, reads its peak resident set and ends it. Prints one
//     line: launch_ns (CLOCK_MONOTONIC, the moment before the launch),
//     mapped_ms and seen_ms (from the launch; -1 when it never happened
//     within five seconds) and hwm_kb.
//   startup_watch jpeg K PATH
//     Writes holder Image K's JPEG file, as built into the viewer, to PATH.
//
// Frame 0 is decoded here from the built-in layout; a row counts as shown when
// its mean difference per colour channel is under 3 levels, which any JPEG
// decoder's rounding meets and a black or half-drawn window does not.
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/jpeg_decoder.h"
#include "frames/layout_reader.h"
#include "frames/picture.h"

extern char** environ;

namespace {

constexpr int Pitch = frames::FrameWidth * frames::BytesPerPixel;
// The frame rows read at each poll: spread over the picture, so that a window
// still being drawn does not count.
constexpr std::array<int, 4> Rows = {40, 170, 300, 430};
constexpr int Columns = 639;  // the viewer shows 639 of the 640 columns
constexpr long long GiveUpNs = 5'000'000'000;

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepUntil(long long ns) {
  const timespec at{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

std::vector<std::uint8_t> FrameZero() {
  const frames::ParsedLayout layout = frames::ParseLayout(frames::BuiltInLayout());
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Pitch) * frames::FrameHeight);
  frames::JpegDecoder decoder;
  decoder.Decode(layout.by_holder[0].jpeg, layout.by_holder[0].name, pixels.data(), Pitch);
  return pixels;
}

long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Whether the window's rows at (x, y + row) show frame 0's rows.
bool ShowsFrameZero(xcb_connection_t* x, xcb_window_t window, int left, int top,
                    const std::vector<std::uint8_t>& frame) {
  std::array<xcb_get_image_cookie_t, Rows.size()> cookies{};
  for (std::size_t n = 0; n < Rows.size(); ++n) {
    cookies[n] = xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(left),
                               static_cast<int16_t>(top + Rows[n]), Columns, 1, ~0u);
  }
  bool shown = true;
  for (std::size_t n = 0; n < Rows.size(); ++n) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(x, cookies[n], nullptr);
    if (reply == nullptr) {
      shown = false;
      continue;
    }
    const std::uint8_t* got = xcb_get_image_data(reply);
    const bool whole = xcb_get_image_data_length(reply) >= Columns * 4;
    const std::uint8_t* want = frame.data() + static_cast<std::size_t>(Rows[n]) * Pitch;
    long difference = 0;
    // The window's pixels are B, G, R, X words; the frame's B, G, R.
    for (int x = 0; whole && x < Columns; ++x) {
      for (int c = 0; c < 3; ++c) {
        difference += std::abs(int{got[x * 4 + c]} - int{want[x * frames::BytesPerPixel + c]});
      }
    }
    if (!whole || difference >= 3L * Columns * 3) shown = false;
    std::free(reply);
  }
  return shown;
}

// Leaves free huge pages at the head of the kernel's free lists: maps 64 MiB
// of them, touches them and gives them back. Which pages a program's first
// touches get otherwise depends on the program before it (after one that
// freed only small pages, a virtual machine may hand out memory its host has
// not backed yet, at many times the cost), so every launch starts alike.
void WarmHugePages() {
  constexpr std::size_t Bytes = 64u << 20;
  constexpr std::size_t Huge = 2u << 20;
  void* mapped =
      mmap(nullptr, Bytes + Huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
  auto* aligned = reinterpret_cast<std::uint8_t*>(
      (reinterpret_cast<std::uintptr_t>(mapped) + Huge - 1) & ~(Huge - 1));
  madvise(aligned, Bytes, MADV_HUGEPAGE);
  for (std::size_t at = 0; at < Bytes; at += 4096) aligned[at] = 1;
  munmap(mapped, Bytes + Huge);
}

int Run(int left, int top, int settle_ms, std::vector<char*> extra_env, char** program) {
  const std::vector<std::uint8_t> frame = FrameZero();
  WarmHugePages();
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "startup_watch: cannot open the display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

  for (char** e = environ; *e != nullptr; ++e) extra_env.push_back(*e);
  extra_env.push_back(nullptr);
  pid_t pid = 0;
  const long long launched = MonotonicNs();
  if (posix_spawn(&pid, program[0], nullptr, nullptr, program, extra_env.data()) != 0) {
    std::fprintf(stderr, "startup_watch: cannot launch %s\n", program[0]);
    return 1;
  }
  xcb_window_t window = XCB_NONE;
  long long mapped = -1;
  long long seen = -1;
  for (long long tick = launched; seen < 0 && tick - launched < GiveUpNs; tick += 1'000'000) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && window == XCB_NONE) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (map->event == root) {
          window = map->window;
          mapped = MonotonicNs();
        }
      }
      std::free(event);
    }
    if (window != XCB_NONE && ShowsFrameZero(x, window, left, top, frame)) seen = MonotonicNs();
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = 0;
      break;
    }
    SleepUntil(tick + 1'000'000);
  }
  long hwm = -1;
  if (pid != 0) {
    SleepUntil(MonotonicNs() + settle_ms * 1'000'000LL);
    hwm = PeakResidentKb(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  const auto ms = [launched](long long at) { return at < 0 ? -1.0 : (at - launched) / 1e6; };
  std::printf("launch_ns %lld mapped_ms %.3f seen_ms %.3f hwm_kb %ld\n", launched, ms(mapped),
              ms(seen), hwm);
  xcb_disconnect(x);
  return seen < 0 ? 1 : 0;
}

int WriteJpeg(int k, const char* path) {
  const frames::ParsedLayout layout = frames::ParseLayout(frames::BuiltInLayout());
  if (k < 1 || k > frames::FrameCount) return 2;
  const auto jpeg = layout.by_holder[static_cast<std::size_t>(k - 1)].jpeg;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  return out ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: startup_watch run X Y SETTLE_MS [-e NAME=VALUE]... -- PROGRAM [ARGS...]\n"
               "       startup_watch jpeg K PATH\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "jpeg") == 0) return WriteJpeg(std::atoi(argv[2]), argv[3]);
  if (argc < 7 || std::strcmp(argv[1], "run") != 0) return Usage();
  std::vector<char*> extra_env;
  int i = 5;
  for (; i + 1 < argc && std::strcmp(argv[i], "-e") == 0; i += 2) extra_env.push_back(argv[i + 1]);
  if (i + 1 >= argc || std::strcmp(argv[i], "--") != 0) return Usage();
  return Run(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), extra_env, argv + i + 1);
}
