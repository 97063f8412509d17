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
#include <vector>

#include "app/desktop/click_counter.h"
#include "app/desktop/desktop_scale.h"
#include "app/desktop/ending.h"
#include "app/desktop/presentation.h"
#include "app/desktop/surface_layout.h"
#include "app/desktop/surface_scale.h"
#include "app/desktop/utf16.h"
#include "app/desktop/video_driver.h"
#include "app/identity.h"
#include "app/sdl/native_display.h"
#include "frames/layout_format.h"
#include "input/key_commands.h"

namespace app::sdl {
namespace {

constexpr std::string_view CompositorGone = "the Wayland compositor closed the connection";

[[noreturn]] void ReportFatal(std::string_view what) {
  PrintFatal(what);
  EndWith(EXIT_FAILURE);
}

[[noreturn]] void ReportNoDisplay(const std::string& error) {
  std::fprintf(stderr, "%s: cannot open a display: %s\n", ProgramName, error.c_str());
  EndWith(EXIT_FAILURE);
}

std::string WithSdlError(std::string_view what) {
  return std::string(what) + ": " + SDL_GetError();
}

SDL_Rect ToSdl(Rect r) {
  return {r.x, r.y, r.w, r.h};
}

int ViewerButtons(Uint32 sdl_state) {
  return ((sdl_state & SDL_BUTTON_LMASK) ? LeftButton : 0) |
         ((sdl_state & SDL_BUTTON_RMASK) ? RightButton : 0) |
         ((sdl_state & SDL_BUTTON_MMASK) ? MiddleButton : 0);
}

int ViewerModifiers(Uint16 sdl_mod) {
  return ((sdl_mod & KMOD_SHIFT) ? ShiftKey : 0) | ((sdl_mod & KMOD_CTRL) ? CtrlKey : 0) |
         ((sdl_mod & KMOD_ALT) ? AltKey : 0);
}

bool StartVideo(const std::string& driver) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Opens the display with the chosen driver, or else as video_driver.h
// describes. Without a display, ends the process.
void OpenDisplay(const std::string& chosen_driver) {
  if (!chosen_driver.empty()) {
    if (!StartVideo(chosen_driver)) ReportNoDisplay(SDL_GetError());
    return;
  }
  DriverChoice choice = ChooseVideoDriversFromEnvironment();
  if (!choice.refusal.empty()) ReportNoDisplay(choice.refusal);
  std::string first_error;
  for (const std::string& driver : choice.drivers) {
    if (StartVideo(driver)) return;
    if (first_error.empty()) first_error = SDL_GetError();
  }
  ReportNoDisplay(first_error.empty() ? "no video driver that shows windows" : first_error);
}

// Where the desktop asks for a higher density (X11: Xft.dpi), the largest
// whole scale up to it at which the window fits the usable area; 1 elsewhere.
int DesktopScale(SDL_Window* window) {
  const int wanted = ScaleForDpi(X11DesktopDpi(window));
  if (wanted == 1) return 1;
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  return FittingScale(wanted, usable.w, usable.h);
}

// The window surface: under X11 SDL's own, in shared memory, made in
// milliseconds where OpenGL takes a large fraction of a second. SDL's Wayland
// driver has no surface of its own and draws it through a renderer with a
// streaming texture, so there the acceleration stays on, and the texture is
// enlarged nearest neighbour where the output's scale asks for it.
void UseCheapestWindowSurface() {
  const bool wayland = std::string_view(SDL_GetCurrentVideoDriver()) == "wayland";
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, wayland ? "1" : "0",
                          SDL_HINT_OVERRIDE);
  if (wayland) SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
}

// The main window, hidden, centred, fixed in size: the client area at
// `scale` device pixels to a client pixel. High density: SDL's Wayland driver
// then gives the window a buffer at the output's scale; X11 ignores it.
SDL_Window* CreateWindow(int scale) {
  return SDL_CreateWindow(WindowCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          ClientWidth * scale, ClientHeight * scale,
                          SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
}

// Window coordinates (pointer events) to a client pixel.
int PointerScale(SDL_Window* window) {
  int width = 0;
  SDL_GetWindowSize(window, &width, nullptr);
  return std::max(width / ClientWidth, 1);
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
  // The holders, the assigned picture, what is shown and when the next
  // presentation is due.
  Presentation presentation{false, 0};

  SDL_Surface* painted = nullptr;  // the window surface that holds edge and face
  // Where the window surface's pixels are not the frames' own order, the
  // presentation draws here and each update is blitted across.
  SDL_Surface* drawing = nullptr;

  // Device pixels to a client pixel: in the window surface (drawing), and in
  // the window's own coordinates (pointer events). X11 at scale s has both at
  // s; SDL's Wayland driver reports the pointer in logical pixels.
  int scale = 1;
  int pointer_scale = 1;
  WaylandConnection wayland;  // empty on other drivers

  ClickCounter clicks;
  int modifiers = 0;

  ~Impl() { SDL_FreeSurface(drawing); }

  // Ends the process with our own line once the Wayland compositor has gone.
  void CheckCompositor() const {
    if (wayland.Gone()) ReportLostDisplay(CompositorGone);
  }

  [[noreturn]] void Fatal(std::string_view what) const {
    CheckCompositor();
    ReportFatal(what);
  }

  // The memory the presentation draws in, for window surface `target`.
  PixelTarget Target(SDL_Surface* target) const {
    SDL_Surface* into = drawing != nullptr ? drawing : target;
    return {static_cast<std::uint8_t*>(into->pixels), into->w, into->h, into->pitch};
  }

  // The window surface, with edge, face and picture drawn on it. SDL replaces
  // the surface when the window changes size; a new one is drawn in full.
  SDL_Surface* Surface() {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr) Fatal(WithSdlError("cannot get the window surface"));
    if (target != painted) {
      scale = std::max(target->w / ClientWidth, 1);
      SDL_FreeSurface(drawing);
      drawing = nullptr;
      // B, G, R, X in memory, as the frames are.
      if (target->format->format != SDL_PIXELFORMAT_RGB888 &&
          target->format->format != SDL_PIXELFORMAT_ARGB8888) {
        drawing =
            SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_RGB888);
        if (drawing == nullptr) Fatal(WithSdlError("cannot draw on the window"));
      }
      presentation.DrawSurface(Target(target), scale);
      painted = target;
    }
    return target;
  }

  // Device rectangle `r` of the drawing into the window surface, where the
  // two differ.
  void Carry(SDL_Surface* target, Rect r) {
    if (drawing == nullptr) return;
    SDL_Rect area = ToSdl(r);
    if (SDL_BlitSurface(drawing, &area, target, &area) != 0) {
      Fatal(WithSdlError("cannot draw on the window"));
    }
  }

  void UpdateWhole(SDL_Surface* target) {
    Carry(target, {0, 0, target->w, target->h});
    if (SDL_UpdateWindowSurface(window) != 0) Fatal(WithSdlError("cannot update the window"));
    presentation.WholeSent();
  }

  void Present() {
    using Clock = Presentation::Clock;
    const auto wait = presentation.WaitBefore(Clock::now());
    if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
    SDL_Surface* target = Surface();
    const Rect sent = presentation.Present(Target(target), scale, Clock::now());
    if (sent == Scaled(ClientArea, scale)) {
      UpdateWhole(target);
      return;
    }
    Carry(target, sent);
    const SDL_Rect changed = ToSdl(sent);
    if (changed.w > 0 && changed.h > 0 && SDL_UpdateWindowSurfaceRects(window, &changed, 1) != 0) {
      Fatal(WithSdlError("cannot update the window"));
    }
  }

  void Repaint() { UpdateWhole(Surface()); }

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
        const SurfacePoint at = ClientToSurface(event.motion.x, event.motion.y, pointer_scale);
        handlers.HandlePointerMove(ViewerButtons(event.motion.state), modifiers, at.x, at.y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT &&
            clicks.Press(event.button.timestamp, event.button.x, event.button.y) ==
                PressOutcome::DoubleClick) {
          handlers.HandlePointerDoubleClick();
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT &&
            clicks.Release(OverClientArea(event.button.x, event.button.y, pointer_scale))) {
          handlers.HandlePointerClick();
        }
        break;
      case SDL_WINDOWEVENT:
        DispatchWindowEvent(event.window, desktop);
        break;
      case SDL_QUIT:
        // SDL's Wayland driver asks to quit when the compositor has gone.
        CheckCompositor();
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
  // SIGINT and SIGTERM keep their default action and end the process at once.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  // A viewer, not a player: the screen saver keeps its say, and SDL has no
  // reason to hold it off through the X server and the session bus.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_OVERRIDE);
  OpenDisplay(options.video_driver);
  UseCheapestWindowSurface();

  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->window = CreateWindow(1);
  if (impl->window == nullptr) impl->Fatal(WithSdlError("cannot create the window"));
  // X11 tells the desktop's density only through a window's display. At a
  // higher density the window is made again at its final size, so that it is
  // centred and its size hints are right from the start.
  if (const int scale = DesktopScale(impl->window); scale > 1) {
    SDL_DestroyWindow(impl->window);
    impl->window = CreateWindow(scale);
    if (impl->window == nullptr) impl->Fatal(WithSdlError("cannot create the window"));
  }
  impl->pointer_scale = PointerScale(impl->window);
  WatchDisplay(impl->window);
  impl->wayland = WaylandConnection(impl->window);
  impl->presentation = Presentation(options.wait_for_refresh, DisplayRefreshHz(impl->window));
  impl->modifiers = ViewerModifiers(static_cast<Uint16>(SDL_GetModState()));
  impl->Surface();
  // Last, so that pictures still being made (the product decodes them on
  // worker threads) are waited for as late as possible.
  std::unique_ptr<HolderSource> holders;
  try {
    holders = make_holders();
  } catch (const std::exception& error) {
    impl->Fatal(error.what());
  }
  if (!impl->presentation.TakeHolders(std::move(holders))) impl->Fatal("no frame holders");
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

void SdlDesktop::PumpEvents(SurfaceEvents& handlers) {
  impl_->CheckCompositor();
  if (impl_->presentation.Pending()) impl_->Present();
  SDL_Event event;
  while (true) {
    // Every SDL_PollEvent pumps the window system anew.
    impl_->CheckCompositor();
    if (SDL_PollEvent(&event) == 0) break;
    impl_->Dispatch(event, handlers, *this);
  }
}

// The surface covers the client area, so the window's own background has no
// visible pixel; clearing it fills whatever part the layout leaves uncovered.
void SdlDesktop::ClearWindow() {
  SDL_Surface* target = SDL_GetWindowSurface(impl_->window);
  if (target == nullptr) Fatal(WithSdlError("cannot clear the window"));
  Presentation::ClearWindow(impl_->Target(target), impl_->scale);
}

void SdlDesktop::Fatal(std::string_view what) {
  impl_->Fatal(what);
}

Presentation& SdlDesktop::Shown() {
  return impl_->presentation;
}

SDL_Window* SdlDesktop::Window() const {
  return impl_->window;
}

}  // namespace app::sdl
