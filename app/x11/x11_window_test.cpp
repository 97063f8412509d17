// The X11 window on a private Xvfb in this process: what the server shows,
// which handler calls its events turn into, and the duties it performs for
// the window system (focus, ping, expose, close, scale, keymap). Input comes
// through XTest, as from a real keyboard and pointer; a second connection,
// the observer, plays the user and the window manager.
// clang-format off
// GoogleTest and the program's headers before Xlib, whose macros (None,
// Bool) would clash with their names.
#include <gtest/gtest.h>

#include "app/desktop/surface_scale.h"
#include "app/desktop/testing/fixture_pictures.h"
#include "app/desktop/testing/presenting_desktop_peer.h"
#include "app/desktop/testing/private_x_server.h"
#include "app/desktop/testing/recorded_calls.h"
#include "app/x11/x11_window.h"
#include "input/key_commands.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace app::x11 {

namespace {

using app::testing::ExpectedClientPixel;
using app::testing::FixtureHolders;
using app::testing::FixturePicture;
using Clock = std::chrono::steady_clock;

// Generous: only a broken window ever reaches it, even on a busy machine.
constexpr auto Patience = std::chrono::seconds(30);

// Xvfb of `screen`, on a display number of its own.
class PrivateServer final : public app::testing::PrivateXServer {
 public:
  explicit PrivateServer(const char* screen = "2048x1536x24",
                         const std::vector<std::string>& arguments = {})
      : PrivateXServer(XVFB_PROGRAM, screen, arguments) {}
};

// One server for the whole test program, named by DISPLAY as the product
// finds it.
PrivateServer* shared_server = nullptr;

class ServerEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    shared_server = new PrivateServer();
    setenv("DISPLAY", shared_server->Name().c_str(), 1);
  }
  void TearDown() override {
    delete shared_server;
    shared_server = nullptr;
  }
};
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

using app::testing::Call;
using app::testing::Move;
using app::testing::Recorder;

// Answers as a test sets them: monitors and rates Xvfb cannot offer.
class FakeScreen final : public ScreenQueries {
 public:
  FakeScreen(Rect monitor, int refresh_hz) : monitor_(monitor), refresh_hz_(refresh_hz) {}
  Rect MonitorArea() override { return monitor_; }
  Rect UsableArea(Rect monitor) override { return monitor; }
  int RefreshHz() override { return refresh_hz_; }

 private:
  Rect monitor_;
  int refresh_hz_;
};

DesktopOptions TestOptions() {
  DesktopOptions options;
  options.wait_for_refresh = false;  // nothing here is paced by time
  return options;
}

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ")";
  }
};

// Whether `window`'s WM_CLASS names `class_name` in both its parts.
bool HasClass(Display* observer, Window window, const std::string& class_name) {
  XClassHint hint{};
  if (XGetClassHint(observer, window, &hint) == 0) return false;
  const bool same = hint.res_name != nullptr && hint.res_class != nullptr &&
                    class_name == hint.res_name && class_name == hint.res_class;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return same;
}

// The top-level windows this process made with the viewer's class, as the
// server knows them: the root's children whose _NET_WM_PID is ours.
std::vector<Window> OurViewerWindows(Display* observer) {
  const Atom pid_atom = XInternAtom(observer, "_NET_WM_PID", False);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  if (XQueryTree(observer, DefaultRootWindow(observer), &root, &parent, &children, &count) == 0) {
    return found;
  }
  for (unsigned int i = 0; i < count; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool ours = XGetWindowProperty(observer, children[i], pid_atom, 0, 1, False, XA_CARDINAL,
                                         &type, &format, &items, &after, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && items == 1 &&
                      *reinterpret_cast<const long*>(data) == getpid();
    if (data != nullptr) XFree(data);
    if (ours && HasClass(observer, children[i], TestOptions().window_class)) {
      found.push_back(children[i]);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// `window`'s top-level window once the server has it (its requests go out
// as it pumps its events); 0, and a failure, if it never comes, or if there
// are more than one.
Window FindOnServer(X11Window& window, Display* observer) {
  Recorder ignored;
  const auto give_up = Clock::now() + Patience;
  std::vector<Window> found;
  while (Clock::now() < give_up && (found = OurViewerWindows(observer)).empty()) {
    window.PumpEvents(ignored);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(found.size(), 1u) << "the viewer's windows on the server";
  return found.size() == 1 ? found.front() : 0;
}

class X11WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observer_ = XOpenDisplay(nullptr);
    ASSERT_NE(observer_, nullptr);
    root_ = DefaultRootWindow(observer_);
  }
  void TearDown() override {
    window_.reset();
    XDeleteProperty(observer_, root_, XA_RESOURCE_MANAGER);
    XCloseDisplay(observer_);
  }

  void Open(std::unique_ptr<ScreenQueries> screen = nullptr) {
    window_ = OpenX11Window(
        TestOptions(), [] { return std::make_unique<FixtureHolders>(640, 480); },
        std::move(screen));
    ASSERT_NE(window_, nullptr);
    id_ = FindOnServer(*window_, observer_);
    ASSERT_NE(id_, 0u);
  }

  // The window's size as the server has it.
  Point Size() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(observer_, id_, &attributes);
    return {attributes.width, attributes.height};
  }

  // Pumps the window's events until `done` holds; false (and a failure)
  // if it never does.
  bool PumpUntil(const std::function<bool()>& done, const char* what) {
    const auto give_up = Clock::now() + Patience;
    while (Clock::now() < give_up) {
      window_->PumpEvents(recorder_);
      XSync(observer_, False);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "never: " << what;
    return false;
  }

  bool Viewable() {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(observer_, id_, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

  // Maps the window with holder `k`'s picture and waits until the server
  // shows it.
  void ShowWith(int k) {
    window_->ShowWindow();
    window_->AssignPicture(window_->HolderPicture(k));
    ASSERT_TRUE(PumpUntil([this] { return Viewable(); }, "the window is viewable"));
  }

  // Client pixels of the window as the screen shows them, at scale 1.
  Rgb ScreenPixel(XImage* shot, int x, int y) {
    const unsigned long p = XGetPixel(shot, x, y);
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p)};
  }

  // The number of client pixels in `area` that differ from what the
  // surface should show with `picture`.
  int WrongPixels(const FixturePicture& picture, Rect area) {
    XImage* shot =
        XGetImage(observer_, root_, Origin().x + area.x, Origin().y + area.y,
                  static_cast<unsigned>(area.w), static_cast<unsigned>(area.h), AllPlanes, ZPixmap);
    if (shot == nullptr) return area.w * area.h;
    int wrong = 0;
    for (int y = 0; y < area.h; ++y) {
      for (int x = 0; x < area.w; ++x) {
        if (ScreenPixel(shot, x, y) != ExpectedClientPixel(picture, area.x + x, area.y + y)) {
          ++wrong;
        }
      }
    }
    XDestroyImage(shot);
    return wrong;
  }

  Point Origin() {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(observer_, id_, root_, 0, 0, &x, &y, &child);
    return {x, y};
  }

  void SendProtocol(Display* from, Window to, const char* protocol, long time) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = XInternAtom(from, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(from, protocol, False));
    event.xclient.data.l[1] = time;
    event.xclient.data.l[2] = static_cast<long>(to);
    XSendEvent(from, to, False, NoEventMask, &event);
    XSync(from, False);
  }

  Display* observer_ = nullptr;
  Window root_ = 0;
  std::unique_ptr<X11Window> window_;
  Window id_ = 0;  // window_'s window, found on the server
  Recorder recorder_;
};

const FixturePicture& Holder(int k) {
  static std::vector<FixturePicture> pictures = [] {
    std::vector<FixturePicture> made;
    for (int i = 1; i <= 36; ++i) made.emplace_back(640, 480, static_cast<std::uint8_t>(i));
    return made;
  }();
  return pictures[static_cast<std::size_t>(k - 1)];
}

TEST_F(X11WindowTest, FirstPresentShowsThePictureWithItsEdgeAndFace) {
  Open();
  ShowWith(1);
  EXPECT_TRUE(PumpUntil([&] { return WrongPixels(Holder(1), ClientArea) == 0; },
                        "the whole client area shows frame 1 inside its sunken edge"));
}

TEST_F(X11WindowTest, ExposeRepaintsTheHeldPictureEdgeIncluded) {
  Open();
  ShowWith(3);
  ASSERT_TRUE(PumpUntil([&] { return WrongPixels(Holder(3), ClientArea) == 0; }, "frame 3"));

  // Another window over the top-left corner, then gone: the server leaves
  // its pixels there (our window has no background) until we repaint.
  const Point origin = Origin();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x0000FF;
  const Window cover =
      XCreateWindow(observer_, root_, origin.x, origin.y, 120, 90, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(observer_, cover);
  XSync(observer_, False);
  const Rect corner{0, 0, 120, 90};
  ASSERT_TRUE(
      PumpUntil([&] { return WrongPixels(Holder(3), corner) == 120 * 90; }, "the cover shows"));
  XDestroyWindow(observer_, cover);
  XSync(observer_, False);
  EXPECT_TRUE(PumpUntil([&] { return WrongPixels(Holder(3), corner) == 0; },
                        "the uncovered corner shows the edge and frame 3 again"));
}

TEST_F(X11WindowTest, TakesTheFocusAtItsFirstMapWithoutAWindowManager) {
  // The pointer away from where the window will be: no focus follows it.
  XWarpPointer(observer_, None, root_, 0, 0, 0, 0, 0, 0);
  XSetInputFocus(observer_, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(observer_, False);
  Open();
  ShowWith(1);
  EXPECT_TRUE(PumpUntil(
      [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(observer_, &focus, &revert);
        return focus == id_;
      },
      "the window holds the keyboard focus"));
}

TEST_F(X11WindowTest, AnswersPingOnTheRootWithTheSameTimestamp) {
  Open();
  ShowWith(1);
  XSelectInput(observer_, root_, SubstructureNotifyMask);
  constexpr long Stamp = 424242;
  SendProtocol(observer_, id_, "_NET_WM_PING", Stamp);
  const Atom ping = XInternAtom(observer_, "_NET_WM_PING", False);
  bool answered = false;
  EXPECT_TRUE(PumpUntil(
      [&] {
        XEvent event;
        while (XCheckTypedEvent(observer_, ClientMessage, &event)) {
          const XClientMessageEvent& m = event.xclient;
          answered |= m.window == root_ && static_cast<Atom>(m.data.l[0]) == ping &&
                      m.data.l[1] == Stamp && static_cast<Window>(m.data.l[2]) == id_;
        }
        return answered;
      },
      "the ping comes back on the root window"));
  XSelectInput(observer_, root_, NoEventMask);
}

TEST_F(X11WindowTest, RefreshRateReachesThePacerOnceFrameZeroIsOut) {
  Open(std::make_unique<FakeScreen>(Rect{0, 0, 2048, 1536}, 75));
  const auto before = app::testing::PresentingDesktopPeer::PresentPeriod(*window_);
  ShowWith(1);
  ASSERT_TRUE(PumpUntil([&] { return WrongPixels(Holder(1), ClientArea) == 0; }, "frame 1"));
  EXPECT_EQ(before, std::chrono::nanoseconds(1'000'000'000 / 60));
  EXPECT_EQ(app::testing::PresentingDesktopPeer::PresentPeriod(*window_),
            std::chrono::nanoseconds(1'000'000'000 / 75));
}

TEST_F(X11WindowTest, CentredOnTheMonitorTheScreenNames) {
  const Rect right_half{1024, 0, 1024, 1536};
  Open(std::make_unique<FakeScreen>(right_half, 0));
  ShowWith(1);
  const Point origin = Origin();
  EXPECT_EQ(origin.x, 1024 + (1024 - ClientWidth) / 2);
  EXPECT_EQ(origin.y, (1536 - ClientHeight) / 2);
}

// A window manager that frames the window says how thick the frame is; the
// window then moves so that the frame as a whole is centred. (Here nobody
// reparents it, so the move lands the client where the frame would be.)
TEST_F(X11WindowTest, AFramedWindowMovesSoTheFrameIsCentred) {
  Open();
  ShowWith(1);
  ASSERT_EQ(Origin().x, (2048 - ClientWidth) / 2);
  const long extents[4] = {1, 1, 20, 1};  // left, right, top, bottom
  XChangeProperty(observer_, id_, XInternAtom(observer_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
  XSync(observer_, False);
  const int frame_w = ClientWidth + 2;
  const int frame_h = ClientHeight + 21;
  EXPECT_TRUE(PumpUntil(
      [&] {
        const Point at = Origin();
        return at.x == (2048 - frame_w) / 2 && at.y == (1536 - frame_h) / 2;
      },
      "the frame's corner where a centred frame's would be"));
}

// A screen smaller than the window (640 x 480 with no window manager): the
// window keeps its top-left corner on the screen rather than being centred
// past the screen's top and left edges, and so, once framed, does its
// frame, so that the caption stays where the user can reach it.
class X11SmallScreenTest : public X11WindowTest {
 protected:
  void SetUp() override {
    server_ = std::make_unique<PrivateServer>("640x480x24");
    setenv("DISPLAY", server_->Name().c_str(), 1);
    X11WindowTest::SetUp();
  }
  void TearDown() override {
    X11WindowTest::TearDown();
    server_.reset();
    setenv("DISPLAY", shared_server->Name().c_str(), 1);
  }

 private:
  std::unique_ptr<PrivateServer> server_;
};

TEST_F(X11SmallScreenTest, TheWindowAndItsFrameKeepTheirTopLeftOnTheScreen) {
  Open();  // the server's own answer: the whole 640 x 480 screen
  ShowWith(1);
  EXPECT_EQ(Origin(), (Point{0, 0})) << "centred, the window would start at (-1, -2)";

  // 4 px borders and a 24 px title bar: a frame of 651 x 512.
  const long extents[4] = {4, 4, 24, 4};  // left, right, top, bottom
  XChangeProperty(observer_, id_, XInternAtom(observer_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
  XSelectInput(observer_, root_, SubstructureNotifyMask);
  XSync(observer_, False);
  // The ping's answer comes after the window has handled the extents.
  SendProtocol(observer_, id_, "_NET_WM_PING", 9);
  ASSERT_TRUE(PumpUntil(
      [&] {
        XEvent event;
        return XCheckTypedEvent(observer_, ClientMessage, &event) == True;
      },
      "the ping answered"));
  XSelectInput(observer_, root_, NoEventMask);
  EXPECT_EQ(Origin(), (Point{0, 0})) << "a centred frame would put the client at (-5, -16)";
}

TEST_F(X11WindowTest, WithAWindowManagerTheFocusIsLeftToIt) {
  XWarpPointer(observer_, None, root_, 0, 0, 0, 0, 0, 0);
  XSetInputFocus(observer_, PointerRoot, RevertToPointerRoot, CurrentTime);
  // The observer takes the window manager's part: map requests come to it.
  XSelectInput(observer_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(observer_, False);
  Open();
  window_->ShowWindow();
  window_->AssignPicture(window_->HolderPicture(1));
  ASSERT_TRUE(PumpUntil(
      [&] {
        XEvent event;
        while (XCheckTypedEvent(observer_, MapRequest, &event)) {
          XMapWindow(observer_, event.xmaprequest.window);
        }
        return Viewable();
      },
      "the window manager maps the window"));
  // The ping's answer comes after the window has handled its MapNotify.
  SendProtocol(observer_, id_, "_NET_WM_PING", 7);
  ASSERT_TRUE(PumpUntil(
      [&] {
        XEvent event;
        return XCheckTypedEvent(observer_, ClientMessage, &event) == True;
      },
      "the ping answered"));
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(observer_, &focus, &revert);
  EXPECT_EQ(focus, static_cast<Window>(PointerRoot));
  XSelectInput(observer_, root_, NoEventMask);
}

TEST_F(X11WindowTest, AWindowMadeLargerKeepsItsSurfaceAndShowsTheFaceBeyond) {
  Open();
  ShowWith(5);
  ASSERT_TRUE(PumpUntil([&] { return WrongPixels(Holder(5), ClientArea) == 0; }, "frame 5"));
  // Without a window manager the size hints bind nobody.
  XResizeWindow(observer_, id_, 900, 700);
  XSync(observer_, False);
  const auto face_beyond = [&] {
    int wrong = 0;
    XImage* shot = XGetImage(observer_, id_, 0, 0, 900, 700, AllPlanes, ZPixmap);
    if (shot == nullptr) return false;
    for (int y = 0; y < 700; y += 3) {
      for (int x = 0; x < 900; x += 3) {
        if (x < ClientWidth && y < ClientHeight) continue;
        wrong += ScreenPixel(shot, x, y) != Face ? 1 : 0;
      }
    }
    XDestroyImage(shot);
    return wrong == 0;
  };
  EXPECT_TRUE(PumpUntil(face_beyond, "the face colour beyond the surface"));
  EXPECT_EQ(WrongPixels(Holder(5), ClientArea), 0);
}

// --- Visuals ----------------------------------------------------------------

// A screen of another depth: each channel of the frame's 8-bit value v goes to
// a channel of n bits as v (2^n - 1) / 255, rounded.
struct DepthCase {
  const char* name;
  const char* screen;
  unsigned long red, green, blue;           // the visual's masks
  std::vector<std::string> arguments = {};  // more of Xvfb's
};
void PrintTo(const DepthCase& c, std::ostream* os) {
  *os << c.name;
}

class X11DepthTest : public ::testing::TestWithParam<DepthCase> {};

unsigned long Channel(std::uint8_t v, unsigned long mask) {
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long top = mask >> shift;
  return static_cast<unsigned long>(std::lround(v * static_cast<double>(top) / 255.0)) << shift;
}

// Each picture exact in the visual's channels: the first and the one after
// it, which is drawn into the same image once the server has the first.
TEST_P(X11DepthTest, ShowsTheExactFrameInTheVisualsOwnChannels) {
  const DepthCase& c = GetParam();
  PrivateServer server(c.screen, c.arguments);
  setenv("DISPLAY", server.Name().c_str(), 1);
  Display* observer = XOpenDisplay(nullptr);
  ASSERT_NE(observer, nullptr);
  Visual* visual = DefaultVisual(observer, DefaultScreen(observer));
  ASSERT_EQ(visual->red_mask, c.red);
  ASSERT_EQ(visual->green_mask, c.green);
  ASSERT_EQ(visual->blue_mask, c.blue);

  auto window =
      OpenX11Window(TestOptions(), [] { return std::make_unique<FixtureHolders>(640, 480); });
  ASSERT_NE(window, nullptr);
  const Window id = FindOnServer(*window, observer);
  ASSERT_NE(id, 0u);
  window->ShowWindow();
  Recorder recorder;
  for (const int k : {9, 10}) {
    window->AssignPicture(window->HolderPicture(k));
    const FixturePicture& picture = Holder(k);
    const auto wrong_pixels = [&] {
      XImage* shot = XGetImage(observer, id, 0, 0, ClientWidth, ClientHeight, AllPlanes, ZPixmap);
      if (shot == nullptr) return ClientWidth * ClientHeight;
      int wrong = 0;
      for (int y = 0; y < ClientHeight; ++y) {
        for (int x = 0; x < ClientWidth; ++x) {
          const Rgb want = ExpectedClientPixel(picture, x, y);
          const unsigned long pixel =
              Channel(want.r, c.red) | Channel(want.g, c.green) | Channel(want.b, c.blue);
          wrong += XGetPixel(shot, x, y) != pixel ? 1 : 0;
        }
      }
      XDestroyImage(shot);
      return wrong;
    };
    const auto give_up = Clock::now() + Patience;
    int wrong = -1;
    while (Clock::now() < give_up && (wrong = wrong_pixels()) != 0) {
      window->PumpEvents(recorder);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(wrong, 0) << "holder " << k;
  }
  window.reset();
  XCloseDisplay(observer);
  setenv("DISPLAY", shared_server->Name().c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, X11DepthTest,
    ::testing::Values(DepthCase{"Depth16", "1280x1024x16", 0xF800, 0x07E0, 0x001F},
                      DepthCase{"Depth24", "1280x1024x24", 0xFF0000, 0x00FF00, 0x0000FF},
                      DepthCase{"Depth30", "1280x1024x30", 0x3FF00000, 0x000FFC00, 0x3FF},
                      // A server that shares no memory (a remote display):
                      // plain images, sent with the pixels in the request.
                      DepthCase{"Depth24WithoutSharedMemory",
                                "1280x1024x24",
                                0xFF0000,
                                0x00FF00,
                                0x0000FF,
                                {"-extension", "MIT-SHM"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Pointer ----------------------------------------------------------------

struct PointerCase {
  const char* name;
  const char* resources;  // the root's resource database, where a desktop publishes Xft.dpi
  int scale;
  Point device;               // window pixel the pointer goes to
  double client_x, client_y;  // the client position at scale 1 it stands for
};
void PrintTo(const PointerCase& c, std::ostream* os) {
  *os << c.name;
}

class X11PointerTest : public X11WindowTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(X11PointerTest, MovesReachTheSurfaceInItsUserScale) {
  const PointerCase& c = GetParam();
  XWarpPointer(observer_, None, root_, 0, 0, 0, 0, 0, 0);
  XChangeProperty(observer_, root_, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(c.resources),
                  static_cast<int>(std::strlen(c.resources)));
  XSync(observer_, False);
  Open();
  ASSERT_EQ(Size(), (Point{ClientWidth * c.scale, ClientHeight * c.scale})) << "scale " << c.scale;
  ShowWith(1);
  const Point origin = Origin();
  XTestFakeMotionEvent(observer_, DefaultScreen(observer_), origin.x + c.device.x,
                       origin.y + c.device.y, CurrentTime);
  const Call want = Move(0, 0, c.client_x, c.client_y);
  EXPECT_TRUE(PumpUntil([&] { return !recorder_.calls.empty() && recorder_.calls.back() == want; },
                        "a move to the surface point"))
      << "last call: " << (recorder_.calls.empty() ? Call{} : recorder_.calls.back());
}

INSTANTIATE_TEST_SUITE_P(
    Scales, X11PointerTest,
    ::testing::Values(PointerCase{"Scale1", "Xft.dpi:\t96\n", 1, {401, 301}, 401, 301},
                      PointerCase{"Scale2", "Xft.dpi:\t192\n", 2, {802, 602}, 401, 301},
                      PointerCase{"Scale2InnerCorner", "Xft.dpi:\t192\n", 2, {4, 4}, 2, 2},
                      PointerCase{
                          "Scale2BetweenPixels", "Xft.dpi:\t192\n", 2, {803, 605}, 401.5, 302.5}),
    [](const auto& info) { return std::string(info.param.name); });

// The reach of a double click is counted in the surface's logical pixels,
// as on every desktop: at scale 2 a second press twice DoubleClickRadius
// device pixels from the first is still a double click.
TEST_F(X11WindowTest, ADoubleClicksReachIsInLogicalPixels) {
  const auto set_dpi = [&](const char* resources) {
    XChangeProperty(observer_, root_, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources),
                    static_cast<int>(std::strlen(resources)));
    XSync(observer_, False);
  };
  set_dpi("Xft.dpi:\t192\n");
  Open();
  set_dpi("Xft.dpi:\t96\n");
  ASSERT_EQ(Size(), (Point{ClientWidth * 2, ClientHeight * 2})) << "scale 2";
  ShowWith(1);
  const Point origin = Origin();
  for (const int x : {200, 200 + 2 * DoubleClickRadius}) {
    XTestFakeMotionEvent(observer_, DefaultScreen(observer_), origin.x + x, origin.y + 300,
                         CurrentTime);
    XTestFakeButtonEvent(observer_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(observer_, Button1, False, CurrentTime);
  }
  XSync(observer_, False);
  EXPECT_TRUE(PumpUntil(
      [&] {
        return std::count(recorder_.calls.begin(), recorder_.calls.end(),
                          app::testing::DoubleClick) == 1;
      },
      "a double click"));
}

// --- Keys ---------------------------------------------------------------------

// Typed through XTest as a keyboard would; a 0 typed after every case tells
// when the window has handled the case's keys.
constexpr KeySym Done = XK_0;

struct KeyCase {
  const char* name;
  KeySym key;
  KeySym held;  // a modifier key held down around it, or NoSymbol
  std::vector<int> codes;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class X11KeyboardTest : public X11WindowTest {
 protected:
  void Press(KeySym keysym, bool down) {
    KeyCode code = XKeysymToKeycode(observer_, keysym);
    ASSERT_NE(code, 0) << "no key for " << XKeysymToString(keysym);
    XTestFakeKeyEvent(observer_, code, down ? True : False, CurrentTime);
  }

  // Types `key` (with Shift where the layout puts it on the second level)
  // while `held` is down, then the end marker; returns the codes before it.
  std::vector<int> Type(KeySym key, KeySym held) {
    const KeyCode code = XKeysymToKeycode(observer_, key);
    const bool shifted = code != 0 && XkbKeycodeToKeysym(observer_, code, 0, 0) != key &&
                         XkbKeycodeToKeysym(observer_, code, 0, 1) == key;
    if (held != NoSymbol) Press(held, true);
    if (shifted) Press(XK_Shift_L, true);
    Press(key, true);
    Press(key, false);
    if (shifted) Press(XK_Shift_L, false);
    if (held != NoSymbol) Press(held, false);
    return CodesUntilDone();
  }

  // Types the end marker; returns the codes typed before it.
  std::vector<int> CodesUntilDone() {
    Press(Done, true);
    Press(Done, false);
    recorder_.calls.clear();
    std::vector<int> codes;
    PumpUntil(
        [&] {
          for (const Call& call : recorder_.calls) {
            if (call == Call{"key", '0'}) return true;
          }
          return false;
        },
        "the end marker typed");
    for (const Call& call : recorder_.calls) {
      if (call == Call{"key", '0'}) break;
      if (call.what == "key") codes.push_back(call.a);
    }
    return codes;
  }

  void FocusedWindow() {
    Open();
    ShowWith(1);
    XSetInputFocus(observer_, id_, RevertToParent, CurrentTime);
    XSync(observer_, False);
  }
};

class X11KeyTest : public X11KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(X11KeyTest, TypesTheKeysCharacterCodes) {
  const KeyCase& c = GetParam();
  FocusedWindow();
  EXPECT_EQ(Type(c.key, c.held), c.codes);
}

const int Esc = input::EscapeCode;

INSTANTIATE_TEST_SUITE_P(
    Keyboard, X11KeyTest,
    ::testing::Values(
        KeyCase{"Space", XK_space, NoSymbol, {' '}}, KeyCase{"Plus", XK_plus, NoSymbol, {'+'}},
        KeyCase{"Comma", XK_comma, NoSymbol, {','}}, KeyCase{"Minus", XK_minus, NoSymbol, {'-'}},
        KeyCase{"Slash", XK_slash, NoSymbol, {'/'}},
        KeyCase{"Asterisk", XK_asterisk, NoSymbol, {'*'}},
        KeyCase{"Period", XK_period, NoSymbol, {'.'}},
        KeyCase{"KeypadPlus", XK_KP_Add, NoSymbol, {'+'}},
        KeyCase{"KeypadTimes", XK_KP_Multiply, NoSymbol, {'*'}},
        KeyCase{"KeypadMinus", XK_KP_Subtract, NoSymbol, {'-'}},
        KeyCase{"Letter", XK_a, NoSymbol, {'a'}}, KeyCase{"ShiftedLetter", XK_a, XK_Shift_L, {'A'}},
        KeyCase{"Escape", XK_Escape, NoSymbol, {Esc}},
        KeyCase{"EscapeWithShift", XK_Escape, XK_Shift_L, {Esc}},
        // Ctrl+[ makes the character 27 in a terminal; here it is no Esc.
        KeyCase{"CtrlBracketIsNoEscape", XK_bracketleft, XK_Control_L, {}},
        KeyCase{"CtrlLetterTypesNothing", XK_a, XK_Control_L, {}},
        KeyCase{"ReturnTypesNothing", XK_Return, NoSymbol, {}},
        KeyCase{"TabTypesNothing", XK_Tab, NoSymbol, {}},
        KeyCase{"BackSpaceTypesNothing", XK_BackSpace, NoSymbol, {}},
        KeyCase{"ShiftAloneTypesNothing", XK_Shift_R, NoSymbol, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A user who made Caps Lock a second Escape (setxkbmap -option caps:escape
// does the same) quits with it: the window follows the keymap it is told of.
TEST_F(X11KeyboardTest, AKeyRemappedToEscapeIsEscape) {
  FocusedWindow();
  KeyCode caps = XKeysymToKeycode(observer_, XK_Caps_Lock);
  ASSERT_NE(caps, 0);
  KeySym escape = XK_Escape;
  XChangeKeyboardMapping(observer_, caps, 1, &escape, 1);
  XTestFakeKeyEvent(observer_, caps, True, CurrentTime);
  XTestFakeKeyEvent(observer_, caps, False, CurrentTime);
  const std::vector<int> codes = CodesUntilDone();

  KeySym caps_lock = XK_Caps_Lock;
  XChangeKeyboardMapping(observer_, caps, 1, &caps_lock, 1);
  XkbLockModifiers(observer_, XkbUseCoreKbd, LockMask, 0);
  XSync(observer_, False);
  EXPECT_EQ(codes, std::vector<int>{Esc});
}

// --- Ending -----------------------------------------------------------------

// Each ending runs in a child process of its own, started afresh: a forked
// child would share the observer's connection with this process.
class X11EndingTest : public X11WindowTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    X11WindowTest::SetUp();
  }
};

TEST_F(X11EndingTest, WindowManagersCloseEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        Open();
        ShowWith(1);
        Display* manager = XOpenDisplay(nullptr);
        SendProtocol(manager, id_, "WM_DELETE_WINDOW", CurrentTime);
        PumpUntil([] { return false; }, "the process ended");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(X11EndingTest, ALostServerEndsWithOurLineAndStatusOne) {
  EXPECT_EXIT(
      {
        PrivateServer own;
        setenv("DISPLAY", own.Name().c_str(), 1);
        window_ = OpenX11Window(TestOptions(), [] { return std::make_unique<FixtureHolders>(); });
        window_->ShowWindow();
        window_->PumpEvents(recorder_);
        own.Kill(SIGKILL);
        for (;;) window_->PumpEvents(recorder_);
      },
      ::testing::ExitedWithCode(1), "^bimodulift-viewer: lost the display: .+\n$");
}

}  // namespace
}  // namespace app::x11
