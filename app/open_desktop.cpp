// The product's desktop: the built-in frames decoded into the holders of the
// viewer's own X11 window, or of the SDL desktop on every other display.
//
// The frames are decoded on worker threads begun first thing, so that
// decoding overlaps connecting to the display and creating the window (and,
// away from X11, loading SDL); the desktop joins them before the window is
// shown, and no thread of ours is left when it is. The JPEG data is given
// back as soon as the last frame is decoded.
#include <cstdlib>
#include <memory>

#include "app/desktop/desktop.h"
#include "app/desktop/ending.h"
#include "app/desktop/video_driver.h"
#include "app/identity.h"
#include "app/sdl/process_environment.h"
#include "app/sdl_loader.h"
#include "app/x11/x11_desktop.h"
#include "frames/built_in_layout.h"
#include "frames/holder_set.h"

namespace app {
namespace {

class DecodedHolders final : public HolderSource {
 public:
  explicit DecodedHolders(frames::HolderSet set) : set_(std::move(set)) {}
  const frames::Picture& Holder(int k) const override { return set_.Holder(k); }

 private:
  frames::HolderSet set_;
};

// Whether X11 is the display to try first: the user named no other driver
// before it, and DISPLAY is set. Where the user's settings name no display
// at all, it says so and ends here, before any window system is loaded.
bool X11First(const DesktopOptions& options) {
  if (!options.video_driver.empty()) return options.video_driver == "x11";
  const DriverChoice choice = ChooseVideoDriversFromEnvironment();
  if (!choice.refusal.empty()) ReportNoDisplay(choice.refusal);
  return TriesX11First(choice);
}

// The options with the window's class filled in: the one the user named for
// SDL's windows (SDL_VIDEO_X11_WMCLASS, also the Wayland app id), so that
// every desktop's window carries the same, else the app id.
DesktopOptions WithWindowClass(DesktopOptions options) {
  if (!options.window_class.empty()) return options;
  const char* named = std::getenv("SDL_VIDEO_X11_WMCLASS");
  options.window_class = named != nullptr && *named != '\0' ? named : AppId;
  return options;
}

}  // namespace

std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& given) {
  sdl::PrepareEnvironment();  // before the decoding threads begin
  const DesktopOptions options = WithWindowClass(given);
  frames::HolderDecoding decoding(frames::BuiltInLayout(), frames::ReleaseBuiltInLayout);
  const HolderFactory make_holders = [&decoding] {
    return std::make_unique<DecodedHolders>(decoding.Finish());
  };
  if (X11First(options)) {
    // The X11 window serves nearly every X display; any it cannot (no
    // server there, an unusual visual) goes to SDL, which reports its own
    // reason or tries the next driver.
    if (auto desktop = x11::OpenX11Desktop(options, make_holders)) {
      return desktop;
    }
  }
  return OpenSdlDesktop(options, make_holders);
}

}  // namespace app
