#include "frames/holder_set.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>

#include "frames/jpeg_decoder.h"
#include "frames/layout_reader.h"
#include "frames/pixel_block.h"

namespace frames {
namespace {

constexpr int Pitch = FrameWidth * BytesPerPixel;
constexpr std::size_t PictureBytes = static_cast<std::size_t>(Pitch) * FrameHeight;

unsigned WorkerCount() {
  const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  return std::min(cores, static_cast<unsigned>(FrameCount));
}

}  // namespace

HolderSet::HolderSet() = default;
HolderSet::HolderSet(HolderSet&&) noexcept = default;
HolderSet& HolderSet::operator=(HolderSet&&) noexcept = default;
HolderSet::~HolderSet() = default;

HolderSet HolderSet::Decode(std::span<const std::uint8_t> layout) {
  return HolderDecoding(layout).Finish();
}

// What the workers share. Each frame is claimed by exactly one thread through
// `next`; that thread alone writes its pixels and its error slot, and joining
// the workers makes both visible to Finish.
struct HolderDecoding::Work {
  ParsedLayout parsed;
  std::exception_ptr start_error;  // the layout unreadable, or no memory for the block
  HolderSet set;
  std::atomic<int> next{0};   // the next frame index nobody has claimed
  std::atomic<int> ended{0};  // frames decoded or failed
  std::function<void()> when_decoded;
  std::array<std::exception_ptr, FrameCount> errors;

  std::uint8_t* Pixels(std::size_t i) const { return set.memory_->data() + i * PictureBytes; }

  void DecodeUnclaimed() {
    int i = next++;
    if (i >= FrameCount) return;  // set no decompressor up for nothing
    JpegDecoder decoder;
    for (; i < FrameCount; i = next++) {
      const auto slot = static_cast<std::size_t>(i);
      const HolderEntry& entry = parsed.by_holder[slot];
      try {
        decoder.Decode(entry.jpeg, entry.name, Pixels(slot), Pitch);
      } catch (...) {
        errors[slot] = std::current_exception();
      }
      if (++ended == FrameCount && when_decoded) when_decoded();
    }
  }
};

HolderDecoding::HolderDecoding(std::span<const std::uint8_t> layout,
                               std::function<void()> when_decoded)
    : work_(std::make_unique<Work>()) {
  work_->when_decoded = std::move(when_decoded);
  try {
    work_->parsed = ParseLayout(layout);
    work_->set.memory_ = std::make_unique<PixelBlock>(PictureBytes * FrameCount);
  } catch (...) {
    work_->start_error = std::current_exception();
    return;
  }
  const unsigned count = WorkerCount();
  workers_.reserve(count);
  try {
    for (unsigned n = 0; n < count; ++n) {
      workers_.emplace_back([work = work_.get()] { work->DecodeUnclaimed(); });
    }
  } catch (const std::system_error&) {
    // Fewer threads than cores: Finish decodes what the others leave.
  }
}

HolderDecoding::~HolderDecoding() {
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

HolderSet HolderDecoding::Finish() {
  if (work_->start_error) std::rethrow_exception(work_->start_error);
  work_->DecodeUnclaimed();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  for (const std::exception_ptr& error : work_->errors) {
    if (error) std::rethrow_exception(error);
  }
  for (std::size_t i = 0; i < FrameCount; ++i) {
    work_->set.pictures_[i] = {work_->Pixels(i), FrameWidth, FrameHeight, Pitch};
  }
  return std::move(work_->set);
}

}  // namespace frames
