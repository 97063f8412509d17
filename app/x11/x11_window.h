// The X11 desktop's window: one fixed-size top-level window whose client
// area is the display surface Picture1, drawn from a WindowImage.
//
// Geometry, scale and input follow the rules shared by every desktop
// (app/desktop): the window is centred on the monitor ScreenQueries names
// (where it, or its frame, is larger than the monitor, its top-left corner
// stays on it, and with it the caption), fixed in size (minimum = maximum),
// titled with the caption and classed by the app id; at Xft.dpi above 144
// every client pixel is a whole s x s block where the window fits the
// usable area. Typed characters come from the key's symbol in the
// keyboard's current mapping (typed_keys.h), Esc from the Escape key symbol
// alone. Pointer moves are reported in the surface's user scale, keys,
// clicks and double clicks by SurfaceInput.
//
// Invariants:
//  1. Create makes the window hidden; ShowWindow maps it. At the first
//     MapNotify the window takes the keyboard focus itself where no window
//     manager runs to give it.
//  2. Handlers run only inside PumpEvents, one event at a time, in arrival
//     order; a picture assigned before a PumpEvents is on the screen when
//     it returns. Pictures are never copied except into the image itself.
//  3. An Expose sends the exposed part of the image again, and paints the
//     face colour over any part of a window made larger than asked: the
//     surface keeps its size, place and edge. The image always holds the
//     whole client area as it should look.
//  4. _NET_WM_PING is answered on the root window with the window manager's
//     own message; WM_DELETE_WINDOW ends the process with status 0.
//  5. The display's refresh rate is asked for once frame 0 is out, and from
//     then on paces the presentations.
#pragma once

#include <memory>

#include "app/desktop/holder_source.h"
#include "app/desktop/presenting_desktop.h"
#include "app/desktop/surface_input.h"
#include "app/x11/screen.h"
#include "app/x11/x11_desktop.h"
// Xlib's own headers come with these two, last: its macros (None, Bool)
// would clash with names in the others.
#include "app/x11/window_image.h"
#include "app/x11/window_properties.h"

namespace app::x11 {

class X11Window final : public PresentingDesktop {
 public:
  // Takes `display`, which it closes; `screen` answers where to centre and
  // how often to present (XScreenQueries for the product).
  X11Window(const DesktopOptions& options, Display* display, std::unique_ptr<ScreenQueries> screen);
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;
  ~X11Window() override;

  // The window and its image, hidden. A display with no visual it can draw
  // on ends the process with one line saying so.
  void Create();

  void ShowWindow() override;
  void PumpEvents(SurfaceEvents& handlers) override;
  void ClearWindow() override;

 private:
  void Present();
  void Repaint(Rect r);
  void CentreFrame();
  void Key(XKeyEvent& key, SurfaceEvents& handlers);
  void Protocol(XClientMessageEvent& message);
  void Dispatch(XEvent& event, SurfaceEvents& handlers);

  DesktopOptions options_;
  Display* display_;
  std::unique_ptr<ScreenQueries> screen_;
  Window window_ = 0;
  GC gc_ = nullptr;
  GC face_gc_ = nullptr;  // fills what lies beyond the image
  std::unique_ptr<WindowImage> image_;
  Atoms atoms_{};
  int scale_ = 1;
  Rect monitor_{};              // where the window is centred
  bool framed_ = false;         // a window manager's frame has been centred
  bool refresh_known_ = false;  // the display's rate asked for (after frame 0)

  SurfaceInput input_;
  bool focused_ = false;
};

// Opens the window on the display DISPLAY names, with every holder from
// `make_holders`; null where no X server answers there, having shown
// nothing. A null `screen` asks the server itself.
std::unique_ptr<X11Window> OpenX11Window(const DesktopOptions& options,
                                         const HolderFactory& make_holders,
                                         std::unique_ptr<ScreenQueries> screen = nullptr);

}  // namespace app::x11
