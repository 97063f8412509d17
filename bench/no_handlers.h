// Handlers that do nothing, for benchmarks that measure the desktop's own
// work in a pump.
#pragma once

#include <cstdint>

#include "app/platform.h"

namespace bench {

class NoHandlers final : public app::SurfaceEvents {
 public:
  void HandleKeyPress(std::uint16_t) override {}
  void HandlePointerMove(int, int, float, float) override {}
  void HandlePointerClick() override {}
  void HandlePointerDoubleClick() override {}
};

}  // namespace bench
