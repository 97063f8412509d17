// What a desktop under test hands the viewer: every handler call it makes,
// recorded in order, for the desktops' own tests.
//
// Invariants:
//  1. Recorder keeps one Call per handler call, in the order made.
//  2. Move's coordinates are the surface's user scale for client pixel
//     (x, y) at scale 1: inner pixel (0, 0) is the origin, 639 inner columns
//     span the width's units and 764 inner rows the height's.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/platform.h"

namespace app::testing {

struct Call {
  std::string what;  // "key", "move", "click", "double"
  int a = 0;         // key: code; move: buttons
  int b = 0;         // move: modifiers
  float x = 0;
  float y = 0;
  friend bool operator==(const Call&, const Call&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << c.what << "(" << c.a << "," << c.b << "," << c.x << "," << c.y << ")";
  }
};

inline Call Key(int code) {
  return {"key", code};
}
inline Call Move(int buttons, int modifiers, double client_x, double client_y) {
  return {"move", buttons, modifiers, static_cast<float>((client_x - 2) * 14.882754 / 639),
          static_cast<float>((client_y - 2) * 29.84375 / 764)};
}
inline const Call Click{"click"};
inline const Call DoubleClick{"double"};

class Recorder final : public SurfaceEvents {
 public:
  std::vector<Call> calls;
  void HandleKeyPress(std::uint16_t code) override { calls.push_back(Key(code)); }
  void HandlePointerMove(int buttons, int modifiers, float x, float y) override {
    calls.push_back({"move", buttons, modifiers, x, y});
  }
  void HandlePointerClick() override { calls.push_back(Click); }
  void HandlePointerDoubleClick() override { calls.push_back(DoubleClick); }
};

}  // namespace app::testing
