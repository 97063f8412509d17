// Start-up of the platform layer as the viewer runs it: open the desktop
// (display, window, 36 decoded holders), show it, put frame 0 on the surface
// and pump once, which presents it. Prints, as CLOCK_MONOTONIC nanoseconds,
// when each step ended, then ends the process; desktops.py compares
// these with the moment it launched the probe. Nothing is measured inside the
// steps, so the probe runs them at full speed.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "app/open_desktop.h"
#include "bench/no_handlers.h"

namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

using bench::NoHandlers;

}  // namespace

int main() {
  const long long entered = MonotonicNs();
  const auto desktop = app::OpenDesktop();
  const long long opened = MonotonicNs();
  desktop->ShowWindow();
  const long long shown = MonotonicNs();
  NoHandlers handlers;
  desktop->AssignPicture(desktop->HolderPicture(1));
  desktop->PumpEvents(handlers);
  const long long presented = MonotonicNs();
  std::printf("main %lld\nopened %lld\nshown %lld\npresented %lld\n", entered, opened, shown,
              presented);
  std::fflush(stdout);
  desktop->EndProcess();
}
