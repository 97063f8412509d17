// The SDL desktop on SDL's dummy video driver, which draws into memory: what
// reaches the window surface, and which handler calls the window system's
// events turn into.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/desktop/surface_layout.h"
#include "app/desktop/testing/fixture_pictures.h"
#include "app/desktop/testing/recorded_calls.h"
#include "app/sdl/testing/sdl_desktop_probe.h"
#include "dummy_desktop.h"

namespace app::sdl {

// Shows colours readably in failure messages.
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

namespace {

using app::testing::FixtureHolders;
using app::testing::FixturePicture;

using testing::DummyDesktopOptions;
using testing::OpenDummyDesktop;

using app::testing::Call;
using app::testing::Click;
using app::testing::DoubleClick;
using app::testing::Key;
using app::testing::Move;
using app::testing::Recorder;

// Ends the process with status 3 on any call: proves that no handler ran.
class Tripwire final : public SurfaceEvents {
 public:
  // _Exit ends the process on the spot, without destructors or exit handlers, so the status 3
  // reaches the death test unchanged. It differs from the 0 the tests want and from the 4 that
  // marks a pump that returned.
  void HandleKeyPress(std::uint16_t) override { std::_Exit(3); }
  void HandlePointerMove(int, int, float, float) override { std::_Exit(3); }
  void HandlePointerClick() override { std::_Exit(3); }
  void HandlePointerDoubleClick() override { std::_Exit(3); }
};

// Gives each test a freshly opened desktop on the dummy driver. Tests queue synthetic events with
// Inject, let the desktop work with Pump, and then compare the recorded calls or a capture of the
// client area.
class DummyDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // In this style the child process of a death test starts the test program anew and runs the
    // test from its beginning, SetUp included. The child so has a desktop it opened itself, not
    // one copied by a fork from a process where SDL is already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    desktop_ = OpenDummyDesktop();
  }

  // The recorder is new for each pump, so the result holds only the calls this pump made. An event
  // handled a second time would show up in the next result.
  std::vector<Call> Pump() {
    Recorder recorder;
    desktop_->PumpEvents(recorder);
    return recorder.calls;
  }

  // Hands the events over in list order. No handler is passed here, so calls can be recorded only
  // by a later Pump.
  void Inject(std::initializer_list<SyntheticEvent> events) {
    for (const SyntheticEvent& e : events) SdlDesktopProbe::Inject(*desktop_, e);
  }

  std::unique_ptr<SdlDesktop> desktop_;
};

// --- What the window surface shows -----------------------------------------

// The sunken edge and the face on the visible rows, whatever the picture.
void ExpectEdgeAndFace(const ClientCapture& shot) {
  // A failed ASSERT leaves only this helper, not the test that called it, so later checks in the
  // test still run.
  for (int y = 0; y < ClientHeight; ++y) {
    ASSERT_EQ(shot.At(0, y), ButtonShadow) << "row " << y;
    ASSERT_EQ(shot.At(642, y), Highlight) << "row " << y;
    // Row 0 belongs to the top line up to column 641, so the inner side lines at columns 1 and 641
    // start at row 1.
    if (y == 0) continue;
    ASSERT_EQ(shot.At(1, y), DarkShadow) << "row " << y;
    ASSERT_EQ(shot.At(641, y), Light) << "row " << y;
  }
  // The corners are settled by these bounds: (641, 0) is still ButtonShadow while (642, 0) is
  // Highlight, and (640, 1) is DarkShadow while (641, 1) is Light.
  for (int x = 0; x < 642; ++x) ASSERT_EQ(shot.At(x, 0), ButtonShadow) << "column " << x;
  for (int x = 1; x < 641; ++x) ASSERT_EQ(shot.At(x, 1), DarkShadow) << "column " << x;
  // A picture 480 rows high starts at row 2 and ends at row 481, so these two rows show the face
  // under a full frame too.
  for (int y : {482, 483}) {
    for (int x = 2; x <= 640; ++x) {
      ASSERT_EQ(shot.At(x, y), Face) << "face row " << y << " column " << x;
    }
  }
}

void ExpectPictureAtInnerCorner(const ClientCapture& shot, const FixturePicture& picture) {
  // Compares only the part of the picture that fits. On a surface 484 rows high, 482 rows lie
  // below the top edge, so a frame of 480 rows is checked in full height, while its 640 columns
  // are cut to InnerWidth.
  const int w = std::min(picture.View().width, InnerWidth);
  const int h = std::min(picture.View().height, ClientHeight - 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      ASSERT_EQ(shot.At(2 + x, 2 + y), picture.At(x, y)) << "picture pixel " << x << "," << y;
    }
  }
}

TEST_F(DummyDesktopTest, WindowSurfaceIsTheClientArea) {
  // The numbers add up from the edges: columns 0, 1, 641 and 642 are edge, which leaves 639 inner
  // columns, and two edge rows on top leave 482 rows. The bottom has no edge.
  const ClientCapture shot = SdlDesktopProbe::CaptureClient(*desktop_);
  EXPECT_EQ(shot.width, 643);
  EXPECT_EQ(shot.height, 484);
}

TEST_F(DummyDesktopTest, BeforeAnyPictureTheSurfaceShowsEdgeAndFace) {
  // There is no Pump before this capture, so opening the desktop must itself have drawn the edge
  // and the face.
  const ClientCapture shot = SdlDesktopProbe::CaptureClient(*desktop_);
  ExpectEdgeAndFace(shot);
  for (int y = 2; y < ClientHeight; ++y) {
    for (int x = 2; x <= 640; ++x) ASSERT_EQ(shot.At(x, y), Face) << x << "," << y;
  }
}

TEST_F(DummyDesktopTest, FrameIsDrawnUnscaledAtTheInnerCornerWithItsLastColumnClipped) {
  const FixturePicture frame(640, 480, 7);
  desktop_->AssignPicture(frame.View());
  Pump();
  const ClientCapture shot = SdlDesktopProbe::CaptureClient(*desktop_);
  ExpectPictureAtInnerCorner(shot, frame);
  ExpectEdgeAndFace(shot);
  for (int y = 2; y < 482; ++y) {
    // Column 641 is the edge, not the frame's magenta 640th column.
    ASSERT_EQ(shot.At(641, y), Light) << "row " << y;
  }
}

TEST_F(DummyDesktopTest, EachPumpShowsTheLastPictureAssignedBeforeIt) {
  const FixturePicture first(640, 480, 1), second(640, 480, 2), third(640, 480, 3);
  desktop_->AssignPicture(first.View());
  Pump();
  ExpectPictureAtInnerCorner(SdlDesktopProbe::CaptureClient(*desktop_), first);
  // The second picture is replaced before a pump could show it, so it must leave no trace in the
  // next capture.
  desktop_->AssignPicture(second.View());
  desktop_->AssignPicture(third.View());
  Pump();
  ExpectPictureAtInnerCorner(SdlDesktopProbe::CaptureClient(*desktop_), third);
  Pump();  // nothing new assigned: the picture stays
  ExpectPictureAtInnerCorner(SdlDesktopProbe::CaptureClient(*desktop_), third);
}

TEST_F(DummyDesktopTest, SmallerPictureUncoversFaceWhereTheLargerOneWas) {
  const FixturePicture large(640, 480, 1), small(100, 60, 2);
  desktop_->AssignPicture(large.View());
  Pump();
  desktop_->AssignPicture(small.View());
  Pump();
  const ClientCapture shot = SdlDesktopProbe::CaptureClient(*desktop_);
  ExpectPictureAtInnerCorner(shot, small);
  // With the corner at (2, 2), a picture of 100 x 60 covers columns 2 to 101 and rows 2 to 61.
  // Column 102 and row 62 are therefore the first ones uncovered, and (400, 300) lies well inside
  // the old frame.
  EXPECT_EQ(shot.At(2 + 100, 2), Face);
  EXPECT_EQ(shot.At(2, 2 + 60), Face);
  EXPECT_EQ(shot.At(400, 300), Face);
  ExpectEdgeAndFace(shot);
}

TEST_F(DummyDesktopTest, ClearingTheWindowChangesNothingVisible) {
  const FixturePicture frame(640, 480, 9);
  desktop_->AssignPicture(frame.View());
  Pump();
  const ClientCapture before = SdlDesktopProbe::CaptureClient(*desktop_);
  desktop_->ClearWindow();
  Pump();
  // Compares whole captures, edge included. The plain == inside EXPECT_TRUE keeps a failure from
  // printing the pixel data.
  EXPECT_TRUE(SdlDesktopProbe::CaptureClient(*desktop_).pixels == before.pixels);
}

TEST_F(DummyDesktopTest, HoldersHandOutTheirOwnPictures) {
  const frames::Picture& first = desktop_->HolderPicture(1);
  const frames::Picture& last = desktop_->HolderPicture(36);
  // Compares addresses, not contents: asking again must return the very same object.
  EXPECT_EQ(&desktop_->HolderPicture(1), &first) << "the same picture object every time";
  EXPECT_NE(first.pixels, last.pixels);
  EXPECT_EQ(first.width, 4);
}

// --- Which handler calls the events become -------------------------------

TEST_F(DummyDesktopTest, EventsReachTheHandlersInArrivalOrder) {
  // Covers text, keys, moves and buttons in one queue, so a desktop that handled one kind of event
  // ahead of another would fail. The Escape release and the left press are expected to cause no
  // call of their own.
  Inject({
      TypedText{"+"},
      PointerMotion{2, 2, 0},
      KeyStroke{Key::Escape, true, 0},
      KeyStroke{Key::Escape, false, 0},
      TypedText{"\xC3\xA9*"},
      ButtonStroke{Button::Left, true, 1, 300, 200},
      PointerMotion{640, 483, 1},
      ButtonStroke{Button::Left, false, 1, 300, 200},
      TypedText{"\xF0\x9F\x98\x80"},
  });
  // Text arrives as UTF-8 and leaves as 16-bit units. The bytes C3 A9 become the single unit E9,
  // while F0 9F 98 80 is U+1F600, beyond 16 bits, and becomes the surrogate pair D83D, DE00. Move
  // lists the buttons and modifiers before the position.
  EXPECT_EQ(Pump(), (std::vector<Call>{Key('+'), Move(0, 0, 2, 2), Key(27), Key(0xE9), Key('*'),
                                       Move(1, 0, 640, 483), Click, Key(0xD83D), Key(0xDE00)}));
  EXPECT_EQ(Pump(), std::vector<Call>{}) << "each event is handled once";
}

// Handlers run only inside PumpEvents: a desktop that held on to the last
// pump's handlers must not call them from its other services.
TEST_F(DummyDesktopTest, OtherServicesNeverCallTheHandlers) {
  Recorder recorder;
  desktop_->PumpEvents(recorder);  // the desktop has now seen these handlers
  Inject({TypedText{"."}, PointerMotion{10, 10, 0}, ButtonStroke{Button::Left, true, 1, 5, 5},
          ButtonStroke{Button::Left, false, 1, 5, 5}});
  const FixturePicture frame(640, 480, 4);
  desktop_->AssignPicture(frame.View());
  desktop_->ClearWindow();
  desktop_->HolderPicture(3);
  SdlDesktopProbe::CaptureClient(*desktop_);
  // Four events are waiting by now, so a service that pumped events on the side would have filled
  // the recorder.
  EXPECT_TRUE(recorder.calls.empty());
  // The events must also not have been lost: this pump delivers them, and the press and release
  // together make one Click.
  desktop_->PumpEvents(recorder);
  EXPECT_EQ(recorder.calls, (std::vector<Call>{Key('.'), Move(0, 0, 10, 10), Click}));
}

TEST_F(DummyDesktopTest, PointerMovesCarryButtonAndModifierStateAsItStandsAtEachEvent) {
  // The last number of a KeyStroke is the modifier state once that stroke has happened: Shift adds
  // 1, Ctrl 2 and Alt 4, so all three give 7 and releasing Shift leaves 6. All events are queued
  // before one pump, so a desktop that read the modifiers only at pump time would report the same
  // state for every move.
  Inject({
      PointerMotion{100, 100, 1},  // left
      PointerMotion{100, 100, 2},  // right
      PointerMotion{100, 100, 4},  // middle
      PointerMotion{100, 100, 7},
      KeyStroke{Key::Shift, true, 1},
      PointerMotion{100, 100, 0},
      KeyStroke{Key::Ctrl, true, 3},
      KeyStroke{Key::Alt, true, 7},
      PointerMotion{100, 100, 0},
      KeyStroke{Key::Shift, false, 6},
      PointerMotion{100, 100, 0},
      KeyStroke{Key::Ctrl, false, 4},
      KeyStroke{Key::Alt, false, 0},
      PointerMotion{100, 100, 0},
  });
  EXPECT_EQ(Pump(),
            (std::vector<Call>{Move(1, 0, 100, 100), Move(2, 0, 100, 100), Move(4, 0, 100, 100),
                               Move(7, 0, 100, 100), Move(0, 1, 100, 100), Move(0, 7, 100, 100),
                               Move(0, 6, 100, 100), Move(0, 0, 100, 100)}));
}

TEST_F(DummyDesktopTest, MovesOutsideTheWindowWhileCapturedAreReportedUnclamped) {
  // The client area spans columns 0 to 642 and rows 0 to 483, so both positions lie outside it on
  // both axes, and the negative values must keep their sign.
  Inject({PointerMotion{-7, 900, 1}, PointerMotion{700, -3, 1}});
  EXPECT_EQ(Pump(), (std::vector<Call>{Move(1, 0, -7, 900), Move(1, 0, 700, -3)}));
}

TEST_F(DummyDesktopTest, ClicksAndDoubleClicksFollowTheLeftButton) {
  const struct {
    const char* name;
    // In a ButtonStroke the number after the pressed flag is the click count; 2 marks the second
    // press of a double click. The release may be away from the press, as at (60, 70), but column
    // 643 is the first one outside the window and gives no Click.
    std::vector<SyntheticEvent> events;
    std::vector<Call> want;
  } cases[] = {
      {"left press and release",
       {ButtonStroke{Button::Left, true, 1, 50, 50}, ButtonStroke{Button::Left, false, 1, 60, 70}},
       {Click}},
      {"released outside the window",
       {ButtonStroke{Button::Left, true, 1, 50, 50}, ButtonStroke{Button::Left, false, 1, 643, 70}},
       {}},
      {"right and middle buttons",
       {ButtonStroke{Button::Right, true, 1, 50, 50}, ButtonStroke{Button::Right, false, 1, 50, 50},
        ButtonStroke{Button::Middle, true, 1, 50, 50},
        ButtonStroke{Button::Middle, false, 1, 50, 50}},
       {}},
      {"double click: click on the first release, double click at the second press",
       {ButtonStroke{Button::Left, true, 1, 50, 50}, ButtonStroke{Button::Left, false, 1, 50, 50},
        ButtonStroke{Button::Left, true, 2, 50, 50}, ButtonStroke{Button::Left, false, 2, 50, 50}},
       {Click, DoubleClick}},
      {"right-button double click",
       {ButtonStroke{Button::Right, true, 1, 50, 50}, ButtonStroke{Button::Right, false, 1, 50, 50},
        ButtonStroke{Button::Right, true, 2, 50, 50},
        ButtonStroke{Button::Right, false, 2, 50, 50}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A desktop of its own, so that no press counts on from the case before.
    desktop_.reset();
    // The old desktop is destroyed by the reset before this one opens. A bare assignment would
    // open the new one while the old still lived, and SDL's state is shared by the whole process.
    desktop_ = OpenDummyDesktop();
    for (const SyntheticEvent& e : c.events) SdlDesktopProbe::Inject(*desktop_, e);
    EXPECT_EQ(Pump(), c.want);
  }
}

// --- Ending the process ---------------------------------------------------

TEST_F(DummyDesktopTest, EndProcessEndsAtOnceWithSuccessAndHandlesNothingMore) {
  // Gives the pump something to handle, so that the Tripwire would end the process with status 3
  // if EndProcess returned.
  Inject({TypedText{"+"}});
  EXPECT_EXIT(
      {
        desktop_->EndProcess();
        Tripwire tripwire;
        desktop_->PumpEvents(tripwire);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DummyDesktopTest, ClosingTheWindowEndsTheProcessLikeEndProcess) {
  const struct {
    const char* name;
    SyntheticEvent request;
  } cases[] = {{"window manager close", CloseRequest{}}, {"quit request", QuitRequest{}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The block runs in a child process, so the parent's desktop stays open and serves the next
    // case too. The exit status tells the outcomes apart: 0 for a proper close, 3 for a handled
    // event, 4 for a pump that returned.
    EXPECT_EXIT(
        {
          SdlDesktopProbe::Inject(*desktop_, c.request);
          SdlDesktopProbe::Inject(*desktop_, TypedText{"+"});  // after the close: never handled
          Tripwire tripwire;
          desktop_->PumpEvents(tripwire);
          std::_Exit(4);  // the pump returned: the close was ignored
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(DummyDesktopTest, FailuresAreReportedInOneLineAndEndTheProcess) {
  // The anchors make the pattern cover the child's whole error output, so an extra line before or
  // after the message fails the test.
  EXPECT_EXIT(desktop_->Fatal("frame index 36 is outside 0 to 35"), ::testing::ExitedWithCode(1),
              "^bimodulift-viewer: fatal: frame index 36 is outside 0 to 35\n$");
  // Holders are numbered from 1 to 36, so 0 and 37 are the nearest numbers outside either end.
  EXPECT_EXIT(desktop_->HolderPicture(0), ::testing::ExitedWithCode(1),
              "^bimodulift-viewer: fatal: there is no frame holder Image0\n$");
  EXPECT_EXIT(desktop_->HolderPicture(37), ::testing::ExitedWithCode(1),
              "^bimodulift-viewer: fatal: there is no frame holder Image37\n$");
  // Only the start of the message is fixed here; the pattern has no end anchor, so further text
  // may follow.
  EXPECT_EXIT(desktop_->AssignPicture(frames::Picture{}), ::testing::ExitedWithCode(1),
              "^bimodulift-viewer: fatal: cannot put the picture on the surface");
}

TEST(SdlDesktopOpen, WithoutADisplayItPrintsOneLineAndExitsWithStatusOne) {
  // These tests do not use the fixture, so they set the style themselves.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DesktopOptions options = DummyDesktopOptions();
  options.video_driver = "no-such-display";
  // The reason after the colon may be any text, but not an empty one.
  EXPECT_EXIT(SdlDesktop::Open(options, [] { return std::make_unique<FixtureHolders>(); }),
              ::testing::ExitedWithCode(1), "^bimodulift-viewer: cannot open a display: .+\n$");
}

TEST(SdlDesktopOpen, HoldersThatCannotBeMadeAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exception must not escape from Open: its text becomes the fatal line and the status is 1.
  EXPECT_EXIT(SdlDesktop::Open(DummyDesktopOptions(),
                               []() -> std::unique_ptr<HolderSource> {
                                 throw std::runtime_error("holder Image5 has no picture data");
                               }),
              ::testing::ExitedWithCode(1),
              "^bimodulift-viewer: fatal: holder Image5 has no picture data\n$");
}

}  // namespace
}  // namespace app::sdl
