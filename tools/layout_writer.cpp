/*
 * Builds the layout in one growing byte vector: the magic, a 32-bit entry count, then one record
 * per entry of StorageOrder with its JPEG bytes last.
 */
#include "tools/layout_writer.h"

#include <string>

#include "frames/layout_format.h"
#include "frames/picture.h"

namespace render {
namespace {

// Writes the low byte first whatever the host's byte order: 640 (0x280) goes out as 80 02 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::uint8_t> PackLayout(
    const std::array<JpegFile, frames::FrameCount>& jpeg_by_index) {
  std::vector<std::uint8_t> out(frames::LayoutMagic.begin(), frames::LayoutMagic.end());
  PutU32(out, static_cast<std::uint32_t>(frames::StorageOrder.size()));
  for (const int k : frames::StorageOrder) {
    const std::string name = frames::HolderName(k);
    const JpegFile& jpeg = jpeg_by_index[static_cast<std::size_t>(k - 1)];
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    PutU32(out, 0);  // left
    PutU32(out, 0);  // top
    PutU32(out, frames::FrameWidth);
    PutU32(out, frames::FrameHeight);
    out.push_back(1);  // hidden
    const auto size = static_cast<std::uint32_t>(jpeg.size());
    // This outer length is 8 more than the JPEG's own, which follows the tag: a 1000-byte file
    // gives 1008 here and 1000 below.
    PutU32(out, size + 8);
    out.insert(out.end(), frames::RecordTag.begin(), frames::RecordTag.end());
    PutU32(out, size);
    out.insert(out.end(), jpeg.begin(), jpeg.end());
  }
  return out;
}

}  // namespace render
