// The stored layout the page carries, read by the shared reader
// (frames/layout_reader.h) with its refusal caught, so that a layout the
// reader refuses ends the program by a fatal line, as on the desktops.
//
// Invariants:
//  1. `error` is empty where the layout was read; otherwise it is the
//     reader's reason and `parsed` holds nothing of the layout.
//  2. Nothing here suspends the program: this is the web program's one
//     place that catches an exception (page_layout.cpp alone is built to),
//     and a catching frame must never be on the stack when the program
//     suspends (Asyncify cannot unwind through it).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frames/layout_reader.h"

namespace app::web {

struct PageLayout {
  frames::ParsedLayout parsed;
  std::string error;
};

PageLayout ReadPageLayout(std::span<const std::uint8_t> layout);

}  // namespace app::web
