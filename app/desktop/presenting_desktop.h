// A Desktop whose holders, picture and pacing live in a Presentation: the
// answers every desktop gives alike, given once here. A desktop built on it
// turns its window system's events into the viewer's and sends what its
// Presentation draws.
//
// Invariants:
//  1. HolderPicture and AssignPicture never touch a window system; what they
//     refuse is fatal through the desktop's own Fatal.
//  2. EndProcess ends the process at once with success status.
#pragma once

#include "app/desktop/desktop.h"
#include "app/desktop/holder_source.h"
#include "app/desktop/presentation.h"

namespace app {

class PresentingDesktop : public Desktop {
 public:
  const frames::Picture& HolderPicture(int k) final;
  void AssignPicture(const frames::Picture& picture) final;
  [[noreturn]] void EndProcess() final;

  // Hands the holders `make_holders` supplies to the presentation; fatal
  // where making them fails or there are none. Called last when a desktop
  // opens, so that pictures still being decoded are waited for as late as
  // possible.
  void TakeHolders(const HolderFactory& make_holders);

 protected:
  // The desktop's presentation, for as long as the desktop lives.
  virtual Presentation& Shown() = 0;
};

}  // namespace app
