// The one file of the viewer that talks to SDL.
#include "app/sdl/sdl_desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>

#include "app/identity.h"
#include "app/sdl/click_tracker.h"
#include "app/sdl/present_pacer.h"
#include "app/sdl/surface_layout.h"
#include "app/sdl/surface_scale.h"
#include "app/sdl/utf16.h"
#include "frames/layout_format.h"
#include "input/key_commands.h"

namespace app::sdl {
namespace {

constexpr const char* Caption =
    "VELMORIX BimoduliftViewer     Use: SpaceBar . / , + - * mouse     ESC:Quit";

[[noreturn]] void ReportFatal(std::string_view what, SDL_Window* window, bool message_box) {
  std::fprintf(stderr, "%s: fatal: %.*s\n", ProgramName, static_cast<int>(what.size()),
               what.data());
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool has_display = driver != nullptr && std::string_view(driver) != "dummy" &&
                           std::string_view(driver) != "offscreen";
  if (message_box && has_display) {
    const std::string text(what);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ProgramName, text.c_str(), window);
  }
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

[[noreturn]] void ReportNoDisplay(const std::string& error) {
  std::fprintf(stderr, "%s: cannot open a display: %s\n", ProgramName, error.c_str());
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

std::string WithSdlError(std::string_view what) {
  return std::string(what) + ": " + SDL_GetError();
}

SDL_Rect ToSdl(Rect r) {
  return {r.x, r.y, r.w, r.h};
}

Rect ClipToClient(Rect r) {
  const int right = std::min(r.x + r.w, ClientWidth);
  const int bottom = std::min(r.y + r.h, ClientHeight);
  const int x = std::max(r.x, 0);
  const int y = std::max(r.y, 0);
  return {x, y, std::max(right - x, 0), std::max(bottom - y, 0)};
}

Rect Union(Rect a, Rect b) {
  if (a.w == 0 || a.h == 0) return b;
  if (b.w == 0 || b.h == 0) return a;
  const int x = std::min(a.x, b.x);
  const int y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

int ViewerButtons(Uint32 sdl_state) {
  return ((sdl_state & SDL_BUTTON_LMASK) ? LeftButton : 0) |
         ((sdl_state & SDL_BUTTON_RMASK) ? RightButton : 0) |
         ((sdl_state & SDL_BUTTON_MMASK) ? MiddleButton : 0);
}

Uint32 SdlButtons(int viewer_buttons) {
  return ((viewer_buttons & LeftButton) ? SDL_BUTTON_LMASK : 0u) |
         ((viewer_buttons & RightButton) ? SDL_BUTTON_RMASK : 0u) |
         ((viewer_buttons & MiddleButton) ? SDL_BUTTON_MMASK : 0u);
}

int ViewerModifiers(Uint16 sdl_mod) {
  return ((sdl_mod & KMOD_SHIFT) ? ShiftKey : 0) | ((sdl_mod & KMOD_CTRL) ? CtrlKey : 0) |
         ((sdl_mod & KMOD_ALT) ? AltKey : 0);
}

Uint16 SdlModifiers(int viewer_modifiers) {
  return static_cast<Uint16>(((viewer_modifiers & ShiftKey) ? KMOD_LSHIFT : 0) |
                             ((viewer_modifiers & CtrlKey) ? KMOD_LCTRL : 0) |
                             ((viewer_modifiers & AltKey) ? KMOD_LALT : 0));
}

SDL_Keycode SdlKey(Key key) {
  switch (key) {
    case Key::Escape:
      return SDLK_ESCAPE;
    case Key::Shift:
      return SDLK_LSHIFT;
    case Key::Ctrl:
      return SDLK_LCTRL;
    case Key::Alt:
      return SDLK_LALT;
    case Key::LetterA:
      return SDLK_a;
  }
  return SDLK_UNKNOWN;
}

Uint8 SdlButton(Button button) {
  switch (button) {
    case Button::Left:
      return SDL_BUTTON_LEFT;
    case Button::Right:
      return SDL_BUTTON_RIGHT;
    case Button::Middle:
      return SDL_BUTTON_MIDDLE;
  }
  return 0;
}

bool OverClientArea(int x, int y) {
  return x >= 0 && x < ClientWidth && y >= 0 && y < ClientHeight;
}

bool StartVideo(const char* driver) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Whether a video driver puts windows in front of a user. SDL would fall back
// to its off-screen and dummy drivers when there is no display, and the viewer
// would then run unseen. Wayland is tried only where a compositor is
// announced; otherwise its client library prints a complaint of its own.
bool ShowsWindows(std::string_view driver) {
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") return false;
  if (driver == "wayland") return std::getenv("WAYLAND_DISPLAY") != nullptr;
  return true;
}

// Opens the display with the chosen driver, or else with the first of SDL's
// drivers that shows windows. Without a display, ends the process.
void OpenDisplay(const std::string& chosen_driver) {
  if (!chosen_driver.empty()) {
    if (!StartVideo(chosen_driver.c_str())) ReportNoDisplay(SDL_GetError());
    return;
  }
  std::string first_error;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!ShowsWindows(driver)) continue;
    if (StartVideo(driver)) return;
    if (first_error.empty()) first_error = SDL_GetError();
  }
  ReportNoDisplay(first_error.empty() ? "no video driver that shows windows" : first_error);
}

int DisplayRefreshHz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace

struct SdlDesktop::Impl {
  DesktopOptions options;
  SDL_Window* window = nullptr;
  std::unique_ptr<HolderSource> holders;
  PresentPacer pacer{false, 0};

  frames::Picture picture{};     // the assigned picture, a view of its holder's pixels
  bool picture_pending = false;  // assigned since the last presentation
  Rect shown_area{};             // client pixels the shown picture covers

  SDL_Surface* painted = nullptr;  // the window surface that holds edge and face
  bool whole_window_due = true;    // the next update sends the whole client area

  ClickTracker clicks;
  int modifiers = 0;

  [[noreturn]] void Fatal(std::string_view what) const {
    ReportFatal(what, window, options.fatal_message_box);
  }

  void Fill(SDL_Surface* target, Rect r, Rgb colour) const {
    const SDL_Rect rect = ToSdl(r);
    if (SDL_FillRect(target, &rect, SDL_MapRGB(target->format, colour.r, colour.g, colour.b)) !=
        0) {
      Fatal(WithSdlError("cannot draw on the window"));
    }
  }

  // Draws the shown picture at the inner top-left corner, clipped to the
  // inner area; returns the client pixels it covers.
  Rect DrawPicture(SDL_Surface* target) const {
    const Rect area = ShownPictureArea(picture.width, picture.height);
    if (picture.pixels == nullptr || area.w == 0 || area.h == 0) return {};
    // A header over the holder's own pixels: nothing is copied but into the
    // window surface.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.pixels), picture.width, picture.height, 32, picture.pitch,
        SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) Fatal(WithSdlError("cannot put the picture on the surface"));
    SDL_Rect from{0, 0, area.w, area.h};
    SDL_Rect to = ToSdl(area);
    const int result = SDL_BlitSurface(source, &from, target, &to);
    SDL_FreeSurface(source);
    if (result != 0) Fatal(WithSdlError("cannot put the picture on the surface"));
    return area;
  }

  // The window surface, with edge, face and picture drawn on it. SDL replaces
  // the surface when the window changes size; a new one is drawn in full.
  SDL_Surface* Surface() {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) Fatal(WithSdlError("cannot get the window surface"));
    if (target != painted) {
      for (const FilledRect& part : SurfaceChrome()) Fill(target, part.rect, part.colour);
      shown_area = DrawPicture(target);
      painted = target;
      whole_window_due = true;
    }
    return target;
  }

  void UpdateWhole() {
    if (SDL_UpdateWindowSurface(window) != 0) Fatal(WithSdlError("cannot update the window"));
    whole_window_due = false;
  }

  void WaitForRefresh() {
    if (options.wait_for_refresh) {
      const auto wait = pacer.WaitBefore(PresentPacer::Clock::now());
      if (wait > PresentPacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
    }
    pacer.Presented(PresentPacer::Clock::now());
  }

  void Present() {
    picture_pending = false;
    WaitForRefresh();
    SDL_Surface* target = Surface();
    const Rect before = shown_area;
    const Rect now = ShownPictureArea(picture.width, picture.height);
    if (now != before) Fill(target, InnerArea, Face);  // uncover what the last one hid
    shown_area = DrawPicture(target);
    if (whole_window_due) {
      UpdateWhole();
      return;
    }
    const SDL_Rect changed = ToSdl(ClipToClient(now != before ? InnerArea : Union(before, now)));
    if (changed.w > 0 && changed.h > 0 && SDL_UpdateWindowSurfaceRects(window, &changed, 1) != 0) {
      Fatal(WithSdlError("cannot update the window"));
    }
  }

  void Repaint() {
    Surface();
    UpdateWhole();
  }

  void DispatchWindowEvent(const SDL_WindowEvent& event, SdlDesktop& desktop) {
    switch (event.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        Repaint();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        painted = nullptr;
        break;
      case SDL_WINDOWEVENT_CLOSE:
        desktop.EndProcess();
      default:
        break;
    }
  }

  void Dispatch(const SDL_Event& event, SurfaceEvents& handlers, SdlDesktop& desktop) {
    switch (event.type) {
      case SDL_TEXTINPUT:
        for (const char16_t unit : Utf8ToUtf16(event.text.text)) handlers.HandleKeyPress(unit);
        break;
      case SDL_KEYDOWN:
        modifiers = ViewerModifiers(event.key.keysym.mod);
        if (event.key.keysym.sym == SDLK_ESCAPE) handlers.HandleKeyPress(input::EscapeCode);
        break;
      case SDL_KEYUP:
        modifiers = ViewerModifiers(event.key.keysym.mod);
        break;
      case SDL_MOUSEMOTION: {
        const SurfacePoint at = ClientToSurface(event.motion.x, event.motion.y);
        handlers.HandlePointerMove(ViewerButtons(event.motion.state), modifiers, at.x, at.y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT &&
            clicks.Press(event.button.clicks) == PressOutcome::DoubleClick) {
          handlers.HandlePointerDoubleClick();
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT &&
            clicks.Release(OverClientArea(event.button.x, event.button.y))) {
          handlers.HandlePointerClick();
        }
        break;
      case SDL_WINDOWEVENT:
        DispatchWindowEvent(event.window, desktop);
        break;
      case SDL_QUIT:
        desktop.EndProcess();
      default:
        break;
    }
  }
};

SdlDesktop::SdlDesktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlDesktop::~SdlDesktop() {
  SDL_StopTextInput();
  if (impl_->window != nullptr) SDL_DestroyWindow(impl_->window);
  SDL_Quit();
}

std::unique_ptr<SdlDesktop> SdlDesktop::Open(const DesktopOptions& options,
                                             const HolderFactory& make_holders) {
  // The window surface (shared memory under X11) rather than OpenGL: it is
  // made in milliseconds instead of a large fraction of a second.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // SIGINT and SIGTERM keep their default action and end the process at once.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  OpenDisplay(options.video_driver);

  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->window = SDL_CreateWindow(Caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  ClientWidth, ClientHeight, SDL_WINDOW_HIDDEN);
  if (impl->window == nullptr) impl->Fatal(WithSdlError("cannot create the window"));
  try {
    impl->holders = make_holders();
  } catch (const std::exception& error) {
    impl->Fatal(error.what());
  }
  if (impl->holders == nullptr) impl->Fatal("no frame holders");
  impl->pacer = PresentPacer(options.wait_for_refresh, DisplayRefreshHz(impl->window));
  impl->modifiers = ViewerModifiers(static_cast<Uint16>(SDL_GetModState()));
  impl->Surface();
  SDL_StartTextInput();
  return std::unique_ptr<SdlDesktop>(new SdlDesktop(std::move(impl)));
}

void SdlDesktop::ShowWindow() {
  SDL_ShowWindow(impl_->window);
  SDL_RaiseWindow(impl_->window);
  // Without a window manager nobody else gives the window the focus. Drivers
  // that have no such notion refuse, which is harmless.
  SDL_SetWindowInputFocus(impl_->window);
  SDL_StartTextInput();
}

const frames::Picture& SdlDesktop::HolderPicture(int k) {
  if (k < 1 || k > frames::FrameCount) Fatal("there is no frame holder " + frames::HolderName(k));
  return impl_->holders->Holder(k);
}

void SdlDesktop::AssignPicture(const frames::Picture& picture) {
  const bool drawable = picture.pixels != nullptr && picture.width > 0 && picture.height > 0 &&
                        picture.pitch >= picture.width * frames::BytesPerPixel;
  if (!drawable) Fatal("cannot put the picture on the surface: it has no pixels");
  impl_->picture = picture;
  impl_->picture_pending = true;
}

void SdlDesktop::PumpEvents(SurfaceEvents& handlers) {
  if (impl_->picture_pending) impl_->Present();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) impl_->Dispatch(event, handlers, *this);
}

// The surface covers the client area, so the window's own background has no
// visible pixel; clearing it fills whatever part the layout leaves uncovered.
void SdlDesktop::ClearWindow() {
  SDL_Surface* target = SDL_GetWindowSurface(impl_->window);
  if (target == nullptr) Fatal(WithSdlError("cannot clear the window"));
  const UncoveredArea uncovered = UncoveredClientArea(ClientArea, SurfaceArea);
  for (int i = 0; i < uncovered.count; ++i) {
    impl_->Fill(target, uncovered.rects[static_cast<std::size_t>(i)], Face);
  }
}

void SdlDesktop::EndProcess() {
  std::fflush(nullptr);
  std::_Exit(EXIT_SUCCESS);
}

void SdlDesktop::Fatal(std::string_view what) {
  impl_->Fatal(what);
}

ClientCapture SdlDesktop::CaptureClient() const {
  SDL_Surface* surface = SDL_GetWindowSurface(impl_->window);
  if (surface == nullptr) impl_->Fatal(WithSdlError("cannot read the window surface"));
  ClientCapture capture{surface->w, surface->h, {}};
  capture.pixels.reserve(static_cast<std::size_t>(surface->w) *
                         static_cast<std::size_t>(surface->h));
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int bytes = surface->format->BytesPerPixel;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      Uint32 value = 0;
      SDL_memcpy(&value, row + x * bytes, static_cast<std::size_t>(bytes));
      Rgb pixel;
      SDL_GetRGB(value, surface->format, &pixel.r, &pixel.g, &pixel.b);
      capture.pixels.push_back(pixel);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return capture;
}

void SdlDesktop::Inject(const SyntheticEvent& synthetic) {
  SDL_Event event{};
  const Uint32 window_id = SDL_GetWindowID(impl_->window);
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, TypedText>) {
          event.type = SDL_TEXTINPUT;
          event.text.windowID = window_id;
          SDL_strlcpy(event.text.text, e.utf8.c_str(), sizeof event.text.text);
        } else if constexpr (std::is_same_v<E, KeyStroke>) {
          event.type = e.down ? SDL_KEYDOWN : SDL_KEYUP;
          event.key.windowID = window_id;
          event.key.state = e.down ? SDL_PRESSED : SDL_RELEASED;
          event.key.keysym.sym = SdlKey(e.key);
          event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
          event.key.keysym.mod = SdlModifiers(e.modifiers);
        } else if constexpr (std::is_same_v<E, PointerMotion>) {
          event.type = SDL_MOUSEMOTION;
          event.motion.windowID = window_id;
          event.motion.state = SdlButtons(e.buttons);
          event.motion.x = e.x;
          event.motion.y = e.y;
        } else if constexpr (std::is_same_v<E, ButtonStroke>) {
          event.type = e.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
          event.button.windowID = window_id;
          event.button.button = SdlButton(e.button);
          event.button.state = e.down ? SDL_PRESSED : SDL_RELEASED;
          event.button.clicks = static_cast<Uint8>(e.clicks);
          event.button.x = e.x;
          event.button.y = e.y;
        } else if constexpr (std::is_same_v<E, CloseRequest>) {
          event.type = SDL_WINDOWEVENT;
          event.window.windowID = window_id;
          event.window.event = SDL_WINDOWEVENT_CLOSE;
        } else {
          event.type = SDL_QUIT;
        }
      },
      synthetic);
  if (SDL_PushEvent(&event) < 0) impl_->Fatal(WithSdlError("cannot queue an event"));
}

}  // namespace app::sdl
