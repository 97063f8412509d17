/*
 * Sorts X errors into fatal, expected and reported ones. The handler gets no context argument, so
 * GuardWindow and ExpectShmRequests leave what it must know in `watched`, and ShmFailed reads the
 * outcome back.
 */
#include "app/x11/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <array>
#include <cstdio>
#include <string>

#include "app/desktop/ending.h"
#include "app/identity.h"
#include "app/x11/lost_display.h"

namespace app::x11 {
namespace {

struct Watched {
  Window window = 0;
  // Request codes are never negative, so -1 matches none until ExpectShmRequests is called.
  int shm_opcode = -1;
  bool shm_failed = false;
};
Watched watched;

int OnError(Display* display, XErrorEvent* error) {
  // Tested first, so a shared-memory request that fails because the window is gone is not taken
  // for a mere MIT-SHM failure.
  if (SaysWindowGone(error->resourceid, error->error_code, watched.window)) {
    ReportLostDisplay("the window was destroyed");
  }
  if (error->request_code == watched.shm_opcode) {
    watched.shm_failed = true;
    return 0;
  }
  if (error->request_code == X_SetInputFocus && error->error_code == BadMatch) return 0;
  std::array<char, 256> text{};
  XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
  std::fprintf(stderr, "%s: X error: %s (request %d)\n", ProgramName, text.data(),
               error->request_code);
  return 0;
}

}  // namespace

void WatchErrors() {
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(EndOnLostConnection);
}

void GuardWindow(unsigned long window) {
  watched.window = window;
}
void ExpectShmRequests(int major_opcode) {
  watched.shm_opcode = major_opcode;
}
bool ShmFailed() {
  return watched.shm_failed;
}

}  // namespace app::x11
