// The built-in frames decoded by the browser (createImageBitmap, the
// platform's own JPEG decoder), into the holders Image1..Image36.
//
// Invariants:
//  1. Each holder's picture comes from its own record, found by the
//     holder's name in the stored layout (frames/layout_reader.h), its JPEG
//     bytes handed to the browser as they are stored.
//  2. DecodeInBrowser returns once all 36 pictures are decoded, with the
//     holders, or ends the program by `platform`'s Fatal naming what failed
//     (no layout, one the reader refuses, a picture the browser cannot
//     decode or of the wrong size). Nothing here throws to its caller: the
//     web program catches exceptions only in page_layout.cpp (it suspends,
//     and Asyncify cannot unwind through the frames that catching needs).
//  3. The pictures stay the browser's: each holder's picture is a kept image
//     (frames/picture.h) of FrameWidth x FrameHeight, numbered as its holder,
//     which the page draws; none of their pixels enter the program's memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "app/desktop/holder_source.h"
#include "app/platform.h"

namespace app::web {

std::unique_ptr<HolderSource> DecodeInBrowser(std::span<const std::uint8_t> layout,
                                              Platform& platform);

}  // namespace app::web
