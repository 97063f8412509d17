#include "app/web/browser_decoding.h"

#include <array>
#include <string>
#include <vector>

#include "app/web/page_bridge.h"
#include "frames/layout_format.h"
#include "frames/layout_reader.h"
#include "frames/picture.h"

namespace app::web {
namespace {

constexpr int Pitch = frames::FrameWidth * frames::BytesPerPixel;
constexpr int PictureBytes = Pitch * frames::FrameHeight;

}  // namespace

class BrowserDecoding::Pictures final : public HolderSource {
 public:
  Pictures() : pixels_(static_cast<std::size_t>(PictureBytes) * frames::FrameCount) {
    for (int k = 1; k <= frames::FrameCount; ++k) {
      pictures_[static_cast<std::size_t>(k - 1)] = {Pixels(k), frames::FrameWidth,
                                                    frames::FrameHeight, Pitch};
    }
  }
  const frames::Picture& Holder(int k) const override {
    return pictures_[static_cast<std::size_t>(k - 1)];
  }
  std::uint8_t* Block() { return pixels_.data(); }

 private:
  std::uint8_t* Pixels(int k) {
    return pixels_.data() + static_cast<std::size_t>(k - 1) * PictureBytes;
  }
  std::vector<std::uint8_t> pixels_;
  std::array<frames::Picture, frames::FrameCount> pictures_{};
};

// The built-in layout is checked when it is rendered and by the reader's
// tests on every build; a defect the reader would throw for cannot be
// caught here and ends the program.
BrowserDecoding::BrowserDecoding(std::span<const std::uint8_t> layout)
    : pictures_(std::make_unique<Pictures>()),
      rgba_(static_cast<std::size_t>(frames::FrameWidth) * frames::FrameHeight * 4) {
  const frames::ParsedLayout parsed = frames::ParseLayout(layout);
  std::array<std::span<const std::uint8_t>, frames::FrameCount> files;
  for (int k = 1; k <= frames::FrameCount; ++k) {
    files[static_cast<std::size_t>(k - 1)] = parsed.by_holder[static_cast<std::size_t>(k - 1)].jpeg;
  }
  StartDecoding(files, {pictures_->Block(), frames::FrameWidth, frames::FrameHeight, Pitch,
                        PictureBytes, rgba_.data()});
}

BrowserDecoding::~BrowserDecoding() = default;

std::unique_ptr<HolderSource> BrowserDecoding::Finish(Platform& platform) {
  const std::string error = FinishDecoding();
  if (!error.empty()) platform.Fatal(error);
  rgba_ = {};
  return std::move(pictures_);
}

}  // namespace app::web
