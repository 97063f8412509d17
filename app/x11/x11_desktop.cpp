#include "app/x11/x11_desktop.h"

#include "app/x11/x11_window.h"

namespace app::x11 {

std::unique_ptr<Desktop> OpenX11Desktop(const DesktopOptions& options,
                                        const HolderFactory& make_holders) {
  return OpenX11Window(options, make_holders);
}

}  // namespace app::x11
