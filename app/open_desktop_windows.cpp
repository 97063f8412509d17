// The Windows program's desktop: the built-in frames decoded by WIC into the
// holders of the viewer's own Win32 window.
//
// The frames are decoded on worker threads begun first thing, so that
// decoding overlaps creating the window; the desktop joins them before the
// window is shown, and no thread of ours is left when it is.
#include <memory>

#include "app/decoded_holders.h"
#include "app/open_desktop.h"
#include "app/win32/win32_desktop.h"
#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "frames/jpeg_decoder.h"

namespace app {
std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& options) {
  frames::HolderDecoding decoding(frames::BuiltInLayout(), frames::ReleaseBuiltInLayout);
  return win32::OpenWin32Desktop(
      options, [&decoding] { return std::make_unique<DecodedHolders>(decoding.Finish()); });
}

}  // namespace app
