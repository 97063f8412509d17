// The Wayland window against a compositor of the test's own
// (testing/recording_compositor.h), which records every request: what the
// window asks of a compositor that draws decorations itself (as sway does),
// and in what order, and how it answers the compositor's ping, configures,
// buffer releases and close.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/resource.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/desktop/surface_layout.h"
#include "app/desktop/testing/fixture_pictures.h"
#include "app/desktop/testing/recorded_calls.h"
#include "app/identity.h"
#include "app/wayland/testing/recording_compositor.h"
#include "app/wayland/wayland_window.h"
#include "app/wayland/xdg_shell.h"

namespace app::wayland {
namespace {

using app::testing::FixtureHolders;
using app::testing::Recorder;
using testing::RecordingCompositor;
using Clock = std::chrono::steady_clock;

constexpr auto Patience = std::chrono::seconds(30);
constexpr std::uint32_t Maximized = 1;  // xdg_toplevel.state

const std::string ClientBuffer = "wl_surface.attach(wl_buffer 643x484,0,0)";

class WaylandProtocolTest : public ::testing::Test {
 protected:
  explicit WaylandProtocolTest(testing::Decorations decorations = testing::Decorations::AsAsked)
      : compositor_(decorations) {}

  void Open() {
    compositor_.Announce();
    window_ = OpenWaylandWindow(DesktopOptions{},
                                [] { return std::make_unique<FixtureHolders>(640, 480); });
    ASSERT_NE(window_, nullptr);
  }
  void Show() {
    window_->ShowWindow();
    window_->AssignPicture(window_->HolderPicture(1));
    ASSERT_TRUE(PumpUntil([&] { return compositor_.Asked("wl_surface.attach"); }, "a buffer"));
  }

  bool PumpUntil(const std::function<bool()>& done, const char* what) {
    const auto give_up = Clock::now() + Patience;
    while (Clock::now() < give_up) {
      window_->PumpEvents(recorder_);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "never: " << what;
    return false;
  }

  // Waits for what the window has sent already: the window is not pumped.
  bool SeenWithoutPumping(const std::function<bool()>& done, const char* what) {
    const auto give_up = Clock::now() + Patience;
    while (Clock::now() < give_up) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "never: " << what;
    return false;
  }

  // The requests from the first that begins with `from` on.
  std::vector<std::string> From(const std::string& from) const {
    const std::vector<std::string> all = compositor_.Requests();
    const auto at = std::find_if(all.begin(), all.end(),
                                 [&](const std::string& r) { return r.rfind(from, 0) == 0; });
    return {at, all.end()};
  }
  // Where `request` first comes among all requests; -1 where never.
  int IndexOf(const std::string& request) const {
    const std::vector<std::string> all = compositor_.Requests();
    const auto at = std::find(all.begin(), all.end(), request);
    return at == all.end() ? -1 : static_cast<int>(at - all.begin());
  }

  RecordingCompositor compositor_;
  std::unique_ptr<WaylandWindow> window_;
  Recorder recorder_;
};

// Title, app id, fixed size and server-side decorations are all asked for
// before the surface's first commit: a tiling compositor decides then
// whether the window floats.
TEST_F(WaylandProtocolTest, TheToplevelIsSetUpBeforeItsFirstCommit) {
  Open();
  Show();
  // No decorations of libdecor's, which it draws in subsurfaces: nor is its
  // plugin (Cairo, Pango and their fonts) loaded for nothing.
  EXPECT_FALSE(compositor_.Asked("wl_subcompositor.get_subsurface"));
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    EXPECT_EQ(line.find("libdecor-cairo"), std::string::npos) << line;
    EXPECT_EQ(line.find("libdecor-gtk"), std::string::npos) << line;
  }
  const int first_commit = IndexOf("wl_surface.commit()");
  ASSERT_GE(first_commit, 0);
  for (const std::string& request :
       {std::string("xdg_toplevel.set_title(\"") + WindowCaption + "\")",
        std::string("xdg_toplevel.set_app_id(\"") + AppId + "\")",
        std::string("xdg_toplevel.set_min_size(643,484)"),
        std::string("xdg_toplevel.set_max_size(643,484)"),
        std::string("zxdg_toplevel_decoration_v1.set_mode(2)")}) {
    SCOPED_TRACE(request);
    const int at = IndexOf(request);
    EXPECT_GE(at, 0);
    EXPECT_LT(at, first_commit);
  }
  // The first buffer comes after the first configure's acknowledgement.
  const int ack = IndexOf("xdg_surface.ack_configure(1)");
  EXPECT_GE(ack, 0);
  EXPECT_LT(ack, IndexOf(ClientBuffer));
}

TEST_F(WaylandProtocolTest, APingIsAnsweredWithItsSerial) {
  Open();
  Show();
  const std::uint32_t serial = compositor_.Ping();
  const std::string pong = "xdg_wm_base.pong(" + std::to_string(serial) + ")";
  EXPECT_TRUE(PumpUntil([&] { return compositor_.Asked(pong); }, "the pong"));
}

// A configure of another size is acknowledged and applied by a commit; the
// window keeps its size (only a maximizing one binds it).
TEST_F(WaylandProtocolTest, AConfigureIsAcknowledgedAndCommittedWithTheWindowsOwnSize) {
  Open();
  Show();
  const std::uint32_t serial = compositor_.Configure(900, 700);
  const std::string ack = "xdg_surface.ack_configure(" + std::to_string(serial) + ")";
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::vector<std::string> after = From(ack);
        return std::find(after.begin(), after.end(), "wl_surface.commit()") != after.end();
      },
      "the acknowledgement, then a commit"));
  window_->AssignPicture(window_->HolderPicture(2));
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::vector<std::string> after = From(ack);
        return std::count_if(after.begin(), after.end(), [](const std::string& r) {
                 return r.rfind("wl_surface.attach(", 0) == 0;
               }) > 0;
      },
      "the next picture"));
  // The window's size is its buffers' (at scale 1): every one, those after
  // the acknowledgement included, of the client size.
  for (const std::string& request : compositor_.Requests()) {
    if (request.rfind("wl_surface.attach(", 0) == 0) {
      EXPECT_EQ(request, ClientBuffer);
    }
  }
}

TEST_F(WaylandProtocolTest, AMaximizingConfigureBindsTheWindowToItsSize) {
  Open();
  Show();
  const std::uint32_t serial = compositor_.Configure(900, 700, {Maximized});
  const std::string ack = "xdg_surface.ack_configure(" + std::to_string(serial) + ")";
  EXPECT_TRUE(PumpUntil(
      [&] {
        const std::vector<std::string> after = From(ack);
        return std::find(after.begin(), after.end(), "wl_surface.attach(wl_buffer 900x700,0,0)") !=
               after.end();
      },
      "a buffer of the maximized size after the acknowledgement"));
}

// A buffer the compositor holds is never drawn into nor attached again: with
// every buffer held, pictures wait; released, they go out.
TEST_F(WaylandProtocolTest, HeldBuffersAreNotReusedUntilReleased) {
  Open();
  Show();
  compositor_.HoldBuffers(true);
  for (int k = 2; k <= 6; ++k) {
    window_->AssignPicture(window_->HolderPicture(k));
    window_->PumpEvents(recorder_);
  }
  compositor_.HoldBuffers(false);
  const auto attached = [&] {
    const std::vector<std::string> all = compositor_.Requests();
    return std::count(all.begin(), all.end(), ClientBuffer);
  };
  const auto before = attached();
  window_->AssignPicture(window_->HolderPicture(7));
  EXPECT_TRUE(PumpUntil([&] { return attached() > before; }, "a buffer once released"));
  EXPECT_FALSE(compositor_.Asked("held buffer attached"));
  // The pool never grew past its bound: the buffers the compositor was
  // given, told apart by their objects (none was destroyed meanwhile).
  std::vector<std::uint32_t> ids;
  for (const RecordingCompositor::Committed& c : compositor_.CommittedBuffers()) {
    ids.push_back(c.buffer_id);
  }
  std::sort(ids.begin(), ids.end());
  const auto made = std::unique(ids.begin(), ids.end()) - ids.begin();
  EXPECT_GE(made, 2);  // the compositor held one while the next was drawn
  EXPECT_LE(made, ShmBuffers::MaxBuffers);
  // Nor did the window make more than that without committing them.
  EXPECT_LE(compositor_.MostSurfaceBuffers(), ShmBuffers::MaxBuffers);
}

// A hidden window gets no frame callbacks, and the compositor keeps the
// buffer it shows: the loop goes on all the same, each pump returning after
// one refresh period at most with the picture waiting, and the compositor
// is answered meanwhile. Shown again, the window catches up.
TEST_F(WaylandProtocolTest, WithoutFrameCallbacksTheLoopGoesOnAndCatchesUp) {
  Open();
  Show();
  compositor_.WithholdFrames(true);
  compositor_.HoldBuffers(true);
  for (int k = 2; k <= 10; ++k) {
    window_->AssignPicture(window_->HolderPicture(k));
    window_->PumpEvents(recorder_);
  }
  const std::string pong = "xdg_wm_base.pong(" + std::to_string(compositor_.Ping()) + ")";
  EXPECT_TRUE(PumpUntil([&] { return compositor_.Asked(pong); }, "the pong"));

  const auto attached = [&] {
    const std::vector<std::string> all = compositor_.Requests();
    return std::count(all.begin(), all.end(), ClientBuffer);
  };
  const auto hidden = attached();
  compositor_.HoldBuffers(false);
  compositor_.WithholdFrames(false);
  EXPECT_TRUE(PumpUntil([&] { return attached() > hidden; }, "the waiting picture"));
}

// A frame callback answers one commit: until it comes nothing more is
// committed, even though the compositor gave the buffer back at once (as
// most compositors do) and the window is asked for several pictures
// meanwhile. The first pump after the callback commits the newest of them.
TEST_F(WaylandProtocolTest, NothingIsCommittedWhileAFrameCallbackIsPending) {
  Open();
  Show();
  ASSERT_TRUE(PumpUntil([&] { return compositor_.CommittedPictures().size() == 1; },
                        "the first picture committed"));
  compositor_.WithholdFrames(true);
  window_->AssignPicture(window_->HolderPicture(2));
  ASSERT_TRUE(PumpUntil([&] { return compositor_.CommittedPictures().size() == 2; },
                        "the second picture committed"));
  // Its callback is withheld from here on; the buffer comes back at once.
  for (int k = 3; k <= 6; ++k) {
    window_->AssignPicture(window_->HolderPicture(k));
    window_->PumpEvents(recorder_);
  }
  const std::string pong = "xdg_wm_base.pong(" + std::to_string(compositor_.Ping()) + ")";
  ASSERT_TRUE(PumpUntil([&] { return compositor_.Asked(pong); }, "the pong"));
  EXPECT_EQ(compositor_.CommittedPictures(), (std::vector<int>{1, 2}));

  // The callback is in the window's socket once WithholdFrames returns: the
  // one pump after it dispatches it and commits the newest picture, which
  // then reaches the compositor with no pump after it.
  compositor_.WithholdFrames(false);
  window_->PumpEvents(recorder_);
  EXPECT_TRUE(SeenWithoutPumping([&] { return compositor_.CommittedPictures().size() == 3; },
                                 "a picture committed by the pump that had the callback"));
  EXPECT_EQ(compositor_.CommittedPictures(), (std::vector<int>{1, 2, 6}));
}

// A held key repeats at the compositor's word (wl_keyboard.repeat_info):
// the first repeat RepeatDelayMs after the press, then one every 1/RepeatRate
// of a second. Checked as lower bounds on this process's clock, from before
// the press was sent (a busy machine only makes the repeats later): taken
// the other way round, the delay and the rate would repeat at once.
TEST_F(WaylandProtocolTest, AHeldKeyRepeatsAtTheCompositorsDelayAndRate) {
  Open();
  Show();
  compositor_.KeyboardEnter();
  const auto before_press = Clock::now();
  compositor_.Key(KEY_DOT, true);
  std::vector<Clock::time_point> seen;  // when the press and each repeat came
  ASSERT_TRUE(PumpUntil(
      [&] {
        const auto dots =
            std::count(recorder_.calls.begin(), recorder_.calls.end(), app::testing::Key('.'));
        while (static_cast<long>(seen.size()) < dots) seen.push_back(Clock::now());
        return seen.size() >= 6;
      },
      "the press and five repeats"));
  compositor_.Key(KEY_DOT, false);
  const auto delay = std::chrono::milliseconds(RecordingCompositor::RepeatDelayMs);
  const auto period = std::chrono::milliseconds(1000 / RecordingCompositor::RepeatRate);
  EXPECT_GE(seen[1] - before_press, delay);
  EXPECT_GE(seen[5] - before_press, delay + 4 * period);
}

// A held key repeats while the window has the keyboard's focus and stops
// when the focus goes: after the leave, marked by a pointer entry that
// follows it, no more of the key comes, however long the window is pumped.
TEST_F(WaylandProtocolTest, ARepeatingKeyStopsWhenTheFocusLeaves) {
  Open();
  Show();
  compositor_.KeyboardEnter();
  compositor_.Key(KEY_DOT, true);
  const auto dots = [&](auto from) {
    return std::count(from, recorder_.calls.end(), app::testing::Key('.'));
  };
  ASSERT_TRUE(
      PumpUntil([&] { return dots(recorder_.calls.begin()) >= 3; }, "the press and two repeats"));
  compositor_.KeyboardLeave();
  compositor_.PointerEnter(50, 60);
  const auto marker = [&] {
    return std::find_if(recorder_.calls.begin(), recorder_.calls.end(),
                        [](const app::testing::Call& c) { return c.what == "move"; });
  };
  std::optional<Clock::time_point> marker_seen;
  const auto period = std::chrono::milliseconds(1000 / RecordingCompositor::RepeatRate);
  PumpUntil(
      [&] {
        if (!marker_seen && marker() != recorder_.calls.end()) marker_seen = Clock::now();
        // Long enough after the marker for any repeat left running to show.
        return marker_seen && Clock::now() - *marker_seen > 4 * period;
      },
      "the marker, and four repeat periods after it");
  ASSERT_NE(marker(), recorder_.calls.end());
  EXPECT_EQ(dots(marker()), 0);
}

// Compositors show no pointer image over a client's surface until the
// client sets one: the window sets its arrow at every entry, with the
// entry's serial.
TEST_F(WaylandProtocolTest, ThePointerShowsTheArrowOverTheSurface) {
  Open();
  Show();
  const std::uint32_t serial = compositor_.PointerEnter(100, 100);
  const std::string set = "wl_pointer.set_cursor(" + std::to_string(serial) + ",wl_surface,0,0)";
  EXPECT_TRUE(PumpUntil([&] { return compositor_.Asked(set); }, "the arrow, set at the entry"));
  EXPECT_TRUE(compositor_.Asked("wl_surface.attach(wl_buffer 12x19,0,0)"));
}

// A compositor may ask for the next frame at once, as Weston does when its
// output was idle: pictures still go out no sooner than one refresh of the
// output after the last. The output here refreshes 4 times a second, so the
// second picture cannot be committed within 250 ms of the first.
TEST_F(WaylandProtocolTest, PicturesGoOutAtMostOncePerRefreshOfTheOutput) {
  compositor_.AddOutput(4000);
  Open();
  const auto before_first = Clock::now();
  Show();
  const auto attached = [&] {
    const std::vector<std::string> all = compositor_.Requests();
    return std::count_if(all.begin(), all.end(), [](const std::string& r) {
      return r.rfind("wl_surface.attach(wl_buffer", 0) == 0;
    });
  };
  window_->AssignPicture(window_->HolderPicture(2));
  ASSERT_TRUE(PumpUntil([&] { return attached() >= 2; }, "the second picture"));
  EXPECT_GE(Clock::now() - before_first, std::chrono::milliseconds(250));
}

// The seat's devices are given up with `release` (the seat's version has
// it): a device the seat no longer has at once, and the seat itself with
// its devices when it is unplugged. A seat plugged in afterwards is taken,
// and its keys reach the viewer.
TEST_F(WaylandProtocolTest, DevicesAndAnUnpluggedSeatAreReleasedAndANewSeatTaken) {
  Open();
  Show();
  compositor_.SeatCapabilities(/*keyboard=*/false, /*pointer=*/true);
  EXPECT_TRUE(PumpUntil([&] { return compositor_.Asked("wl_keyboard.release()"); },
                        "the keyboard released"));
  compositor_.RemoveSeat();
  EXPECT_TRUE(
      PumpUntil([&] { return compositor_.Asked("wl_seat.release()"); }, "the seat released"));
  EXPECT_TRUE(compositor_.Asked("wl_pointer.release()"));
  EXPECT_FALSE(compositor_.Asked("wl_keyboard.destroy"));
  EXPECT_FALSE(compositor_.Asked("wl_pointer.destroy"));

  compositor_.AddSeat();
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::vector<std::string> all = compositor_.Requests();
        return std::count(all.begin(), all.end(), "wl_seat.get_keyboard(new)") == 2;
      },
      "the new seat's keyboard"));
  compositor_.KeyboardEnter();
  compositor_.Key(KEY_DOT, true);
  compositor_.Key(KEY_DOT, false);
  EXPECT_TRUE(PumpUntil(
      [&] {
        return std::count(recorder_.calls.begin(), recorder_.calls.end(), app::testing::Key('.')) ==
               1;
      },
      "a key of the new seat"));
}

// An output's scale is one change with the rest of its state, whole at its
// done: not before it does the window draw at the new scale, and then the
// arrow over the surface is drawn again at that scale too.
TEST_F(WaylandProtocolTest, AnOutputsNewScaleTakesEffectAtItsDoneWithTheArrow) {
  compositor_.AddOutput(60000);
  Open();
  Show();
  const std::uint32_t entry = compositor_.PointerEnter(100, 100);
  const std::string set = "wl_pointer.set_cursor(" + std::to_string(entry) + ",wl_surface,0,0)";
  ASSERT_TRUE(PumpUntil([&] { return compositor_.Asked(set); }, "the arrow at the entry"));

  // A picture drawn after the scale but before its done is drawn at the
  // old scale.
  compositor_.ScaleOutput(2, /*done=*/false);
  const std::string pong = "xdg_wm_base.pong(" + std::to_string(compositor_.Ping()) + ")";
  ASSERT_TRUE(PumpUntil([&] { return compositor_.Asked(pong); }, "the pong after the scale"));
  window_->AssignPicture(window_->HolderPicture(2));
  ASSERT_TRUE(PumpUntil([&] { return compositor_.CommittedBuffers().size() >= 2; },
                        "the picture drawn before the done"));
  for (const RecordingCompositor::Committed& c : compositor_.CommittedBuffers()) {
    EXPECT_EQ(c.width, ClientWidth);
  }
  EXPECT_FALSE(compositor_.Asked("wl_surface.set_buffer_scale(2)"));

  // At the done the surface is drawn anew at scale 2 with no new picture,
  // the buffer scale set in the same commit as the first buffer of the new
  // size.
  compositor_.ScaleOutput(2, /*done=*/true);
  const std::string scaled_buffer = "wl_surface.attach(wl_buffer 1286x968,0,0)";
  ASSERT_TRUE(PumpUntil([&] { return compositor_.Asked(scaled_buffer); }, "a picture at scale 2"));
  {
    // Read back from the first buffer at scale 2 to the commit before it.
    const std::vector<std::string> all = compositor_.Requests();
    const auto attach =
        std::make_reverse_iterator(std::find(all.begin(), all.end(), scaled_buffer));
    const auto commit_before = std::find(attach, all.rend(), "wl_surface.commit()");
    EXPECT_NE(std::find(attach, commit_before, "wl_surface.set_buffer_scale(2)"), commit_before)
        << "the buffer scale set in the commit of the first buffer at scale 2";
  }
  EXPECT_TRUE(compositor_.Asked("wl_surface.attach(wl_buffer 24x38,0,0)"));
  const std::vector<std::string> all = compositor_.Requests();
  EXPECT_EQ(std::count(all.begin(), all.end(), set), 2) << "the arrow set again at scale 2";
}

// The window's buffers are in the frames' own B, G, R bytes (RGB888) where
// the compositor offers that format, else in XRGB8888; BGR888, the same
// three bytes in the other order, is no use. Whatever the format, the
// compositor reads the pixels the surface should show, at scale 1 and 2,
// in the first picture (drawn whole) and the next (its changes only).
TEST(WaylandShmFormat, BuffersAreInTheFramesOwnBytesWhereOfferedAndShowTheirPictures) {
  const struct {
    const char* name;
    std::vector<std::uint32_t> offered;
    int scale;
    std::uint32_t format;
  } cases[] = {
      {"only the two every compositor offers", {}, 1, WL_SHM_FORMAT_XRGB8888},
      {"RGB888 offered", {WL_SHM_FORMAT_RGB888}, 1, WL_SHM_FORMAT_RGB888},
      {"RGB888 offered, at scale 2", {WL_SHM_FORMAT_RGB888}, 2, WL_SHM_FORMAT_RGB888},
      {"only BGR888 offered", {WL_SHM_FORMAT_BGR888}, 1, WL_SHM_FORMAT_XRGB8888},
      {"XRGB8888 at scale 2", {}, 2, WL_SHM_FORMAT_XRGB8888},
      {"both three-byte orders offered",
       {WL_SHM_FORMAT_BGR888, WL_SHM_FORMAT_RGB888},
       1,
       WL_SHM_FORMAT_RGB888},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCompositor compositor;
    for (const std::uint32_t format : c.offered) compositor.OfferShmFormat(format);
    compositor.AddOutput(60000, c.scale);
    compositor.Announce();
    Recorder recorder;
    const std::unique_ptr<Desktop> window = OpenWaylandWindow(
        DesktopOptions{}, [] { return std::make_unique<FixtureHolders>(640, 480); });
    ASSERT_NE(window, nullptr);
    window->ShowWindow();
    const auto give_up = Clock::now() + Patience;
    for (int k = 1; k <= 2; ++k) {
      window->AssignPicture(window->HolderPicture(k));
      while (compositor.CommittedBuffers().size() < static_cast<std::size_t>(k) &&
             Clock::now() < give_up) {
        window->PumpEvents(recorder);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const std::vector<RecordingCompositor::Committed> committed = compositor.CommittedBuffers();
      ASSERT_EQ(committed.size(), static_cast<std::size_t>(k)) << "picture " << k;
      const RecordingCompositor::Committed& last = committed.back();
      // The output's scale is the buffers' from the first picture on.
      EXPECT_EQ(last.width, ClientWidth * c.scale) << "picture " << k;
      EXPECT_EQ(last.height, ClientHeight * c.scale) << "picture " << k;
      EXPECT_EQ(compositor.Asked("wl_surface.set_buffer_scale(" + std::to_string(c.scale) + ")"),
                c.scale != 1)
          << "picture " << k;
      EXPECT_EQ(last.format, c.format) << "picture " << k;
      ASSERT_TRUE(last.read) << "picture " << k;
      const app::testing::FixturePicture picture(640, 480, static_cast<std::uint8_t>(k));
      const Rgb want = app::testing::ExpectedClientPixel(
          picture, RecordingCompositor::SampleX / c.scale, RecordingCompositor::SampleY / c.scale);
      EXPECT_EQ(last.pixel, want) << "picture " << k << ": red " << int{last.pixel.r} << " green "
                                  << int{last.pixel.g} << " blue " << int{last.pixel.b};
    }
  }
}

// A compositor that offers xdg-decoration may still answer client side:
// the window then takes libdecor's decorations (a bare window could be
// neither moved nor closed with the pointer) and shows its pictures in
// them, its first toplevel given up before the new one is made.
class WaylandClientSideDecorationsTest : public WaylandProtocolTest {
 protected:
  WaylandClientSideDecorationsTest() : WaylandProtocolTest(testing::Decorations::ClientSide) {}
};

TEST_F(WaylandClientSideDecorationsTest, TheWindowIsDecoratedByLibdecor) {
  Open();
  window_->ShowWindow();
  window_->AssignPicture(window_->HolderPicture(1));
  ASSERT_TRUE(PumpUntil([&] { return compositor_.CommittedPictures() == std::vector<int>{1}; },
                        "the picture committed"));
  // libdecor draws its title bar and borders in subsurfaces of the window's.
  EXPECT_TRUE(compositor_.Asked("wl_subcompositor.get_subsurface(new,wl_surface,wl_surface)"));
  // Its toplevel too is of one size, the least as the most (libdecor sets
  // them as it takes its first configure): a resize drag cannot change it.
  std::string least, most;
  for (const std::string& request : From("xdg_toplevel.destroy()")) {
    if (request.rfind("xdg_toplevel.set_min_size(", 0) == 0) least = request.substr(26);
    if (request.rfind("xdg_toplevel.set_max_size(", 0) == 0) most = request.substr(26);
  }
  EXPECT_EQ(least, most);
  EXPECT_NE(least, "0,0)");
  EXPECT_NE(least, "");
  const int refused = IndexOf("zxdg_toplevel_decoration_v1.set_mode(2)");
  const int given_up = IndexOf("zxdg_toplevel_decoration_v1.destroy()");
  const int first_gone = IndexOf("xdg_toplevel.destroy()");
  ASSERT_GE(refused, 0);
  EXPECT_LT(refused, given_up);
  EXPECT_LT(given_up, first_gone);
  EXPECT_LT(first_gone, IndexOf(ClientBuffer));
}

// Maximized inside libdecor's frame, the window takes the size named as
// the frame's content, which libdecor gives back as the window's geometry
// as it acknowledges the configure (its title bar above the surface, no
// borders): the buffer is that content, the geometry the whole size named.
TEST_F(WaylandClientSideDecorationsTest, AMaximizingConfigureBindsTheFramesContent) {
  Open();
  window_->ShowWindow();
  window_->AssignPicture(window_->HolderPicture(1));
  ASSERT_TRUE(PumpUntil([&] { return compositor_.CommittedPictures() == std::vector<int>{1}; },
                        "the picture committed"));
  const std::uint32_t serial = compositor_.Configure(900, 700, {Maximized});
  const std::string ack = "xdg_surface.ack_configure(" + std::to_string(serial) + ")";
  ASSERT_TRUE(PumpUntil(
      [&] {
        const std::vector<RecordingCompositor::Committed> committed =
            compositor_.CommittedBuffers();
        return !From(ack).empty() && committed.back().width != ClientWidth;
      },
      "a buffer of another size after the acknowledgement"));
  const RecordingCompositor::Committed last = compositor_.CommittedBuffers().back();
  // libdecor sets the geometry as it acknowledges the configure.
  std::string geometry;
  for (const std::string& request : compositor_.Requests()) {
    if (request == ack) break;
    if (request.rfind("xdg_surface.set_window_geometry(", 0) == 0) geometry = request;
  }
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(geometry.c_str(), "xdg_surface.set_window_geometry(%d,%d,%d,%d)", &x, &y,
                        &width, &height),
            4)
      << geometry;
  EXPECT_EQ(width, 900);
  EXPECT_EQ(height, 700);
  EXPECT_EQ(last.width, 900 - x);
  EXPECT_EQ(last.height, 700 + y);
  EXPECT_LT(y, 0) << "the title bar above the surface";
}

// Where libdecor cannot decorate the window, the toplevel is made on
// xdg-shell alone: with no decoration manager offered it asks for none, and
// goes on as a plain toplevel.
TEST(XdgShellTest, WithoutADecorationManagerTheToplevelGoesUndecorated) {
  RecordingCompositor compositor(testing::Decorations::None);
  compositor.Announce();
  wl_display* display = wl_display_connect(nullptr);
  ASSERT_NE(display, nullptr);
  struct Globals {
    std::unique_ptr<XdgShell> shell = std::make_unique<XdgShell>();
    wl_compositor* compositor = nullptr;
  } globals;
  const wl_registry_listener listener{
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
         std::uint32_t version) {
        auto* g = static_cast<Globals*>(data);
        if (std::string_view(interface) == wl_compositor_interface.name) {
          g->compositor = static_cast<wl_compositor*>(
              wl_registry_bind(registry, name, &wl_compositor_interface, 4));
        } else {
          g->shell->Bind(registry, name, interface, version);
        }
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &globals);
  ASSERT_GE(wl_display_roundtrip(display), 0);
  ASSERT_NE(globals.compositor, nullptr);
  ASSERT_TRUE(globals.shell->HasWmBase());
  ASSERT_FALSE(globals.shell->HasDecorations());

  struct Events final : ToplevelEvents {
    void Configured(WindowSize /*named*/, WindowSize window) override { sizes.push_back(window); }
    void CloseRequested() override {}
    void CommitDue() override {}
    void DecorationsLeftToClient() override {}
    std::vector<WindowSize> sizes;
  } events;
  wl_surface* surface = wl_compositor_create_surface(globals.compositor);
  auto toplevel = globals.shell->MakeToplevel(surface, {"Title", "app.id", 643, 484}, events);
  toplevel->Map();
  ASSERT_GE(wl_display_roundtrip(display), 0);
  EXPECT_EQ(events.sizes, (std::vector<WindowSize>{{643, 484}}));
  EXPECT_TRUE(compositor.Asked("xdg_toplevel.set_title(\"Title\")"));
  EXPECT_FALSE(compositor.Asked("zxdg"));

  toplevel.reset();
  globals.shell.reset();
  wl_surface_destroy(surface);
  wl_compositor_destroy(globals.compositor);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
}

class WaylandProtocolEndingTest : public WaylandProtocolTest {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A compositor that never sends the first configure leaves nothing to show:
// the window ends with its own line and status 1 once its patience (here a
// fifth of a second) is spent, rather than run on unseen.
TEST_F(WaylandProtocolEndingTest, NoFirstConfigureEndsWithOurLineAndStatusOne) {
  EXPECT_EXIT(
      {
        compositor_.WithholdConfigures();
        compositor_.Announce();
        window_ = OpenWaylandWindow(
            DesktopOptions{}, [] { return std::make_unique<FixtureHolders>(640, 480); },
            std::chrono::milliseconds(200));
        if (window_ != nullptr) window_->ShowWindow();
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(1),
      "^bimodulift-viewer: cannot open a display: the Wayland compositor did not configure the "
      "window within 1 s\n$");
}

// The compositor gone, or refusing a request, ends the process at once
// with our line naming why and status 1. The window is pumped a bounded
// number of times, each at most one refresh period: one that never
// noticed would end with status 3 within seconds.
TEST_F(WaylandProtocolEndingTest, ACompositorGoneOrRefusingEndsWithOurLineAndStatusOne) {
  const struct {
    const char* name;
    void (RecordingCompositor::*act)();
    const char* line;
  } cases[] = {
      {"gone", &RecordingCompositor::Disconnect,
       "^bimodulift-viewer: lost the display: the Wayland compositor closed the connection\n$"},
      {"refusing", &RecordingCompositor::RefuseToplevel,
       // After libwayland's own line about it.
       "\nbimodulift-viewer: lost the display: the Wayland compositor reported protocol error "
       "7 on xdg_toplevel@[0-9]+\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          Open();
          Show();
          (compositor_.*c.act)();
          for (int i = 0; i < 100; ++i) window_->PumpEvents(recorder_);
          std::_Exit(3);
        },
        ::testing::ExitedWithCode(1), c.line);
  }
}

// Memory for a buffer that cannot be had (here a file-size limit below a
// buffer's size) ends the process the desktop's one fatal way: our line
// naming the step, status 1.
TEST_F(WaylandProtocolEndingTest, NoMemoryForABufferEndsWithTheFatalLine) {
  EXPECT_EXIT(
      {
        Open();
        window_->ShowWindow();
        // A file grown past the limit fails with EFBIG rather than a signal.
        signal(SIGXFSZ, SIG_IGN);
        rlimit small{};
        small.rlim_cur = small.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        window_->AssignPicture(window_->HolderPicture(1));
        for (int i = 0; i < 100; ++i) window_->PumpEvents(recorder_);
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(1),
      "^bimodulift-viewer: fatal: cannot make the window's shared memory: ftruncate: File too "
      "large\n$");
}

class WaylandLibdecorEndingTest : public WaylandProtocolTest {
 protected:
  WaylandLibdecorEndingTest() : WaylandProtocolTest(testing::Decorations::None) {}
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// An error libdecor reports (here: its own registry finds no xdg_wm_base,
// which the window bound before it) ends the process the desktop's one
// fatal way: our line with libdecor's words, status 1.
TEST_F(WaylandLibdecorEndingTest, AnErrorOfTheDecorationsEndsWithTheFatalLine) {
  EXPECT_EXIT(
      {
        compositor_.WithdrawWmBaseOnceBound();
        Open();
        window_->ShowWindow();
        for (int i = 0; i < 100; ++i) window_->PumpEvents(recorder_);
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(1),
      "bimodulift-viewer: fatal: the window's decorations: Compositor is missing required "
      "interfaces\n$");
}

TEST_F(WaylandProtocolEndingTest, TheCompositorsCloseEndsWithStatusZero) {
  EXPECT_EXIT(
      {
        Open();
        Show();
        compositor_.Close();
        PumpUntil([] { return false; }, "the process ended");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace app::wayland
