// Writing a built file in one piece, for the build-time programs.
//
// Invariants:
//  1. WriteFile replaces the file at `path` with exactly `bytes` and is
//     true only where every byte was written.
#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <string>

namespace render {

inline bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace render
