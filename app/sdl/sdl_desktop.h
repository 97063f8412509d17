// The desktop on SDL2: one fixed-size window whose client area is the display
// surface Picture1, drawn into the window surface (shared memory under X11;
// under Wayland SDL draws that surface through its renderer).
//
// Driver and scale (video_driver.h, desktop_scale.h): the user's
// SDL_VIDEODRIVER, else X11 where DISPLAY is set, else native Wayland. On a
// desktop of scale s (X11: Xft.dpi; Wayland: the output's scale) every client
// pixel is an s x s block of device pixels, drawn nearest neighbour by the one
// blit that presents a frame, and pointer positions are mapped back.
//
// A lost display (X connection, our window destroyed, the Wayland compositor
// gone) ends the process with status 1 and one line (native_display.h).
//
// Presentation: AssignPicture only records the picture. The next PumpEvents
// first presents it (after waiting for the display refresh, see
// PresentPacer), then drains the window system's queue and hands each event
// to the viewer's handlers, repainting on expose. The edge and face are drawn
// once when the window is made and again only when its surface is replaced.
//
// Input mapping:
//  - typed text: each UTF-16 code unit of the committed text is one key press;
//    the keypad types the same characters as the main keyboard, auto-repeat
//    repeats them. Esc is taken from its key and reported as 27.
//  - pointer moves over the client area, and outside it while a button is held
//    (the pointer is captured then), in surface units (surface_scale.h), with
//    the button and modifier state as they stand at that event.
//  - left-button clicks and double clicks as ClickCounter describes: the first
//    press of a double click also yields a click, on its release.
//  - the window manager closing the window, or a request to quit, ends the
//    process as EndProcess does.
//
// Invariants:
//  1. SDL is used from this class's implementation file only (and SDL's
//     window-system handles from native_display.cpp).
//  2. Handlers run only inside PumpEvents, one event at a time, in arrival
//     order; a picture assigned before a PumpEvents is on the screen when it
//     returns (or the process has ended).
//  3. Pictures are never copied except into the window surface itself.
#pragma once

#include <memory>

#include "app/desktop/holder_source.h"
#include "app/desktop/presenting_desktop.h"

struct SDL_Window;

namespace app::sdl {

class SdlDesktopProbe;

class SdlDesktop final : public PresentingDesktop {
 public:
  // Opens the display and creates the window hidden, with the holders that
  // `make_holders` supplies. Without a display it ends the process (see
  // OpenDesktop); a failure after that is fatal.
  static std::unique_ptr<SdlDesktop> Open(const DesktopOptions& options,
                                          const HolderFactory& make_holders);

  SdlDesktop(const SdlDesktop&) = delete;
  SdlDesktop& operator=(const SdlDesktop&) = delete;
  ~SdlDesktop() override;

  void ShowWindow() override;
  void PumpEvents(SurfaceEvents& handlers) override;
  void ClearWindow() override;
  [[noreturn]] void Fatal(std::string_view what) override;

 private:
  // Tests reach the window through this friend (app/sdl/testing).
  friend class SdlDesktopProbe;
  SDL_Window* Window() const;
  Presentation& Shown() override;

  struct Impl;
  explicit SdlDesktop(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace app::sdl
