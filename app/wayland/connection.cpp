/*
 * Carries the traffic of one Wayland display connection. Dispatch sends pending requests before it
 * waits, then reads and runs the listeners' callbacks on the calling thread. Failures that these
 * steps detect end in Lost, which does not return, so the code after such a check can rely on
 * success.
 */
#include "app/wayland/connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/desktop/ending.h"

namespace app::wayland {
namespace {

// Poll takes a negative timeout as "forever", so a time already past becomes 0. Rounding up turns
// 0.2 ms into 1, where 0 would make a waiting caller spin.
int Milliseconds(Connection::Clock::duration d) {
  if (d <= Connection::Clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::min<long long>(ms, 60'000));
}

}  // namespace

Connection::~Connection() {
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void Connection::Roundtrip() {
  if (wl_display_roundtrip(display_) < 0) Lost();
}

void Connection::Dispatch(Clock::duration timeout) {
  // Reading can be prepared only while the queue is empty, so events already queued are dispatched
  // first.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) Lost();
  }
  Flush();
  pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&ready, 1, Milliseconds(timeout)) > 0) {
    if (wl_display_read_events(display_) < 0) Lost();
  } else {
    // A prepared read must be either carried out or cancelled; a timeout or an interrupted poll
    // takes this way.
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) Lost();
}

// Where the socket is full (the compositor slow to read) the rest waits in
// libwayland's buffer, which a request that does not fit would turn into a
// fatal error: so it is waited out until the socket takes it.
void Connection::Flush() {
  while (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) Lost();
    pollfd writable{wl_display_get_fd(display_), POLLOUT, 0};
    if (poll(&writable, 1, -1) < 0 && errno != EINTR) Lost();
    if ((writable.revents & (POLLERR | POLLHUP)) != 0) Lost();
  }
}

void Connection::Lost() {
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    ReportLostDisplay(
        "the Wayland compositor reported protocol error " + std::to_string(code) + " on " +
        (interface != nullptr ? std::string(interface->name) + "@" + std::to_string(id)
                              : std::string("an object")));
  }
  // Zero counts as closed too: Flush can come here on POLLHUP before libwayland has recorded an
  // error.
  const bool closed = error == 0 || error == EPIPE || error == ECONNRESET;
  ReportLostDisplay(closed ? std::string("the Wayland compositor closed the connection")
                           : std::string("the Wayland connection failed: ") + std::strerror(error));
}

}  // namespace app::wayland
