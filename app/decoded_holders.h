// The holders of the built-in frames as the presentation takes them: the
// set the decoding made, kept for as long as the desktop lives.
#pragma once

#include <utility>

#include "app/desktop/holder_source.h"
#include "frames/holder_set.h"

namespace app {

class DecodedHolders final : public HolderSource {
 public:
  explicit DecodedHolders(frames::HolderSet set) : set_(std::move(set)) {}
  const frames::Picture& Holder(int k) const override { return set_.Holder(k); }

 private:
  frames::HolderSet set_;
};

}  // namespace app
