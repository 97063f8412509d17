// The product's desktop: the SDL window with the built-in frames decoded into
// its holders.
//
// The frames are decoded on worker threads begun before SDL's video starts,
// so that decoding overlaps SDL's set-up, connecting to the display and
// creating the window (the libraries SDL needs are loaded before main); the
// desktop joins them before the window is shown, and no thread of ours is
// left when it is. The JPEG data is given back as soon as the last frame is
// decoded.
#include <memory>

#include "app/sdl/desktop.h"
#include "app/sdl/process_environment.h"
#include "app/sdl/sdl_desktop.h"
#include "frames/built_in_layout.h"
#include "frames/holder_set.h"

namespace app {
namespace {

class DecodedHolders final : public sdl::HolderSource {
 public:
  explicit DecodedHolders(frames::HolderSet set) : set_(std::move(set)) {}
  const frames::Picture& Holder(int k) const override { return set_.Holder(k); }

 private:
  frames::HolderSet set_;
};

}  // namespace

std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& options) {
  sdl::PrepareEnvironment();  // before the decoding threads begin
  frames::HolderDecoding decoding(frames::BuiltInLayout(), frames::ReleaseBuiltInLayout);
  return sdl::SdlDesktop::Open(
      options, [&decoding] { return std::make_unique<DecodedHolders>(decoding.Finish()); });
}

}  // namespace app
