// Where the display surface Picture1 lies in the main window, and how it is
// drawn around the picture it shows.
//
// The surface is attached to the client area's top-left corner and is taller
// than the client area, so only its top rows are ever seen. It has a classic
// sunken 3D edge two pixels wide; the area inside the edge shows the assigned
// picture at its top-left corner and the dialog face colour elsewhere.
//
// Invariants:
//  1. All positions are in client-area pixels, the desktop's logical pixels;
//     the surface's outer corner is the client origin, and the inner area
//     starts EdgeWidth pixels right of and below it. Scaled() (rect.h) turns
//     them into device pixels at a whole scale.
//  2. SurfaceChrome() lists filled rectangles in painting order; painted in
//     that order they give every surface pixel its edge or face colour, and
//     the face rectangle is exactly the inner area.
//  3. Nothing here depends on a window system.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/desktop/rect.h"

namespace app {

inline constexpr int ClientWidth = 643;
inline constexpr int ClientHeight = 484;
inline constexpr int SurfaceWidth = 643;
inline constexpr int SurfaceHeight = 768;
inline constexpr int EdgeWidth = 2;
inline constexpr int InnerWidth = SurfaceWidth - 2 * EdgeWidth;    // 639
inline constexpr int InnerHeight = SurfaceHeight - 2 * EdgeWidth;  // 764

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The classic desktop palette of a sunken edge and of dialog faces.
inline constexpr Rgb ButtonShadow{160, 160, 160};  // outer line, top and left
inline constexpr Rgb DarkShadow{105, 105, 105};    // inner line, top and left
inline constexpr Rgb Highlight{255, 255, 255};     // outer line, bottom and right
inline constexpr Rgb Light{227, 227, 227};         // inner line, bottom and right
inline constexpr Rgb Face{240, 240, 240};          // inner area not covered by a picture

struct FilledRect {
  Rect rect;
  Rgb colour;
};

inline constexpr Rect InnerArea{EdgeWidth, EdgeWidth, InnerWidth, InnerHeight};

// The edge and the face. The top and left lines stop one pixel short of the
// far corner, where the bottom and right lines, painted after them, run the
// full length: the lit lines own the top-right and bottom-left corners.
constexpr std::array<FilledRect, 9> SurfaceChrome() {
  constexpr int W = SurfaceWidth;
  constexpr int H = SurfaceHeight;
  return {{
      {{0, 0, W - 1, 1}, ButtonShadow},  // outer top
      {{0, 0, 1, H - 1}, ButtonShadow},  // outer left
      {{W - 1, 0, 1, H}, Highlight},     // outer right
      {{0, H - 1, W, 1}, Highlight},     // outer bottom
      {{1, 1, W - 3, 1}, DarkShadow},    // inner top
      {{1, 1, 1, H - 3}, DarkShadow},    // inner left
      {{W - 2, 1, 1, H - 2}, Light},     // inner right
      {{1, H - 2, W - 2, 1}, Light},     // inner bottom
      {InnerArea, Face},
  }};
}

// The part of a picture of `width` x `height` pixels that the inner area
// shows, in client pixels: clipped to the inner area, empty for an empty
// picture.
constexpr Rect ShownPictureArea(int width, int height) {
  const int w = width < 0 ? 0 : (width < InnerWidth ? width : InnerWidth);
  const int h = height < 0 ? 0 : (height < InnerHeight ? height : InnerHeight);
  return {EdgeWidth, EdgeWidth, w, h};
}

// The parts of `client` (a rectangle at the origin) that `surface`, placed
// at the origin too, leaves uncovered: where the window's own background
// would show. For this window's layout the list is empty.
struct UncoveredArea {
  std::array<Rect, 2> rects{};  // right of the surface, then below it
  int count = 0;
};

constexpr UncoveredArea UncoveredClientArea(Rect client, Rect surface) {
  UncoveredArea area;
  if (surface.w < client.w) {
    area.rects[0] = {surface.w, 0, client.w - surface.w, client.h};
    area.count = 1;
  }
  if (surface.h < client.h) {
    const int w = surface.w < client.w ? surface.w : client.w;
    area.rects[static_cast<std::size_t>(area.count)] = {0, surface.h, w, client.h - surface.h};
    ++area.count;
  }
  return area;
}

inline constexpr Rect ClientArea{0, 0, ClientWidth, ClientHeight};
inline constexpr Rect SurfaceArea{0, 0, SurfaceWidth, SurfaceHeight};

// `r` clipped to the client area.
constexpr Rect ClipToClient(Rect r) {
  return ClippedTo(r, ClientWidth, ClientHeight);
}

// Whether window position (x, y), `scale` window pixels to a client pixel,
// lies over the client area.
constexpr bool OverClientArea(int x, int y, int scale) {
  return x >= 0 && x < ClientWidth * scale && y >= 0 && y < ClientHeight * scale;
}

}  // namespace app
