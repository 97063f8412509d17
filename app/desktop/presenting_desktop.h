// A Desktop whose holders, picture and pacing live in a Presentation: the
// answers every desktop gives alike, given once here. A desktop built on it
// turns its window system's events into the viewer's and sends what its
// Presentation draws.
//
// Invariants:
//  1. HolderPicture and AssignPicture never touch a window system; what they
//     refuse is fatal.
//  2. EndProcess ends the process at once with success status; Fatal shows
//     what went wrong the desktop's way (ShowFatal) and ends it with failure
//     status.
//  3. The presentation lives as long as the desktop.
#pragma once

#include <string_view>

#include "app/desktop/desktop.h"
#include "app/desktop/holder_source.h"
#include "app/desktop/presentation.h"

namespace app {

namespace testing {
class PresentingDesktopPeer;
}  // namespace testing

class PresentingDesktop : public Desktop {
 public:
  const frames::Picture& HolderPicture(int k) final;
  void AssignPicture(const frames::Picture& picture) final;
  [[noreturn]] void EndProcess() final;
  [[noreturn]] void Fatal(std::string_view what) final;

  // Hands the holders `make_holders` supplies to the presentation; fatal
  // where making them fails or there are none. Called last when a desktop
  // opens, so that pictures still being decoded are waited for as late as
  // possible.
  void TakeHolders(const HolderFactory& make_holders);

 protected:
  // The pacer starts at its default period; a desktop that learns the
  // display's refresh rate gives it with Shown().SetRefreshHz.
  explicit PresentingDesktop(bool wait_for_refresh);
  ~PresentingDesktop() override = default;

  Presentation& Shown() { return presentation_; }
  const Presentation& Shown() const { return presentation_; }
  // Waits, on the steady clock, until the pacer lets the next picture go,
  // then presents it into `target`; the device rectangle to send. For a
  // desktop that paces itself rather than by its compositor's frame events.
  Rect PresentWhenDue(const PixelTarget& target, int scale);

  // Shows `what` went wrong where the user will see it, before the process
  // ends: one line on the standard error.
  virtual void ShowFatal(std::string_view what);

 private:
  // Reads the pacing, which nothing outside can see without a clock.
  friend class testing::PresentingDesktopPeer;

  Presentation presentation_;
};

}  // namespace app
