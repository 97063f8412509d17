// The product's desktop: the SDL window with the built-in frames decoded into
// its holders.
#include <memory>

#include "app/sdl/desktop.h"
#include "app/sdl/sdl_desktop.h"
#include "frames/built_in_layout.h"
#include "frames/holder_set.h"

namespace app {
namespace {

class DecodedHolders final : public sdl::HolderSource {
 public:
  DecodedHolders() : set_(frames::HolderSet::Decode(frames::BuiltInLayout())) {}
  const frames::Picture& Holder(int k) const override { return set_.Holder(k); }

 private:
  frames::HolderSet set_;
};

}  // namespace

std::unique_ptr<Desktop> OpenDesktop(const DesktopOptions& options) {
  return sdl::SdlDesktop::Open(options, [] { return std::make_unique<DecodedHolders>(); });
}

}  // namespace app
