// What the X11 window tells the window manager about itself (ICCCM and
// EWMH): its caption, class, fixed size and place, its process, its type,
// and the protocols it answers (WM_DELETE_WINDOW, _NET_WM_PING).
//
// Invariants:
//  1. The minimum and maximum sizes equal the size: the window is never
//     resized by the user.
//  2. Every atom used is in `atoms`, interned by the caller in one round
//     trip; nothing here waits for the server but FourCardinals, which reads
//     one property.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <string>

#include "app/desktop/rect.h"

namespace app::x11 {

enum AtomName {
  WmProtocols,
  WmDeleteWindow,
  NetWmPing,
  NetWmName,
  Utf8String,
  NetWmPid,
  NetWmWindowType,
  NetWmWindowTypeNormal,
  NetWorkarea,
  NetFrameExtents,
  AtomCount
};
using Atoms = std::array<Atom, AtomCount>;

Atoms InternAtoms(Display* display);

// Returns false where Xlib cannot allocate the hints.
bool SetWindowProperties(Display* display, Window window, const Atoms& atoms, Rect placement,
                         const std::string& class_name, const char* caption);

// The first four 32-bit CARDINALs of `property` on `window`, such as
// _NET_WORKAREA's first desktop or _NET_FRAME_EXTENTS; nothing where the
// property is missing, of another type or shorter.
std::optional<std::array<long, 4>> FourCardinals(Display* display, Window window, Atom property);

}  // namespace app::x11
