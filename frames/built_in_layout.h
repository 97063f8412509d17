// The stored window layout built into the program: the bytes that
// built_in_layout.S carries, rendered and packed when the program was built.
#pragma once

#include <cstdint>
#include <span>

namespace frames {

std::span<const std::uint8_t> BuiltInLayout();

}  // namespace frames
