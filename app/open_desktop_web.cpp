// The web program's desktop: the built-in frames decoded by the browser into
// the holders of the viewer's own web desktop, the area of its page.
//
// The browser begins decoding first thing, so that decoding overlaps
// opening the area; the holders are taken last, all 36 decoded, before the
// viewer is shown.
#include <memory>

#include "app/desktop/open_window.h"
#include "app/open_desktop.h"
#include "app/web/browser_decoding.h"
#include "app/web/web_desktop.h"
#include "frames/built_in_layout.h"

namespace app {

std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& options) {
  web::BrowserDecoding decoding(frames::BuiltInLayout());
  auto desktop = std::make_unique<web::WebDesktop>(options);
  Platform& platform = *desktop;
  return OpenWindow(std::move(desktop), [&] { return decoding.Finish(platform); });
}

}  // namespace app
