#include "app/web/browser_decoding.h"

#include <array>
#include <string>

#include "app/web/page_bridge.h"
#include "frames/layout_format.h"
#include "frames/layout_reader.h"
#include "frames/picture.h"

namespace app::web {

class BrowserDecoding::Pictures final : public HolderSource {
 public:
  Pictures() {
    for (int k = 1; k <= frames::FrameCount; ++k) {
      frames::Picture& picture = pictures_[static_cast<std::size_t>(k - 1)];
      picture.width = frames::FrameWidth;
      picture.height = frames::FrameHeight;
      picture.image = k;
    }
  }
  const frames::Picture& Holder(int k) const override {
    return pictures_[static_cast<std::size_t>(k - 1)];
  }

 private:
  std::array<frames::Picture, frames::FrameCount> pictures_{};
};

// The built-in layout is checked when it is rendered and by the reader's
// tests on every build; a defect the reader would throw for cannot be
// caught here and ends the program.
BrowserDecoding::BrowserDecoding(std::span<const std::uint8_t> layout)
    : pictures_(std::make_unique<Pictures>()) {
  const frames::ParsedLayout parsed = frames::ParseLayout(layout);
  std::array<std::span<const std::uint8_t>, frames::FrameCount> files;
  for (int k = 1; k <= frames::FrameCount; ++k) {
    files[static_cast<std::size_t>(k - 1)] = parsed.by_holder[static_cast<std::size_t>(k - 1)].jpeg;
  }
  StartDecoding(files, frames::FrameWidth, frames::FrameHeight);
}

BrowserDecoding::~BrowserDecoding() = default;

std::unique_ptr<HolderSource> BrowserDecoding::Finish(Platform& platform) {
  const std::string error = FinishDecoding();
  if (!error.empty()) platform.Fatal(error);
  return std::move(pictures_);
}

}  // namespace app::web
