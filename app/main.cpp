// bimodulift-viewer: plays the built-in valve-train animation in one window.
// It takes no arguments and reads no files; the frames are built in.
#include "app/open_desktop.h"
#include "app/two_mode_bucket_lifter.h"

int main() {
  const auto desktop = app::OpenDesktop();
  app::TwoModeBucketLifter window(*desktop);
  desktop->ShowWindow();
  window.RunAnimation();
}
