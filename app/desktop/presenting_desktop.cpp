#include "app/desktop/presenting_desktop.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "app/desktop/ending.h"
#include "frames/layout_format.h"

namespace app {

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

void PresentingDesktop::TakeHolders(const HolderFactory& make_holders) {
  std::unique_ptr<HolderSource> holders;
  try {
    holders = make_holders();
  } catch (const std::exception& error) {
    Fatal(error.what());
  }
  if (!Shown().TakeHolders(std::move(holders))) Fatal("no frame holders");
}

}  // namespace app
