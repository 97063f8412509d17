// The window's connection to the compositor: reading and dispatching what it
// sends, flushing what the window asks, and the connection's loss.
//
// Invariants:
//  1. The connection is the window's from construction on and is
//     disconnected by the destructor alone, after a last flush, so that the
//     releases of the objects given up before it reach the compositor.
//  2. Any failure to read, dispatch or flush ends the process at once with
//     ReportLostDisplay: the compositor gone, or a protocol error named
//     with its object.
//  3. Dispatch waits no longer than its timeout (rounded up to the
//     millisecond, at most a minute); Flush returns only once libwayland's
//     buffer is in the socket.
#pragma once

#include <chrono>

struct wl_display;

namespace app::wayland {

class Connection {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes `display`.
  explicit Connection(wl_display* display) : display_(display) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  wl_display* Display() const { return display_; }

  // Every request answered and every event they cause dispatched.
  void Roundtrip();
  // Reads and dispatches what the compositor has sent, waiting up to
  // `timeout` for something to arrive.
  void Dispatch(Clock::duration timeout);
  // Sends every request written so far.
  void Flush();
  [[noreturn]] void Lost();

 private:
  wl_display* display_;
};

}  // namespace app::wayland
