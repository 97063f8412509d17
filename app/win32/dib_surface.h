// The window's pixels: a 24-bit top-down DIB section of the whole client
// area, which the shared Presentation draws into (the frames' own B, G, R
// bytes, so that a picture row at scale 1 is one copy), and which is blitted
// to the window where a picture changed or the window was uncovered.
//
// Invariants:
//  1. Target() describes the current DIB: ClientWidth s x ClientHeight s
//     device pixels at scale s, rows padded to whole 32-bit words, as GDI
//     lays out a DIB. It is empty until the first Resize succeeds.
//  2. The current DIB stays selected into the memory DC the surface keeps
//     for blitting; a Resize that Windows refuses leaves the old DIB, its
//     pixels and its target as they were.
//  3. Paint answers one WM_PAINT: the DIB where the update region covers
//     the client area, the window's face colour where the window is larger
//     than it; nothing else writes to the window but Blit.
#pragma once

#include <windows.h>

#include "app/desktop/pixel_target.h"
#include "app/desktop/rect.h"

namespace app::win32 {

class DibSurface {
 public:
  DibSurface();
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;
  ~DibSurface();

  // A new DIB of the client area at `scale`, its pixels undefined; false
  // where Windows has no memory for it.
  [[nodiscard]] bool Resize(int scale);
  const PixelTarget& Target() const { return target_; }

  // Device pixels `part` of the DIB to the same place in `window`.
  void Blit(HWND window, Rect part) const;
  void Paint(HWND window, int scale) const;

 private:
  HDC memory_ = nullptr;   // holds the DIB for blitting
  HBITMAP dib_ = nullptr;  // the client area's pixels, top-down
  HGDIOBJ old_bitmap_ = nullptr;
  HBRUSH face_ = nullptr;  // beyond the client area
  PixelTarget target_{};
};

}  // namespace app::win32
