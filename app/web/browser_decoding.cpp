/*
 * Hands the stored JPEG files to the page for decoding and returns a source of picture
 * descriptions that refer to the results by number. The layout is parsed first, the files are
 * passed over in holder order, and then the program waits for the outcome; a failed parse or
 * decode goes to Fatal.
 */
#include "app/web/browser_decoding.h"

#include <array>
#include <string>

#include "app/web/page_bridge.h"
#include "app/web/page_layout.h"
#include "frames/layout_format.h"
#include "frames/picture.h"

namespace app::web {

namespace {

class Pictures final : public HolderSource {
 public:
  Pictures() {
    for (int k = 1; k <= frames::FrameCount; ++k) {
      frames::Picture& picture = pictures_[static_cast<std::size_t>(k - 1)];
      picture.width = frames::FrameWidth;
      picture.height = frames::FrameHeight;
      // Holders count from 1 and slots from 0: slot 0 carries image 1, the number DrawOnPage
      // takes.
      picture.image = k;
    }
  }
  const frames::Picture& Holder(int k) const override {
    return pictures_[static_cast<std::size_t>(k - 1)];
  }

 private:
  std::array<frames::Picture, frames::FrameCount> pictures_{};
};

}  // namespace

std::unique_ptr<HolderSource> DecodeInBrowser(std::span<const std::uint8_t> layout,
                                              Platform& platform) {
  if (layout.empty()) platform.Fatal("the page carries no frame layout it can read");
  const PageLayout read = ReadPageLayout(layout);
  if (!read.error.empty()) platform.Fatal(read.error);
  std::array<std::span<const std::uint8_t>, frames::FrameCount> files;
  // The file in slot k - 1 becomes picture k on the page, so this order must match the numbers
  // Pictures gives out.
  for (int k = 1; k <= frames::FrameCount; ++k) {
    files[static_cast<std::size_t>(k - 1)] =
        read.parsed.by_holder[static_cast<std::size_t>(k - 1)].jpeg;
  }
  StartDecoding(files, frames::FrameWidth, frames::FrameHeight);
  const std::string error = FinishDecoding();
  if (!error.empty()) platform.Fatal(error);
  return std::make_unique<Pictures>();
}

}  // namespace app::web
