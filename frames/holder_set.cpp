#include "frames/holder_set.h"

#include <cstddef>

#include "frames/jpeg_decoder.h"
#include "frames/layout_reader.h"
#include "frames/pixel_block.h"

namespace frames {
namespace {

constexpr int kPitch = FrameWidth * BytesPerPixel;
constexpr std::size_t kPictureBytes = static_cast<std::size_t>(kPitch) * FrameHeight;

}  // namespace

HolderSet::HolderSet() = default;
HolderSet::HolderSet(HolderSet&&) noexcept = default;
HolderSet& HolderSet::operator=(HolderSet&&) noexcept = default;
HolderSet::~HolderSet() = default;

HolderSet HolderSet::Decode(std::span<const std::uint8_t> layout) {
  const ParsedLayout parsed = ParseLayout(layout);
  HolderSet set;
  set.memory_ = std::make_unique<PixelBlock>(kPictureBytes * FrameCount);
  for (int k = 1; k <= FrameCount; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    std::uint8_t* pixels = set.memory_->data() + i * kPictureBytes;
    DecodeFrame(parsed.by_holder[i].jpeg, parsed.by_holder[i].name, pixels, kPitch);
    set.pictures_[i] = {pixels, FrameWidth, FrameHeight, kPitch};
  }
  return set;
}

}  // namespace frames
