/*
 * Interns the atoms, then uses them to write the window's properties and to read short numeric
 * ones. InternAtoms has to run first, since SetWindowProperties indexes its result by AtomName.
 * SetWindowProperties gathers the ICCCM hints in structures Xlib allocates, sends them together
 * and frees them, then writes the EWMH properties straight from local data. FourCardinals goes the
 * other way and copies the reply out before freeing it.
 */
#include "app/x11/window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>

namespace app::x11 {
namespace {

// Kept in the order of AtomName, because InternAtoms stores each atom at its string's index:
// NetWmPing is 2, so the third string must be _NET_WM_PING.
constexpr std::array<const char*, AtomCount> AtomNames = {
    "WM_PROTOCOLS",  "WM_DELETE_WINDOW",  "_NET_WM_PING",        "_NET_WM_NAME",
    "UTF8_STRING",   "_NET_WM_PID",       "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WORKAREA", "_NET_FRAME_EXTENTS"};

}  // namespace

Atoms InternAtoms(Display* display) {
  Atoms atoms{};
  XInternAtoms(display, const_cast<char**>(AtomNames.data()), AtomCount, False, atoms.data());
  return atoms;
}

bool SetWindowProperties(Display* display, Window window, const Atoms& atoms, Rect placement,
                         const std::string& class_name, const char* caption) {
  XSizeHints* size = XAllocSizeHints();
  XWMHints* wm = XAllocWMHints();
  XClassHint* class_hint = XAllocClassHint();
  XTextProperty title{};
  char* caption_text = const_cast<char*>(caption);
  // The title is made last, so when a hint cannot be allocated title.value is still null and the
  // cleanup skips it.
  const bool allocated = size != nullptr && wm != nullptr && class_hint != nullptr &&
                         XStringListToTextProperty(&caption_text, 1, &title) != 0;
  if (allocated) {
    // The place is the program's own choice, not the user's.
    size->flags = PPosition | PSize | PMinSize | PMaxSize;
    size->x = placement.x;
    size->y = placement.y;
    size->width = size->min_width = size->max_width = placement.w;
    size->height = size->min_height = size->max_height = placement.h;
    wm->flags = InputHint | StateHint;
    wm->input = True;
    wm->initial_state = NormalState;
    std::string name = class_name;
    class_hint->res_name = name.data();
    class_hint->res_class = name.data();
    XSetWMProperties(display, window, &title, &title, nullptr, 0, size, wm, class_hint);
  }
  if (title.value != nullptr) XFree(title.value);
  if (size != nullptr) XFree(size);
  if (wm != nullptr) XFree(wm);
  if (class_hint != nullptr) XFree(class_hint);
  if (!allocated) return false;

  const auto* utf8 = reinterpret_cast<const unsigned char*>(caption);
  XChangeProperty(display, window, atoms[NetWmName], atoms[Utf8String], 8, PropModeReplace, utf8,
                  static_cast<int>(std::strlen(caption)));
  // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the pid is
  // widened first.
  const long pid = getpid();
  XChangeProperty(display, window, atoms[NetWmPid], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XChangeProperty(display, window, atoms[NetWmWindowType], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atoms[NetWmWindowTypeNormal]), 1);
  std::array<Atom, 2> protocols = {atoms[WmDeleteWindow], atoms[NetWmPing]};
  XSetWMProtocols(display, window, protocols.data(), static_cast<int>(protocols.size()));
  return true;
}

std::optional<std::array<long, 4>> FourCardinals(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<std::array<long, 4>> values;
  // The length counts 32-bit units: of a 16-value property this reads the first four and leaves 48
  // bytes in `after`, which is ignored. A missing property also gives Success, but with type None,
  // hence the further checks.
  if (XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && items == 4) {
    values.emplace();
    std::memcpy(values->data(), data, sizeof *values);
  }
  if (data != nullptr) XFree(data);
  return values;
}

}  // namespace app::x11
