// The window's picture on the server's side: one image of the whole client
// area, in memory shared with the X server where it can share it (MIT-SHM),
// else in our own memory, sent with each update as a plain image (a server
// across a network).
//
// Invariants:
//  1. The image's pixels are 32 bits, least significant byte first: the
//     frames' own B, G, R, X order, so drawing a picture is a copy.
//  2. Put sends device rectangle r and returns at once; the caller waits
//     for the server (XSync) before it draws into the image again.
//  3. Included by the X11 desktop's own files alone: it brings Xlib.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

#include "app/desktop/pixel_target.h"
#include "app/desktop/surface_layout.h"

namespace app::x11 {

class WindowImage {
 public:
  // Null where `visual` at `depth` does not take the frames' pixels as they
  // are.
  static std::unique_ptr<WindowImage> Create(Display* display, Visual* visual, int depth, int width,
                                             int height);
  WindowImage(const WindowImage&) = delete;
  WindowImage& operator=(const WindowImage&) = delete;
  ~WindowImage();

  PixelTarget Target() const;
  void Put(Window window, GC gc, Rect r) const;

 private:
  explicit WindowImage(Display* display) : display_(display) {}
  bool CreateShared(Visual* visual, int depth, int width, int height);
  bool CreatePlain(Visual* visual, int depth, int width, int height);
  bool Abandon();

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
};

}  // namespace app::x11
