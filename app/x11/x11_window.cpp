#include "app/x11/x11_window.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "app/desktop/desktop_scale.h"
#include "app/desktop/ending.h"
#include "app/desktop/surface_layout.h"
#include "app/desktop/surface_scale.h"
#include "app/desktop/window_placement.h"
#include "app/x11/event_state.h"
#include "app/x11/typed_keys.h"
#include "app/x11/x11_errors.h"
#include "app/x11/xft_dpi.h"
#include "frames/layout_format.h"

namespace app::x11 {
namespace {

// Whether a window manager runs: it alone may redirect the root's children.
bool WindowManagerRuns(Display* display, Window root) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, root, &attributes) != 0 &&
         (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

}  // namespace

X11Window::X11Window(const DesktopOptions& options, Display* display,
                     std::unique_ptr<ScreenQueries> screen)
    : PresentingDesktop(options.wait_for_refresh),
      options_(options),
      display_(display),
      screen_(std::move(screen)) {}

X11Window::~X11Window() {
  image_.reset();
  if (gc_ != nullptr) XFreeGC(display_, gc_);
  if (face_gc_ != nullptr) XFreeGC(display_, face_gc_);
  if (window_ != 0) XDestroyWindow(display_, window_);
  GuardWindow(0);
  XCloseDisplay(display_);
}

void X11Window::Create() {
  // Xlib's handler is the process's: set before the window's first request,
  // whose errors are the first that matter.
  WatchErrors();
  const int screen = DefaultScreen(display_);
  const Window root = RootWindow(display_, screen);
  int depth = 0;
  Visual* visual = TrueColourVisual(display_, screen, depth);
  if (visual == nullptr) {
    ReportNoDisplay(std::string("the X display ") + DisplayString(display_) +
                    " offers no true-colour visual to draw on");
  }
  atoms_ = InternAtoms(display_);
  if (screen_ == nullptr) screen_ = XScreenQueries(display_, atoms_[NetWorkarea]);

  const Rect monitor = screen_->MonitorArea();
  monitor_ = monitor;
  if (const int wanted = ScaleForDpi(XftDpi(display_)); wanted > 1) {
    const Rect usable = screen_->UsableArea(monitor);
    scale_ = FittingScale(wanted, usable.w, usable.h);
  }
  const int width = ClientWidth * scale_;
  const int height = ClientHeight * scale_;
  image_ = WindowImage::Create(display_, visual, depth, width, height);
  if (image_ == nullptr) {
    ReportNoDisplay(std::string("the X display ") + DisplayString(display_) + " draws " +
                    std::to_string(depth) + "-bit pixels in a form this program does not write");
  }

  XSetWindowAttributes attributes{};
  // No background: the image covers the whole window, and a background
  // painted at the map would flash an empty face before frame 0.
  attributes.background_pixmap = None;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          ExposureMask | StructureNotifyMask | PropertyChangeMask;
  const Rect placement = PlacedIn(width, height, monitor);
  unsigned long mask = CWBackPixmap | CWBitGravity | CWEventMask;
  if (visual != DefaultVisual(display_, screen)) {
    // A visual of its own needs a colormap and border of its own.
    attributes.colormap = XCreateColormap(display_, root, visual, AllocNone);
    attributes.border_pixel = 0;
    mask |= CWColormap | CWBorderPixel;
  }
  window_ = XCreateWindow(display_, root, placement.x, placement.y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, depth, InputOutput, visual, mask,
                          &attributes);
  GuardWindow(window_);
  if (!SetWindowProperties(display_, window_, atoms_, placement, options_.window_class,
                           WindowCaption)) {
    Fatal("out of memory");
  }
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  XGCValues face{};
  face.foreground = image_->PixelOf(Face);
  face_gc_ = XCreateGC(display_, window_, GCForeground, &face);

  Shown().DrawSurface(image_->Target(), scale_);
}

void X11Window::ShowWindow() {
  XMapRaised(display_, window_);
  XFlush(display_);
}

void X11Window::PumpEvents(SurfaceEvents& handlers) {
  if (Shown().Pending()) Present();
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    Dispatch(event, handlers);
  }
}

// The image covers the client area, so the window's own background has no
// visible pixel; clearing it fills whatever part the layout leaves
// uncovered, and sends nothing.
void X11Window::ClearWindow() {
  Presentation::ClearWindow(image_->Target(), scale_);
}

void X11Window::Present() {
  image_->Put(window_, gc_, PresentWhenDue(image_->Target(), scale_));
  if (image_->Shared()) {
    // The next picture is drawn into the memory the server reads this one
    // from: wait until it has taken it.
    XSync(display_, False);
  } else {
    // The request holds its own copy of the pixels (a remote display pays
    // no round trip a picture); it only has to go out.
    XFlush(display_);
  }
  if (!refresh_known_) {
    // Asked for once frame 0 is out, off the way to it.
    Shown().SetRefreshHz(screen_->RefreshHz());
    refresh_known_ = true;
  }
}

// Sends device rectangle `r` of the window again: the image where it
// reaches, the face colour beyond it, where a window manager made the window
// larger than asked (maximised, tiled, full screen).
void X11Window::Repaint(Rect r) {
  const ExposedArea exposed = Presentation::Exposed(r, scale_);
  image_->Put(window_, gc_, exposed.image);
  for (int i = 0; i < exposed.beyond_count; ++i) {
    const Rect& part = exposed.beyond[static_cast<std::size_t>(i)];
    XFillRectangle(display_, window_, face_gc_, part.x, part.y, static_cast<unsigned>(part.w),
                   static_cast<unsigned>(part.h));
  }
}

// Once a window manager has framed the window (_NET_FRAME_EXTENTS), moves
// it so that the frame, title bar included, is centred on the monitor where
// the client alone was (its top-left on the monitor where it is larger, so
// the title bar stays on the screen): the window manager places the frame's
// corner where the client asked to be, so the decorations first hang off to
// one side.
void X11Window::CentreFrame() {
  // left, right, top, bottom
  const std::array<long, 4> extents =
      FourCardinals(display_, window_, atoms_[NetFrameExtents]).value_or(std::array<long, 4>{});
  if (extents[0] == 0 && extents[1] == 0 && extents[2] == 0 && extents[3] == 0) return;
  framed_ = true;
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window_, RootWindow(display_, DefaultScreen(display_)), 0, 0, &x,
                        &y, &child);
  const Rect frame{x - static_cast<int>(extents[0]), y - static_cast<int>(extents[2]),
                   ClientWidth * scale_ + static_cast<int>(extents[0] + extents[1]),
                   ClientHeight * scale_ + static_cast<int>(extents[2] + extents[3])};
  const Rect want = PlacedIn(frame.w, frame.h, monitor_);
  if (std::abs(frame.x - want.x) > 1 || std::abs(frame.y - want.y) > 1) {
    XMoveWindow(display_, window_, want.x, want.y);
  }
}

void X11Window::Key(XKeyEvent& key, SurfaceEvents& handlers) {
  std::array<char, 32> text{};
  KeySym keysym = NoSymbol;
  const int length =
      XLookupString(&key, text.data(), static_cast<int>(text.size()), &keysym, nullptr);
  if (keysym == XK_Escape) {
    SurfaceInput::Escape(handlers);
    return;
  }
  const std::string_view typed(text.data(), static_cast<std::size_t>(std::max(length, 0)));
  for (const char32_t c : KeyCharacters(typed, keysym)) SurfaceInput::Type(handlers, c);
}

void X11Window::Protocol(XClientMessageEvent& message) {
  if (message.message_type != atoms_[WmProtocols]) return;
  const auto protocol = static_cast<Atom>(message.data.l[0]);
  if (protocol == atoms_[WmDeleteWindow]) EndProcess();
  if (protocol == atoms_[NetWmPing]) {
    // Still alive: the answer goes back to the window manager on the root.
    const Window root = RootWindow(display_, DefaultScreen(display_));
    message.window = root;
    XEvent reply{};
    reply.xclient = message;
    XSendEvent(display_, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
  }
}

void X11Window::Dispatch(XEvent& event, SurfaceEvents& handlers) {
  switch (event.type) {
    case KeyPress:
      Key(event.xkey, handlers);
      break;
    case MotionNotify: {
      const XMotionEvent& motion = event.xmotion;
      const SurfacePoint at = ClientToSurface(motion.x, motion.y, scale_);
      handlers.HandlePointerMove(ViewerButtons(motion.state), ViewerModifiers(motion.state), at.x,
                                 at.y);
      break;
    }
    case ButtonPress: {
      const XButtonEvent& press = event.xbutton;
      // The reach of a double click is in logical pixels: device pixels are
      // scale_ to one.
      if (press.button == Button1) {
        const LogicalPoint at = ToLogical(press.x, press.y, scale_);
        input_.LeftPress(handlers, static_cast<std::uint32_t>(press.time), at.x, at.y);
      }
      break;
    }
    case ButtonRelease: {
      const XButtonEvent& release = event.xbutton;
      if (release.button == Button1) {
        input_.LeftRelease(handlers, OverClientArea(release.x, release.y, scale_));
      }
      break;
    }
    case Expose:
      Repaint({event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
      if (event.xexpose.count == 0) XFlush(display_);
      break;
    case MapNotify:
      if (!focused_) {
        // Without a window manager nobody else gives the window the focus;
        // with one, the focus is its to give.
        focused_ = true;
        if (!WindowManagerRuns(display_, RootWindow(display_, DefaultScreen(display_)))) {
          XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        }
      }
      break;
    case PropertyNotify:
      if (event.xproperty.atom == atoms_[NetFrameExtents] && !framed_) CentreFrame();
      break;
    case MappingNotify:
      // Keys remapped (xdotool does so to type what the layout lacks).
      XRefreshKeyboardMapping(&event.xmapping);
      break;
    case ClientMessage:
      Protocol(event.xclient);
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_) ReportLostDisplay("the window was destroyed");
      break;
    default:
      break;
  }
}

}  // namespace app::x11
