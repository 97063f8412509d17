// The module's entry point (sdl_module.h).
#include "app/sdl/sdl_module.h"

#include "app/sdl/sdl_desktop.h"

extern "C" {

__attribute__((visibility("default"))) app::Desktop* bimodulift_open_sdl_desktop(
    const app::DesktopOptions* options, const app::HolderFactory* make_holders) {
  return app::sdl::SdlDesktop::Open(*options, *make_holders).release();
}

}  // extern "C"
