// The Wayland window in a Weston nested in a private Xvfb, in this process:
// what the compositor shows, which handler calls its input turns into, and
// the duties the window performs for the compositor (configure, ping,
// scale, keymap, repeat, close, the compositor going away). Weston's output
// is an X window: the test reads the screen from it and types and points
// into it through XTest, and Weston passes the input on to the client, as
// from a real seat.
// clang-format off
// GoogleTest and the program's headers before Xlib, whose macros (None,
// Bool) would clash with their names.
#include <gtest/gtest.h>

#include "app/desktop/surface_scale.h"
#include "app/desktop/testing/fixture_pictures.h"
#include "app/desktop/testing/private_x_server.h"
#include "app/desktop/testing/recorded_calls.h"
#include "app/wayland/wayland_window.h"
#include "input/key_commands.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace app::wayland {

namespace {

using app::testing::Call;
using app::testing::ExpectedClientPixel;
using app::testing::FixtureHolders;
using app::testing::FixturePicture;
using app::testing::Move;
using app::testing::PrivateXServer;
using app::testing::Recorder;
using app::testing::Spawn;
using app::testing::Stop;
using Clock = std::chrono::steady_clock;

// Generous: only a broken window ever reaches it, even on a busy machine.
constexpr auto Patience = std::chrono::seconds(30);

// The repeat Weston is told to ask of its clients (weston.ini).
constexpr int RepeatRate = 40;    // a second
constexpr int RepeatDelay = 300;  // ms

PrivateXServer* x_server = nullptr;

class ServerEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override { x_server = new PrivateXServer(XVFB_PROGRAM, "2600x2000x24"); }
  void TearDown() override {
    delete x_server;
    x_server = nullptr;
  }
};
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

struct WestonSetup {
  int scale = 1;
  const char* layout = "us";  // the keyboard layout Weston hands its clients
  int width = 1000;           // the output, logical pixels
  int height = 800;
};

// Weston nested in the X server, with a runtime directory and a socket of
// its own; ready once a client can connect and its output window exists.
class NestedWeston {
 public:
  NestedWeston(Display* observer, const WestonSetup& setup) : observer_(observer), setup_(setup) {
    static int serial = 0;
    char dir[] = "/tmp/wayland-window-test-XXXXXX";  // mode 0700
    if (mkdtemp(dir) == nullptr) std::abort();
    runtime_ = dir;
    socket_ = "wl-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    std::ofstream(runtime_ + "/weston.ini")
        << "[core]\nidle-time=0\n"
        << "[shell]\nanimation=none\nstartup-animation=none\nclose-animation=none\n"
        << "focus-animation=none\npanel-position=none\n"
        << "[keyboard]\nkeymap_layout=" << setup.layout << "\nrepeat-rate=" << RepeatRate
        << "\nrepeat-delay=" << RepeatDelay << "\n";
    // Weston's X11 backend takes the layout from the X server's own rule
    // names, where it finds them: the same layout there.
    const std::string names =
        std::string("evdev") + '\0' + "pc105" + '\0' + setup.layout + '\0' + '\0' + '\0';
    XChangeProperty(observer_, DefaultRootWindow(observer_),
                    XInternAtom(observer_, "_XKB_RULES_NAMES", False), XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(names.data()),
                    static_cast<int>(names.size()));
    XSync(observer_, False);
    pid_ = Spawn(
        {WESTON_PROGRAM, "--config=" + runtime_ + "/weston.ini", "--backend=x11-backend.so",
         "--socket=" + socket_, "--width=" + std::to_string(setup.width),
         "--height=" + std::to_string(setup.height), "--scale=" + std::to_string(setup.scale)},
        {"DISPLAY=" + x_server->Name(), "XDG_RUNTIME_DIR=" + runtime_});
    const auto give_up = Clock::now() + Patience;
    while (Clock::now() < give_up && (window_ == 0 || !Accepts())) {
      window_ = FindOutputWindow();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (window_ == 0) std::abort();  // Weston could not start
  }
  NestedWeston(const NestedWeston&) = delete;
  NestedWeston& operator=(const NestedWeston&) = delete;
  ~NestedWeston() {
    Stop(pid_);
    std::filesystem::remove_all(runtime_);
  }

  // Points this process's clients at this compositor.
  void Announce() const {
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("WAYLAND_DISPLAY", socket_.c_str(), 1);
    unsetenv("DISPLAY");
  }
  Window OutputWindow() const { return window_; }
  const WestonSetup& Setup() const { return setup_; }
  void Kill() { Stop(pid_, SIGKILL); }

 private:
  bool Accepts() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", runtime_.c_str(),
                  socket_.c_str());
    const bool accepted =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
  }
  // The viewable window whose class names Weston (one runs at a time).
  Window FindOutputWindow() const {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(observer_, DefaultRootWindow(observer_), &root, &parent, &children, &count) ==
        0) {
      return 0;
    }
    for (unsigned i = 0; i < count; ++i) {
      XClassHint hint{};
      XWindowAttributes attributes{};
      if (XGetClassHint(observer_, children[i], &hint) != 0) {
        const bool weston = hint.res_class != nullptr &&
                            std::string(hint.res_class).find("Weston") != std::string::npos;
        if (weston && XGetWindowAttributes(observer_, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
          found = children[i];
        }
        XFree(hint.res_name);
        XFree(hint.res_class);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

 private:
  Display* observer_;
  WestonSetup setup_;
  std::string runtime_;
  std::string socket_;
  pid_t pid_ = -1;
  Window window_ = 0;
};

const FixturePicture& Holder(int k) {
  static std::vector<FixturePicture> pictures = [] {
    std::vector<FixturePicture> made;
    for (int i = 1; i <= 36; ++i) made.emplace_back(640, 480, static_cast<std::uint8_t>(i));
    return made;
  }();
  return pictures[static_cast<std::size_t>(k - 1)];
}

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point, Point) = default;
};

// Weston's output as the X server shows it.
class Shot {
 public:
  Shot(Display* display, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    image_ = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                       static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  ~Shot() {
    if (image_ != nullptr) XDestroyImage(image_);
  }
  int Width() const { return image_ != nullptr ? image_->width : 0; }
  int Height() const { return image_ != nullptr ? image_->height : 0; }
  Rgb At(int x, int y) const {
    const unsigned long p = XGetPixel(image_, x, y);
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p)};
  }

  // The client area's top-left corner, found by the surface's sunken edge
  // at `scale`: its outer line `scale` pixels wide, the inner line inside.
  std::optional<Point> FindClient(int scale) const {
    for (int y = 0; y + 2 * scale < Height(); ++y) {
      for (int x = 0; x + 100 * scale < Width(); ++x) {
        if (At(x, y) != ButtonShadow || At(x + 100 * scale - 1, y) != ButtonShadow) continue;
        if (x > 0 && At(x - 1, y) == ButtonShadow) continue;
        if (At(x + scale - 1, y + scale - 1) == ButtonShadow && At(x, y + scale) == ButtonShadow &&
            At(x + scale, y + scale) == DarkShadow &&
            (scale == 1 || At(x + scale - 1, y + scale) == ButtonShadow)) {
          return Point{x, y};
        }
      }
    }
    return std::nullopt;
  }

  // The client pixels at `origin` that differ from the surface showing
  // `picture`, every one an s x s block of one colour at scale s.
  int WrongClientPixels(Point origin, int scale, const FixturePicture& picture) const {
    if (origin.x + ClientWidth * scale > Width() || origin.y + ClientHeight * scale > Height()) {
      return ClientWidth * ClientHeight;
    }
    int wrong = 0;
    for (int y = 0; y < ClientHeight; ++y) {
      for (int x = 0; x < ClientWidth; ++x) {
        const Rgb want = ExpectedClientPixel(picture, x, y);
        bool right = true;
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) {
            right &= At(origin.x + x * scale + dx, origin.y + y * scale + dy) == want;
          }
        }
        wrong += right ? 0 : 1;
      }
    }
    return wrong;
  }

 private:
  XImage* image_ = nullptr;
};

class WaylandWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DISPLAY", x_server->Name().c_str(), 1);
    observer_ = XOpenDisplay(nullptr);
    ASSERT_NE(observer_, nullptr);
  }
  void TearDown() override {
    window_.reset();
    weston_.reset();
    XCloseDisplay(observer_);
  }

  void StartWeston(const WestonSetup& setup = {}) {
    weston_ = std::make_unique<NestedWeston>(observer_, setup);
    weston_->Announce();
    // Keys go to the output window, which passes them to Weston.
    XSetInputFocus(observer_, weston_->OutputWindow(), RevertToParent, CurrentTime);
    ParkPointer();
    XSync(observer_, False);
  }

  void Open() {
    window_ = OpenWaylandWindow(DesktopOptions{},
                                [] { return std::make_unique<FixtureHolders>(640, 480); });
    ASSERT_NE(window_, nullptr);
  }

  int Scale() const { return weston_->Setup().scale; }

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

  // Shows the window with holder `k`'s picture, waits until the compositor
  // shows all of it, and learns where.
  void ShowWith(int k) {
    window_->ShowWindow();
    window_->AssignPicture(window_->HolderPicture(k));
    shown_ = k;
    ASSERT_TRUE(PumpUntil([&] { return ShowsWholeClient(); },
                          "the whole client area shows the picture inside its sunken edge"));
  }

  // Whether the output shows the client area whole, with the picture last
  // shown inside its sunken edge; where so, notes where it is.
  bool ShowsWholeClient() {
    const Shot shot(observer_, weston_->OutputWindow());
    const auto found = shot.FindClient(Scale());
    if (found) origin_ = *found;
    return found && shot.WrongClientPixels(*found, Scale(), Holder(shown_)) == 0;
  }

  // Whether the client area around client pixel (x, y) shows holder `k`'s
  // picture: a small grab, cheap enough to repeat between pumps.
  bool ShowsAround(int x, int y, int k) {
    constexpr int Side = 4;
    const int s = Scale();
    XImage* image = XGetImage(observer_, weston_->OutputWindow(), origin_.x + x * s,
                              origin_.y + y * s, static_cast<unsigned>(Side * s),
                              static_cast<unsigned>(Side * s), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool shows = true;
    for (int dy = 0; dy < Side * s; ++dy) {
      for (int dx = 0; dx < Side * s; ++dx) {
        const unsigned long p = XGetPixel(image, dx, dy);
        const Rgb got{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                      static_cast<std::uint8_t>(p)};
        shows &= got == ExpectedClientPixel(Holder(k), x + dx / s, y + dy / s);
      }
    }
    XDestroyImage(image);
    return shows;
  }

  // Types a space and pumps until the window has it: Weston hands on the
  // seat's input in the order it came, so whatever pointer input the window
  // is to get before the key has come by then. Whether `call` came before it.
  bool CameBeforeTheMarker(const Call& call) {
    Key(KEY_SPACE, true);
    Key(KEY_SPACE, false);
    const Call marker = app::testing::Key(' ');
    if (!PumpUntil([&] { return Received(marker); }, "the marker key")) return false;
    const auto at = std::find(recorder_.calls.begin(), recorder_.calls.end(), marker);
    return std::find(recorder_.calls.begin(), at, call) != at;
  }

  // Learns where the window's client area now is from the whole output,
  // with the pointer (whose image Weston draws) out of the way.
  void FindClientAgain() {
    ParkPointer();
    PumpUntil([&] { return ShowsWholeClient(); }, "the client area found again");
  }

  // Brings the pointer to rest on client pixel (x, y) (device pixels of the
  // output) such that Weston hands the window the pointer's input at the
  // places the test points to for as long as the pointer stays on the
  // surface. Each step waits for the event that proves it, and where the
  // window did not get what Weston should have handed on, the pointer
  // leaves Weston's output and comes back (at most a few times):
  //  1. Coming onto the output from off it, Weston's pointer is set where
  //     the X pointer is (within the output it follows the X pointer's
  //     steps, so a step it clamped leaves it off); the entry at (x, y) must
  //     reach the window before a key typed after it. If it does not, the
  //     window is looked for again, in case Weston has placed it elsewhere.
  //  2. Weston pings a client at each entry and keeps the pointer's input
  //     from one whose answer it has not read in time, until the pointer
  //     leaves. A picture committed after the answer that shows on the output
  //     proves Weston has read the answer; it sends no further ping while the
  //     pointer stays.
  //  3. A step of one pixel reaches the window before a key typed after it:
  //     Weston had not given up on the answer before reading it.
  // A window that never answers loses the step at every entry and fails here.
  void SettlePointerAt(int x, int y) {
    constexpr int Entries = 5;
    const double s = Scale();
    for (int entry = 0; entry < Entries; ++entry) {
      recorder_.calls.clear();
      TakePointerOffTheOutput();
      PointAtClient(x, y);
      if (!CameBeforeTheMarker(Move(0, 0, x / s, y / s))) {
        if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
        FindClientAgain();
        continue;
      }
      const int next = shown_ == 1 ? 2 : 1;
      window_->AssignPicture(window_->HolderPicture(next));
      // Looked for in the corner across from the pointer, whose arrow Weston
      // draws over the picture.
      const int look_x = x / s < ClientWidth / 2 ? ClientWidth - 40 : 20;
      const int look_y = y / s < ClientHeight / 2 ? ClientHeight - 40 : 20;
      if (!PumpUntil([&] { return ShowsAround(look_x, look_y, next); },
                     "a picture after the answer")) {
        return;
      }
      shown_ = next;
      recorder_.calls.clear();
      PointAtClient(x + Scale(), y);
      const bool moved = CameBeforeTheMarker(Move(0, 0, x / s + 1, y / s));
      recorder_.calls.clear();
      if (moved) return;
    }
    FAIL() << "the window did not get the pointer at " << Entries << " entries";
  }

  bool Received(const Call& want) const {
    return std::find(recorder_.calls.begin(), recorder_.calls.end(), want) != recorder_.calls.end();
  }

  // How many client pixels along the column right of the client area and
  // the row below it show the surface (its face, or its edge's light
  // lines): none where the window has the client size.
  int SurfaceBeyondTheClient() const {
    const Shot shot(observer_, weston_->OutputWindow());
    const int s = Scale();
    int beyond = 0;
    for (int y = 10; y < ClientHeight - 10; ++y) {
      const Rgb right = shot.At(origin_.x + ClientWidth * s, origin_.y + y * s);
      beyond += right == Highlight || right == Light || right == Face ? 1 : 0;
    }
    for (int x = 10; x < ClientWidth - 10; ++x) {
      const Rgb below = shot.At(origin_.x + x * s, origin_.y + ClientHeight * s);
      beyond += below == Face ? 1 : 0;
    }
    return beyond;
  }

  int WrongPixels(int k) {
    const Shot shot(observer_, weston_->OutputWindow());
    return shot.WrongClientPixels(origin_, Scale(), Holder(k));
  }

  // The pointer to output pixel (x, y) of Weston's window.
  void PointTo(int x, int y) {
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    XTranslateCoordinates(observer_, weston_->OutputWindow(), DefaultRootWindow(observer_), x, y,
                          &root_x, &root_y, &child);
    XTestFakeMotionEvent(observer_, DefaultScreen(observer_), root_x, root_y, CurrentTime);
  }
  // Out of the client's way, in the output's lower left corner.
  void ParkPointer() { PointTo(1, weston_->Setup().height * weston_->Setup().scale - 2); }
  // Off Weston's output window altogether. Weston's X11 backend moves its
  // own pointer by the X pointer's steps, and sets it where the X pointer
  // is only when the X pointer comes into its window: a pointer brought
  // back from here is where the test puts it, whatever Weston made of
  // earlier steps (a step it clamped at the output's edge leaves its pointer
  // off by as much).
  void TakePointerOffTheOutput() {
    PointTo(weston_->Setup().width * weston_->Setup().scale + 20,
            weston_->Setup().height * weston_->Setup().scale / 2);
  }
  // The pointer to client pixel (x, y), in device pixels of the output.
  void PointAtClient(int x, int y) { PointTo(origin_.x + x, origin_.y + y); }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(observer_, button, down ? True : False, CurrentTime);
  }

  // The evdev key `key` (XTest sends X keycodes: evdev + 8), as on the
  // keyboard Weston reads through its window.
  void Key(unsigned key, bool down) {
    XTestFakeKeyEvent(observer_, key + 8, down ? True : False, CurrentTime);
  }

  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Call& call : recorder_.calls) {
      if (call.what == "key") codes.push_back(call.a);
    }
    return codes;
  }

  Display* observer_ = nullptr;
  std::unique_ptr<NestedWeston> weston_;
  std::unique_ptr<WaylandWindow> window_;
  Recorder recorder_;
  Point origin_{};
  int shown_ = 0;  // the holder whose picture the window was last given
};

// --- What the compositor shows ---------------------------------------------

class WaylandScaleTest : public WaylandWindowTest, public ::testing::WithParamInterface<int> {};

// Every client pixel equal to what the X11 window shows for the same
// picture, a crisp s x s block at output scale s; the client area 643 x 484
// logical pixels: the column right of it and the row below are no surface.
TEST_P(WaylandScaleTest, FirstPresentShowsEveryClientPixelAsACrispBlock) {
  StartWeston({.scale = GetParam()});
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  EXPECT_EQ(SurfaceBeyondTheClient(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, WaylandScaleTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// libdecor's title bar, dark, above the client area, shows the caption in
// light text once the first picture is out. Weston places the window by its
// geometry at the first commit, which libdecor gives without the bar: the
// bar's upper part may be above the output, but the text's lower part shows.
TEST_F(WaylandWindowTest, DecoratedByLibdecorWhereTheCompositorDrawsNone) {
  StartWeston();
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  ASSERT_GE(origin_.y, 8) << "the title bar is off the output";
  // A bar drawn by libdecor: dark for the most part (Weston's own
  // background, where nothing decorates the window, is light), with the
  // caption's light text.
  const auto caption_in_a_dark_bar = [&] {
    const Shot shot(observer_, weston_->OutputWindow());
    int light = 0;
    int dark = 0;
    int all = 0;
    // Between the bar's left end and the fade before its buttons.
    for (int y = std::max(origin_.y - 20, 0); y < origin_.y - 2; ++y) {
      for (int x = origin_.x + 32; x < origin_.x + ClientWidth - 5 * 32; ++x) {
        const Rgb c = shot.At(x, y);
        light += c.r > 0x80 && c.g > 0x80 && c.b > 0x80 ? 1 : 0;
        dark += c.r < 0x60 && c.g < 0x60 && c.b < 0x60 ? 1 : 0;
        ++all;
      }
    }
    return light > 40 && dark > all / 2;
  };
  EXPECT_TRUE(PumpUntil(caption_in_a_dark_bar, "the caption in libdecor's dark title bar"));
}

TEST_F(WaylandWindowTest, LaterPicturesReplaceTheFirst) {
  StartWeston();
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  for (int k : {2, 3, 4, 5}) {
    window_->AssignPicture(window_->HolderPicture(k));
    EXPECT_TRUE(PumpUntil([&] { return WrongPixels(k) == 0; }, "the next picture, whole"))
        << "holder " << k;
  }
}

// The compositor pings a client when the pointer comes to its surface; one
// whose answer has not come within Weston's patience (ten seconds) is
// marked unresponsive, and Weston then keeps the pointer's moves from it
// (its busy cursor). So moves go on arriving only while the pings are
// answered: for longer than that patience the pointer comes onto the
// surface again and again, each entry pinged, and moves on it between
// entries. Each move is followed by a typed key: the move must reach the
// window before the key does.
TEST_F(WaylandWindowTest, PointerMovesKeepArrivingWhilePingsAreAnswered) {
  StartWeston();
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  const auto until = Clock::now() + std::chrono::seconds(12);
  for (int i = 0; Clock::now() < until || i < 20; ++i) {
    const int x = 100 + (i % 7) * 50;
    const int y = 100 + (i % 5) * 40;
    if (i % 4 == 0) {
      ASSERT_NO_FATAL_FAILURE(SettlePointerAt(x, y)) << "entry " << i / 4;
      continue;
    }
    recorder_.calls.clear();
    PointAtClient(x, y);
    ASSERT_TRUE(CameBeforeTheMarker(Move(0, 0, x, y))) << "move " << i;
  }
}

// --- Pointer ---------------------------------------------------------------

struct PointerCase {
  const char* name;
  int scale;
  Point device;               // output pixel from the client's corner
  double client_x, client_y;  // the client position at scale 1 it stands for
};
void PrintTo(const PointerCase& c, std::ostream* os) {
  *os << c.name;
}

class WaylandPointerTest : public WaylandWindowTest,
                           public ::testing::WithParamInterface<std::vector<PointerCase>> {};

// Surface coordinates are logical pixels, to a fraction: at scale 2 the
// pointer's device pixel is what maps, as on an X11 desktop of that scale.
TEST_P(WaylandPointerTest, MovesReachTheSurfaceInItsUserScale) {
  StartWeston({.scale = GetParam().front().scale});
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  ASSERT_NO_FATAL_FAILURE(SettlePointerAt(300, 200));
  for (const PointerCase& c : GetParam()) {
    SCOPED_TRACE(c.name);
    PointAtClient(c.device.x, c.device.y);
    const Call want = Move(0, 0, c.client_x, c.client_y);
    EXPECT_TRUE(
        PumpUntil([&] { return !recorder_.calls.empty() && recorder_.calls.back() == want; },
                  "a move to the surface point"))
        << "last call: " << (recorder_.calls.empty() ? Call{} : recorder_.calls.back());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WaylandPointerTest,
    ::testing::Values(std::vector<PointerCase>{{"Scale1", 1, {401, 301}, 401, 301},
                                               {"Scale1InnerCorner", 1, {2, 2}, 2, 2},
                                               {"Scale1OverTheEdge", 1, {0, 1}, 0, 1}},
                      std::vector<PointerCase>{
                          {"Scale2", 2, {802, 602}, 401, 301},
                          {"Scale2InnerCorner", 2, {4, 4}, 2, 2},
                          {"Scale2BetweenPixels", 2, {803, 605}, 401.5, 302.5}}),
    [](const auto& info) { return "Scale" + std::to_string(info.param.front().scale); });

TEST_F(WaylandWindowTest, MovesCarryTheButtonsAndModifiersAsTheyStand) {
  StartWeston();
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  ASSERT_NO_FATAL_FAILURE(SettlePointerAt(300, 200));
  Key(KEY_LEFTSHIFT, true);
  Button(Button3, true);
  PointAtClient(310, 205);
  const Call want = Move(RightButton, ShiftKey, 310, 205);
  EXPECT_TRUE(PumpUntil([&] { return !recorder_.calls.empty() && recorder_.calls.back() == want; },
                        "a move with the right button and Shift down"))
      << (recorder_.calls.empty() ? Call{} : recorder_.calls.back());
  Button(Button3, false);
  Key(KEY_LEFTSHIFT, false);
  XSync(observer_, False);
}

// Each second press comes with a move of a few pixels (its own pointer
// frame): every pair still counts as a double click, after one click. (A
// pair that follows the last one at once continues its count, 3 and 4, which
// gives the same: a click, then a double click.)
TEST_F(WaylandWindowTest, EveryDoubleClickCountsWithAMoveBetweenItsClicks) {
  StartWeston();
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  ASSERT_NO_FATAL_FAILURE(SettlePointerAt(200, 200));
  constexpr int Pairs = 20;
  int doubles = 0;
  for (int i = 0; i < Pairs; ++i) {
    recorder_.calls.clear();
    const int x = 200 + (i % 5) * 60;
    PointAtClient(x, 200);
    Button(Button1, true);
    Button(Button1, false);
    PointAtClient(x + 3, 202);
    Button(Button1, true);
    Button(Button1, false);
    XFlush(observer_);
    const auto count = [&](const Call& c) {
      return std::count(recorder_.calls.begin(), recorder_.calls.end(), c);
    };
    ASSERT_TRUE(PumpUntil(
        [&] { return count(app::testing::DoubleClick) == 1 && count(app::testing::Click) == 1; },
        "a click, then a double click"))
        << "pair " << i << " of " << Pairs;
    doubles += static_cast<int>(count(app::testing::DoubleClick));
  }
  EXPECT_EQ(doubles, Pairs);
}

// --- Keys --------------------------------------------------------------------

// Typed through XTest into Weston's window, which hands them on with its
// keymap; a space typed after every case tells when the window has handled
// the case's keys (every layout here types it alike).
struct KeyCase {
  const char* name;
  std::vector<unsigned> held;  // modifier keys down around it (evdev)
  unsigned key;
  std::vector<int> codes;
};

struct LayoutCase {
  const char* layout;
  std::vector<KeyCase> keys;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.layout;
}

class WaylandKeyTest : public WaylandWindowTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // Types `key` with `held` down, then the marker; the codes before it.
  std::vector<int> Type(const std::vector<unsigned>& held, unsigned key) {
    recorder_.calls.clear();
    for (unsigned h : held) Key(h, true);
    Key(key, true);
    Key(key, false);
    for (auto h = held.rbegin(); h != held.rend(); ++h) Key(*h, false);
    Key(KEY_SPACE, true);
    Key(KEY_SPACE, false);
    PumpUntil(
        [&] {
          for (const Call& call : recorder_.calls) {
            if (call == app::testing::Key(' ')) return true;
          }
          return false;
        },
        "the marker typed");
    std::vector<int> codes = Codes();
    while (!codes.empty() && codes.back() == ' ') codes.pop_back();
    return codes;
  }
};

TEST_P(WaylandKeyTest, KeysTypeWhatTheCompositorsKeymapSays) {
  StartWeston({.layout = GetParam().layout});
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  for (const KeyCase& c : GetParam().keys) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Type(c.held, c.key), c.codes);
  }
}

const int Esc = input::EscapeCode;

INSTANTIATE_TEST_SUITE_P(
    Layouts, WaylandKeyTest,
    ::testing::Values(LayoutCase{"us",
                                 {{"Plus", {KEY_LEFTSHIFT}, KEY_EQUAL, {'+'}},
                                  {"Minus", {}, KEY_MINUS, {'-'}},
                                  {"Comma", {}, KEY_COMMA, {','}},
                                  {"Period", {}, KEY_DOT, {'.'}},
                                  {"Slash", {}, KEY_SLASH, {'/'}},
                                  {"Asterisk", {KEY_LEFTSHIFT}, KEY_8, {'*'}},
                                  {"KeypadPlus", {}, KEY_KPPLUS, {'+'}},
                                  {"KeypadTimes", {}, KEY_KPASTERISK, {'*'}},
                                  {"ShiftedLetter", {KEY_LEFTSHIFT}, KEY_A, {'A'}},
                                  {"Escape", {}, KEY_ESC, {Esc}},
                                  {"EscapeWithShift", {KEY_LEFTSHIFT}, KEY_ESC, {Esc}},
                                  // Ctrl+[ makes the character 27 in a terminal; here it is no Esc.
                                  {"CtrlBracketIsNoEscape", {KEY_LEFTCTRL}, KEY_LEFTBRACE, {}},
                                  {"ReturnTypesNothing", {}, KEY_ENTER, {}},
                                  {"TabTypesNothing", {}, KEY_TAB, {}},
                                  {"BackSpaceTypesNothing", {}, KEY_BACKSPACE, {}}}},
                      // The keys where a German keyboard has them: its '+' and '*' on a key
                      // of their own, z and y swapped.
                      LayoutCase{"de",
                                 {{"Plus", {}, KEY_RIGHTBRACE, {'+'}},
                                  {"Asterisk", {KEY_LEFTSHIFT}, KEY_RIGHTBRACE, {'*'}},
                                  {"Slash", {KEY_LEFTSHIFT}, KEY_7, {'/'}},
                                  {"Z", {}, KEY_Y, {'z'}},
                                  {"Escape", {}, KEY_ESC, {Esc}}}}),
    [](const auto& info) { return std::string(info.param.layout); });

// A held key types again at the compositor's rate after its delay, and stops
// at its release: a pointer move after the release (which leaves the keys as
// they are) is followed by no more of the key, however long the window is
// pumped on.
TEST_F(WaylandWindowTest, AHeldKeyRepeatsUntilItsRelease) {
  StartWeston();
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  ASSERT_NO_FATAL_FAILURE(SettlePointerAt(300, 200));
  Key(KEY_KPPLUS, true);
  const auto pluses = [&] {
    const std::vector<int> codes = Codes();
    return std::count(codes.begin(), codes.end(), '+');
  };
  ASSERT_TRUE(PumpUntil([&] { return pluses() >= 3; }, "the press and two repeats"));
  Key(KEY_KPPLUS, false);
  PointAtClient(320, 210);
  const Call marker = Move(0, 0, 320, 210);
  std::optional<Clock::time_point> marker_seen;
  const auto period = std::chrono::milliseconds(1000 / RepeatRate);
  PumpUntil(
      [&] {
        if (!marker_seen && !recorder_.calls.empty() && recorder_.calls.back() == marker) {
          marker_seen = Clock::now();
        }
        // Long enough after the marker for any repeat left running to show.
        return marker_seen && Clock::now() - *marker_seen > 4 * period;
      },
      "the marker, and four repeat periods after it");
  const auto at = std::find(recorder_.calls.begin(), recorder_.calls.end(), marker);
  ASSERT_NE(at, recorder_.calls.end());
  EXPECT_EQ(std::count(at, recorder_.calls.end(), app::testing::Key('+')), 0);
}

// --- Configure, close, the compositor gone ----------------------------------

// Weston's maximize binding (Super+Shift+M) sends a configure of the
// output's size, which binds the window: the surface keeps its own size and
// place in the window's corner and shows on, and the face fills the rest of
// the window, out to the output's right and bottom edges (libdecor's title
// bar above it, no border).
TEST_F(WaylandWindowTest, AMaximizingConfigureKeepsTheSurfaceInAWindowOfFace) {
  StartWeston();
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(2));
  Key(KEY_LEFTMETA, true);
  Key(KEY_LEFTSHIFT, true);
  Key(KEY_M, true);
  Key(KEY_M, false);
  Key(KEY_LEFTSHIFT, false);
  Key(KEY_LEFTMETA, false);
  // Where the client area shows holder k's picture, the pixels of the row
  // and column through it, beyond the surface out to the output's edges,
  // that are not face.
  std::optional<int> not_face;
  const auto maximized_with = [&](int k) {
    const Shot shot(observer_, weston_->OutputWindow());
    const auto found = shot.FindClient(1);
    if (!found || shot.WrongClientPixels(*found, 1, Holder(k)) != 0) return false;
    origin_ = *found;
    int wrong = 0;
    for (int x = origin_.x + ClientWidth; x < shot.Width(); ++x) {
      wrong += shot.At(x, origin_.y + 200) != Face ? 1 : 0;
    }
    for (int y = origin_.y + ClientHeight; y < shot.Height(); ++y) {
      wrong += shot.At(origin_.x + 200, y) != Face ? 1 : 0;
    }
    not_face = wrong;
    return wrong == 0;
  };
  ASSERT_TRUE(PumpUntil([&] { return maximized_with(2); }, "the window maximized"))
      << "pixels beyond the surface that are not face: " << not_face.value_or(-1);
  window_->AssignPicture(window_->HolderPicture(3));
  EXPECT_TRUE(PumpUntil([&] { return maximized_with(3); }, "the next picture, maximized"))
      << "pixels beyond the surface that are not face: " << not_face.value_or(-1);
}

// The window's minimum and maximum size are its own size: Weston's resize
// binding (Super and the right button, dragged) holds every configure of
// the drag to them, and the window keeps its size: once a space typed after
// the drag has come (its configures all handled), the next picture shows
// whole with no surface beyond the client area.
TEST_F(WaylandWindowTest, AResizeDragKeepsTheWindowsSize) {
  StartWeston();
  Open();
  ASSERT_NO_FATAL_FAILURE(ShowWith(1));
  ASSERT_NO_FATAL_FAILURE(SettlePointerAt(600, 450));
  Key(KEY_LEFTMETA, true);
  Button(Button3, true);
  for (int step = 1; step <= 10; ++step) PointAtClient(600 + 20 * step, 450 + 15 * step);
  Button(Button3, false);
  Key(KEY_LEFTMETA, false);
  Key(KEY_SPACE, true);
  Key(KEY_SPACE, false);
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::vector<int> codes = Codes();
        return std::find(codes.begin(), codes.end(), ' ') != codes.end();
      },
      "the space after the drag"));
  shown_ = shown_ == 1 ? 2 : 1;
  window_->AssignPicture(window_->HolderPicture(shown_));
  FindClientAgain();
  EXPECT_EQ(SurfaceBeyondTheClient(), 0);
}

// Each ending runs in a child process of its own, started afresh: a forked
// child would share the observer's connection with this process.
class WaylandEndingTest : public WaylandWindowTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WaylandWindowTest::SetUp();
  }
};

// The close button libdecor draws at the right end of the title bar.
TEST_F(WaylandEndingTest, TheCompositorsCloseEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        StartWeston();
        Open();
        ASSERT_NO_FATAL_FAILURE(ShowWith(1));
        PointAtClient(ClientWidth - 14, -12);
        PumpUntil([] { return true; }, "");
        Button(Button1, true);
        Button(Button1, false);
        XSync(observer_, False);
        PumpUntil([] { return false; }, "the process ended");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WaylandEndingTest, ACompositorGoneEndsWithOurLineAndStatusOne) {
  EXPECT_EXIT(
      {
        StartWeston();
        Open();
        ASSERT_NO_FATAL_FAILURE(ShowWith(1));
        weston_->Kill();
        // The window ends the process at the hang-up; the wait is only a
        // bound on a window that never notices.
        PumpUntil([] { return false; }, "the process ended");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(1), "^bimodulift-viewer: lost the display: .+\n$");
}

}  // namespace
}  // namespace app::wayland
