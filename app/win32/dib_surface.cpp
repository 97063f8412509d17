/*
 * Keeps one DIB selected into a memory DC and copies from it to the window. Resize makes the DIB
 * and describes its bits in target_ for drawing. Blit then copies a changed part, while Paint
 * answers an exposure and fills whatever lies outside the image with the face brush.
 */
#include "app/win32/dib_surface.h"

#include "app/desktop/presentation.h"
#include "app/desktop/surface_layout.h"

namespace app::win32 {

DibSurface::DibSurface()
    : memory_(CreateCompatibleDC(nullptr)), face_(CreateSolidBrush(RGB(Face.r, Face.g, Face.b))) {}

DibSurface::~DibSurface() {
  if (memory_ != nullptr) {
    // GDI does not delete a bitmap that is selected into a DC, so the first bitmap goes back
    // before dib_ is deleted.
    if (old_bitmap_ != nullptr) SelectObject(memory_, old_bitmap_);
    DeleteDC(memory_);
  }
  if (dib_ != nullptr) DeleteObject(dib_);
  if (face_ != nullptr) DeleteObject(face_);
}

bool DibSurface::Resize(int scale) {
  const int width = ClientWidth * scale;
  const int height = ClientHeight * scale;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as the core draws
  info.bmiHeader.biPlanes = 1;
  // GDI converts the 24-bit rows to the screen's format as it blits.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib == nullptr || memory_ == nullptr) {
    if (dib != nullptr) DeleteObject(dib);
    return false;
  }
  // Selecting the new DIB releases the old one, which can be deleted only then. On the first
  // success the DC's own bitmap comes back instead and is kept for the destructor.
  const HGDIOBJ previous = SelectObject(memory_, dib);
  if (dib_ == nullptr) {
    old_bitmap_ = previous;
  } else {
    DeleteObject(dib_);
  }
  dib_ = dib;
  // Rows round up to a multiple of four bytes: a width of 643 needs 1929 bytes and gets a pitch of
  // 1932.
  const int pitch = (width * 3 + 3) / 4 * 4;
  target_ = {static_cast<std::uint8_t*>(bits), width, height, pitch, PixelLayout::Bgr24};
  return true;
}

void DibSurface::Blit(HWND window, Rect part) const {
  if (part.w <= 0 || part.h <= 0) return;
  HDC screen = GetDC(window);
  BitBlt(screen, part.x, part.y, part.w, part.h, memory_, part.x, part.y, SRCCOPY);
  ReleaseDC(window, screen);
}

void DibSurface::Paint(HWND window, int scale) const {
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(window, &paint);
  const RECT& r = paint.rcPaint;
  const ExposedArea exposed =
      Presentation::Exposed({r.left, r.top, r.right - r.left, r.bottom - r.top}, scale);
  const Rect& image = exposed.image;
  if (image.w > 0 && image.h > 0) {
    BitBlt(screen, image.x, image.y, image.w, image.h, memory_, image.x, image.y, SRCCOPY);
  }
  for (int i = 0; i < exposed.beyond_count; ++i) {
    const Rect& part = exposed.beyond[static_cast<std::size_t>(i)];
    const RECT fill{part.x, part.y, part.x + part.w, part.y + part.h};
    FillRect(screen, &fill, face_);
  }
  EndPaint(window, &paint);
}

}  // namespace app::win32
