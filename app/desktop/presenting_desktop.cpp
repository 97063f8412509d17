/*
 * Serves picture lookups and assignments from one Presentation and turns each refusal into the end
 * of the process. Fatal reports through the virtual ShowFatal and then exits, so code after a
 * failed check never runs. PresentWhenDue paces drawing by sleeping on the calling thread.
 */
#include "app/desktop/presenting_desktop.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "app/desktop/ending.h"
#include "frames/layout_format.h"

namespace app {

PresentingDesktop::PresentingDesktop(bool wait_for_refresh) : presentation_(wait_for_refresh, 0) {}

const frames::Picture& PresentingDesktop::HolderPicture(int k) {
  const frames::Picture* picture = Shown().Holder(k);
  if (picture == nullptr) Fatal("there is no frame holder " + frames::HolderName(k));
  return *picture;
}

void PresentingDesktop::AssignPicture(const frames::Picture& picture) {
  if (!Shown().Assign(picture)) Fatal("cannot put the picture on the surface: it has no pixels");
}

void PresentingDesktop::EndProcess() {
  EndWith(EXIT_SUCCESS);
}

void PresentingDesktop::Fatal(std::string_view what) {
  ShowFatal(what);
  EndWith(EXIT_FAILURE);
}

void PresentingDesktop::ShowFatal(std::string_view what) {
  PrintFatal(what);
}

Rect PresentingDesktop::PresentWhenDue(const PixelTarget& target, int scale) {
  using Clock = Presentation::Clock;
  const auto wait = Shown().WaitBefore(Clock::now());
  if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
  // The clock is read again because the sleep may overrun; Present gets the time after the wait.
  return Shown().Present(target, scale, Clock::now());
}

void PresentingDesktop::TakeHolders(const HolderFactory& make_holders) {
  std::unique_ptr<HolderSource> holders;
  try {
    holders = make_holders();
  } catch (const std::exception& error) {
    // The text of error stays valid while it is shown, since Fatal never returns from this
    // handler.
    Fatal(error.what());
  }
  if (!Shown().TakeHolders(std::move(holders))) Fatal("no frame holders");
}

}  // namespace app
