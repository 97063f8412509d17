// Test access to what the Wayland window keeps out of its interface and no
// compositor the tests run under can show: the sizes a configure named and
// the window took, and how many buffers its pool holds. Weston's screen
// shows neither a configure's size nor the buffers behind a picture; the
// recording compositor's tests read those from its requests instead.
//
// Invariants:
//  1. Only reads; the window behaves the same whether or not a test asks.
//  2. Test code alone includes this header.
#pragma once

#include "app/wayland/wayland_window.h"

namespace app::wayland::testing {

class WaylandWindowPeer {
 public:
  // The size the last configure named (0 x 0 where the window chooses), and
  // the size the window took, in logical pixels.
  static WindowSize ConfiguredSize(const WaylandWindow& w) { return w.configured_size_; }
  static WindowSize Size(const WaylandWindow& w) { return w.window_size_; }
  static int BufferCount(const WaylandWindow& w) {
    return w.buffers_ != nullptr ? w.buffers_->Count() : 0;
  }
};

}  // namespace app::wayland::testing
