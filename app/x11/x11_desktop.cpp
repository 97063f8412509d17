// The one file of the viewer that talks to Xlib for its own window.
#include "app/x11/x11_desktop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "app/desktop/click_counter.h"
#include "app/desktop/click_tracker.h"
#include "app/desktop/desktop_scale.h"
#include "app/desktop/ending.h"
#include "app/desktop/pixel_target.h"
#include "app/desktop/present_pacer.h"
#include "app/desktop/surface_layout.h"
#include "app/desktop/surface_scale.h"
#include "app/identity.h"
#include "app/x11/typed_keys.h"
#include "app/x11/xft_dpi.h"
#include "frames/layout_format.h"
#include "input/key_commands.h"

// Xlib last: its macros (None, ClientMessage, ...) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace app::x11 {
namespace {

// Xlib calls its error handlers with no context of their own: the window
// they guard is kept here, set once before the window is shown.
struct Watched {
  Window window = 0;
  int shm_opcode = -1;  // the MIT-SHM extension's request code
  bool shm_failed = false;
};
Watched watched;

int OnIoError(Display* display) {
  ReportLostDisplay(std::string("the connection to X server ") + DisplayString(display) +
                    " was closed");
}

int OnError(Display* display, XErrorEvent* error) {
  if (error->resourceid == watched.window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    ReportLostDisplay("the window was destroyed");
  }
  if (error->request_code == watched.shm_opcode) {
    watched.shm_failed = true;  // the server cannot share our memory: send images instead
    return 0;
  }
  // The focus request races the window manager, which may not have let the
  // window be viewable yet; that is harmless. Anything else is noted.
  if (error->request_code != X_SetInputFocus) {
    std::array<char, 256> text{};
    XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
    std::fprintf(stderr, "%s: X error: %s (request %d)\n", ProgramName, text.data(),
                 error->request_code);
  }
  return 0;
}

enum AtomName {
  WmProtocols,
  WmDeleteWindow,
  NetWmPing,
  NetWmName,
  Utf8String,
  NetWmPid,
  NetWmWindowType,
  NetWmWindowTypeNormal,
  NetWorkarea,
  AtomCount
};
constexpr std::array<const char*, AtomCount> AtomNames = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING",        "_NET_WM_NAME",
    "UTF8_STRING",  "_NET_WM_PID",      "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WORKAREA"};

// Whether pictures in the frames' byte order (B, G, R, X) can go to this
// visual as they are.
bool ServesVisual(const Visual* visual, int depth) {
  return visual->c_class == TrueColor && (depth == 24 || depth == 32) &&
         visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 &&
         visual->blue_mask == 0x0000FF;
}

bool ServesImage(const XImage* image) {
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
}

// Where the window is centred: the primary monitor, else the first one, else
// the whole screen (a server without RandR 1.5).
Rect MonitorArea(Display* display, Window root, int screen) {
  Rect area{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
  int events = 0;
  int errors = 0;
  if (!XRRQueryExtension(display, &events, &errors)) return area;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
  if (monitors == nullptr) return area;
  for (int i = count - 1; i >= 0; --i) {
    if (i == 0 || monitors[i].primary) {
      area = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
      if (monitors[i].primary) break;
    }
  }
  XRRFreeMonitors(monitors);
  return area;
}

// The desktop's work area (_NET_WORKAREA, without panels) within `monitor`.
Rect UsableArea(Display* display, Window root, Atom workarea, Rect monitor) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Rect usable = monitor;
  if (XGetWindowProperty(display, root, workarea, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                         &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && items >= 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    const int x = std::max(monitor.x, static_cast<int>(values[0]));
    const int y = std::max(monitor.y, static_cast<int>(values[1]));
    const int right = std::min(monitor.x + monitor.w, static_cast<int>(values[0] + values[2]));
    const int bottom = std::min(monitor.y + monitor.h, static_cast<int>(values[1] + values[3]));
    if (right > x && bottom > y) usable = {x, y, right - x, bottom - y};
  }
  if (data != nullptr) XFree(data);
  return usable;
}

// The refresh rate of the monitor's mode, in whole hertz; 0 where unknown.
int RefreshHz(Display* display, Window root) {
  int events = 0;
  int errors = 0;
  if (!XRRQueryExtension(display, &events, &errors)) return 0;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (resources == nullptr) return 0;
  int hz = 0;
  RROutput output = XRRGetOutputPrimary(display, root);
  if (output == None && resources->noutput > 0) output = resources->outputs[0];
  XRROutputInfo* info = output == None ? nullptr : XRRGetOutputInfo(display, resources, output);
  XRRCrtcInfo* crtc = info == nullptr || info->crtc == None
                          ? nullptr
                          : XRRGetCrtcInfo(display, resources, info->crtc);
  for (int i = 0; crtc != nullptr && i < resources->nmode; ++i) {
    const XRRModeInfo& mode = resources->modes[i];
    if (mode.id == crtc->mode && mode.hTotal > 0 && mode.vTotal > 0) {
      hz = static_cast<int>(std::lround(static_cast<double>(mode.dotClock) /
                                        (static_cast<double>(mode.hTotal) * mode.vTotal)));
    }
  }
  if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
  if (info != nullptr) XRRFreeOutputInfo(info);
  XRRFreeScreenResources(resources);
  return hz;
}

// The window's picture: an image of the client area in shared memory, or in
// our own memory where the server cannot share it.
class SurfaceImage {
 public:
  SurfaceImage() = default;
  SurfaceImage(const SurfaceImage&) = delete;
  SurfaceImage& operator=(const SurfaceImage&) = delete;
  ~SurfaceImage() {
    if (image_ == nullptr) return;
    if (shared_) {
      XShmDetach(display_, &segment_);
      shmdt(segment_.shmaddr);
      image_->data = nullptr;
    }
    XDestroyImage(image_);  // frees our own memory with it
  }

  // Makes the image; false where the visual's pixels are not the frames'.
  bool Create(Display* display, Visual* visual, int depth, int width, int height) {
    display_ = display;
    if (CreateShared(visual, depth, width, height)) return true;
    if (image_ != nullptr) return false;
    image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image_ == nullptr || !ServesImage(image_)) return false;
    image_->data = static_cast<char*>(
        std::calloc(static_cast<std::size_t>(image_->bytes_per_line) * height, 1));
    return image_->data != nullptr;
  }

  PixelTarget Target() const {
    return {reinterpret_cast<std::uint8_t*>(image_->data), image_->width, image_->height,
            image_->bytes_per_line};
  }

  // Sends device rectangle `r` of the image to `window`.
  void Put(Window window, GC gc, Rect r) const {
    if (r.w <= 0 || r.h <= 0) return;
    if (shared_) {
      XShmPutImage(display_, window, gc, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                   static_cast<unsigned>(r.h), False);
    } else {
      XPutImage(display_, window, gc, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                static_cast<unsigned>(r.h));
    }
  }

 private:
  bool CreateShared(Visual* visual, int depth, int width, int height) {
    int first_event = 0;
    int first_error = 0;
    const char* name = DisplayString(display_);
    // Only a server on this machine can see our memory.
    const bool local = name[0] == ':' || std::strncmp(name, "unix:", 5) == 0;
    if (!local ||
        !XQueryExtension(display_, "MIT-SHM", &watched.shm_opcode, &first_event, &first_error)) {
      return false;
    }
    image_ =
        XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                        static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image_ == nullptr) return false;
    if (!ServesImage(image_)) return false;  // Create gives up on this visual
    const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * height;
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* address = segment_.shmid < 0 ? nullptr : shmat(segment_.shmid, nullptr, 0);
    if (address == nullptr || address == reinterpret_cast<void*>(-1)) {
      if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
      return Abandon();
    }
    segment_.shmaddr = image_->data = static_cast<char*>(address);
    segment_.readOnly = False;
    XShmAttach(display_, &segment_);
    XSync(display_, False);                     // learn now whether the server could attach it
    shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides let go
    if (watched.shm_failed) {
      shmdt(segment_.shmaddr);
      return Abandon();
    }
    shared_ = true;
    return true;
  }

  bool Abandon() {
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }

  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
};

int ViewerButtons(unsigned state) {
  return ((state & Button1Mask) ? LeftButton : 0) | ((state & Button3Mask) ? RightButton : 0) |
         ((state & Button2Mask) ? MiddleButton : 0);
}

int ViewerModifiers(unsigned state) {
  return ((state & ShiftMask) ? ShiftKey : 0) | ((state & ControlMask) ? CtrlKey : 0) |
         ((state & Mod1Mask) ? AltKey : 0);
}

class X11Desktop final : public Desktop {
 public:
  X11Desktop(const DesktopOptions& options, MessageBox message_box, Display* display)
      : options_(options),
        message_box_(std::move(message_box)),
        display_(display),
        pacer_(options.wait_for_refresh, 0) {}

  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;
  ~X11Desktop() override {
    image_.reset();
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    if (window_ != 0) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  // The window and its image, hidden; false where the display's visual does
  // not take the frames' pixels.
  bool Create() {
    const int screen = DefaultScreen(display_);
    const Window root = RootWindow(display_, screen);
    Visual* visual = DefaultVisual(display_, screen);
    const int depth = DefaultDepth(display_, screen);
    if (!ServesVisual(visual, depth)) return false;
    XInternAtoms(display_, const_cast<char**>(AtomNames.data()), AtomCount, False, atoms_.data());

    const Rect monitor = MonitorArea(display_, root, screen);
    if (const int wanted = ScaleForDpi(XftDpi(display_)); wanted > 1) {
      const Rect usable = UsableArea(display_, root, atoms_[NetWorkarea], monitor);
      scale_ = FittingScale(wanted, usable.w, usable.h);
    }
    const int width = ClientWidth * scale_;
    const int height = ClientHeight * scale_;
    image_ = std::make_unique<SurfaceImage>();
    if (!image_->Create(display_, visual, depth, width, height)) return false;

    XSetWindowAttributes attributes{};
    // No background: the image covers the whole window, and a background
    // painted at the map would flash an empty face before frame 0.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            ExposureMask | StructureNotifyMask;
    const int x = monitor.x + (monitor.w - width) / 2;
    const int y = monitor.y + (monitor.h - height) / 2;
    window_ = XCreateWindow(display_, root, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, depth, InputOutput, visual,
                            CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    watched.window = window_;
    SetProperties(x, y, width, height);
    gc_ = XCreateGC(display_, window_, 0, nullptr);

    const PixelTarget target = image_->Target();
    for (const FilledRect& part : SurfaceChrome()) {
      FillClientRect(target, part.rect, part.colour, scale_);
    }
    return true;
  }

  void TakeHolders(std::unique_ptr<HolderSource> holders) {
    if (holders == nullptr) Fatal("no frame holders");
    holders_ = std::move(holders);
  }

  void ShowWindow() override {
    XMapRaised(display_, window_);
    XFlush(display_);
  }

  const frames::Picture& HolderPicture(int k) override {
    if (k < 1 || k > frames::FrameCount) Fatal("there is no frame holder " + frames::HolderName(k));
    return holders_->Holder(k);
  }

  void AssignPicture(const frames::Picture& picture) override {
    if (!Drawable(picture)) Fatal("cannot put the picture on the surface: it has no pixels");
    picture_ = picture;
    picture_pending_ = true;
  }

  void PumpEvents(SurfaceEvents& handlers) override {
    if (picture_pending_) Present();
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Dispatch(event, handlers);
    }
  }

  // The image covers the client area, so the window's own background has no
  // visible pixel; clearing it fills whatever part the layout leaves
  // uncovered, and sends nothing.
  void ClearWindow() override {
    const UncoveredArea uncovered = UncoveredClientArea(ClientArea, SurfaceArea);
    for (int i = 0; i < uncovered.count; ++i) {
      FillClientRect(image_->Target(), uncovered.rects[static_cast<std::size_t>(i)], Face, scale_);
    }
  }

  [[noreturn]] void EndProcess() override { EndWith(EXIT_SUCCESS); }

  [[noreturn]] void Fatal(std::string_view what) override {
    PrintFatal(what);
    if (options_.fatal_message_box && message_box_) message_box_(what);
    EndWith(EXIT_FAILURE);
  }

 private:
  void SetProperties(int x, int y, int width, int height) {
    XSizeHints* size = XAllocSizeHints();
    XWMHints* wm = XAllocWMHints();
    XClassHint* class_hint = XAllocClassHint();
    if (size == nullptr || wm == nullptr || class_hint == nullptr) Fatal("out of memory");
    size->flags = USPosition | PSize | PMinSize | PMaxSize;
    size->x = x;
    size->y = y;
    size->width = size->min_width = size->max_width = width;
    size->height = size->min_height = size->max_height = height;
    wm->flags = InputHint | StateHint;
    wm->input = True;
    wm->initial_state = NormalState;
    // The same class as the SDL layer gives: the user's SDL_VIDEO_X11_WMCLASS,
    // which the process environment otherwise sets to the app id.
    const char* wm_class = std::getenv("SDL_VIDEO_X11_WMCLASS");
    std::string class_name = wm_class != nullptr && *wm_class != '\0' ? wm_class : AppId;
    class_hint->res_name = class_name.data();
    class_hint->res_class = class_name.data();
    XTextProperty title{};
    char* caption = const_cast<char*>(WindowCaption);
    if (XStringListToTextProperty(&caption, 1, &title) == 0) Fatal("out of memory");
    XSetWMProperties(display_, window_, &title, &title, nullptr, 0, size, wm, class_hint);
    XFree(title.value);
    XFree(size);
    XFree(wm);
    XFree(class_hint);

    const auto* utf8 = reinterpret_cast<const unsigned char*>(WindowCaption);
    XChangeProperty(display_, window_, atoms_[NetWmName], atoms_[Utf8String], 8, PropModeReplace,
                    utf8, static_cast<int>(std::strlen(WindowCaption)));
    const long pid = getpid();
    XChangeProperty(display_, window_, atoms_[NetWmPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(display_, window_, atoms_[NetWmWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms_[NetWmWindowTypeNormal]), 1);
    std::array<Atom, 2> protocols = {atoms_[WmDeleteWindow], atoms_[NetWmPing]};
    XSetWMProtocols(display_, window_, protocols.data(), static_cast<int>(protocols.size()));
  }

  void WaitForRefresh() {
    const auto wait = pacer_.WaitBefore(PresentPacer::Clock::now());
    if (wait > PresentPacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
    pacer_.Presented(PresentPacer::Clock::now());
  }

  void Present() {
    picture_pending_ = false;
    WaitForRefresh();
    const PixelTarget target = image_->Target();
    const Rect before = shown_area_;
    const Rect now = ShownPictureArea(picture_.width, picture_.height);
    if (now != before) FillClientRect(target, InnerArea, Face, scale_);  // uncover what it hid
    DrawPicture(target, picture_, now, scale_);
    shown_area_ = now;
    // The first picture goes out with the edge and face around it, in one
    // piece; later ones send only what they changed.
    const Rect changed = whole_window_due_ ? ClientArea
                         : now != before   ? InnerArea
                                           : Union(before, now);
    whole_window_due_ = false;
    image_->Put(window_, gc_, Scaled(ClipToClient(changed), scale_));
    // The next picture is drawn into the same memory: wait until the server
    // has taken this one.
    XSync(display_, False);
    if (!refresh_known_) {
      // Asked for once frame 0 is out, off the way to it.
      pacer_.SetRefreshHz(RefreshHz(display_, RootWindow(display_, DefaultScreen(display_))));
      refresh_known_ = true;
    }
  }

  void Key(XKeyEvent& key, SurfaceEvents& handlers) {
    std::array<char, 32> text{};
    KeySym keysym = NoSymbol;
    const int length =
        XLookupString(&key, text.data(), static_cast<int>(text.size()), &keysym, nullptr);
    if (keysym == XK_Escape) {
      handlers.HandleKeyPress(input::EscapeCode);
      return;
    }
    const std::string_view typed(text.data(), static_cast<std::size_t>(std::max(length, 0)));
    for (const char16_t code : TypedCodes(typed, keysym)) handlers.HandleKeyPress(code);
  }

  void Protocol(XClientMessageEvent& message) {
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

  void Dispatch(XEvent& event, SurfaceEvents& handlers) {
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
        if (press.button == Button1 &&
            clicks_.Press(counter_.Press(static_cast<std::uint32_t>(press.time), press.x,
                                         press.y)) == PressOutcome::DoubleClick) {
          handlers.HandlePointerDoubleClick();
        }
        break;
      }
      case ButtonRelease: {
        const XButtonEvent& release = event.xbutton;
        if (release.button == Button1 &&
            clicks_.Release(OverClientArea(release.x, release.y, scale_))) {
          handlers.HandlePointerClick();
        }
        break;
      }
      case Expose: {
        const XExposeEvent& expose = event.xexpose;
        image_->Put(window_, gc_, {expose.x, expose.y, expose.width, expose.height});
        if (expose.count == 0) XFlush(display_);
        break;
      }
      case MapNotify:
        if (!focused_) {
          // Without a window manager nobody else gives the window the focus.
          XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
          focused_ = true;
        }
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

  DesktopOptions options_;
  MessageBox message_box_;
  Display* display_;
  Window window_ = 0;
  GC gc_ = nullptr;
  std::unique_ptr<SurfaceImage> image_;
  std::array<Atom, AtomCount> atoms_{};
  int scale_ = 1;
  std::unique_ptr<HolderSource> holders_;

  PresentPacer pacer_;
  bool refresh_known_ = false;  // the display's rate asked for (after frame 0)

  frames::Picture picture_{};     // the assigned picture, a view of its holder's pixels
  bool picture_pending_ = false;  // assigned since the last presentation
  Rect shown_area_{};             // client pixels the shown picture covers
  bool whole_window_due_ = true;  // nothing of the image has been sent yet

  ClickCounter counter_;
  ClickTracker clicks_;
  bool focused_ = false;
};

}  // namespace

std::unique_ptr<Desktop> OpenX11Desktop(const DesktopOptions& options,
                                        const HolderFactory& make_holders, MessageBox message_box) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  auto desktop = std::make_unique<X11Desktop>(options, std::move(message_box), display);
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnIoError);
  if (!desktop->Create()) {
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
    watched = {};
    return nullptr;  // closes the display again
  }
  // Last, so that pictures still being decoded are waited for as late as
  // possible.
  try {
    desktop->TakeHolders(make_holders());
  } catch (const std::exception& error) {
    desktop->Fatal(error.what());
  }
  return desktop;
}

}  // namespace app::x11
