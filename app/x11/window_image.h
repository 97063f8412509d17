// The window's picture on the server's side: one image of the whole client
// area, in memory shared with the X server where it can share it (MIT-SHM),
// else in our own memory, sent with each update as a plain image (a server
// across a network).
//
// On the usual visual (true colour, 8 bits a channel in the order B, G, R
// of a 32-bit little-endian word) Target() is the image itself, and the
// program draws the frames' B, G, R bytes into it as B, G, R, X words. On
// any other true-colour visual (depth 16, depth 30, another channel order)
// Target() is a drawing of our own in the frames' three bytes a pixel, and
// Put converts the rectangle it sends into the visual's pixels
// (pixel_format.h) on the way.
//
// Invariants:
//  1. Target() always holds the whole client area as the program drew it.
//  2. Put sends device rectangle r, clipped to the image, and returns at
//     once. A plain image's pixels are copied into the request as it is
//     made; a shared one's are read by the server later, so where Shared()
//     the caller waits for the server (XSync) before it draws again.
//  3. Included by the X11 desktop's own files alone: it brings Xlib.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/desktop/pixel_target.h"
#include "app/desktop/surface_layout.h"
#include "app/x11/pixel_format.h"

namespace app::x11 {

// The visual to draw with: the screen's own where it is true colour (depth
// 16, 24 or 30 alike), else a true-colour one of depth 24; null where the
// screen offers none. `depth` is set to the visual's depth.
Visual* TrueColourVisual(Display* display, int screen, int& depth);

class WindowImage {
 public:
  // Null where `visual` is no true-colour visual this can draw on.
  static std::unique_ptr<WindowImage> Create(Display* display, Visual* visual, int depth, int width,
                                             int height);
  WindowImage(const WindowImage&) = delete;
  WindowImage& operator=(const WindowImage&) = delete;
  ~WindowImage();

  PixelTarget Target() const;
  void Put(Window window, GC gc, Rect r);
  // Whether the server reads the pixels from memory shared with it.
  bool Shared() const { return shared_; }
  // `colour` as a pixel value of the visual, for drawing by the server.
  unsigned long PixelOf(Rgb colour) const { return format_.Pixel(colour.r, colour.g, colour.b); }

 private:
  WindowImage(Display* display, PixelFormat format) : display_(display), format_(format) {}
  bool CreateShared(Visual* visual, int depth, int width, int height);
  bool CreatePlain(Visual* visual, int depth, int width, int height);
  bool Abandon();
  bool Converts() const { return !drawing_.empty(); }
  void Convert(Rect r);

  Display* display_;
  PixelFormat format_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  // Where the program draws when the image's pixels are not the frames'.
  static constexpr int DrawingBytes = BytesPerPixel(PixelLayout::Bgr24);
  std::vector<std::uint8_t> drawing_;
  // A channel value's bits in the visual's pixel, by channel (B, G, R).
  std::array<std::array<std::uint32_t, 256>, 3> place_{};
};

}  // namespace app::x11
