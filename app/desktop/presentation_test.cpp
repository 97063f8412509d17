/*
 * Checks the presentation logic without a window: pictures are assigned, drawn into a canvas in
 * memory or planned as kept images, and the returned rectangles and the canvas pixels are compared
 * with expected ones. Expectations are written in client pixels and scaled, so one table serves
 * scales 1, 2 and 3. Many cases run the same sequence: DrawSurface, Assign and a first Present or
 * Plan, which uses up the sending of the whole client area, then a second round that shows what a
 * mere change sends. Times are passed in as fixed points, so no test sleeps or reads a clock.
 */
#include "app/desktop/presentation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>

#include "app/desktop/testing/fixture_pictures.h"

namespace app {

// Has to stand in app itself, not in the unnamed namespace below: GoogleTest finds PrintTo by
// argument-dependent lookup in the namespace of Rect, and would otherwise print a failed rectangle
// as raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}";
}

namespace {

using app::testing::FixtureHolders;
using app::testing::FixturePicture;
using Clock = Presentation::Clock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A fixed time, so that results do not depend on when the test runs. It also differs from a
// default time point, the value the pacer holds before anything is presented.
const Clock::time_point t0 = Clock::time_point{} + std::chrono::hours(1);

// The client area at `scale` in memory of its own, filled with a colour no
// drawing uses, so that pixels left alone show.
class Canvas {
 public:
  // Four bytes a pixel, each 0x11, so an untouched pixel reads back as the colour (0x11, 0x11,
  // 0x11).
  explicit Canvas(int scale)
      : scale_(scale),
        width_(ClientWidth * scale),
        height_(ClientHeight * scale),
        bytes_(static_cast<std::size_t>(width_) * height_ * 4, 0x11) {}

  // The layout is left to its default, Bgrx32, which matches the four bytes a pixel and the pitch
  // of width_ * 4. The target points into this canvas's own bytes, so a copied canvas needs a
  // Target call of its own.
  PixelTarget Target() { return {bytes_.data(), width_, height_, width_ * 4}; }

  // The colour of client pixel (x, y); every device pixel of its block must
  // agree, else the test fails.
  Rgb Client(int x, int y) const {
    // The block's top-left device pixel stands for the rest. At scale 3, client pixel (2, 2) is
    // compared over device pixels 6 to 8 in both directions; a mismatch is reported but the first
    // colour is still returned.
    const Rgb first = Device(x * scale_, y * scale_);
    for (int dy = 0; dy < scale_; ++dy) {
      for (int dx = 0; dx < scale_; ++dx) {
        EXPECT_EQ(Device(x * scale_ + dx, y * scale_ + dy), first) << x << "," << y;
      }
    }
    return first;
  }

 private:
  Rgb Device(int x, int y) const {
    const std::uint8_t* p = &bytes_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // Memory holds B, G, R, X while Rgb takes red first, hence the reversed order. The X byte is
    // not checked here.
    return {p[2], p[1], p[0]};
  }
  // The order of these members matters: they are initialised as declared, and bytes_ takes its
  // size from width_ and height_.
  int scale_;
  int width_;
  int height_;
  std::vector<std::uint8_t> bytes_;
};

// Scale 1 alone would hide a forgotten multiplication, since scaled and unscaled rectangles are
// then equal.
constexpr int Scales[] = {1, 2, 3};

// A surface drawn, then `picture` presented on it.
void ShowOnNewSurface(Presentation& presentation, Canvas& canvas, const FixturePicture& picture,
                      int scale) {
  // Assigned before the surface is drawn, so DrawSurface already paints the picture and Present
  // finds its area unchanged. Afterwards nothing is pending and the whole area is no longer due. A
  // failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(presentation.Assign(picture.View()));
  presentation.DrawSurface(canvas.Target(), scale);
  presentation.Present(canvas.Target(), scale, t0);
}

TEST(PresentationHolders, HandOutTheirOwnPicturesAndNoneOutsideOneToThirtySix) {
  Presentation presentation(false, 0);
  EXPECT_EQ(presentation.Holder(1), nullptr) << "before the holders come";
  EXPECT_FALSE(presentation.TakeHolders(nullptr));
  auto holders = std::make_unique<FixtureHolders>();
  // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
  // reference stays good while the presentation holds it.
  const FixtureHolders& kept = *holders;
  ASSERT_TRUE(presentation.TakeHolders(std::move(holders)));
  for (const int k : {1, 2, 17, 36}) {
    SCOPED_TRACE(k);
    // Addresses are compared, not contents: the caller must get the source's own picture and not a
    // copy.
    EXPECT_EQ(presentation.Holder(k), &kept.Holder(k));
  }
  // 0 and 37 lie just outside the range at either end.
  for (const int k : {-1, 0, 37}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(presentation.Holder(k), nullptr);
  }
}

TEST(PresentationAssign, RecordsADrawablePictureAndRefusesOthers) {
  Presentation presentation(false, 0);
  const FixturePicture picture(4, 3, 1);
  // Real memory for the refused pictures that have pixels, so that each is refused for the one
  // field named and not for a null pointer.
  std::vector<std::uint8_t> row(16);
  const struct {
    const char* what;
    frames::Picture picture;
  } refused[] = {
      {"no pixels", {nullptr, 4, 3, 16}},
      {"no width", {row.data(), 0, 3, 16}},
      {"no height", {row.data(), 4, 0, 16}},
      {"rows a byte too short", {row.data(), 4, 1, 4 * frames::BytesPerPixel - 1}},
  };
  // One presentation serves the whole table: a refused picture must leave no trace, so Pending
  // stays false from case to case and the good picture after them is still taken.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(presentation.Assign(c.picture));
    EXPECT_FALSE(presentation.Pending());
  }
  ASSERT_TRUE(presentation.Assign(picture.View()));
  EXPECT_TRUE(presentation.Pending());
  EXPECT_EQ(presentation.Assigned().pixels, picture.View().pixels) << "a view, not a copy";
  Canvas canvas(1);
  presentation.Present(canvas.Target(), 1, t0);
  EXPECT_FALSE(presentation.Pending()) << "presented once";
}

// What each presentation sends, one case a sequence of picture sizes.
TEST(PresentationSends, TheWholeClientAreaFirstThenWhatChanged) {
  // A 640 x 480 picture shows 639 columns, as the inner area is 639 wide, but all 480 rows, as it
  // is 482 high. When the size changes, the inner area {2, 2, 639, 482} is sent whether the
  // picture grew or shrank, because the face is filled anew over it.
  const struct {
    const char* what;
    int first_w, first_h, next_w, next_h;
    Rect next_sent;  // client pixels, before scaling
  } cases[] = {
      {"same size: the union of before and now", 4, 3, 4, 3, {2, 2, 4, 3}},
      {"same full frame", 640, 480, 640, 480, {2, 2, 639, 480}},
      {"smaller after larger: the inner area", 640, 480, 4, 3, {2, 2, 639, 482}},
      {"larger after smaller: the inner area", 4, 3, 8, 6, {2, 2, 639, 482}},
  };
  for (const int scale : Scales) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << " at scale " << scale);
      // Pacing is off, and Present records the time without waiting, so both presentations can use
      // t0.
      Presentation presentation(false, 0);
      Canvas canvas(scale);
      presentation.DrawSurface(canvas.Target(), scale);
      const FixturePicture first(c.first_w, c.first_h, 1);
      const FixturePicture next(c.next_w, c.next_h, 2);
      ASSERT_TRUE(presentation.Assign(first.View()));
      EXPECT_EQ(presentation.Present(canvas.Target(), scale, t0), Scaled(ClientArea, scale))
          << "the first picture goes out with its edge and face";
      // The first Present cleared the mark for the whole area, so this one reports only its own
      // change.
      ASSERT_TRUE(presentation.Assign(next.View()));
      EXPECT_EQ(presentation.Present(canvas.Target(), scale, t0), Scaled(c.next_sent, scale));
    }
  }
}

// A new window surface (a desktop replaces it when the window changes size) is
// drawn in full with the picture already shown, and sent whole.
TEST(PresentationSends, TheWholeClientAreaAgainAfterTheSurfaceIsDrawnAnew) {
  for (const int scale : Scales) {
    SCOPED_TRACE(scale);
    Presentation presentation(false, 0);
    Canvas first(scale);
    const FixturePicture picture(5, 4, 3);
    ShowOnNewSurface(presentation, first, picture, scale);
    Canvas replaced(scale);
    presentation.DrawSurface(replaced.Target(), scale);
    // Client (6, 5) is the last pixel of the 5 x 4 picture, whose first lies at (2, 2). Nothing
    // has been presented on the new canvas yet, so DrawSurface itself must have drawn it.
    EXPECT_EQ(replaced.Client(2 + 4, 2 + 3), picture.At(4, 3));
    EXPECT_EQ(replaced.Client(1, 1), DarkShadow);
    ASSERT_TRUE(presentation.Assign(picture.View()));
    EXPECT_EQ(presentation.Present(replaced.Target(), scale, t0), Scaled(ClientArea, scale));
    // A full update made by other means counts as the whole area sent.
    presentation.DrawSurface(replaced.Target(), scale);
    // Clears the mark DrawSurface has just set. The picture keeps its size, so the union of before
    // and now is its own 5 x 4 area.
    presentation.WholeSent();
    ASSERT_TRUE(presentation.Assign(picture.View()));
    EXPECT_EQ(presentation.Present(replaced.Target(), scale, t0), Scaled(Rect{2, 2, 5, 4}, scale));
  }
}

TEST(PresentationDraws, ThePictureInBlocksAndUncoversTheFaceBehindASmallerOne) {
  for (const int scale : Scales) {
    SCOPED_TRACE(scale);
    Presentation presentation(false, 0);
    Canvas canvas(scale);
    presentation.DrawSurface(canvas.Target(), scale);
    // Client pixels run from (0, 0) to (642, 483). The edge takes two lines at the left and top,
    // so the inner area begins at (2, 2), and its last column is 640, just before the two lines at
    // the right.
    EXPECT_EQ(canvas.Client(0, 0), ButtonShadow);
    EXPECT_EQ(canvas.Client(1, 1), DarkShadow);
    EXPECT_EQ(canvas.Client(642, 483), Highlight) << "the outer right line";
    EXPECT_EQ(canvas.Client(641, 483), Light) << "the inner right line";
    EXPECT_EQ(canvas.Client(2, 2), Face) << "no picture yet";

    const FixturePicture large(641, 100, 7);  // one column more than the inner width
    ASSERT_TRUE(presentation.Assign(large.View()));
    presentation.Present(canvas.Target(), scale, t0);
    EXPECT_EQ(canvas.Client(2, 2), large.At(0, 0));
    EXPECT_EQ(canvas.Client(2 + 300, 2 + 99), large.At(300, 99));
    EXPECT_EQ(canvas.Client(640, 2 + 48), large.At(638, 48)) << "the last inner column";
    EXPECT_EQ(canvas.Client(641, 2 + 48), Light) << "the edge stays: the picture is clipped";
    // The picture covers the inner width and its own 100 rows: the last
    // pixel it shows, the face below it, and, presented again, exactly that
    // area to send.
    EXPECT_EQ(canvas.Client(640, 2 + 99), large.At(638, 99));
    // Picture rows 0 to 99 lie on client rows 2 to 101, so row 102 is the first one below the
    // picture.
    EXPECT_EQ(canvas.Client(640, 2 + 100), Face);
    ASSERT_TRUE(presentation.Assign(large.View()));
    EXPECT_EQ(presentation.Present(canvas.Target(), scale, t0),
              Scaled(Rect{2, 2, 639, 100}, scale));

    // The smaller picture covers client columns 2 to 5 and rows 2 to 4. Pixels just past its right
    // and bottom, and one far off where the large picture was, must all be face again.
    const FixturePicture small(4, 3, 9);
    ASSERT_TRUE(presentation.Assign(small.View()));
    presentation.Present(canvas.Target(), scale, t0);
    EXPECT_EQ(canvas.Client(2 + 3, 2 + 2), small.At(3, 2));
    EXPECT_EQ(canvas.Client(2 + 4, 2), Face) << "right of the smaller picture";
    EXPECT_EQ(canvas.Client(2, 2 + 3), Face) << "below the smaller picture";
    EXPECT_EQ(canvas.Client(2 + 300, 2 + 99), Face);
    EXPECT_EQ(canvas.Client(0, 0), ButtonShadow) << "the edge is never drawn over";
  }
}

// A kept image: a picture its window system holds, named by number.
frames::Picture KeptPicture(int width, int height, int image) {
  // Pixels and pitch keep their defaults: what makes this a kept image is its number together with
  // a size.
  frames::Picture picture;
  picture.width = width;
  picture.height = height;
  picture.image = image;
  return picture;
}

// Each refused picture lacks one thing or, in the last case, has a pitch it should not have: a
// kept image has no rows in memory, so a pitch without pixels is refused despite its number.
TEST(PresentationAssign, TakesAKeptImageOfASizeAndRefusesANumberAlone) {
  const struct {
    const char* what;
    frames::Picture picture;
    bool taken;
  } cases[] = {
      {"a kept image", KeptPicture(640, 480, 7), true},
      {"no number", KeptPicture(640, 480, 0), false},
      {"no width", KeptPicture(0, 480, 7), false},
      {"no height", KeptPicture(640, 0, 7), false},
      {"a pitch but no pixels", {nullptr, 640, 480, 640 * 3, 7}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new presentation for each case, as a picture taken earlier would leave Pending true and
    // spoil the check for a refused one.
    Presentation presentation(false, 0);
    EXPECT_EQ(presentation.Assign(c.picture), c.taken);
    EXPECT_EQ(presentation.Pending(), c.taken);
  }
}

// A kept image presented into memory leaves its place to the face (it has
// no pixels to read) while the sizes and what changed follow it.
TEST(PresentationDraws, NothingOfAKeptImageIntoTheTarget) {
  for (const int scale : Scales) {
    SCOPED_TRACE(scale);
    Presentation presentation(false, 0);
    Canvas canvas(scale);
    // Assigning first lets DrawSurface record the 5 x 4 area although it draws nothing there. The
    // next image has another number but the same size, so only {2, 2, 5, 4} is reported as
    // changed.
    ASSERT_TRUE(presentation.Assign(KeptPicture(5, 4, 2)));
    presentation.DrawSurface(canvas.Target(), scale);
    presentation.WholeSent();
    EXPECT_EQ(canvas.Client(2, 2), Face);
    ASSERT_TRUE(presentation.Assign(KeptPicture(5, 4, 3)));
    EXPECT_EQ(presentation.Present(canvas.Target(), scale, t0), Scaled(Rect{2, 2, 5, 4}, scale));
    EXPECT_EQ(canvas.Client(2 + 4, 2 + 3), Face);
    EXPECT_EQ(canvas.Client(1, 1), DarkShadow);
  }
}

// What each plan asks for, one case a sequence of kept images: the surface
// first, the picture's visible part in device pixels, and the inner area's
// face wherever the picture's size changed.
TEST(PresentationPlans, ThePictureItsPlaceAndTheFaceItUncovers) {
  // `uncovers` follows from the size alone: a larger picture after a smaller one also asks for the
  // face, although it covers what was there. A 700 x 900 picture is cut to the inner 639 x 482.
  const struct {
    const char* what;
    int first_w, first_h, next_w, next_h;
    Rect next_shown;  // client pixels, before scaling
    bool uncovers;
  } cases[] = {
      {"same size: nothing uncovered", 4, 3, 4, 3, {2, 2, 4, 3}, false},
      {"a full frame: its last column under the edge", 640, 480, 640, 480, {2, 2, 639, 480}, false},
      {"smaller after larger", 640, 480, 4, 3, {2, 2, 4, 3}, true},
      {"larger after smaller", 4, 3, 8, 6, {2, 2, 8, 6}, true},
      {"taller than the client area: clipped to it", 4, 3, 700, 900, {2, 2, 639, 482}, true},
  };
  const Rect inner = {2, 2, 639, 482};  // the inner area within the client area
  for (const int scale : Scales) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << " at scale " << scale);
      Presentation presentation(false, 0);
      Canvas canvas(scale);
      presentation.DrawSurface(canvas.Target(), scale);
      // Two numbers, 11 and 12, show which picture a plan carries.
      ASSERT_TRUE(presentation.Assign(KeptPicture(c.first_w, c.first_h, 11)));
      const PresentPlan first = presentation.Plan(scale, t0);
      EXPECT_FALSE(presentation.Pending());
      EXPECT_TRUE(first.surface_due) << "the first picture goes out with its edge and face";
      // The shown area does change here, from nothing to the first picture, so this holds only
      // because the surface goes out whole and brings its face along.
      EXPECT_EQ(first.uncovered, Rect{}) << "the surface sent whole has its face";
      EXPECT_EQ(first.picture.image, 11);
      EXPECT_EQ(first.destination, Scaled(ShownPictureArea(c.first_w, c.first_h), scale));

      ASSERT_TRUE(presentation.Assign(KeptPicture(c.next_w, c.next_h, 12)));
      const PresentPlan next = presentation.Plan(scale, t0);
      EXPECT_FALSE(next.surface_due);
      EXPECT_EQ(next.picture.image, 12);
      EXPECT_EQ(next.uncovered, c.uncovers ? Scaled(inner, scale) : Rect{});
      // The source stays in picture pixels while the destination is scaled: for 4 x 3 at scale 2
      // they are {0, 0, 4, 3} and {4, 4, 8, 6}.
      EXPECT_EQ(next.source, (Rect{0, 0, c.next_shown.w, c.next_shown.h}));
      EXPECT_EQ(next.destination, Scaled(c.next_shown, scale));
    }
  }
}

// A surface drawn anew (a new scale) goes out whole with the picture shown
// on it, and presents nothing: the picture waiting still waits.
TEST(PresentationPlans, TheSurfaceRedrawnWithThePictureItShows) {
  for (const int scale : Scales) {
    SCOPED_TRACE(scale);
    Presentation presentation(false, 0);
    Canvas canvas(scale);
    presentation.DrawSurface(canvas.Target(), scale);
    // With no picture assigned the shown area is empty, so the plan keeps its default rectangles
    // and asks for the surface alone.
    const PresentPlan empty = presentation.Redrawn(scale);
    EXPECT_TRUE(empty.surface_due);
    EXPECT_EQ(empty.destination, Rect{}) << "no picture yet";
    ASSERT_TRUE(presentation.Assign(KeptPicture(640, 480, 4)));
    presentation.Plan(scale, t0);
    // Picture 4 has been presented and 5 only waits, so the number in the redrawn plan tells which
    // of the two is taken.
    ASSERT_TRUE(presentation.Assign(KeptPicture(640, 480, 5)));
    Canvas replaced(scale);
    presentation.DrawSurface(replaced.Target(), scale);
    const PresentPlan redrawn = presentation.Redrawn(scale);
    EXPECT_TRUE(redrawn.surface_due);
    EXPECT_EQ(redrawn.picture.image, 5) << "the newest picture, as DrawSurface draws it";
    EXPECT_EQ(redrawn.source, (Rect{0, 0, 639, 480}));
    EXPECT_EQ(redrawn.destination, Scaled(Rect{2, 2, 639, 480}, scale));
    // Redrawn is no presentation: picture 5 must still go out through Plan.
    EXPECT_TRUE(presentation.Pending());
    // The desktop reports that it has sent the redrawn surface. Without this call the next plan
    // would ask for the whole surface again.
    presentation.WholeSent();
    const PresentPlan next = presentation.Plan(scale, t0);
    EXPECT_FALSE(next.surface_due);
    EXPECT_EQ(next.uncovered, Rect{});
  }
}

TEST(PresentationClearWindow, ChangesNoPixelOfTheClientArea) {
  Canvas canvas(2);
  Presentation presentation(false, 0);
  presentation.DrawSurface(canvas.Target(), 2);
  // The copy has bytes of its own and so keeps the pixels as they were before ClearWindow.
  Canvas drawn = canvas;
  Presentation::ClearWindow(canvas.Target(), 2);
  // The points are the outer top-left and bottom-right corners on the edge, the middle of the
  // face, and the inner area's first column on the last row. Face painted over the edge would show
  // at the corners.
  for (const auto& [x, y] : {std::pair{0, 0}, {642, 483}, {300, 200}, {2, 483}}) {
    EXPECT_EQ(canvas.Client(x, y), drawn.Client(x, y)) << x << "," << y;
  }
}

TEST(PresentationExposed, SendsTheImagePartAndFillsWhatLiesBeyondIt) {
  // At scale 3 the image is 1929 x 1452, so a 2000 x 1600 window leaves a strip of 71 at the right
  // over the full height and one of 148 below, only as wide as the image, so the two do not
  // overlap. In the last case the strips start at the image and not at the exposed 10 x 10.
  const struct {
    const char* what;
    int scale;
    Rect exposed;
    Rect image;
    std::vector<Rect> beyond;
  } cases[] = {
      {"inside the image", 1, {10, 20, 30, 40}, {10, 20, 30, 40}, {}},
      {"the whole image", 2, {0, 0, 1286, 968}, {0, 0, 1286, 968}, {}},
      {"a window made wider", 1, {600, 0, 100, 484}, {600, 0, 43, 484}, {{643, 0, 57, 484}}},
      {"a window made larger, at scale 3",
       3,
       {0, 0, 2000, 1600},
       {0, 0, 1929, 1452},
       {{1929, 0, 71, 1600}, {0, 1452, 1929, 148}}},
      {"only beyond the image",
       1,
       {700, 500, 10, 10},
       {700, 500, 0, 0},
       {{643, 0, 67, 510}, {0, 484, 643, 26}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ExposedArea area = Presentation::Exposed(c.exposed, c.scale);
    if (c.image.w > 0) {
      EXPECT_EQ(area.image, c.image);
    } else {
      // An empty rectangle may come back at any position, so only its emptiness is checked.
      EXPECT_TRUE(area.image.w == 0 || area.image.h == 0) << "nothing of the image";
    }
    // Must stop the case on a mismatch, since the loop below compares entry by entry.
    ASSERT_EQ(area.beyond_count, static_cast<int>(c.beyond.size()));
    for (std::size_t i = 0; i < c.beyond.size(); ++i) EXPECT_EQ(area.beyond[i], c.beyond[i]);
  }
}

// When the next presentation is due: never before the first one, then one
// period after the last one, the period from the display's rate.
TEST(PresentationPacing, WaitsOnePeriodOfTheDisplaysRate) {
  // Periods are whole nanoseconds, rounded down: 1,000,000,000 / 60 gives 16,666,666. A rate of 0
  // or less falls back to 60 Hz, also when it is learned late and replaces a reported 75 Hz.
  const struct {
    const char* what;
    bool wait;
    int hz;
    int learned_hz;  // told after the first presentation; 0: nothing learned
    nanoseconds period;
  } cases[] = {
      {"60 Hz", true, 60, 0, nanoseconds(16'666'666)},
      {"the display's reported 75 Hz", true, 75, 0, nanoseconds(13'333'333)},
      {"144 Hz", true, 144, 0, nanoseconds(6'944'444)},
      {"no refresh signal: the fallback period", true, 0, 0, nanoseconds(16'666'666)},
      {"a rate learned after frame 0", true, 0, 75, nanoseconds(13'333'333)},
      {"the rate learned is none", true, 75, -1, nanoseconds(16'666'666)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Presentation presentation(c.wait, c.hz);
    Canvas canvas(1);
    const FixturePicture picture(4, 3, 1);
    EXPECT_EQ(presentation.WaitBefore(t0), Clock::duration::zero()) << "the first is never held";
    ASSERT_TRUE(presentation.Assign(picture.View()));
    presentation.Present(canvas.Target(), 1, t0);
    // Comes after the presentation at t0, so the waits below also show that a new rate changes the
    // period but not the time it is counted from.
    if (c.learned_hz != 0) presentation.SetRefreshHz(c.learned_hz);
    EXPECT_EQ(presentation.Period(), c.period);
    EXPECT_EQ(presentation.WaitBefore(t0), c.period);
    // 4 ms is shorter than the shortest period in the table: at 144 Hz, 2,944,444 ns remain.
    EXPECT_EQ(presentation.WaitBefore(t0 + milliseconds(4)), c.period - milliseconds(4));
    EXPECT_EQ(presentation.WaitBefore(t0 + c.period), Clock::duration::zero());
    // The next period counts from the latest presentation.
    const auto t1 = t0 + milliseconds(40);
    ASSERT_TRUE(presentation.Assign(picture.View()));
    presentation.Present(canvas.Target(), 1, t1);
    // 40 ms is longer than any period here, so a wait still counted from t0 would be zero.
    EXPECT_EQ(presentation.WaitBefore(t1 + milliseconds(1)), c.period - milliseconds(1));
  }
}

TEST(PresentationPacing, WithoutWaitingForRefreshNothingIsEverDue) {
  // A valid rate is given on purpose: with pacing off it must have no effect, even at the very
  // moment of the last presentation.
  Presentation presentation(false, 60);
  Canvas canvas(1);
  const FixturePicture picture(4, 3, 1);
  ASSERT_TRUE(presentation.Assign(picture.View()));
  presentation.Present(canvas.Target(), 1, t0);
  EXPECT_EQ(presentation.WaitBefore(t0), Clock::duration::zero());
}

}  // namespace
}  // namespace app
