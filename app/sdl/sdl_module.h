// The SDL desktop as a module of its own, loaded only where the program needs
// it: on every display but X11 (native Wayland above all).
//
// Debian's SDL 2 brings some fifty libraries (sound servers, codecs, the
// session bus, ...) whose loading and relocation alone take longer than the
// viewer's whole X11 start-up; kept out of the program, they are never
// loaded on X11, and elsewhere they load while the frames decode.
//
// Invariants:
//  1. The module exports exactly the C entry point below; the program
//     finds them with dlsym under these names.
//  2. What the module creates is owned by the program from then on; both
//     share one C++ run time.
#pragma once

#include "app/desktop/desktop.h"
#include "app/desktop/holder_source.h"

namespace app::sdl {

inline constexpr const char* OpenDesktopSymbol = "bimodulift_open_sdl_desktop";

// Opens the SDL desktop (SdlDesktop::Open) and hands it to the caller.
using OpenDesktopEntry = Desktop* (*)(const DesktopOptions* options,
                                      const HolderFactory* make_holders);

}  // namespace app::sdl
