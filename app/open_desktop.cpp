// The product's desktop: the built-in frames decoded into the holders of the
// viewer's own X11 window where DISPLAY names an X server that answers, else
// of its own Wayland window where a compositor is announced.
//
// The frames are decoded on worker threads begun first thing, so that
// decoding overlaps connecting to the display and creating the window; the
// desktop joins them before the window is shown, and no thread of ours is
// left when it is. The JPEG data is given back as soon as the last frame is
// decoded.
#include "app/open_desktop.h"

#include <malloc.h>

#include <memory>
#include <string>

#include "app/decoded_holders.h"
#include "app/desktop/display_choice.h"
#include "app/desktop/ending.h"
#include "app/wayland/wayland_desktop.h"
#include "app/x11/x11_desktop.h"
#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "frames/jpeg_decoder.h"

namespace app {
std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& options) {
  // Where the user's settings name no display at all, it says so and ends
  // here, before any frame is decoded or window system loaded.
  const DisplayChoice choice = ChooseDisplays(DisplaySettingsFromEnvironment());
  if (!choice.refusal.empty()) ReportNoDisplay(choice.refusal);
  // The decoding workers allocate in the process's one heap rather than in
  // heaps of their own, which would keep their freed memory resident after
  // they end; they allocate little and seldom, so sharing costs nothing.
  mallopt(M_ARENA_MAX, 1);
  frames::HolderDecoding decoding(frames::BuiltInLayout(), frames::ReleaseBuiltInLayout);
  const HolderFactory make_holders = [&decoding] {
    auto holders = std::make_unique<DecodedHolders>(decoding.Finish());
    // The heap still holds what the decoder worked in, freed but resident,
    // and the decoder's code is resident too: both given back before the
    // window's buffers add theirs.
    malloc_trim(0);
    frames::JpegDecoder::ReleaseLibraryPages();
    return holders;
  };
  std::string unanswered;
  for (const DisplayKind kind : choice.order) {
    if (kind == DisplayKind::X11) {
      if (auto desktop = x11::OpenX11Desktop(options, make_holders)) return desktop;
      unanswered += "no X server answers at DISPLAY";
    } else {
      if (auto desktop = wayland::OpenWaylandDesktop(options, make_holders)) return desktop;
      unanswered += std::string(unanswered.empty() ? "" : ", and ") +
                    "no Wayland compositor answers at WAYLAND_DISPLAY";
    }
  }
  ReportNoDisplay(unanswered);
}

}  // namespace app
