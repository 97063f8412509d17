// The SDL desktop on SDL's in-memory dummy video driver, with fixture holders,
// as the window-layer and reliability tests open it: no refresh wait (the
// tests pace nothing).
#pragma once

#include <memory>

#include "app/desktop/testing/fixture_pictures.h"
#include "app/sdl/sdl_desktop.h"

namespace app::sdl::testing {

using app::testing::FixtureHolders;

inline DesktopOptions DummyDesktopOptions() {
  DesktopOptions options;
  options.video_driver = "dummy";
  options.wait_for_refresh = false;
  return options;
}

// Holders of width x height fixture pictures: tiny by default, full frames
// where a test needs the real cost of drawing them.
inline std::unique_ptr<SdlDesktop> OpenDummyDesktop(int width = 4, int height = 3) {
  return SdlDesktop::Open(DummyDesktopOptions(), [width, height] {
    return std::make_unique<FixtureHolders>(width, height);
  });
}

}  // namespace app::sdl::testing
