// Loads the SDL desktop module (app/sdl/sdl_module.h) that is installed
// beside the program, on first use.
//
// The module lies at a fixed path relative to the program's own file, the
// same in the build tree and in an installed tree, so a build runs from where
// it was built and a package from wherever it was unpacked.
//
// Invariants:
//  1. The module is loaded at most once, and only by these functions.
//  2. OpenSdlDesktop never returns null: a module that cannot be loaded
//     ends the process with status 1 and one line naming the cause, as a
//     missing display does.
#pragma once

#include <memory>
#include <string_view>

#include "app/desktop/desktop.h"
#include "app/desktop/holder_source.h"

namespace app {

std::unique_ptr<Desktop> OpenSdlDesktop(const DesktopOptions& options,
                                        const HolderFactory& make_holders);

}  // namespace app
