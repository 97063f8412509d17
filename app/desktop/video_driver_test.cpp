/*
 * Passes settings straight to ChooseVideoDrivers, so the results do not depend on the environment
 * the tests run in. The table covers choices that yield drivers, and the other two tests cover
 * refusals. Both fields are compared throughout, since a choice carries either drivers or a
 * reason.
 */
#include "app/desktop/video_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Drivers = std::vector<std::string>;

// The rows for ",x11," and "kmsdrm,dummy" announce no display and still succeed, because a named
// driver is not checked against the display flags.
TEST(VideoDriver, TheUsersChoiceFirstThenX11ThenNativeWayland) {
  const struct {
    const char* name;
    DisplaySettings settings;
    Drivers want;
  } cases[] = {
      {"only DISPLAY", {"", true, false}, {"x11"}},
      {"only WAYLAND_DISPLAY: native Wayland", {"", false, true}, {"wayland"}},
      {"both: X11 (through XWayland), Wayland if it fails", {"", true, true}, {"x11", "wayland"}},
      {"SDL_VIDEODRIVER=wayland beside DISPLAY", {"wayland", true, true}, {"wayland"}},
      {"SDL_VIDEODRIVER=x11 beside WAYLAND_DISPLAY", {"x11", true, true}, {"x11"}},
      {"a list, in its order", {"wayland,x11", true, true}, {"wayland", "x11"}},
      {"a list with the dummy driver in it", {"kmsdrm,dummy", false, false}, {"kmsdrm"}},
      {"empty names in a list", {",x11,", false, false}, {"x11"}},
      {"only commas: as if unset", {",", true, false}, {"x11"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverChoice choice = ChooseVideoDrivers(c.settings);
    EXPECT_EQ(choice.drivers, c.want);
    EXPECT_EQ(choice.refusal, "");
  }
}

TEST(VideoDriver, NoDisplayAnnouncedIsRefusedNamingBoth) {
  const DriverChoice choice = ChooseVideoDrivers({"", false, false});
  EXPECT_EQ(choice.drivers, Drivers{});
  EXPECT_EQ(choice.refusal, "neither DISPLAY nor WAYLAND_DISPLAY is set");
}

// Both displays are announced here, so this also shows that a refused name is not replaced by x11
// or wayland.
TEST(VideoDriver, DriversThatShowNoWindowAreRefused) {
  for (const char* named : {"dummy", "offscreen", "evdev", "offscreen,dummy"}) {
    SCOPED_TRACE(named);
    const DriverChoice choice = ChooseVideoDrivers({named, true, true});
    EXPECT_EQ(choice.drivers, Drivers{});
    EXPECT_EQ(choice.refusal,
              "SDL_VIDEODRIVER=" + std::string(named) + " names no driver that shows a window");
  }
}

}  // namespace
}  // namespace app
