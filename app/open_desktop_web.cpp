// The web program's desktop: the frames the page carries decoded by the
// browser into the holders of the viewer's own web desktop, the area of its
// page.
//
// The program starts while the browser still reads the frames, which follow
// it in the page: the area is opened meanwhile, and the holders are taken
// once the layout is all there, all 36 decoded, before the viewer is shown.
#include <memory>

#include "app/desktop/open_window.h"
#include "app/open_desktop.h"
#include "app/web/browser_decoding.h"
#include "app/web/page_bridge.h"
#include "app/web/web_desktop.h"

namespace app {

std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& options) {
  auto desktop = std::make_unique<web::WebDesktop>(options);
  Platform& platform = *desktop;
  return OpenWindow(std::move(desktop),
                    [&] { return web::DecodeInBrowser(web::TakePageLayout(), platform); });
}

}  // namespace app
