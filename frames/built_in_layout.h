// The stored window layout built into the program: the bytes that
// built_in_layout.S carries, rendered and packed when the program was built.
#pragma once

#include <cstdint>
#include <span>

namespace frames {

std::span<const std::uint8_t> BuiltInLayout();

// Gives back the memory that holds the built-in layout, for use once every
// frame is decoded: the JPEG data is read once, at start-up, and need not stay
// resident for the life of the process. The bytes stay readable; read again,
// they come back from the program file.
void ReleaseBuiltInLayout();

}  // namespace frames
